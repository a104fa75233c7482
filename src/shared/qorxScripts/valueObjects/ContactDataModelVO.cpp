/*
 * Turns a form key into the text of one profile field through a fixed table of getters, and gives
 * a short text summary of the contact. A key goes from getPropertyValueByName through the table to
 * a getter, which reads the model it is called on. The table is shared by all contacts and holds
 * no contact data, so a later call sees the field's current value.
 */
#include "shared/qorxScripts/valueObjects/ContactDataModelVO.hpp"

#include <functional>
#include <string_view>
#include <unordered_map>

#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

// The result has three cases: the field's text, absent when the key is known but the field is not
// set, and UNKNOWN_PROPERTY when the key is absent or not in the table. On a new model "NameFirst"
// gives absent, while "nameFirst" gives UNKNOWN_PROPERTY, because keys match by exact letter case.
ContactDataModelVO::Text ContactDataModelVO::getPropertyValueByName(const Text& name) const {
    using Getter = std::function<Text(const ContactDataModelVO&)>;
// Fits properties of type Text only. SupportPIN is a number and SupportPIN4Calling a bool, so
// their rows are written out below with their own conversion to text.
#define KORVEL_KEY(key, prop) {key, [](const ContactDataModelVO& c) -> Text { return c.prop(); }}
    // Built on the first call and kept. The string_view keys are string literals, which last as
    // long as the program, so the views stay valid. Some keys differ from the property they read:
    // "NameGeneration" reads nameSuffix, and both "personalWeb" and "IdentpersonalWeb" read
    // personalWeb.
    static const std::unordered_map<std::string_view, Getter> keys = {
        KORVEL_KEY("dateOfBirth_Day", dateOfBirth_Day),
        KORVEL_KEY("dateOfBirth_Month", dateOfBirth_Month),
        KORVEL_KEY("dateOfBirth_Year", dateOfBirth_Year),
        KORVEL_KEY("identifyHighSchool", identifyHighSchool),
        KORVEL_KEY("addressPrimaryType", addressPrimaryType),
        KORVEL_KEY("primaryCompanyName", primaryCompanyName),
        KORVEL_KEY("addressPrimaryCountry", addressPrimaryCountry),
        KORVEL_KEY("addressPrimaryStreet1", addressPrimaryStreet1),
        KORVEL_KEY("addressPrimaryStreet2", addressPrimaryStreet2),
        KORVEL_KEY("addressPrimaryCity", addressPrimaryCity),
        KORVEL_KEY("addressPrimaryRegion", addressPrimaryRegion),
        KORVEL_KEY("addressPrimaryPostCode", addressPrimaryPostCode),
        KORVEL_KEY("addressPrimaryTimeZone", addressPrimaryTimeZone),
        KORVEL_KEY("addressSecondaryType", addressSecondaryType),
        KORVEL_KEY("addressSecondaryCountry", addressSecondaryCountry),
        KORVEL_KEY("secondaryCompanyName", secondaryCompanyName),
        KORVEL_KEY("addressSecondaryStreet1", addressSecondaryStreet1),
        KORVEL_KEY("addressSecondaryStreet2", addressSecondaryStreet2),
        KORVEL_KEY("addressSecondaryCity", addressSecondaryCity),
        KORVEL_KEY("addressSecondaryRegion", addressSecondaryRegion),
        KORVEL_KEY("addressSecondaryPostCode", addressSecondaryPostCode),
        KORVEL_KEY("addressSecondaryTimeZone", addressSecondaryTimeZone),
        KORVEL_KEY("personalWeb_LinkedIn", personalWeb_LinkedIn),
        KORVEL_KEY("personalWeb_Facebook", personalWeb_Facebook),
        KORVEL_KEY("personalWeb_Twitter", personalWeb_Twitter),
        KORVEL_KEY("personalBlog", personalBlog),
        KORVEL_KEY("personalRSS", personalRSS),
        KORVEL_KEY("imPrimaryType", imPrimaryType),
        KORVEL_KEY("imPrimary", imPrimary),
        KORVEL_KEY("imSecondaryType", imSecondaryType),
        KORVEL_KEY("imSecondary", imSecondary),
        KORVEL_KEY("personalWeb", personalWeb),
        {"SupportPIN", [](const ContactDataModelVO& c) -> Text { return platform::runtime::numberToString(c.SupportPIN()); }},
        {"SupportPIN4Calling", [](const ContactDataModelVO& c) -> Text { return std::string(c.SupportPIN4Calling() ? "true" : "false"); }},
        KORVEL_KEY("NameSalutation", nameSalutation),
        KORVEL_KEY("NameFirst", nameFirst),
        KORVEL_KEY("NameMiddle", nameMiddle),
        KORVEL_KEY("NameLast", nameLast),
        KORVEL_KEY("NameGeneration", nameSuffix),
        KORVEL_KEY("IdentLast4Social", identitySocialSecurityNumber),
        KORVEL_KEY("IdentBirthTown", identifyCityOfBirth),
        KORVEL_KEY("IdentMothersMaidenName", identifyMothersMaidenName),
        KORVEL_KEY("IdentFavoritePetsName", identifyFavoritePetsName),
        KORVEL_KEY("IdentpersonalWeb", personalWeb),
    };
#undef KORVEL_KEY
    // Must come before the lookup, which dereferences name.
    if (!name) return std::string(UNKNOWN_PROPERTY);
    auto it = keys.find(*name);
    if (it == keys.end()) return std::string(UNKNOWN_PROPERTY);
    return it->second(*this);
}

std::string ContactDataModelVO::toString() const {
    // The ternary needs its parentheses, since + binds tighter than ?:. With the state unsaved, id
    // "C7" and first name "Ann", the lines are "modelStateSaved: false", "contactid: C7" and
    // "firstName: Ann".
    return std::string("modelStateSaved: ") + (modelStateSaved() ? "true" : "false") + "\ncontactid: " +
           orNull(contactID()) + "\nfirstName: " + orNull(nameFirst());
}

}  // namespace shared::qorxScripts::valueObjects
