#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// The table of the service's endpoints: the base URL with the five endpoints derived from it,
// the texts with start values, and the endpoints that only a configuration answer's URL set
// fills. An endpoint that nothing filled is absent, and absent means there is nowhere to send a
// request: callers check before they use one.
//
// The table is part of the live shared context (SharedContext), made with its start values the
// first time the part is asked for it; each name reads and writes the live part's value, so a
// fresh part starts from the start values and leaves the process's own table as it was.
class URLDescriptorVO {
public:
    using Text = std::optional<std::string>;

    URLDescriptorVO() = delete;

    // Puts the start values back into the live part: what initialiseStatics() does in main, and
    // what a test that changed the environment uses to read KORVEL_BASE_URL again.
    // BASE_URL_DESKTOP is the compiled-in default unless KORVEL_BASE_URL names an acceptable
    // one; everything else is unset.
    static void initialise();

    // The base URL, ending in "/"; absent until set. Setting it derives LOGIN_USER, LOGIN_TEST,
    // CONFIGAGENT, HCP_SUBMIT_REPORT and IP_CHECK by plain concatenation.
    static const Text& BASE_URL();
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
    static const Text& baseUrlSettingError();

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

    // The live part's endpoint text of that name; null for a name that is not one (the URL sets
    // fill the table by name).
    static Text* endpointByName(std::string_view name);

    static std::string& BASE_URL_DESKTOP();
    static std::string& BASE_URL_WEB();
    static Text& ENABLEJAVAPATH();
    static Text& DISABLEJAVAPATH();
    static Text& CRASH_LOG_REPORT();
    static Text& APP_IMPROVEMENT_URL();
    static Text& LOGIN_REDIRECTION();
    static Text& NEWREGISTRATION();
    static Text& FORGOTPASSWORD();
    static Text& SYSTEMHEALTHREPORTS();
    static Text& LINKEDINPROXYHELPER();
    static Text& REPORT_SUBMISSION_URL();
    static Text& LOGIN_USER();
    static Text& LOGOUT_USER();
    static Text& LOGIN_TEST();
    static Text& CONTACT_DATA();
    static Text& CONFIGAGENT();
    static Text& CONFIGAGENT_NATIVE();
    static Text& ACCOUNTSDATAURL();
    static Text& POSTCONTACTDATA();
    static Text& TIMEZONEURL();
    static Text& COUNTRIESURL();
    static Text& IP_CHECK();
    static Text& HOSTSDATAURL();
    static Text& SPECIFICHOST();
    static Text& PARTITIONDATAURL();
    static Text& SPECIFICPARTITION();
    static Text& SERVERMESSAGE();
    static Text& DOMAINSDATAURL();
    static Text& SPECIFICDOMAIN();
    static Text& MAILALIASESDATAURL();
    static Text& MAILALIASESINTADD();
    static Text& IPMAPPINGDATAURL();
    static Text& FTPUSERSDATAURL();
    static Text& SPECIFICFTPUSER();
    static Text& INVOICEURL();
    static Text& SPECIFICINVOICE();
    static Text& SYSTEMHEALUSERS();
    static Text& CORRESPONDENCEURL();
    static Text& MYTEAMURL();
    static Text& VELMOR_CONFIG();
    static Text& VIRTUALBOX_CLI();
    static Text& CONNECTION_QUALITY_LIST();
    static Text& KORVEL_CONFIG();
    static Text& UPDATER_URL();
    static Text& BILLING_POLICY_PAGE();
    static Text& NATIVE_HOME_PAGE();
    static Text& NATIVE_PREVIOUS_PROD_MAC();
    static Text& NATIVE_PREVIOUS_PROD_WINDOWS();
    static Text& NATIVE_PREVIOUS_DEV_MAC();
    static Text& NATIVE_PREVIOUS_DEV_WINDOWS();
    static Text& HCP_SUBMIT_REPORT();
    static Text& DYNAMENUURL();
    static Text& KNOWLEDGEBASEURL();
    static Text& CORRESPONDENCESENDURL();
    static Text& EMERGENCYSENDURL();
    static Text& SUPPORTSENDURL();
    static Text& ACCOUNTSPOSTURL();
    static Text& JOINANACCOUNTPOSTURL();
    static Text& BUGPOSTURL();
    static Text& PASSWORDCHANGE();
    static Text& ADDLDOMAINPOSTURL();
    static Text& PARTITIONREQPOSTURL();
    static Text& EMAILREDPOSTURL();
    static Text& IDRECTPOSTURL();
    static Text& IDUPLOADFIELD();
    static Text& CROSSCERTPOSTURL();
    static Text& CROSSUPLOADFIELD();
    static Text& NOTESIDPOSTURL();
    static Text& UPDATECARDPOSTURL();
    static Text& ADDNEWCONTACT();
    static Text& MAILALIASECREATE();
    static Text& MAILALIASESDELETE();
    static Text& CLOSEACCOUNTURL();
    static Text& STOREORDERURL();
    static Text& HOSTS_LIST();
    static Text& VELMOR_LIST();
    static Text& OSX_SAFARI_UNSAFE_MODE();
    static Text& GET_AUTOINSTALL_SERVERS();
    static Text& GET_AUTOINSTALL_VMS();
    static Text& GET_AUTOINSTALL_ADD_FIELDS();
    static Text& VMHOSTSDATAURL_TEST();
    static Text& VMHOSTSDATAURL_PRODUCTION();
    static Text& VMHOSTSDATAURL_DOMINO_CONFIG();
    static Text& VMHOSTSDATAURL();
    static Text& VMHOSTDETAILSLIST();
    static Text& VMHOSTDETAILSCONNINFO();
    static Text& VMHOSTMACHINESTART();
    static Text& VMHOSTMACHINESTOP();
    static Text& VMCREATIONTOPNS();
    static Text& VMHOSTKILLURL();
    static Text& VMHOSTDELETEURL();
    static Text& VMSNAPSHOT();
    static Text& VMSNAPSHOTCREATEURL();
    static Text& VMCREATEURL();
    static Text& VMSNAPSHOTRESTORE();
    static Text& VMSNAPSHOTDELETE();
    static Text& VMVCPUOPTIONS();
    static Text& VMHOSTSEDITSETTINGSURL();
    static Text& VMHOSTSDEPLOYNETINFO();
    static Text& VMAUTOSTARTLIST();
    static Text& VMAUTOSTARTSAVELIST();
    static Text& VMPASSWORDCHANGE();
    static Text& VMSTOPALLVMS();
    static Text& VMCLEARACTIONLIST();
    static Text& VMPOWEROFFURL();
    static Text& VMLOGFILESURL();
    static Text& VMMIGRATEURL();
    static Text& VMZFSRULESCREATE();
    static Text& VMZFSRULESDELETE();
    static Text& VMZFSRULESLOGS();
    static Text& VMREPLICADELETE();
    static Text& VMDISKDELETE();
    static Text& VMDISKADD();
    static Text& VM_FORWARDING_HOST();
    static Text& VM_DOMINO_CONFIG_URL();
    static Text& VM_DOMINO_CONFIG_UPLOAD_FIELD();
    static Text& VM_DOMINO_PARTITION_INFO();
    static Text& VM_DOMINO_SERVERS_LIST();
    static Text& VM_DOMINO_ADD_NEW_SERVER();
    static Text& VM_DOMINO_USER_LIST();
    static Text& VM_DOMINO_USER_REGISTRATION();
    static Text& VM_DOMINO_USER_DISABLE();
    static Text& VM_DOMINO_USER_ENABLE();
    static Text& VM_DOMINO_SSL();
    static Text& VM_PAUSE();
    static Text& VM_PAUSE_ALL();
    static Text& VM_RESUME_ALL();
    static Text& VM_RENAME();
    static Text& VM_CONFIG_DETAILS();
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSTIMEOUT_MSDICT{};
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSWAITING_MSDICT{};
    static inline const std::optional<platform::runtime::ValueMap> VMHOSTSBUSYTEXT_DICT{};
    static bool& IS_CONFIG_DEVELOPMENT_MODE();
    static bool& IS_CONFIG_DOMINO_TESTMODE();
};

}  // namespace shared::qorxScripts::valueObjects
