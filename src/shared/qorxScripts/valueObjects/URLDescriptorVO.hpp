#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// The process-wide table of the service's endpoints: the base URL with the five endpoints derived
// from it, the texts with start values, and the endpoints that only a configuration answer's URL
// set fills. An endpoint that nothing filled is absent, and absent means there is nowhere to send
// a request: callers check before they use one.
class URLDescriptorVO {
public:
    using Text = std::optional<std::string>;

    URLDescriptorVO() = delete;

    // Assigns the start values (after the constants, whose BUILD_VERSION the derivation reads) and
    // unsets everything else. BASE_URL_DESKTOP is the compiled-in default unless KORVEL_BASE_URL
    // names an acceptable one.
    static void initialise();

    // The base URL, ending in "/"; absent until set. Setting it derives LOGIN_USER, LOGIN_TEST,
    // CONFIGAGENT, HCP_SUBMIT_REPORT and IP_CHECK by plain concatenation.
    static const Text& BASE_URL() { return _BASE_URL; }
    static const Text& setBASE_URL(std::string value);

    // What start-up does with the table, once the application's metadata is stored: the base URL
    // from BASE_URL_DESKTOP, then the sign-in redirection completed.
    static void configureForStartup();
    // LOGIN_REDIRECTION becomes its start value followed by the application's name and version
    // and the running system's text, each percent-encoded, as the sign-in form sends it.
    static void completeLoginRedirection();

    // A base URL as the setting accepts it: https, or http to a loopback host; no user
    // information, query or fragment. Returns it with a trailing "/", or the reason it is refused.
    struct BaseUrlCheck {
        Text url;
        std::string error;
    };
    static BaseUrlCheck checkBaseUrl(std::string_view url);
    // Why KORVEL_BASE_URL was refused at initialisation; absent when it was taken or not set.
    static const Text& baseUrlSettingError() { return baseUrlSettingError_; }

    // Point VMHOSTSDATAURL at the test or production URL; nothing changes while the Domino test
    // mode is on.
    static void setVMDevelopmentMode(bool isDevelopment);
    // On: VMHOSTSDATAURL at the Domino configuration URL. Off: the stored development choice
    // applies again.
    static void setVMDominoDeveloopmentMode(bool isOn);
    // Replace a development server's prefix by the production base URL.
    static std::string rewriteFirstDevHostPrefix(std::string_view url);
    static std::string rewriteSecondDevHostPrefix(std::string_view url);
    static constexpr std::string_view FIRST_DEV_HOST_PREFIX = "https://dev1.korvel.example/";
    static constexpr std::string_view SECOND_DEV_HOST_PREFIX = "https://dev2.korvel.example/";

    // The endpoint text of that name; null for a name that is not one (the URL sets fill the
    // table by name).
    static Text* endpointByName(std::string_view name);

    static inline std::string BASE_URL_DESKTOP;
    static inline std::string BASE_URL_WEB;
    static inline Text ENABLEJAVAPATH;
    static inline Text DISABLEJAVAPATH;
    static inline Text CRASH_LOG_REPORT;
    static inline Text APP_IMPROVEMENT_URL;
    static inline Text LOGIN_REDIRECTION;
    static inline Text NEWREGISTRATION;
    static inline Text FORGOTPASSWORD;
    static inline Text SYSTEMHEALTHREPORTS;
    static inline Text LINKEDINPROXYHELPER;
    static inline Text REPORT_SUBMISSION_URL;
    static inline Text LOGIN_USER;
    static inline Text LOGOUT_USER;
    static inline Text LOGIN_TEST;
    static inline Text CONTACT_DATA;
    static inline Text CONFIGAGENT;
    static inline Text CONFIGAGENT_NATIVE;
    static inline Text ACCOUNTSDATAURL;
    static inline Text POSTCONTACTDATA;
    static inline Text TIMEZONEURL;
    static inline Text COUNTRIESURL;
    static inline Text IP_CHECK;
    static inline Text HOSTSDATAURL;
    static inline Text SPECIFICHOST;
    static inline Text PARTITIONDATAURL;
    static inline Text SPECIFICPARTITION;
    static inline Text SERVERMESSAGE;
    static inline Text DOMAINSDATAURL;
    static inline Text SPECIFICDOMAIN;
    static inline Text MAILALIASESDATAURL;
    static inline Text MAILALIASESINTADD;
    static inline Text IPMAPPINGDATAURL;
    static inline Text FTPUSERSDATAURL;
    static inline Text SPECIFICFTPUSER;
    static inline Text INVOICEURL;
    static inline Text SPECIFICINVOICE;
    static inline Text SYSTEMHEALUSERS;
    static inline Text CORRESPONDENCEURL;
    static inline Text MYTEAMURL;
    static inline Text VELMOR_CONFIG;
    static inline Text VIRTUALBOX_CLI;
    static inline Text CONNECTION_QUALITY_LIST;
    static inline Text KORVEL_CONFIG;
    static inline Text UPDATER_URL;
    static inline Text BILLING_POLICY_PAGE;
    static inline Text NATIVE_HOME_PAGE;
    static inline Text NATIVE_PREVIOUS_PROD_MAC;
    static inline Text NATIVE_PREVIOUS_PROD_WINDOWS;
    static inline Text NATIVE_PREVIOUS_DEV_MAC;
    static inline Text NATIVE_PREVIOUS_DEV_WINDOWS;
    static inline Text HCP_SUBMIT_REPORT;
    static inline Text DYNAMENUURL;
    static inline Text KNOWLEDGEBASEURL;
    static inline Text CORRESPONDENCESENDURL;
    static inline Text EMERGENCYSENDURL;
    static inline Text SUPPORTSENDURL;
    static inline Text ACCOUNTSPOSTURL;
    static inline Text JOINANACCOUNTPOSTURL;
    static inline Text BUGPOSTURL;
    static inline Text PASSWORDCHANGE;
    static inline Text ADDLDOMAINPOSTURL;
    static inline Text PARTITIONREQPOSTURL;
    static inline Text EMAILREDPOSTURL;
    static inline Text IDRECTPOSTURL;
    static inline Text IDUPLOADFIELD;
    static inline Text CROSSCERTPOSTURL;
    static inline Text CROSSUPLOADFIELD;
    static inline Text NOTESIDPOSTURL;
    static inline Text UPDATECARDPOSTURL;
    static inline Text ADDNEWCONTACT;
    static inline Text MAILALIASECREATE;
    static inline Text MAILALIASESDELETE;
    static inline Text CLOSEACCOUNTURL;
    static inline Text STOREORDERURL;
    static inline Text HOSTS_LIST;
    static inline Text VELMOR_LIST;
    static inline Text OSX_SAFARI_UNSAFE_MODE;
    static inline Text GET_AUTOINSTALL_SERVERS;
    static inline Text GET_AUTOINSTALL_VMS;
    static inline Text GET_AUTOINSTALL_ADD_FIELDS;
    static inline Text VMHOSTSDATAURL_TEST;
    static inline Text VMHOSTSDATAURL_PRODUCTION;
    static inline Text VMHOSTSDATAURL_DOMINO_CONFIG;
    static inline Text VMHOSTSDATAURL;
    static inline Text VMHOSTDETAILSLIST;
    static inline Text VMHOSTDETAILSCONNINFO;
    static inline Text VMHOSTMACHINESTART;
    static inline Text VMHOSTMACHINESTOP;
    static inline Text VMCREATIONTOPNS;
    static inline Text VMHOSTKILLURL;
    static inline Text VMHOSTDELETEURL;
    static inline Text VMSNAPSHOT;
    static inline Text VMSNAPSHOTCREATEURL;
    static inline Text VMCREATEURL;
    static inline Text VMSNAPSHOTRESTORE;
    static inline Text VMSNAPSHOTDELETE;
    static inline Text VMVCPUOPTIONS;
    static inline Text VMHOSTSEDITSETTINGSURL;
    static inline Text VMHOSTSDEPLOYNETINFO;
    static inline Text VMAUTOSTARTLIST;
    static inline Text VMAUTOSTARTSAVELIST;
    static inline Text VMPASSWORDCHANGE;
    static inline Text VMSTOPALLVMS;
    static inline Text VMCLEARACTIONLIST;
    static inline Text VMPOWEROFFURL;
    static inline Text VMLOGFILESURL;
    static inline Text VMMIGRATEURL;
    static inline Text VMZFSRULESCREATE;
    static inline Text VMZFSRULESDELETE;
    static inline Text VMZFSRULESLOGS;
    static inline Text VMREPLICADELETE;
    static inline Text VMDISKDELETE;
    static inline Text VMDISKADD;
    static inline Text VM_FORWARDING_HOST;
    static inline Text VM_DOMINO_CONFIG_URL;
    static inline Text VM_DOMINO_CONFIG_UPLOAD_FIELD;
    static inline Text VM_DOMINO_PARTITION_INFO;
    static inline Text VM_DOMINO_SERVERS_LIST;
    static inline Text VM_DOMINO_ADD_NEW_SERVER;
    static inline Text VM_DOMINO_USER_LIST;
    static inline Text VM_DOMINO_USER_REGISTRATION;
    static inline Text VM_DOMINO_USER_DISABLE;
    static inline Text VM_DOMINO_USER_ENABLE;
    static inline Text VM_DOMINO_SSL;
    static inline Text VM_PAUSE;
    static inline Text VM_PAUSE_ALL;
    static inline Text VM_RESUME_ALL;
    static inline Text VM_RENAME;
    static inline Text VM_CONFIG_DETAILS;
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSTIMEOUT_MSDICT{};
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSWAITING_MSDICT{};
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSBUSYTEXT_DICT{};
    static inline bool IS_CONFIG_DEVELOPMENT_MODE = false;
    static inline bool IS_CONFIG_DOMINO_TESTMODE = false;

private:
    static inline Text _BASE_URL;
    static inline Text baseUrlSettingError_;
};

}  // namespace shared::qorxScripts::valueObjects
