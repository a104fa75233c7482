#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// One e-mail address of the signed-in contact, in the order of the contact's list.
class ContactEmailVO : public platform::runtime::Object {
    using Text = std::optional<std::string>;

public:
    std::string className() const override { return "ContactEmailVO"; }
    KORVEL_RECORD_PROPERTY(std::int32_t, orderID, OrderID, 0)
    KORVEL_RECORD_PROPERTY(Text, email, Email, {})
    KORVEL_RECORD_PROPERTY(bool, verified, Verified, false)
    KORVEL_RECORD_PROPERTY(bool, primary, Primary, false)
    KORVEL_RECORD_PROPERTY(bool, isInEditMode, IsInEditMode, false)
    KORVEL_RECORD_PROPERTY(bool, isDeleteConfirmation, IsDeleteConfirmation, false)
};

using ContactEmailVOPtr = std::shared_ptr<ContactEmailVO>;

}  // namespace shared::qorxScripts::valueObjects
