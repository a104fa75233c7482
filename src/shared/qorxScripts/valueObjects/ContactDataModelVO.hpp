/*
 * Holds one contact's profile in memory as plain public fields and as macro-made properties, each
 * with a fixed start value. The e-mail addresses and telephone numbers exist in two forms: XML
 * nodes in the emailList and phoneList properties, and record objects in emailListAC and
 * phoneListAC. Nothing in the class keeps the two forms in step, so code that changes one must see
 * to the other. Form code can read many of the text properties by key through
 * getPropertyValueByName, which returns a copy and changes nothing.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/Xml.hpp"
#include "shared/qorxScripts/valueObjects/ContactEmailVO.hpp"
#include "shared/qorxScripts/valueObjects/ContactTelephoneVO.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// The signed-in contact: the profile the service keeps for the user, filled field by field by
// the contact-details parser, and the login e-mail and password of the current sign-in. The
// password, the identity answers and the support PIN are never logged.
class ContactDataModelVO {
    using Text = std::optional<std::string>;
    using Xml = platform::runtime::XmlRef;
    using XmlList = std::optional<std::vector<platform::runtime::XmlRef>>;

public:
    using EmailList = std::vector<ContactEmailVOPtr>;
    using PhoneList = std::vector<ContactTelephoneVOPtr>;

    // Comes back as ordinary present text, so testing the result for absence does not reveal an
    // unknown key; compare the text with this constant instead. Changing the wording changes what
    // such callers receive.
    static constexpr const char* UNKNOWN_PROPERTY = "Unknown property - see model's getPropertyValueByName()";

    // Absent until the parser makes them.
    std::shared_ptr<EmailList> emailListAC;
    // A null pointer means no list was made, which differs from a list with no entries, so test
    // the pointer before walking it. Copying the pointer shares the list: an entry added through
    // one holder is seen by the others.
    std::shared_ptr<PhoneList> phoneListAC;
    // This flag and the three after it start true, so a new model counts as having no unsaved
    // edits in these sections. They are independent of the modelStateSaved property, which starts
    // false and is the one toString prints: a new model has this flag true and still prints
    // "modelStateSaved: false".
    bool contactDataModelSaved_info = true;
    bool contactDataModelSaved_address = true;
    bool contactDataModelSaved_email = true;
    // A flag in spite of its name; the telephone data is in phoneListAC and the phone properties.
    bool contactDataModelTelephone = true;
    // Starts true before anything has been checked, as isRequiredFieldsAdded does, so true alone
    // does not prove that a check took place.
    bool isAllInformationAdequate = true;
    bool isRequiredFieldsAdded = true;
    // Absent and empty are different states here: a new model has no list at all, so test for
    // presence before reading entries.
    std::optional<platform::runtime::ValueList> editedFieldListsArr;

    // Each row gives the type, the getter's name, the setter's name after "set", and the start
    // value. A Text row starting with {} is absent, not empty text. The isValid rows start true,
    // so they report a problem only once something sets them false. SupportPIN is a number
    // starting at 0, so reading it by key on a new model gives the text of 0, where an unset Text
    // property gives absent. A new row is not reachable by key until getPropertyValueByName's
    // table names it too.
    KORVEL_RECORD_PROPERTY(bool, isValidFullName, IsValidFullName, true)
    KORVEL_RECORD_PROPERTY(bool, isValidEmail, IsValidEmail, true)
    KORVEL_RECORD_PROPERTY(bool, isValidTelephone, IsValidTelephone, true)
    KORVEL_RECORD_PROPERTY(bool, isValidSupportPIN, IsValidSupportPIN, true)
    KORVEL_RECORD_PROPERTY(bool, isAccountConnected, IsAccountConnected, true)
    KORVEL_RECORD_PROPERTY(double, profileIncompletionRatio, ProfileIncompletionRatio, 0)
    KORVEL_RECORD_PROPERTY(Xml, noteinfo, Noteinfo, {})
    KORVEL_RECORD_PROPERTY(Text, authanticationID, AuthanticationID, {})
    KORVEL_RECORD_PROPERTY(bool, modelStateSaved, ModelStateSaved, false)
    KORVEL_RECORD_PROPERTY(bool, modelStateSaved2ndOccurrence, ModelStateSaved2ndOccurrence, false)
    KORVEL_RECORD_PROPERTY(Text, contactID, ContactID, {})
    KORVEL_RECORD_PROPERTY(Text, customerID, CustomerID, {})
    KORVEL_RECORD_PROPERTY(Text, nameSalutation, NameSalutation, {})
    KORVEL_RECORD_PROPERTY(Text, nameFirst, NameFirst, {})
    KORVEL_RECORD_PROPERTY(Text, nameMiddle, NameMiddle, {})
    KORVEL_RECORD_PROPERTY(Text, nameLast, NameLast, {})
    KORVEL_RECORD_PROPERTY(Text, nameSuffix, NameSuffix, {})
    KORVEL_RECORD_PROPERTY(Text, namePreferred, NamePreferred, {})
    KORVEL_RECORD_PROPERTY(Text, dateOfBirth_Day, DateOfBirth_Day, {})
    KORVEL_RECORD_PROPERTY(Text, dateOfBirth_Month, DateOfBirth_Month, {})
    KORVEL_RECORD_PROPERTY(Text, dateOfBirth_Year, DateOfBirth_Year, {})
    KORVEL_RECORD_PROPERTY(XmlList, emailList, EmailList, {})
    KORVEL_RECORD_PROPERTY(Xml, emailListVerified, EmailListVerified, {})
    KORVEL_RECORD_PROPERTY(Text, emailPrimary, EmailPrimary, {})
    KORVEL_RECORD_PROPERTY(XmlList, phoneList, PhoneList, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimary, PhonePrimary, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimaryType, PhonePrimaryType, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimaryIDC, PhonePrimaryIDC, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimaryAreaCode, PhonePrimaryAreaCode, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimaryNumber, PhonePrimaryNumber, {})
    KORVEL_RECORD_PROPERTY(Text, phonePrimaryExtension, PhonePrimaryExtension, {})
    KORVEL_RECORD_PROPERTY(Text, personalWeb, PersonalWeb, {})
    KORVEL_RECORD_PROPERTY(Text, personalBlog, PersonalBlog, {})
    KORVEL_RECORD_PROPERTY(Text, personalRSS, PersonalRSS, {})
    KORVEL_RECORD_PROPERTY(Text, imPrimaryType, ImPrimaryType, {})
    KORVEL_RECORD_PROPERTY(Text, imPrimary, ImPrimary, {})
    KORVEL_RECORD_PROPERTY(Text, imSecondaryType, ImSecondaryType, {})
    KORVEL_RECORD_PROPERTY(Text, imSecondary, ImSecondary, {})
    KORVEL_RECORD_PROPERTY(Text, primaryCompanyName, PrimaryCompanyName, {})
    KORVEL_RECORD_PROPERTY(Text, secondaryCompanyName, SecondaryCompanyName, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryType, AddressPrimaryType, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryCountry, AddressPrimaryCountry, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryStreet1, AddressPrimaryStreet1, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryStreet2, AddressPrimaryStreet2, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryCity, AddressPrimaryCity, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryRegion, AddressPrimaryRegion, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryPostCode, AddressPrimaryPostCode, {})
    KORVEL_RECORD_PROPERTY(Text, addressPrimaryTimeZone, AddressPrimaryTimeZone, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryType, AddressSecondaryType, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryCountry, AddressSecondaryCountry, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryStreet1, AddressSecondaryStreet1, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryStreet2, AddressSecondaryStreet2, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryCity, AddressSecondaryCity, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryRegion, AddressSecondaryRegion, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryPostCode, AddressSecondaryPostCode, {})
    KORVEL_RECORD_PROPERTY(Text, addressSecondaryTimeZone, AddressSecondaryTimeZone, {})
    KORVEL_RECORD_PROPERTY(Text, identitySocialSecurityNumber, IdentitySocialSecurityNumber, {})
    KORVEL_RECORD_PROPERTY(Text, identifyHighSchool, IdentifyHighSchool, {})
    KORVEL_RECORD_PROPERTY(Text, identifyCityOfBirth, IdentifyCityOfBirth, {})
    KORVEL_RECORD_PROPERTY(Text, identifyMothersMaidenName, IdentifyMothersMaidenName, {})
    KORVEL_RECORD_PROPERTY(Text, identifyFavoritePetsName, IdentifyFavoritePetsName, {})
    KORVEL_RECORD_PROPERTY(double, SupportPIN, SupportPIN, 0)
    KORVEL_RECORD_PROPERTY(bool, SupportPIN4Calling, SupportPIN4Calling, false)
    KORVEL_RECORD_PROPERTY(Text, newsletter, Newsletter, {})
    KORVEL_RECORD_PROPERTY(platform::runtime::Secret, userPassword, UserPassword, {})
    KORVEL_RECORD_PROPERTY(Text, personalWeb_LinkedIn, PersonalWeb_LinkedIn, {})
    KORVEL_RECORD_PROPERTY(Text, personalWeb_Facebook, PersonalWeb_Facebook, {})
    KORVEL_RECORD_PROPERTY(Text, personalWeb_Twitter, PersonalWeb_Twitter, {})

    // The value of the profile field that a form key names (44 keys); the fixed unknown-property
    // text for any other key. The password is not reachable through it.
    Text getPropertyValueByName(const Text& name) const;

    // Three lines: the saved state, the contact id and the first name.
    std::string toString() const;
};

using ContactDataModelVOPtr = std::shared_ptr<ContactDataModelVO>;

}  // namespace shared::qorxScripts::valueObjects
