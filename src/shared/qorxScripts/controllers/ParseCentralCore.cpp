/*
 * Reads the server's XML answers and writes what they hold into shared state: the address sets of
 * URLsModeVO, the port range and flags in ConstantsCoreVO, and the contact and accounts of the
 * core model. Each parser first goes through traceAndRoot, then checks that the answer belongs to
 * a valid user, and only then applies the content. The two configuration parsers depend on order:
 * parseAppConfig builds both address sets anew, while parseNativeConfig adds two addresses to sets
 * that already exist. Both end by putting the test or production set in force. The tables at the
 * top pair names in the XML with keys or setters, so most new fields need only a row there.
 */
#include "shared/qorxScripts/controllers/ParseCentralCore.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Utf8.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/utils/ParseXMLUtil.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"

namespace shared::qorxScripts::controllers {

using platform::runtime::Value;
using platform::runtime::ValueMap;
using utils::HalvoricAccess;
using utils::ParseXMLUtil;
using valueObjects::ConstantsCoreVO;
using valueObjects::ContactDataModelVO;
using Text = std::optional<std::string>;

namespace {

constexpr const char* kRule = "===========================\n";

// Forms whose id is the key of their post_url text in both sets.
const std::vector<std::string_view> kSameKeyForms = {
    "LOGOUT_USER", "CONTACT_DATA", "CONFIGAGENT_NATIVE", "ACCOUNTSDATAURL", "POSTCONTACTDATA", "TIMEZONEURL",
    "COUNTRIESURL", "HOSTSDATAURL", "SPECIFICHOST", "PARTITIONDATAURL", "SPECIFICPARTITION", "SERVERMESSAGE",
    "DOMAINSDATAURL", "SPECIFICDOMAIN", "MAILALIASESDATAURL", "MAILALIASESINTADD", "IPMAPPINGDATAURL", "FTPUSERSDATAURL",
    "SPECIFICFTPUSER", "INVOICEURL", "SPECIFICINVOICE", "SYSTEMHEALUSERS", "CORRESPONDENCEURL", "MYTEAMURL",
    "VELMOR_CONFIG", "VIRTUALBOX_CLI", "GET_AUTOINSTALL_SERVERS", "GET_AUTOINSTALL_VMS", "GET_AUTOINSTALL_ADD_FIELDS",
    "VMHOSTSDATAURL_TEST", "VMHOSTSDATAURL", "VMHOSTSDATAURL_DOMINO_CONFIG", "SYSTEMHEALTHREPORTS", "LINKEDINPROXYHELPER",
    "BILLING_POLICY_PAGE", "NATIVE_HOME_PAGE", "NATIVE_PREVIOUS_PROD_MAC", "NATIVE_PREVIOUS_PROD_WINDOWS",
    "NATIVE_PREVIOUS_DEV_MAC", "NATIVE_PREVIOUS_DEV_WINDOWS"};

// A form whose address is stored under a key other than its id. With an upload key the form gives
// two entries: IDRecertificationRequest fills IDRECTPOSTURL from its post_url and IDUPLOADFIELD
// from its file_upload_control_id.
struct MappedForm {
    std::string_view form;
    std::string_view postUrlKey;
    std::string_view uploadFieldKey;  // empty: none
};
// Keys must be unique here and against kSameKeyForms, because both tables fill the same maps by
// assignment and a later row would replace the value of an earlier one.
const std::vector<MappedForm> kMappedForms = {
    {"DRELL_REPORT_SUBMISSION_URL", "REPORT_SUBMISSION_URL", ""},
    {"IDRecertificationRequest", "IDRECTPOSTURL", "IDUPLOADFIELD"},
    {"IDCrossCertificationRequest", "CROSSCERTPOSTURL", "CROSSUPLOADFIELD"},
    {"DomainNameRequest", "ADDLDOMAINPOSTURL", ""},
    {"DominoPartitionRequest", "PARTITIONREQPOSTURL", ""},
    {"GetDynamicMenu", "DYNAMENUURL", ""},
    {"EmailRedirectRequest", "EMAILREDPOSTURL", ""},
    {"NewNotesIDRequest", "NOTESIDPOSTURL", ""},
    {"UpdateCreditCardRequest", "UPDATECARDPOSTURL", ""},
    {"EmergencyProblemReport", "EMERGENCYSENDURL", ""},
    {"FlexBugReport", "BUGPOSTURL", ""},
    {"ChangeContactPassword", "PASSWORDCHANGE", ""},
    {"JoinAnExistingAccount", "JOINANACCOUNTPOSTURL", ""},
    {"NewMessageToSales", "CORRESPONDENCESENDURL", ""},
    {"NewMessageToSupport", "SUPPORTSENDURL", ""},
    {"NewAccountRequest", "ACCOUNTSPOSTURL", ""},
    {"NewContactInvitation", "ADDNEWCONTACT", ""},
    {"CreateMailAlias", "MAILALIASECREATE", ""},
    {"DeleteMailAlias", "MAILALIASESDELETE", ""},
    {"CloseAccount", "CLOSEACCOUNTURL", ""},
    {"ProductOrderForm", "STOREORDERURL", ""},
    {"MacOSSafariUnsafeMode", "OSX_SAFARI_UNSAFE_MODE", ""},
    {"GetFirewallAndServiceList", "KORVEL_CONFIG", ""},
    {"ConnectionQualityConfig", "CONNECTION_QUALITY_LIST", ""},
};

using Setter = std::function<void(ContactDataModelVO&, Text)>;
// Turns the item name into a string and wraps the setter in a lambda, so that a row names both
// side by side. The name must match the item's name attribute in the answer exactly, since it is
// the lookup key.
#define KORVEL_CONTACT_TEXT(Name, Setter) {#Name, [](ContactDataModelVO& c, Text v) { c.Setter(std::move(v)); }}

// The items of the contact-details answer read after the names, in reading order.
const std::vector<std::pair<std::string_view, Setter>> kNameItems = {
    KORVEL_CONTACT_TEXT(contactID, setContactID),           KORVEL_CONTACT_TEXT(nameSalutation, setNameSalutation),
    KORVEL_CONTACT_TEXT(nameFirst, setNameFirst),           KORVEL_CONTACT_TEXT(nameMiddle, setNameMiddle),
    KORVEL_CONTACT_TEXT(nameLast, setNameLast),             KORVEL_CONTACT_TEXT(nameSuffix, setNameSuffix),
    KORVEL_CONTACT_TEXT(namePreferred, setNamePreferred),   KORVEL_CONTACT_TEXT(dateOfBirth_Day, setDateOfBirth_Day),
    KORVEL_CONTACT_TEXT(dateOfBirth_Month, setDateOfBirth_Month), KORVEL_CONTACT_TEXT(dateOfBirth_Year, setDateOfBirth_Year),
};
// These are stored as read, without the "-" replacement that parseMyDetails applies to two of the
// name items. They are read after the e-mail addresses and the phones.
const std::vector<std::pair<std::string_view, Setter>> kProfileItems = {
    KORVEL_CONTACT_TEXT(phonePrimaryType, setPhonePrimaryType),
    KORVEL_CONTACT_TEXT(phonePrimaryIDC, setPhonePrimaryIDC),
    KORVEL_CONTACT_TEXT(phonePrimaryAreaCode, setPhonePrimaryAreaCode),
    KORVEL_CONTACT_TEXT(phonePrimaryNumber, setPhonePrimaryNumber),
    KORVEL_CONTACT_TEXT(phonePrimaryExtension, setPhonePrimaryExtension),
    KORVEL_CONTACT_TEXT(personalWeb_LinkedIn, setPersonalWeb_LinkedIn),
    KORVEL_CONTACT_TEXT(personalWeb_Facebook, setPersonalWeb_Facebook),
    KORVEL_CONTACT_TEXT(personalWeb_Twitter, setPersonalWeb_Twitter),
    KORVEL_CONTACT_TEXT(personalWeb, setPersonalWeb),
    KORVEL_CONTACT_TEXT(personalBlog, setPersonalBlog),
    KORVEL_CONTACT_TEXT(personalRSS, setPersonalRSS),
    KORVEL_CONTACT_TEXT(imPrimaryType, setImPrimaryType),
    KORVEL_CONTACT_TEXT(imPrimary, setImPrimary),
    KORVEL_CONTACT_TEXT(imSecondaryType, setImSecondaryType),
    KORVEL_CONTACT_TEXT(imSecondary, setImSecondary),
    KORVEL_CONTACT_TEXT(addressPrimaryType, setAddressPrimaryType),
    KORVEL_CONTACT_TEXT(primaryCompanyName, setPrimaryCompanyName),
    KORVEL_CONTACT_TEXT(addressPrimaryCountry, setAddressPrimaryCountry),
    KORVEL_CONTACT_TEXT(addressPrimaryStreet1, setAddressPrimaryStreet1),
    KORVEL_CONTACT_TEXT(addressPrimaryStreet2, setAddressPrimaryStreet2),
    KORVEL_CONTACT_TEXT(addressPrimaryCity, setAddressPrimaryCity),
    KORVEL_CONTACT_TEXT(addressPrimaryRegion, setAddressPrimaryRegion),
    KORVEL_CONTACT_TEXT(addressPrimaryPostCode, setAddressPrimaryPostCode),
    KORVEL_CONTACT_TEXT(addressPrimaryTimeZone, setAddressPrimaryTimeZone),
    KORVEL_CONTACT_TEXT(addressSecondaryType, setAddressSecondaryType),
    KORVEL_CONTACT_TEXT(secondaryCompanyName, setSecondaryCompanyName),
    KORVEL_CONTACT_TEXT(addressSecondaryCountry, setAddressSecondaryCountry),
    KORVEL_CONTACT_TEXT(addressSecondaryStreet1, setAddressSecondaryStreet1),
    KORVEL_CONTACT_TEXT(addressSecondaryStreet2, setAddressSecondaryStreet2),
    KORVEL_CONTACT_TEXT(addressSecondaryCity, setAddressSecondaryCity),
    KORVEL_CONTACT_TEXT(addressSecondaryRegion, setAddressSecondaryRegion),
    KORVEL_CONTACT_TEXT(addressSecondaryPostCode, setAddressSecondaryPostCode),
    KORVEL_CONTACT_TEXT(addressSecondaryTimeZone, setAddressSecondaryTimeZone),
    KORVEL_CONTACT_TEXT(identitySocialSecurityNumber, setIdentitySocialSecurityNumber),
    KORVEL_CONTACT_TEXT(identifyHighSchool, setIdentifyHighSchool),
    KORVEL_CONTACT_TEXT(identifyCityOfBirth, setIdentifyCityOfBirth),
    KORVEL_CONTACT_TEXT(identifyMothersMaidenName, setIdentifyMothersMaidenName),
    KORVEL_CONTACT_TEXT(identifyFavoritePetsName, setIdentifyFavoritePetsName),
};
#undef KORVEL_CONTACT_TEXT

// The chain of element lookups from the accessor, then the text.
std::string textAt(const HalvoricAccess& from, std::initializer_list<std::string_view> path) {
    // Walks on a copy, so the caller's accessor stays where it was and can start further lookups.
    // An empty path gives the text of the starting element itself.
    HalvoricAccess at = from;
    for (auto name : path) at = at.node(name);
    return at.innerData();
}

// Step one of every parser: the banner and the number of the root's elements, nothing of the
// answer itself. Throws NullAccessError when there is no root.
HalvoricAccess traceAndRoot(const HalvoricAccess& xml, const std::string& banner) {
    HalvoricAccess root = xml.node("root");
    // Counting the elements is also what stops an answer without root, before the calling parser
    // has written anything.
    const std::size_t elements = root.elements().size();
    omniTracer::OmniTracer::getInstance()->getEvent(banner + kRule + "root with " + std::to_string(elements) +
                                                    " elements");
    return root;
}

// Passes the text of the root's status element to the session check. Callers must ask this before
// their first write, so that a refused answer leaves the earlier state as it was. parseMyDetails
// does not use it and judges the user name instead.
bool sessionInOrder(const HalvoricAccess& root) {
    return GenericCoreControls::checkUserSession(textAt(root, {"status"}), nullptr);
}

// Reads the test mode flag at the moment of the call. Both configuration parsers call it after
// writing the address sets, so that the choice is made on the new content.
void installModeInForce() {
    if (ParseCentralCore::APPMODELLOCATOR()->appConfig->isTestModeOn) {
        valueObjects::URLsModeVO::setTestModeURLs();
    } else {
        valueObjects::URLsModeVO::setProdModeURLs();
    }
}

// True for an empty text as well, since the search then finds nothing. Only ASCII white space
// counts as blank.
bool isBlank(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    return first == std::string::npos;
}

// The text from the code point at `from` to the end.
std::string fromCodePoint(const std::string& text, std::size_t from) {
    // The count is checked first so that the offset is only asked for a code point that exists.
    // From 7, "123456 Admin" gives "Admin", and "123456 ", with exactly seven code points, gives
    // an empty text.
    if (platform::runtime::codePointCount(text) <= from) return "";
    return text.substr(platform::runtime::byteOffsetOfCodePoint(text, from));
}
// Cuts at a code point and not at a byte, so a multi-byte character is never split. A text shorter
// than the count comes back whole: "123" with a count of 6 stays "123".
std::string firstCodePoints(const std::string& text, std::size_t count) {
    if (platform::runtime::codePointCount(text) <= count) return text;
    return text.substr(0, platform::runtime::byteOffsetOfCodePoint(text, count));
}

// Turns a stored reference back into an accessor, so that parseMyDetails can read the e-mail and
// phone lists it has just put into the contact. An empty reference gives an empty accessor.
HalvoricAccess overRef(const platform::runtime::XmlRef& ref) {
    if (!ref) return {};
    // Read only: the reader needs the document it belongs to.
    return HalvoricAccess(std::const_pointer_cast<pugi::xml_document>(ref.document()), ref.node());
}

}  // namespace

// Rebuilds both address sets from the form elements and then chooses the mode in force. Since the
// sets are replaced whole, the two addresses added by parseNativeConfig are gone afterwards, and
// that parser has to run again to bring them back.
bool ParseCentralCore::parseAppConfig(const HalvoricAccess& xml) {
    const HalvoricAccess root = traceAndRoot(xml, "ACTIVITY SUCCESS: Config Data GET\n");
    if (!sessionInOrder(root)) return false;
    auto config = APPMODELLOCATOR()->appConfig;
    valueObjects::URLDescriptorVO::KNOWLEDGEBASEURL() = textAt(root, {"Knowledgebase", "BaseURL"});
    config->updateCCNotAllowedMessage =
        ParseXMLUtil::getTagByAttributeID(root.nodes("constant"), std::string("UpdateCreditCard_NotAllowedMessage")).innerData();

    // Both sets are filled locally and installed together further down, so an exception while
    // reading the forms leaves the installed sets untouched.
    ValueMap production, test;
    // Reads one leaf of one form for both modes and stores it under the same key in each map. For
    // LOGOUT_USER, prod_mode/post_url goes into the production map and test_mode/post_url into the
    // test map, so the two always have the same keys.
    const auto take = [&](std::string_view formId, std::string_view key, std::string_view leaf) {
        const auto formOf = [&] { return ParseXMLUtil::getTagByAttributeID(root.nodes("form"), std::string(formId)); };
        production[std::string(key)] = textAt(formOf(), {"prod_mode", leaf});
        test[std::string(key)] = textAt(formOf(), {"test_mode", leaf});
    };
    for (auto form : kSameKeyForms) take(form, form, "post_url");
    for (const auto& mapped : kMappedForms) {
        take(mapped.form, mapped.postUrlKey, "post_url");
        if (!mapped.uploadFieldKey.empty()) take(mapped.form, mapped.uploadFieldKey, "file_upload_control_id");
    }
    valueObjects::URLsModeVO::prodModeObject() = Value(std::move(production));
    valueObjects::URLsModeVO::testModeObject() = Value(std::move(test));
    // Must follow the two assignments above, otherwise the mode would be chosen on the previous
    // sets.
    installModeInForce();
    // The Domino test mode takes precedence: when it is on, the VM mode is not touched. Otherwise
    // the VM development mode needs both the development build flag and the VM test flag, and is
    // switched off explicitly when either is missing.
    if (config->isDominoConfigTestModeOn) {
        valueObjects::URLDescriptorVO::setVMDominoDeveloopmentMode(true);
    } else {
        valueObjects::URLDescriptorVO::setVMDevelopmentMode(ConstantsCoreVO::IS_DEVELOPMENT_MODE() &&
                                                            config->isVMTestModeOn);
    }
    return true;
}

// Adds the machine list and connection info addresses to the existing sets and takes over the port
// range for SSH forwarding. It has to run after parseAppConfig for the addresses to be kept; the
// port range is stored either way.
bool ParseCentralCore::parseNativeConfig(const HalvoricAccess& xml) {
    const HalvoricAccess root = traceAndRoot(xml, "ACTIVITY SUCCESS: Config (NATIVE) Data GET\n");
    if (!sessionInOrder(root)) return false;
    // Finds the action by its id under ConfiguredURLs and stores its url for each mode. The two
    // sets are tested separately, so one can take the address while the other is absent.
    const auto store = [&](const char* actionId, const char* key) {
        const auto actionOf = [&] {
            return ParseXMLUtil::getTagByAttributeID(root.node("ConfiguredURLs").nodes("action"), std::string(actionId));
        };
        // A set that is not there (no configuration answer yet) takes nothing.
        if (valueObjects::URLsModeVO::prodModeObject().isMap()) {
            valueObjects::URLsModeVO::prodModeObject().set(key, textAt(actionOf(), {"prod_mode", "url"}));
        }
        if (valueObjects::URLsModeVO::testModeObject().isMap()) {
            valueObjects::URLsModeVO::testModeObject().set(key, textAt(actionOf(), {"test_mode", "url"}));
        }
    };
    store("MachineList", "HOSTS_LIST");
    store("GetConnectionInfo", "VM_FORWARDING_HOST");
    // A text that cannot be read as a number gives 0, so the range limits are always assigned.
    const auto port = [&](const char* name) {
        return static_cast<std::int32_t>(platform::runtime::parseInt(textAt(root, {"SSHForwarding", name})).value_or(0));
    };
    ConstantsCoreVO::SSHFORWD_PORT_MIN() = port("ForwardingPortMin");
    ConstantsCoreVO::SSHFORWD_PORT_MAX() = port("ForwardingPortMax");
    // Starts one below the range: a minimum of 9000 gives 8999, which is not itself a port of the
    // range. With an unreadable minimum it becomes -1. The minimum must be stored before this
    // line.
    ConstantsCoreVO::SSHFORWD_PORT_PRESENT() = ConstantsCoreVO::SSHFORWD_PORT_MIN() - 1;
    installModeInForce();
    return true;
}

// Fills the current contact, which must exist beforehand. Fields are written as they are read, so
// an exception further down leaves the earlier ones changed; the saved flag is set only at the
// very end.
bool ParseCentralCore::parseMyDetails(const HalvoricAccess& xml) {
    const HalvoricAccess root = traceAndRoot(xml, "ACTIVITY SUCCESS: Contact Data GET\n");
    auto contact = APPMODELLOCATOR()->currentContact;
    if (!contact) throw utils::NullAccessError();

    const std::string userName = textAt(root, {"username"});
    const std::string domain = "/O=ZorazidOZ-NAB";
    // The user name must end with the domain, compared case-sensitively. The length is tested
    // first because the unsigned subtraction would wrap around for a name shorter than the domain.
    if (userName.size() < domain.size() || userName.compare(userName.size() - domain.size(), domain.size(), domain) != 0) {
        contact->setNameFirst(std::string("IMPROPER LOGIN"));
        return false;
    }
    // Takes the last unbroken run of ASCII letters and digits: "Jane Doe/AB1234" gives "AB1234".
    // When the name ends in another character nothing matches, and the contact keeps the customer
    // ID it had.
    static const platform::runtime::Regex trailingId("([A-Za-z0-9]+)$");
    if (auto match = trailingId.exec(textAt(root, {"common_name"}))) contact->setCustomerID(match->group(1));
    const HalvoricAccess document = root.node("document");
    contact->setNoteinfo(document.isNull() ? platform::runtime::XmlRef() : document.node("noteinfo").toXmlRef());
    contact->setAuthanticationID(userName);

    const auto items = document.nodes("item");
    const auto item = [&](const char* name) { return ParseXMLUtil::getTagByAttributeName(items, std::string(name)); };
    // The content of an item is in its text child, while the item itself is found by its name
    // attribute. Items with another shape, such as emailList and SupportPIN, are read through item
    // directly.
    const auto value = [&](std::string_view name) { return item(std::string(name).c_str()).node("text").innerData(); };

    for (const auto& [name, set] : kNameItems) {
        std::string text = value(name);
        // The salutation becomes "-" when it is empty or the literal word "null". The suffix is
        // replaced only for "null", so an empty suffix stays empty.
        if (name == "nameSalutation" && (text.empty() || text == "null")) text = "-";
        if (name == "nameSuffix" && text == "null") text = "-";
        set(*contact, text);
    }
    const HalvoricAccess pinRequired = item("SupportPINRequiredWhenCalling");
    // Only the exact text "required" switches this on; an item without a text child counts as not
    // required.
    contact->setSupportPIN4Calling(pinRequired.hasNode("text") && pinRequired.node("text").innerData() == "required");

    const HalvoricAccess emails = item("emailList");
    const auto listOf = [](const std::vector<HalvoricAccess>& elements) {
        std::vector<platform::runtime::XmlRef> refs;
        for (const auto& e : elements) refs.push_back(e.toXmlRef());
        return refs;
    };
    // A single value comes as a text child of the item, several come as text children of a
    // textlist. If neither shape is present the list is not set here, and the check below throws
    // when the contact has none from before.
    if (!emails.hasNode("textlist") && emails.hasNode("text")) {
        contact->setEmailList(listOf(emails.nodes("text")));
    } else if (emails.hasNode("textlist") && emails.node("textlist").hasNode("text")) {
        contact->setEmailList(listOf(emails.node("textlist").nodes("text")));
    }
    // Has to be set before the loop, which compares each address with it to mark the primary one.
    contact->setEmailPrimary(value("emailPrimary"));
    if (!contact->emailList()) throw utils::NullAccessError();
    contact->emailListAC = std::make_shared<ContactDataModelVO::EmailList>();
    std::int32_t order = 0;
    for (const auto& ref : *contact->emailList()) {
        const std::string address = overRef(ref).innerData();
        // Skipped addresses take no number: a first address, an empty one and a second address
        // give the orders 1 and 2.
        if (address.empty()) continue;
        auto entry = std::make_shared<valueObjects::ContactEmailVO>();
        entry->setOrderID(++order);
        entry->setEmail(address);
        entry->setVerified(false);
        entry->setPrimary(contact->emailPrimary() == address);
        contact->emailListAC->add(entry);
    }

    contact->setPhonePrimary(value("phonePrimary"));
    const HalvoricAccess phoneList = root.node("custom-items").node("phonelist");
    if (phoneList.hasNode("phone")) contact->setPhoneList(listOf(phoneList.nodes("phone")));
    if (!contact->phoneList()) throw utils::NullAccessError();
    contact->phoneListAC = std::make_shared<ContactDataModelVO::PhoneList>();
    const auto& phones = *contact->phoneList();
    for (std::size_t i = 0; i < phones.size(); ++i) {
        const HalvoricAccess phone = overRef(phones[i]);
        // The first phone without a type ends the list, and those after it are not taken over.
        // This keeps the order IDs free of gaps, since they are the list positions, starting at 0
        // here and not at 1 as for the e-mail addresses.
        if (!phone.hasNode("type")) break;
        auto entry = std::make_shared<valueObjects::ContactTelephoneVO>();
        entry->setOrderID(static_cast<std::int32_t>(i));
        entry->setType(textAt(phone, {"type"}));
        entry->setIdc(textAt(phone, {"idc"}));
        entry->setAreaCode(textAt(phone, {"areacode"}));
        entry->setPhoneNumber(textAt(phone, {"number"}));
        entry->setExtentsion(textAt(phone, {"extension"}));
        entry->notes = textAt(phone, {"notes"});
        entry->setVerified(false);
        // Phones carry no comparison with phonePrimary; the first in the list is taken as the
        // primary one.
        entry->setPrimary(i == 0);
        contact->phoneListAC->add(entry);
    }

    for (const auto& [name, set] : kProfileItems) set(*contact, value(name));
    // The PIN is held as a number, so NaN stands for one that is missing or unreadable and cannot
    // be confused with a PIN of 0.
    contact->setSupportPIN(platform::runtime::parseFloat(item("SupportPIN").node("number").innerData())
                               .value_or(std::numeric_limits<double>::quiet_NaN()));
    contact->setNewsletter(value("newsletter"));
    contact->setModelStateSaved(true);
    return true;
}

// Collects the items of all documents into parallel lists and then builds one account per customer
// ID. The account list is replaced as soon as the session check has passed, so accounts of an
// earlier answer do not remain.
bool ParseCentralCore::parseAccounts(const HalvoricAccess& xml) {
    const HalvoricAccess root = traceAndRoot(xml, "ACTIVITY SUCCESS: Accounts Data GET\n");
    if (!sessionInOrder(root)) return false;
    auto model = APPMODELLOCATOR();
    model->accountsAC = std::make_shared<locators::CoreModelLocator::Accounts>();

    // The positions matter: index 0 sets the number of accounts, and the loop at the end reads the
    // others by number, 1 for the name up to 6 for the last permission. A new name belongs at the
    // end.
    const std::vector<std::string> positional = {"CustomerID",
                                                 "CustomerID_AccountName",
                                                 "CustomerID_AllowVBoxHosts",
                                                 "CustomerID_AllowAutoinstallAccess",
                                                 "CustomerID_AllowFlexCloseAccount",
                                                 "AllowUpdateCreditCard",
                                                 "CustomerID_AllowVMQuarnelAccess"};
    std::vector<std::vector<std::string>> lists(positional.size());
    std::vector<std::string> access;
    for (const auto& document : root.nodes("document")) {
        for (const auto& item : document.nodes("item")) {
            for (std::size_t p = 0; p < positional.size(); ++p) {
                // Values are appended in document order and later paired by position alone: the
                // third customer ID goes with the third account name. An item must therefore occur
                // once for every customer ID for the lists to stay in step.
                if (item.att("name") == positional[p]) lists[p].push_back(item.node("text").innerData());
            }
            if (item.att("name") != "CustID_AccessList") continue;
            // The same two shapes as in the e-mail list, one text child or a textlist. Blank
            // entries are dropped so that they neither raise the flag below nor reach the roles.
            if (!item.hasNode("textlist") && item.hasNode("text")) {
                std::string entry = item.node("text").innerData();
                if (!isBlank(entry)) access.push_back(std::move(entry));
            } else if (item.hasNode("textlist") && item.node("textlist").hasNode("text")) {
                for (const auto& text : item.node("textlist").nodes("text")) {
                    std::string entry = text.innerData();
                    if (!isBlank(entry)) access.push_back(std::move(entry));
                }
            }
        }
    }
    // Only ever raised here; an answer without access entries leaves the flag as it was.
    if (!access.empty()) ConstantsCoreVO::IS_ACCOUNTS_PRESENT() = true;

    // A list shorter than the customer IDs gives no value. Compared with "true" this is false, so
    // a missing permission counts as not granted.
    const auto at = [&](std::size_t list, std::size_t k) -> Text {
        return k < lists[list].size() ? Text(lists[list][k]) : std::nullopt;
    };
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        const std::string& customerID = lists[0][k];
        std::string roles;
        for (const auto& entry : access) {
            // An access entry starts with a customer ID of six characters, then one separator,
            // then the role. For customer 123456 the entries "123456 Admin" and "123456 Billing"
            // give the roles "Admin, Billing". The separator itself is skipped without being
            // checked.
            if (firstCodePoints(entry, 6) != customerID) continue;
            if (!roles.empty()) roles += ", ";
            roles += fromCodePoint(entry, 7);
        }
        // The list length plus one numbers the accounts from 1, as the list was emptied above and
        // grows by one in each pass.
        auto account = std::make_shared<valueObjects::AccountVO>(static_cast<std::int32_t>(model->accountsAC->length() + 1),
                                                                 customerID, at(1, k), std::string(), std::string());
        account->roles = roles;
        account->isVBOXavailable = at(2, k) == "true";
        account->isAutoInstallAvailable = at(3, k) == "true";
        account->isCloseAccountEnabled = at(4, k) == "true";
        account->isCCUpdateAllowed = at(5, k) == "true";
        account->isVMQuarnelAccess = at(6, k) == "true";
        model->accountsAC->add(account);
    }
    return true;
}

}  // namespace shared::qorxScripts::controllers
