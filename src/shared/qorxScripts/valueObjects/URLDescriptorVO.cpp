#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/logging/Logger.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

#ifndef KORVEL_DEFAULT_BASE_URL
#error "KORVEL_DEFAULT_BASE_URL must be defined by the build"
#endif

namespace shared::qorxScripts::valueObjects {

namespace {

constexpr const char* kLoginRedirectionStart = "Flex.nsf/XMLAuthenticationTest";

const std::unordered_map<std::string_view, URLDescriptorVO::Text*>& endpointTable() {
    static const std::unordered_map<std::string_view, URLDescriptorVO::Text*> table = {
        {"ENABLEJAVAPATH", &URLDescriptorVO::ENABLEJAVAPATH},
        {"DISABLEJAVAPATH", &URLDescriptorVO::DISABLEJAVAPATH},
        {"CRASH_LOG_REPORT", &URLDescriptorVO::CRASH_LOG_REPORT},
        {"APP_IMPROVEMENT_URL", &URLDescriptorVO::APP_IMPROVEMENT_URL},
        {"LOGIN_REDIRECTION", &URLDescriptorVO::LOGIN_REDIRECTION},
        {"NEWREGISTRATION", &URLDescriptorVO::NEWREGISTRATION},
        {"FORGOTPASSWORD", &URLDescriptorVO::FORGOTPASSWORD},
        {"SYSTEMHEALTHREPORTS", &URLDescriptorVO::SYSTEMHEALTHREPORTS},
        {"LINKEDINPROXYHELPER", &URLDescriptorVO::LINKEDINPROXYHELPER},
        {"REPORT_SUBMISSION_URL", &URLDescriptorVO::REPORT_SUBMISSION_URL},
        {"LOGIN_USER", &URLDescriptorVO::LOGIN_USER},
        {"LOGOUT_USER", &URLDescriptorVO::LOGOUT_USER},
        {"LOGIN_TEST", &URLDescriptorVO::LOGIN_TEST},
        {"CONTACT_DATA", &URLDescriptorVO::CONTACT_DATA},
        {"CONFIGAGENT", &URLDescriptorVO::CONFIGAGENT},
        {"CONFIGAGENT_NATIVE", &URLDescriptorVO::CONFIGAGENT_NATIVE},
        {"ACCOUNTSDATAURL", &URLDescriptorVO::ACCOUNTSDATAURL},
        {"POSTCONTACTDATA", &URLDescriptorVO::POSTCONTACTDATA},
        {"TIMEZONEURL", &URLDescriptorVO::TIMEZONEURL},
        {"COUNTRIESURL", &URLDescriptorVO::COUNTRIESURL},
        {"IP_CHECK", &URLDescriptorVO::IP_CHECK},
        {"HOSTSDATAURL", &URLDescriptorVO::HOSTSDATAURL},
        {"SPECIFICHOST", &URLDescriptorVO::SPECIFICHOST},
        {"PARTITIONDATAURL", &URLDescriptorVO::PARTITIONDATAURL},
        {"SPECIFICPARTITION", &URLDescriptorVO::SPECIFICPARTITION},
        {"SERVERMESSAGE", &URLDescriptorVO::SERVERMESSAGE},
        {"DOMAINSDATAURL", &URLDescriptorVO::DOMAINSDATAURL},
        {"SPECIFICDOMAIN", &URLDescriptorVO::SPECIFICDOMAIN},
        {"MAILALIASESDATAURL", &URLDescriptorVO::MAILALIASESDATAURL},
        {"MAILALIASESINTADD", &URLDescriptorVO::MAILALIASESINTADD},
        {"IPMAPPINGDATAURL", &URLDescriptorVO::IPMAPPINGDATAURL},
        {"FTPUSERSDATAURL", &URLDescriptorVO::FTPUSERSDATAURL},
        {"SPECIFICFTPUSER", &URLDescriptorVO::SPECIFICFTPUSER},
        {"INVOICEURL", &URLDescriptorVO::INVOICEURL},
        {"SPECIFICINVOICE", &URLDescriptorVO::SPECIFICINVOICE},
        {"SYSTEMHEALUSERS", &URLDescriptorVO::SYSTEMHEALUSERS},
        {"CORRESPONDENCEURL", &URLDescriptorVO::CORRESPONDENCEURL},
        {"MYTEAMURL", &URLDescriptorVO::MYTEAMURL},
        {"VELMOR_CONFIG", &URLDescriptorVO::VELMOR_CONFIG},
        {"VIRTUALBOX_CLI", &URLDescriptorVO::VIRTUALBOX_CLI},
        {"CONNECTION_QUALITY_LIST", &URLDescriptorVO::CONNECTION_QUALITY_LIST},
        {"KORVEL_CONFIG", &URLDescriptorVO::KORVEL_CONFIG},
        {"UPDATER_URL", &URLDescriptorVO::UPDATER_URL},
        {"BILLING_POLICY_PAGE", &URLDescriptorVO::BILLING_POLICY_PAGE},
        {"NATIVE_HOME_PAGE", &URLDescriptorVO::NATIVE_HOME_PAGE},
        {"NATIVE_PREVIOUS_PROD_MAC", &URLDescriptorVO::NATIVE_PREVIOUS_PROD_MAC},
        {"NATIVE_PREVIOUS_PROD_WINDOWS", &URLDescriptorVO::NATIVE_PREVIOUS_PROD_WINDOWS},
        {"NATIVE_PREVIOUS_DEV_MAC", &URLDescriptorVO::NATIVE_PREVIOUS_DEV_MAC},
        {"NATIVE_PREVIOUS_DEV_WINDOWS", &URLDescriptorVO::NATIVE_PREVIOUS_DEV_WINDOWS},
        {"HCP_SUBMIT_REPORT", &URLDescriptorVO::HCP_SUBMIT_REPORT},
        {"DYNAMENUURL", &URLDescriptorVO::DYNAMENUURL},
        {"KNOWLEDGEBASEURL", &URLDescriptorVO::KNOWLEDGEBASEURL},
        {"CORRESPONDENCESENDURL", &URLDescriptorVO::CORRESPONDENCESENDURL},
        {"EMERGENCYSENDURL", &URLDescriptorVO::EMERGENCYSENDURL},
        {"SUPPORTSENDURL", &URLDescriptorVO::SUPPORTSENDURL},
        {"ACCOUNTSPOSTURL", &URLDescriptorVO::ACCOUNTSPOSTURL},
        {"JOINANACCOUNTPOSTURL", &URLDescriptorVO::JOINANACCOUNTPOSTURL},
        {"BUGPOSTURL", &URLDescriptorVO::BUGPOSTURL},
        {"PASSWORDCHANGE", &URLDescriptorVO::PASSWORDCHANGE},
        {"ADDLDOMAINPOSTURL", &URLDescriptorVO::ADDLDOMAINPOSTURL},
        {"PARTITIONREQPOSTURL", &URLDescriptorVO::PARTITIONREQPOSTURL},
        {"EMAILREDPOSTURL", &URLDescriptorVO::EMAILREDPOSTURL},
        {"IDRECTPOSTURL", &URLDescriptorVO::IDRECTPOSTURL},
        {"IDUPLOADFIELD", &URLDescriptorVO::IDUPLOADFIELD},
        {"CROSSCERTPOSTURL", &URLDescriptorVO::CROSSCERTPOSTURL},
        {"CROSSUPLOADFIELD", &URLDescriptorVO::CROSSUPLOADFIELD},
        {"NOTESIDPOSTURL", &URLDescriptorVO::NOTESIDPOSTURL},
        {"UPDATECARDPOSTURL", &URLDescriptorVO::UPDATECARDPOSTURL},
        {"ADDNEWCONTACT", &URLDescriptorVO::ADDNEWCONTACT},
        {"MAILALIASECREATE", &URLDescriptorVO::MAILALIASECREATE},
        {"MAILALIASESDELETE", &URLDescriptorVO::MAILALIASESDELETE},
        {"CLOSEACCOUNTURL", &URLDescriptorVO::CLOSEACCOUNTURL},
        {"STOREORDERURL", &URLDescriptorVO::STOREORDERURL},
        {"HOSTS_LIST", &URLDescriptorVO::HOSTS_LIST},
        {"VELMOR_LIST", &URLDescriptorVO::VELMOR_LIST},
        {"OSX_SAFARI_UNSAFE_MODE", &URLDescriptorVO::OSX_SAFARI_UNSAFE_MODE},
        {"GET_AUTOINSTALL_SERVERS", &URLDescriptorVO::GET_AUTOINSTALL_SERVERS},
        {"GET_AUTOINSTALL_VMS", &URLDescriptorVO::GET_AUTOINSTALL_VMS},
        {"GET_AUTOINSTALL_ADD_FIELDS", &URLDescriptorVO::GET_AUTOINSTALL_ADD_FIELDS},
        {"VMHOSTSDATAURL_TEST", &URLDescriptorVO::VMHOSTSDATAURL_TEST},
        {"VMHOSTSDATAURL_PRODUCTION", &URLDescriptorVO::VMHOSTSDATAURL_PRODUCTION},
        {"VMHOSTSDATAURL_DOMINO_CONFIG", &URLDescriptorVO::VMHOSTSDATAURL_DOMINO_CONFIG},
        {"VMHOSTSDATAURL", &URLDescriptorVO::VMHOSTSDATAURL},
        {"VMHOSTDETAILSLIST", &URLDescriptorVO::VMHOSTDETAILSLIST},
        {"VMHOSTDETAILSCONNINFO", &URLDescriptorVO::VMHOSTDETAILSCONNINFO},
        {"VMHOSTMACHINESTART", &URLDescriptorVO::VMHOSTMACHINESTART},
        {"VMHOSTMACHINESTOP", &URLDescriptorVO::VMHOSTMACHINESTOP},
        {"VMCREATIONTOPNS", &URLDescriptorVO::VMCREATIONTOPNS},
        {"VMHOSTKILLURL", &URLDescriptorVO::VMHOSTKILLURL},
        {"VMHOSTDELETEURL", &URLDescriptorVO::VMHOSTDELETEURL},
        {"VMSNAPSHOT", &URLDescriptorVO::VMSNAPSHOT},
        {"VMSNAPSHOTCREATEURL", &URLDescriptorVO::VMSNAPSHOTCREATEURL},
        {"VMCREATEURL", &URLDescriptorVO::VMCREATEURL},
        {"VMSNAPSHOTRESTORE", &URLDescriptorVO::VMSNAPSHOTRESTORE},
        {"VMSNAPSHOTDELETE", &URLDescriptorVO::VMSNAPSHOTDELETE},
        {"VMVCPUOPTIONS", &URLDescriptorVO::VMVCPUOPTIONS},
        {"VMHOSTSEDITSETTINGSURL", &URLDescriptorVO::VMHOSTSEDITSETTINGSURL},
        {"VMHOSTSDEPLOYNETINFO", &URLDescriptorVO::VMHOSTSDEPLOYNETINFO},
        {"VMAUTOSTARTLIST", &URLDescriptorVO::VMAUTOSTARTLIST},
        {"VMAUTOSTARTSAVELIST", &URLDescriptorVO::VMAUTOSTARTSAVELIST},
        {"VMPASSWORDCHANGE", &URLDescriptorVO::VMPASSWORDCHANGE},
        {"VMSTOPALLVMS", &URLDescriptorVO::VMSTOPALLVMS},
        {"VMCLEARACTIONLIST", &URLDescriptorVO::VMCLEARACTIONLIST},
        {"VMPOWEROFFURL", &URLDescriptorVO::VMPOWEROFFURL},
        {"VMLOGFILESURL", &URLDescriptorVO::VMLOGFILESURL},
        {"VMMIGRATEURL", &URLDescriptorVO::VMMIGRATEURL},
        {"VMZFSRULESCREATE", &URLDescriptorVO::VMZFSRULESCREATE},
        {"VMZFSRULESDELETE", &URLDescriptorVO::VMZFSRULESDELETE},
        {"VMZFSRULESLOGS", &URLDescriptorVO::VMZFSRULESLOGS},
        {"VMREPLICADELETE", &URLDescriptorVO::VMREPLICADELETE},
        {"VMDISKDELETE", &URLDescriptorVO::VMDISKDELETE},
        {"VMDISKADD", &URLDescriptorVO::VMDISKADD},
        {"VM_FORWARDING_HOST", &URLDescriptorVO::VM_FORWARDING_HOST},
        {"VM_DOMINO_CONFIG_URL", &URLDescriptorVO::VM_DOMINO_CONFIG_URL},
        {"VM_DOMINO_CONFIG_UPLOAD_FIELD", &URLDescriptorVO::VM_DOMINO_CONFIG_UPLOAD_FIELD},
        {"VM_DOMINO_PARTITION_INFO", &URLDescriptorVO::VM_DOMINO_PARTITION_INFO},
        {"VM_DOMINO_SERVERS_LIST", &URLDescriptorVO::VM_DOMINO_SERVERS_LIST},
        {"VM_DOMINO_ADD_NEW_SERVER", &URLDescriptorVO::VM_DOMINO_ADD_NEW_SERVER},
        {"VM_DOMINO_USER_LIST", &URLDescriptorVO::VM_DOMINO_USER_LIST},
        {"VM_DOMINO_USER_REGISTRATION", &URLDescriptorVO::VM_DOMINO_USER_REGISTRATION},
        {"VM_DOMINO_USER_DISABLE", &URLDescriptorVO::VM_DOMINO_USER_DISABLE},
        {"VM_DOMINO_USER_ENABLE", &URLDescriptorVO::VM_DOMINO_USER_ENABLE},
        {"VM_DOMINO_SSL", &URLDescriptorVO::VM_DOMINO_SSL},
        {"VM_PAUSE", &URLDescriptorVO::VM_PAUSE},
        {"VM_PAUSE_ALL", &URLDescriptorVO::VM_PAUSE_ALL},
        {"VM_RESUME_ALL", &URLDescriptorVO::VM_RESUME_ALL},
        {"VM_RENAME", &URLDescriptorVO::VM_RENAME},
        {"VM_CONFIG_DETAILS", &URLDescriptorVO::VM_CONFIG_DETAILS},
    };
    return table;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted form.
    int parts = 0;
    bool firstIs127 = false;
    std::size_t pos = 0;
    while (true) {
        std::size_t dot = host.find('.', pos);
        std::string part = host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(part) > 255)
            return false;
        if (parts == 0) firstIs127 = std::stoi(part) == 127;
        ++parts;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && firstIs127;
}

std::string withoutTrailingSlash(std::string s) {
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

std::string replaceAll(std::string_view text, std::string_view prefix, std::string_view replacement) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(prefix, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        pos = hit + prefix.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string metaEntry(std::string_view key) {
    const auto& meta = ConstantsCoreVO::APPLICATION_META;
    if (!meta) return "null";
    auto it = meta->find(std::string(key));
    return it == meta->end() ? std::string("null") : it->second;
}

}  // namespace

URLDescriptorVO::Text* URLDescriptorVO::endpointByName(std::string_view name) {
    auto it = endpointTable().find(name);
    return it == endpointTable().end() ? nullptr : it->second;
}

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
    if (authority.find('@') != std::string::npos) return {std::nullopt, "it carries user information"};
    if (url.find('?') != std::string_view::npos || url.find('#') != std::string_view::npos)
        return {std::nullopt, "it carries a query or fragment"};
    std::string host = lower(authority);
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string::npos) return {std::nullopt, "its host is malformed"};
        host.resize(close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return {std::nullopt, "it names no host"};
    if (http && !isLoopbackHost(host)) return {std::nullopt, "plain http is accepted only for a loopback host"};
    std::string result(url);
    // Endpoints are joined to the base by plain concatenation, so the base must end in "/".
    if (result.back() != '/') result += '/';
    return {result, {}};
}

void URLDescriptorVO::initialise() {
    for (const auto& [name, endpoint] : endpointTable()) endpoint->reset();
    IS_CONFIG_DEVELOPMENT_MODE = false;
    IS_CONFIG_DOMINO_TESTMODE = false;
    _BASE_URL.reset();
    baseUrlSettingError_.reset();

    BASE_URL_DESKTOP = KORVEL_DEFAULT_BASE_URL;
    if (const char* setting = std::getenv("KORVEL_BASE_URL"); setting && *setting) {
        auto check = checkBaseUrl(setting);
        if (check.url) {
            BASE_URL_DESKTOP = *check.url;
        } else {
            baseUrlSettingError_ = "KORVEL_BASE_URL \"" + std::string(setting) + "\" is not used because " +
                                   check.error + "; keeping " + BASE_URL_DESKTOP;
            // This runs before the logger is set up; the message must still reach the user.
            std::fprintf(stderr, "Korvel: %s\n", baseUrlSettingError_->c_str());
            core::logging::Logger::error(*baseUrlSettingError_);
        }
    }
    // One service: its second base and its account and sign-on pages live on the same host.
    BASE_URL_WEB = BASE_URL_DESKTOP;
    const std::string site = withoutTrailingSlash(BASE_URL_DESKTOP);
    ENABLEJAVAPATH = "Halvoric_v1_FS-JavaEnabled.html";
    DISABLEJAVAPATH = "Halvoric_v1_FS-JavaDisabled.html";
    CRASH_LOG_REPORT = "CrashReports.nsf/CrashReportCreate?OpenAgent";
    APP_IMPROVEMENT_URL = site +
                          "/app/apprequest.nsf/router?openagent&req=sso&user={one}&customerId={two}&email={three}"
                          "&context={four}";
    LOGIN_REDIRECTION = kLoginRedirectionStart;
    NEWREGISTRATION = site + "/MyAccount?target=Register";
    FORGOTPASSWORD = site + "/MyAccount?target=ForgotPassword";
}

const URLDescriptorVO::Text& URLDescriptorVO::setBASE_URL(std::string value) {
    _BASE_URL = std::move(value);
    const std::string& base = *_BASE_URL;
    LOGIN_USER = base + "names.nsf?login";
    LOGIN_TEST = base + "Flex.nsf/XMLAuthenticationTest";
    CONFIGAGENT = base + "Flex.nsf/XMLTorvexAppGeneralConfig_v2?OpenAgent&version=" + orNull(ConstantsCoreVO::BUILD_VERSION);
    HCP_SUBMIT_REPORT = base + "HalvoricCloudPerformance.nsf/PerformanceReport?CreateDocument";
    IP_CHECK = base + "servlet/GetIPAddress";
    return _BASE_URL;
}

void URLDescriptorVO::completeLoginRedirection() {
    // Every value is encoded: a name or version with & or = would otherwise change the query.
    LOGIN_REDIRECTION = std::string(kLoginRedirectionStart) + "?OpenAgent&app=" + percentEncode(metaEntry("name")) +
                        "&version=" + percentEncode(metaEntry("version")) + "&os=" +
                        percentEncode(platform::sys::SystemInfo::osText()) + "&osversion=" + percentEncode("Nil");
}

void URLDescriptorVO::configureForStartup() {
    setBASE_URL(BASE_URL_DESKTOP);
    completeLoginRedirection();
}

void URLDescriptorVO::setVMDevelopmentMode(bool isDevelopment) {
    if (IS_CONFIG_DOMINO_TESTMODE) return;
    VMHOSTSDATAURL = isDevelopment ? VMHOSTSDATAURL_TEST : VMHOSTSDATAURL_PRODUCTION;
    IS_CONFIG_DEVELOPMENT_MODE = isDevelopment;
}

void URLDescriptorVO::setVMDominoDeveloopmentMode(bool isOn) {
    if (isOn) {
        VMHOSTSDATAURL = VMHOSTSDATAURL_DOMINO_CONFIG;
        IS_CONFIG_DOMINO_TESTMODE = true;
    } else {
        // Cleared first, so that switching off brings back the test or production URL.
        IS_CONFIG_DOMINO_TESTMODE = false;
        setVMDevelopmentMode(IS_CONFIG_DEVELOPMENT_MODE);
    }
}

std::string URLDescriptorVO::rewriteFirstDevHostPrefix(std::string_view url) {
    return replaceAll(url, FIRST_DEV_HOST_PREFIX, ConstantsCoreVO::IS_AIR ? BASE_URL_DESKTOP : BASE_URL_WEB);
}

std::string URLDescriptorVO::rewriteSecondDevHostPrefix(std::string_view url) {
    return replaceAll(url, SECOND_DEV_HOST_PREFIX, ConstantsCoreVO::IS_AIR ? BASE_URL_DESKTOP : BASE_URL_WEB);
}

}  // namespace shared::qorxScripts::valueObjects
