#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// One telephone number of the signed-in contact. The four part setters keep telToString, the
// number as one text, current; a new type leaves the number unverified.
class ContactTelephoneVO : public platform::runtime::Object {
    using Text = std::optional<std::string>;

public:
    const Text& idc() const { return idc_; }
    void setIdc(Text v);
    const Text& areaCode() const { return areaCode_; }
    void setAreaCode(Text v);
    const Text& phoneNumber() const { return phoneNumber_; }
    void setPhoneNumber(Text v);
    // Spelled so in the contact document's records.
    const Text& extentsion() const { return extentsion_; }
    void setExtentsion(Text v);
    const Text& type() const { return type_; }
    void setType(Text v);

    KORVEL_RECORD_PROPERTY(std::int32_t, orderID, OrderID, 0)
    KORVEL_RECORD_PROPERTY(bool, verified, Verified, false)
    KORVEL_RECORD_PROPERTY(bool, primary, Primary, false)
    KORVEL_RECORD_PROPERTY(bool, isInEditMode, IsInEditMode, false)
    KORVEL_RECORD_PROPERTY(bool, isDeleteConfirmation, IsDeleteConfirmation, false)

    Text notes;
    // idc, area code, number and extension joined without separators; absent until a part is set.
    Text telToString;

    // The entry as the contact document's six elements, with the brackets written as character
    // references and the values' & < > escaped.
    std::string toString() const override;
    std::string className() const override { return "ContactTelephoneVO"; }

private:
    void rebuild();

    Text type_;
    Text idc_;
    Text areaCode_;
    Text phoneNumber_;
    Text extentsion_;
};

using ContactTelephoneVOPtr = std::shared_ptr<ContactTelephoneVO>;

}  // namespace shared::qorxScripts::valueObjects
