/*
 * Keeps the table of service endpoints for the current shared context and derives addresses from
 * the base URL. Constructing the table settles the desktop and web bases, taking KORVEL_BASE_URL
 * when checkBaseUrl accepts it and the built-in default otherwise. configureForStartup then makes
 * the desktop base the active one through setBASE_URL, which fills the endpoints that depend on
 * it, and completes the login redirection. The accessors and endpointByName reach the same fields,
 * so a value written through one is seen through the other. The VM mode switches choose which of
 * three list addresses is in use.
 */
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/logging/Logger.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

#ifndef KORVEL_DEFAULT_BASE_URL
#error "KORVEL_DEFAULT_BASE_URL must be defined by the build"
#endif

namespace shared::qorxScripts::valueObjects {

namespace {

// Used both for the start value and by completeLoginRedirection, which appends the query. It
// carries no base address.
constexpr const char* kLoginRedirectionStart = "Flex.nsf/XMLAuthenticationTest";

// Every endpoint the URL sets may fill by name, once: the live part's table holds them, and
// each gets its accessor and its entry in the by-name table from this list.
// clang-format off
#define KORVEL_URL_ENDPOINTS(X) X(ENABLEJAVAPATH) X(DISABLEJAVAPATH) X(CRASH_LOG_REPORT) X(APP_IMPROVEMENT_URL)     \
    X(LOGIN_REDIRECTION) X(NEWREGISTRATION) X(FORGOTPASSWORD) X(SYSTEMHEALTHREPORTS) X(LINKEDINPROXYHELPER)         \
    X(REPORT_SUBMISSION_URL) X(LOGIN_USER) X(LOGOUT_USER) X(LOGIN_TEST) X(CONTACT_DATA) X(CONFIGAGENT)              \
    X(CONFIGAGENT_NATIVE) X(ACCOUNTSDATAURL) X(POSTCONTACTDATA) X(TIMEZONEURL) X(COUNTRIESURL) X(IP_CHECK)          \
    X(HOSTSDATAURL) X(SPECIFICHOST) X(PARTITIONDATAURL) X(SPECIFICPARTITION) X(SERVERMESSAGE) X(DOMAINSDATAURL)     \
    X(SPECIFICDOMAIN) X(MAILALIASESDATAURL) X(MAILALIASESINTADD) X(IPMAPPINGDATAURL) X(FTPUSERSDATAURL)             \
    X(SPECIFICFTPUSER) X(INVOICEURL) X(SPECIFICINVOICE) X(SYSTEMHEALUSERS) X(CORRESPONDENCEURL) X(MYTEAMURL)        \
    X(VELMOR_CONFIG) X(VIRTUALBOX_CLI) X(CONNECTION_QUALITY_LIST) X(KORVEL_CONFIG) X(UPDATER_URL)                   \
    X(BILLING_POLICY_PAGE) X(NATIVE_HOME_PAGE) X(NATIVE_PREVIOUS_PROD_MAC) X(NATIVE_PREVIOUS_PROD_WINDOWS)          \
    X(NATIVE_PREVIOUS_DEV_MAC) X(NATIVE_PREVIOUS_DEV_WINDOWS) X(HCP_SUBMIT_REPORT) X(DYNAMENUURL)                   \
    X(KNOWLEDGEBASEURL) X(CORRESPONDENCESENDURL) X(EMERGENCYSENDURL) X(SUPPORTSENDURL) X(ACCOUNTSPOSTURL)           \
    X(JOINANACCOUNTPOSTURL) X(BUGPOSTURL) X(PASSWORDCHANGE) X(ADDLDOMAINPOSTURL) X(PARTITIONREQPOSTURL)             \
    X(EMAILREDPOSTURL) X(IDRECTPOSTURL) X(IDUPLOADFIELD) X(CROSSCERTPOSTURL) X(CROSSUPLOADFIELD) X(NOTESIDPOSTURL)  \
    X(UPDATECARDPOSTURL) X(ADDNEWCONTACT) X(MAILALIASECREATE) X(MAILALIASESDELETE) X(CLOSEACCOUNTURL)               \
    X(STOREORDERURL) X(HOSTS_LIST) X(VELMOR_LIST) X(OSX_SAFARI_UNSAFE_MODE) X(GET_AUTOINSTALL_SERVERS)              \
    X(GET_AUTOINSTALL_VMS) X(GET_AUTOINSTALL_ADD_FIELDS) X(VMHOSTSDATAURL_TEST) X(VMHOSTSDATAURL_PRODUCTION)        \
    X(VMHOSTSDATAURL_DOMINO_CONFIG) X(VMHOSTSDATAURL) X(VMHOSTDETAILSLIST) X(VMHOSTDETAILSCONNINFO)                 \
    X(VMHOSTMACHINESTART) X(VMHOSTMACHINESTOP) X(VMCREATIONTOPNS) X(VMHOSTKILLURL) X(VMHOSTDELETEURL) X(VMSNAPSHOT) \
    X(VMSNAPSHOTCREATEURL) X(VMCREATEURL) X(VMSNAPSHOTRESTORE) X(VMSNAPSHOTDELETE) X(VMVCPUOPTIONS)                 \
    X(VMHOSTSEDITSETTINGSURL) X(VMHOSTSDEPLOYNETINFO) X(VMAUTOSTARTLIST) X(VMAUTOSTARTSAVELIST) X(VMPASSWORDCHANGE) \
    X(VMSTOPALLVMS) X(VMCLEARACTIONLIST) X(VMPOWEROFFURL) X(VMLOGFILESURL) X(VMMIGRATEURL) X(VMZFSRULESCREATE)      \
    X(VMZFSRULESDELETE) X(VMZFSRULESLOGS) X(VMREPLICADELETE) X(VMDISKDELETE) X(VMDISKADD) X(VM_FORWARDING_HOST)     \
    X(VM_DOMINO_CONFIG_URL) X(VM_DOMINO_CONFIG_UPLOAD_FIELD) X(VM_DOMINO_PARTITION_INFO) X(VM_DOMINO_SERVERS_LIST)  \
    X(VM_DOMINO_ADD_NEW_SERVER) X(VM_DOMINO_USER_LIST) X(VM_DOMINO_USER_REGISTRATION) X(VM_DOMINO_USER_DISABLE)     \
    X(VM_DOMINO_USER_ENABLE) X(VM_DOMINO_SSL) X(VM_PAUSE) X(VM_PAUSE_ALL) X(VM_RESUME_ALL) X(VM_RENAME)             \
    X(VM_CONFIG_DETAILS)
// clang-format on

// The start values of the table, as a fresh part makes them.
struct EndpointValues {
    EndpointValues();

    // The two bases are plain strings because the constructor gives them a value in every case,
    // unlike the endpoints, which may be absent.
    std::string BASE_URL_DESKTOP;
    std::string BASE_URL_WEB;
// Each listed name becomes an optional text that stays absent until the constructor, setBASE_URL
// or a caller fills it.
#define KORVEL_URL_FIELD(name) URLDescriptorVO::Text name;
    KORVEL_URL_ENDPOINTS(KORVEL_URL_FIELD)
#undef KORVEL_URL_FIELD
    bool IS_CONFIG_DEVELOPMENT_MODE = false;
    bool IS_CONFIG_DOMINO_TESTMODE = false;
    // Absent until setBASE_URL has run, even though BASE_URL_DESKTOP is already set by then.
    URLDescriptorVO::Text baseUrl;
    // Present only when KORVEL_BASE_URL was set and refused.
    URLDescriptorVO::Text baseUrlSettingError;
};

// Looked up in the current context on each call. A reference obtained from here must not be kept
// across initialise, which forgets the object behind it.
EndpointValues& values() { return SharedContext::current().slot<EndpointValues>(); }

// Holds pointers to members instead of addresses, so this one static table works for the
// EndpointValues of whichever context is current. The keys are views of string literals and stay
// valid for the whole run. The bases and the mode flags are not in the list and so cannot be
// reached by name.
const std::unordered_map<std::string_view, URLDescriptorVO::Text EndpointValues::*>& endpointTable() {
    static const std::unordered_map<std::string_view, URLDescriptorVO::Text EndpointValues::*> table = {
#define KORVEL_URL_ENTRY(name) {#name, &EndpointValues::name},
        KORVEL_URL_ENDPOINTS(KORVEL_URL_ENTRY)
#undef KORVEL_URL_ENTRY
    };
    return table;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned parameter matters: std::tolower is undefined for negative values other than
    // EOF, which bytes above 0x7F could become.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Expects a host already in lower case and without a port, as checkBaseUrl passes it. Nothing is
// resolved; the text alone decides.
bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted form.
    int parts = 0;
    bool firstIs127 = false;
    std::size_t pos = 0;
    while (true) {
        std::size_t dot = host.find('.', pos);
        std::string part = host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        // The length and digit tests come before std::stoi, which therefore gets one to three
        // digits and cannot throw. An empty part, as in "127..1", is refused here.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(part) > 255)
            return false;
        if (parts == 0) firstIs127 = std::stoi(part) == 127;
        ++parts;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    // All four parts are required, so the short form "127.1" does not count as loopback.
    return parts == 4 && firstIs127;
}

// Removes one slash at most; an empty text stays empty.
std::string withoutTrailingSlash(std::string s) {
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// The prefix must not be empty, since the search would then hit the same position without end.
// Hits are replaced anywhere in the text, not only at its start.
std::string replaceAll(std::string_view text, std::string_view prefix, std::string_view replacement) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(prefix, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        // Continues behind the hit in the source text, so a replacement that itself contains the
        // prefix is not replaced again.
        pos = hit + prefix.size();
    }
    out.append(text.substr(pos));
    return out;
}

// A missing table and a missing key both give the text "null", which then appears as the value in
// the login query.
std::string metaEntry(std::string_view key) {
    const auto& meta = ConstantsCoreVO::APPLICATION_META();
    if (!meta) return "null";
    auto it = meta->find(std::string(key));
    return it == meta->end() ? std::string("null") : it->second;
}

}  // namespace

// Names match exactly, including case, and an unlisted name gives null. The pointer leads into the
// live table, so writing through it changes what the accessor of that name returns.
URLDescriptorVO::Text* URLDescriptorVO::endpointByName(std::string_view name) {
    auto it = endpointTable().find(name);
    return it == endpointTable().end() ? nullptr : &(values().*(it->second));
}

// Generates one accessor per listed endpoint, each returning a writable reference into the current
// table.
#define KORVEL_URL_ACCESSOR(name) \
    URLDescriptorVO::Text& URLDescriptorVO::name() { return values().name; }
KORVEL_URL_ENDPOINTS(KORVEL_URL_ACCESSOR)
#undef KORVEL_URL_ACCESSOR

std::string& URLDescriptorVO::BASE_URL_DESKTOP() { return values().BASE_URL_DESKTOP; }
std::string& URLDescriptorVO::BASE_URL_WEB() { return values().BASE_URL_WEB; }
bool& URLDescriptorVO::IS_CONFIG_DEVELOPMENT_MODE() { return values().IS_CONFIG_DEVELOPMENT_MODE; }
bool& URLDescriptorVO::IS_CONFIG_DOMINO_TESTMODE() { return values().IS_CONFIG_DOMINO_TESTMODE; }
const URLDescriptorVO::Text& URLDescriptorVO::BASE_URL() { return values().baseUrl; }
const URLDescriptorVO::Text& URLDescriptorVO::baseUrlSettingError() { return values().baseUrlSettingError; }

// Returns either the usable address or the reason for refusal, worded to follow "because" in the
// constructor's message. Scheme and host are compared in lower case, but an accepted address keeps
// its original spelling.
URLDescriptorVO::BaseUrlCheck URLDescriptorVO::checkBaseUrl(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return {std::nullopt, "it contains white space or control characters"};
    std::string l = lower(url);
    bool https = l.rfind("https://", 0) == 0;
    bool http = l.rfind("http://", 0) == 0;
    if (!https && !http) return {std::nullopt, "it is not an https address"};
    std::size_t hostStart = https ? 8 : 7;
    std::size_t hostEnd = url.find('/', hostStart);
    std::string authority(
        url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart));
    // Only the authority is searched, so an "@" in the path is accepted.
    if (authority.find('@') != std::string::npos) return {std::nullopt, "it carries user information"};
    if (url.find('?') != std::string_view::npos || url.find('#') != std::string_view::npos)
        return {std::nullopt, "it carries a query or fragment"};
    std::string host = lower(authority);
    if (!host.empty() && host.front() == '[') {
        // A bracketed host contains colons itself, so it is cut at the bracket and not at the
        // first colon: "[::1]:8080" becomes "[::1]", the form isLoopbackHost knows.
        std::size_t close = host.find(']');
        if (close == std::string::npos) return {std::nullopt, "its host is malformed"};
        host.resize(close + 1);
    } else {
        // Drops a port: "localhost:8080" becomes "localhost". Without a colon the whole text is
        // kept.
        host = host.substr(0, host.find(':'));
    }
    // Catches an authority that is empty or consists of a port alone, such as ":443".
    if (host.empty()) return {std::nullopt, "it names no host"};
    if (http && !isLoopbackHost(host)) return {std::nullopt, "plain http is accepted only for a loopback host"};
    std::string result(url);
    // Endpoints are joined to the base by plain concatenation, so the base must end in "/".
    if (result.back() != '/') result += '/';
    return {result, {}};
}

EndpointValues::EndpointValues() {
    // Set before the environment is read, so a refused setting leaves the default in force and the
    // message can name it.
    BASE_URL_DESKTOP = KORVEL_DEFAULT_BASE_URL;
    // A variable that is set but empty counts as unset and reports nothing.
    if (const char* setting = std::getenv("KORVEL_BASE_URL"); setting && *setting) {
        auto check = URLDescriptorVO::checkBaseUrl(setting);
        if (check.url) {
            BASE_URL_DESKTOP = *check.url;
        } else {
            baseUrlSettingError = "KORVEL_BASE_URL \"" + std::string(setting) + "\" is not used because " +
                                  check.error + "; keeping " + BASE_URL_DESKTOP;
            // This runs before the logger is set up; the message must still reach the user.
            std::fprintf(stderr, "Korvel: %s\n", baseUrlSettingError->c_str());
            core::logging::Logger::error(*baseUrlSettingError);
        }
    }
    // One service: its second base and its account and sign-on pages live on the same host.
    BASE_URL_WEB = BASE_URL_DESKTOP;
    // The paths appended below begin with "/", so keeping the base's own slash would double it.
    const std::string site = withoutTrailingSlash(BASE_URL_DESKTOP);
    // This and the next two values are stored without a base address, unlike those built from
    // site.
    ENABLEJAVAPATH = "Halvoric_v1_FS-JavaEnabled.html";
    DISABLEJAVAPATH = "Halvoric_v1_FS-JavaDisabled.html";
    CRASH_LOG_REPORT = "CrashReports.nsf/CrashReportCreate?OpenAgent";
    // The placeholders in braces are stored as they stand; nothing here fills them.
    APP_IMPROVEMENT_URL = site +
                          "/app/apprequest.nsf/router?openagent&req=sso&user={one}&customerId={two}&email={three}"
                          "&context={four}";
    LOGIN_REDIRECTION = kLoginRedirectionStart;
    NEWREGISTRATION = site + "/MyAccount?target=Register";
    FORGOTPASSWORD = site + "/MyAccount?target=ForgotPassword";
}

// Afterwards BASE_URL and the endpoints derived from it are absent again until setBASE_URL runs.
void URLDescriptorVO::initialise() {
    // Made afresh rather than assigned, so that the start values are worked out, and a refused
    // setting reported, once: a part that had no table yet would otherwise make one first.
    SharedContext::current().forget<EndpointValues>();
    // Called for its effect: it constructs the new table now rather than at the first later
    // access.
    values();
}

// Makes value the active base and overwrites the five endpoints built from it. The value is
// neither checked nor completed here, so the caller must pass one ending in "/". BASE_URL_DESKTOP
// and BASE_URL_WEB stay as they are.
const URLDescriptorVO::Text& URLDescriptorVO::setBASE_URL(std::string value) {
    EndpointValues& v = values();
    v.baseUrl = std::move(value);
    const std::string& base = *v.baseUrl;
    v.LOGIN_USER = base + "names.nsf?login";
    v.LOGIN_TEST = base + "Flex.nsf/XMLAuthenticationTest";
    // The build version is read at this moment, so the constants must be set up first; a later
    // change does not reach this address. An absent version is written as "null".
    v.CONFIGAGENT =
        base + "Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=" + orNull(ConstantsCoreVO::BUILD_VERSION());
    v.HCP_SUBMIT_REPORT = base + "HalvoricCloudPerformance.nsf/PerformanceReport?CreateDocument";
    v.IP_CHECK = base + "servlet/GetIPAddress";
    return v.baseUrl;
}

// Builds the whole text from the constant instead of extending the current value, so calling it
// again replaces the query and does not append a second one.
void URLDescriptorVO::completeLoginRedirection() {
    // Every value is encoded: a name or version with & or = would otherwise change the query.
    LOGIN_REDIRECTION() = std::string(kLoginRedirectionStart) + "?OpenAgent&app=" + percentEncode(metaEntry("name")) +
                          "&version=" + percentEncode(metaEntry("version")) +
                          "&os=" + percentEncode(platform::sys::SystemInfo::osText()) +
                          "&osversion=" + percentEncode("Nil");
}

void URLDescriptorVO::configureForStartup() {
    // The desktop base has already passed checkBaseUrl or is the built-in default, unless a caller
    // has changed it through its accessor.
    setBASE_URL(BASE_URL_DESKTOP());
    completeLoginRedirection();
}

// While the Domino test mode is on, the call changes neither the address nor the flag. Otherwise
// the chosen address is copied, so the test and production addresses must be filled beforehand;
// filling them later does not update VMHOSTSDATAURL.
void URLDescriptorVO::setVMDevelopmentMode(bool isDevelopment) {
    EndpointValues& v = values();
    if (v.IS_CONFIG_DOMINO_TESTMODE) return;
    v.VMHOSTSDATAURL = isDevelopment ? v.VMHOSTSDATAURL_TEST : v.VMHOSTSDATAURL_PRODUCTION;
    v.IS_CONFIG_DEVELOPMENT_MODE = isDevelopment;
}

// Switching on leaves IS_CONFIG_DEVELOPMENT_MODE untouched, and switching off uses it to choose
// the address. With development mode true, on and then off ends at the test address.
void URLDescriptorVO::setVMDominoDeveloopmentMode(bool isOn) {
    EndpointValues& v = values();
    if (isOn) {
        v.VMHOSTSDATAURL = v.VMHOSTSDATAURL_DOMINO_CONFIG;
        v.IS_CONFIG_DOMINO_TESTMODE = true;
    } else {
        // Cleared first, so that switching off brings back the test or production URL.
        v.IS_CONFIG_DOMINO_TESTMODE = false;
        setVMDevelopmentMode(v.IS_CONFIG_DEVELOPMENT_MODE);
    }
}

// Replaces each occurrence of the prefix with the desktop or web base, as IS_AIR decides. Both
// bases start out equal, so the choice matters only once one of them has been changed. A text
// without the prefix comes back unchanged.
std::string URLDescriptorVO::rewriteFirstDevHostPrefix(std::string_view url) {
    return replaceAll(url, FIRST_DEV_HOST_PREFIX, ConstantsCoreVO::IS_AIR() ? BASE_URL_DESKTOP() : BASE_URL_WEB());
}

std::string URLDescriptorVO::rewriteSecondDevHostPrefix(std::string_view url) {
    return replaceAll(url, SECOND_DEV_HOST_PREFIX, ConstantsCoreVO::IS_AIR() ? BASE_URL_DESKTOP() : BASE_URL_WEB());
}

#undef KORVEL_URL_ENDPOINTS

}  // namespace shared::qorxScripts::valueObjects
