/*
 * Gives access by name to an e-mail record's properties: the three methods pass their work to one
 * table shared by all records, which pairs each name with a getter and a setter.
 */
#include "shared/qorxScripts/valueObjects/ContactEmailVO.hpp"

#include "shared/qorxScripts/valueObjects/FieldTable.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {

using Fields = FieldTable<ContactEmailVO>;

// The table is made on first use and then kept. A property added to the class needs a row here as
// well, or it cannot be read, set or listed by name.
const Fields& emailFields() {
    using E = ContactEmailVO;
    static const Fields table({
        Fields::property<&E::orderID, &E::setOrderID>("orderID"),
        Fields::property<&E::email, &E::setEmail>("email"),
        Fields::property<&E::verified, &E::setVerified>("verified"),
        Fields::property<&E::primary, &E::setPrimary>("primary"),
        Fields::property<&E::isInEditMode, &E::setIsInEditMode>("isInEditMode"),
        Fields::property<&E::isDeleteConfirmation, &E::setIsDeleteConfirmation>("isDeleteConfirmation"),
    });
    return table;
}

}  // namespace

std::optional<platform::runtime::Value> ContactEmailVO::fieldByName(std::string_view name) const {
    return emailFields().get(*this, name);
}

std::vector<std::string_view> ContactEmailVO::fieldNames() const { return emailFields().names(); }

// Writes go through the property's own setter, and the table's answer is returned unchanged.
bool ContactEmailVO::setFieldByName(std::string_view name, const platform::runtime::Value& value) {
    return emailFields().set(*this, name, value);
}

}  // namespace shared::qorxScripts::valueObjects
