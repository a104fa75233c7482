/*
 * Checks the contact records: a telephone entry that rebuilds its joined number from its parts,
 * and a contact model read through getters, form keys and a summary text. Telephone setters have
 * side effects, since the part setters rewrite telToString and the type setter withdraws the
 * verified mark. In the model, setters store typed values and getPropertyValueByName turns them
 * into text. That lookup separates a known key without a value, which gives an absent result, from
 * an unknown key, which gives UNKNOWN_PROPERTY.
 */
#include <gtest/gtest.h>

#include "shared/qorxScripts/valueObjects/ContactDataModelVO.hpp"

namespace vo = shared::qorxScripts::valueObjects;

namespace {

TEST(ContactTelephoneVOTest, PartSettersRebuildTheOneTextForm) {
    vo::ContactTelephoneVO tel;
    EXPECT_FALSE(tel.telToString.has_value());
    tel.setIdc("+1");
    // The text is rebuilt after every part, with the word null for each part still unset. It is a
    // usable number only once all four have been set.
    EXPECT_EQ(tel.telToString, "+1nullnullnull");
    tel.setAreaCode("212");
    tel.setPhoneNumber("5550100");
    // An empty extension is a set value, so it adds nothing, where an unset one would add null.
    tel.setExtentsion("");
    EXPECT_EQ(tel.telToString, "+12125550100");
    // Parts are joined with no separator, so the extension 7 runs straight on from 5550100.
    tel.setExtentsion("7");
    EXPECT_EQ(tel.telToString, "+121255501007");
}

TEST(ContactTelephoneVOTest, NewTypeLeavesTheNumberUnverified) {
    vo::ContactTelephoneVO tel;
    // Marked first on purpose: the type setter clears the mark, so a caller must set the type
    // before it sets verified.
    tel.setVerified(true);
    tel.setType("Mobile");
    EXPECT_FALSE(tel.verified());
    tel.setVerified(true);
    EXPECT_TRUE(tel.verified());
    tel.setType("Mobile");  // even the same type
    EXPECT_FALSE(tel.verified());
}

TEST(ContactTelephoneVOTest, TextFormWritesNullForUnsetPartsAndEscapesValues) {
    vo::ContactTelephoneVO tel;
    // The tags themselves are written in escaped form, and unset parts read null between them.
    EXPECT_EQ(
        tel.toString(),
        "&lt;type&gt;null&lt;/type&gt;&lt;idc&gt;null&lt;/idc&gt;&lt;areacode&gt;null&lt;/areacode&gt;"
        "&lt;number&gt;null&lt;/number&gt;&lt;extension&gt;null&lt;/extension&gt;&lt;notes&gt;null&lt;/notes&gt;");
    tel.setType("Work");
    tel.setIdc("+44");
    tel.setAreaCode("20");
    tel.setPhoneNumber("7946");
    tel.setExtentsion("1");
    // Holds an ampersand and angle brackets to show that values are escaped too, so the notes
    // cannot be taken for tags.
    tel.notes = "R&D <desk>";
    EXPECT_EQ(tel.toString(),
              "&lt;type&gt;Work&lt;/type&gt;&lt;idc&gt;+44&lt;/idc&gt;&lt;areacode&gt;20&lt;/areacode&gt;"
              "&lt;number&gt;7946&lt;/number&gt;&lt;extension&gt;1&lt;/extension&gt;"
              "&lt;notes&gt;R&amp;D &lt;desk&gt;&lt;/notes&gt;");
}

TEST(ContactDataModelVOTest, Defaults) {
    vo::ContactDataModelVO contact;
    // The validity flags start out true, so a new contact does not count as faulty before anything
    // has been checked.
    EXPECT_TRUE(contact.contactDataModelSaved_info && contact.isRequiredFieldsAdded && contact.isValidFullName() &&
                contact.isValidSupportPIN() && contact.isAccountConnected());
    EXPECT_FALSE(contact.modelStateSaved() || contact.modelStateSaved2ndOccurrence() || contact.SupportPIN4Calling());
    EXPECT_EQ(contact.SupportPIN(), 0);
    // There is no list object yet; it has to be created before an address can be added, as the
    // logout test does.
    EXPECT_EQ(contact.emailListAC, nullptr);
    EXPECT_FALSE(contact.noteinfo());
    EXPECT_FALSE(contact.emailList().has_value());
    EXPECT_FALSE(contact.userPassword().has_value());
}

TEST(ContactDataModelVOTest, SummaryText) {
    vo::ContactDataModelVO contact;
    // Unset texts appear as null here, whereas the lookup by form key reports them as absent.
    EXPECT_EQ(contact.toString(), "modelStateSaved: false\ncontactid: null\nfirstName: null");
    contact.setModelStateSaved(true);
    contact.setContactID("c-1");
    contact.setNameFirst("Ada");
    EXPECT_EQ(contact.toString(), "modelStateSaved: true\ncontactid: c-1\nfirstName: Ada");
}

TEST(ContactDataModelVOTest, PropertyValueByFormKey) {
    vo::ContactDataModelVO contact;
    const std::string unknown = vo::ContactDataModelVO::UNKNOWN_PROPERTY;
    // Numbers and flags come back as text, and their defaults count as values.
    EXPECT_EQ(contact.getPropertyValueByName("SupportPIN"), "0");
    EXPECT_EQ(contact.getPropertyValueByName("SupportPIN4Calling"), "false");
    EXPECT_EQ(contact.getPropertyValueByName("addressPrimaryCity"), std::nullopt);  // absent, not "null"

    contact.setNameFirst("Ada");
    contact.setNameSuffix("III");
    contact.setPersonalWeb("https://ada.example/");
    contact.setIdentifyCityOfBirth("London");
    contact.setSupportPIN(4711);
    contact.setUserPassword(platform::runtime::Secret("pw"));
    struct Case {
        std::optional<std::string> key;
        std::optional<std::string> expected;
    };
    // Keys are matched with exact case, and some differ from the setter's name: NameGeneration
    // reads the suffix and IdentBirthTown the city of birth, while two keys read the personal web
    // address. The password is set above but is answered as unknown, so this lookup does not give
    // it out.
    const Case cases[] = {
        {"NameFirst", "Ada"},
        {"nameFirst", unknown},
        {std::nullopt, unknown},
        {"NameGeneration", "III"},
        {"IdentpersonalWeb", "https://ada.example/"},
        {"personalWeb", "https://ada.example/"},
        {"IdentBirthTown", "London"},
        {"SupportPIN", "4711"},
        {"userPassword", unknown},
        {"emailPrimary", unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contact.getPropertyValueByName(c.key), c.expected) << c.key.value_or("(null)");
}

TEST(ContactDataModelVOTest, LogoutClearsOnlyTheSignInCredentials) {
    vo::ContactDataModelVO contact;
    contact.emailListAC = std::make_shared<vo::ContactDataModelVO::EmailList>();
    contact.emailListAC->add(std::make_shared<vo::ContactEmailVO>());
    contact.setNameFirst("Ada");
    contact.setEmailPrimary("ada@example.org");
    contact.setUserPassword(platform::runtime::Secret("pw"));
    // Only these two values are cleared. The name and the email list are contact data and must
    // still be there afterwards.
    contact.setEmailPrimary(std::nullopt);
    contact.setUserPassword({});
    EXPECT_FALSE(contact.emailPrimary());
    EXPECT_FALSE(contact.userPassword().has_value());
    EXPECT_EQ(contact.nameFirst(), "Ada");
    EXPECT_EQ(contact.emailListAC->length(), 1u);
}

}  // namespace
