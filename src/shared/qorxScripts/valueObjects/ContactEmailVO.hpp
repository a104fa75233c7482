/*
 * Describes one e-mail address as a record whose properties can be used directly or by name.
 * Deriving from both Object and FieldLookup is what lets lookupField take it as a general object
 * and then find its fields by a cast.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// One e-mail address of the signed-in contact, in the order of the contact's list.
class ContactEmailVO : public platform::runtime::Object, public FieldLookup {
    using Text = std::optional<std::string>;

public:
    std::string className() const override { return "ContactEmailVO"; }
    // A new record starts unverified, not primary, with no address and order 0, so whoever fills a
    // list has to set the order.
    KORVEL_RECORD_PROPERTY(std::int32_t, orderID, OrderID, 0)
    KORVEL_RECORD_PROPERTY(Text, email, Email, {})
    KORVEL_RECORD_PROPERTY(bool, verified, Verified, false)
    KORVEL_RECORD_PROPERTY(bool, primary, Primary, false)
    KORVEL_RECORD_PROPERTY(bool, isInEditMode, IsInEditMode, false)
    KORVEL_RECORD_PROPERTY(bool, isDeleteConfirmation, IsDeleteConfirmation, false)

    // The six properties by name.
    std::optional<platform::runtime::Value> fieldByName(std::string_view name) const override;
    std::vector<std::string_view> fieldNames() const override;
    // The argument is a general Value, while each property has its own type; the table behind this
    // method handles the difference.
    bool setFieldByName(std::string_view name, const platform::runtime::Value& value) override;
    // Makes a record with start values; nothing is copied from this one.
    std::shared_ptr<platform::runtime::Object> newOfSameClass() const override {
        return std::make_shared<ContactEmailVO>();
    }
};

using ContactEmailVOPtr = std::shared_ptr<ContactEmailVO>;

}  // namespace shared::qorxScripts::valueObjects
