#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

class ApplicationVO;
class ConnectionVO;

// Shared constants and run-time flags. What never changes is const and carries its value here
// (the script templates and record tables, worked out once, are read through their names); what
// the program changes while it runs is part of the live shared context (SharedContext), made with
// its start values the first time the part is asked for it: each name reads and writes the live
// part's value, and nothing announces a change.
class ConstantsCoreVO {
public:
    using Text = std::optional<std::string>;
    using TextList = std::vector<std::string>;
    using RecordTable = platform::runtime::ValueList;
    using ApplicationList = std::shared_ptr<std::vector<std::shared_ptr<ApplicationVO>>>;

    ConstantsCoreVO() = delete;

    // Puts the start values of what may change back into the live part.
    static void initialise();
    // Whether a platform label names macOS: "mac" anywhere, in any letter case.
    static bool labelIsMac(const Text& label);
    // The running application's metadata as APPLICATION_META holds it: the text entries "build",
    // "company", "file", "name", "packageName" and "version" of the platform's metadata.
    static std::map<std::string, std::string> runningApplicationMeta();

    // Script templates, from embedded resources of these names (MSRDP_CONNECT_TEMPLATE from
    // "MSRDP_CONNECT"); absent when the program carries none.
    static const Text& APPFOCUS_SCRIPTLINES();
    static const Text& ASCRIPTLINES();
    static const Text& ASCRIPTLINESCORD();
    static const Text& ASCRIPTLINESCYBERDUCK();
    static const Text& ASCRIPTLINESCYBERDUCKSCP();
    static const Text& ERICOMRDPMAC();
    static const Text& EXPSCRIPTLINES();
    static const Text& EXPSSHFORWARDING();
    static const Text& EXPSSHFTERMINAL_LOGIN();
    static const Text& OPEN_WITHAPPLICATION_SH();
    static const Text& OPEN_WITHAPPLICATIONNOARGS_SH();
    static const Text& BLAZE_FILE_TEMPLATE();
    static const Text& MSRDP_FILE_TEMPLATE();
    static const Text& MSRDP_CONNECT_TEMPLATE();

    // Application-type codes.
    static inline const Text APPTYPE_SSH{"SSH"};
    static inline const Text APPTYPE_RDP{"RDP"};
    static inline const Text APPTYPE_FTP{"FTP"};
    static inline const Text APPTYPE_SCP{"SCP"};
    static inline const Text APPTYPE_VNC{"VNC"};
    static inline const Text APPTYPE_VRDP{"VRDP_RDP"};
    static inline const Text APPTYPE_VRDP_VNC{"VRDP_VNC"};
    static inline const Text APPTYPE_TELNET_SERIAL{"TELNET"};
    static inline const Text APPTYPE_VMRC{"VMRC"};
    static inline const Text APPTYPE_BROWSER{"BROWSER"};
    static inline const Text APPTYPE_JAVA{"JAVA"};

    // Where users are sent for help and for their web account; settings of the deployment.
    static inline const Text SUPPORT_EMAIL{"support@korvel.example"};
    static inline const Text ACCOUNT_PORTAL_ADDRESS{"my.korvel.example"};

    // Session states as the server's replies name them.
    static inline const Text SESSION_UNAUTHENTICATED{"session-not-authenticated"};
    static inline const Text SESSION_AUTHENTICATED{"authenticated"};
    static inline const Text SESSION_AUTHLIMITEDACCESS{"authenticated-with-insufficient-access"};

    // Option lists.
    static inline const TextList MYDETAILS_CATS_AL = {"Personal Information", "Mailing Address(es)",
                                                      "E-mail Account(s)", "Phone Float(s)"};
    static inline const TextList IMTYPES = {"Select your IM", "AOLIM", "GTalk", "Skype", "MSN", "Yahoo!"};
    static inline const TextList VM_GATEWAY_OPTIONS = {"Virtual Machines", "Activities"};
    static inline const TextList VM_DETAILS_OPTIONS = {"Description", "Disks",    "Snapshots", "Connection Info",
                                                       "Log Files",   "Replicas", "Debug"};
    static inline const TextList VM_CONFIGDOMINO_OPTIONS = {"Standalone", "Additional"};

    // Service ports.
    static std::int32_t& SRV_PORT_DEFAULT();
    static constexpr std::int32_t SRV_PORT_RDP = 3389;
    static constexpr std::int32_t SRV_PORT_FTP = 21;
    static constexpr std::int32_t SRV_PORT_VNC = 5900;
    static constexpr std::int32_t SRV_PORT_VRDP = 5906;
    static constexpr std::int32_t SRV_PORT_IPMI = 443;

    // Codes and messages.
    static inline const Text SSHF_NO_ACCESS{
        "SSH Forwarding is not allowed, because you do not have access to the host."};
    static inline const Text APP_TYPE_NATIVE{"APP_TYPE_NATIVE"};
    static inline const Text APP_TYPE_VELMORA{"APP_TYPE_VELMORA"};
    static inline const Text FIREWALL_CONNECTED{"FIREWALL_CONNECTED"};
    static inline const Text FIREWALL_REFUSED{"FIREWALL_REFUSED"};
    static inline const Text FIREWALL_UNAVAILABLE{"FIREWALL_UNAVAILABLE"};
    static inline const Text RUNS_IN_NATIVE{"RUNS_IN_NATIVE"};
    static inline const Text RUNS_IN_HVL{"RUNS_IN_HVL"};

    // Application bundle paths and other values.
    static constexpr std::int32_t APP_EXT_COUNT = 3;
    static inline const Text APP_INTERNAL_PATH_TO_EXEC{"/Contents/MacOS/"};
    static inline const Text APP_INTERNAL_PATH_TO_PLIST{"/Contents/Info.plist"};
    static constexpr std::int32_t NATIVE_STANDARD_WRAPPER_WIDTH = 99;
    static constexpr std::int32_t NATIVE_STANDARD_WRAPPER_HEIGHT = 97;
    static inline const platform::runtime::Value FILE_CORE{};
    static inline const Text APP_SO_VER{"N5.0.40"};

    // Platform and application. On Linux IS_MACOS is false.
    static bool& IS_MACOS();
    // The application's metadata ("version", "build", "name", "packageName", "file"); absent until
    // start-up stores it.
    static std::optional<std::map<std::string, std::string>>& APPLICATION_META();

    // Application lists, absent: nothing fills them.
    static inline const ApplicationList APPS_MACOS{};
    static inline const ApplicationList APPS_MACOS_VRDP{};
    static inline const ApplicationList APPLS_WINDOWS{};
    static inline const ApplicationList APPLS_WINDOWS_VRDP{};
    static inline const ApplicationList APPLS_BROWSERS{};

    // Record tables: each entry a map with "itemName" and "isSelected" or "value".
    static const RecordTable& APPLICATION_TYPES();
    static const RecordTable& SCRSIZE_STARTRDP();
    static const RecordTable& SCRSIZE_ERICOMBLAZE();
    static const RecordTable& SCRSIZE_CORD();
    static const RecordTable& SCRSIZE_MSRDP();
    // Host sort options; each value names a host record field.
    static const RecordTable& HOSTS_BY_VIEWS();
    static const RecordTable& HOSTS_TYPES();
    static inline const std::optional<RecordTable> HOME_OPTIONS{};
    static inline const std::optional<RecordTable> ACCOUNT_CREATE_SEC{};

    // Title and button labels.
    static inline const Text APP_TITLE{"WELCOME /LOGIN"};
    static inline const Text APP_LEFT_BUTTON_LABEL{"BACK"};
    static inline const Text APP_RGT_BUTTON_LABEL{"ADD"};
    static inline const platform::runtime::Value APP_RGT_BUTTON_FN{};

    // SSH-forwarding port range.
    static std::int32_t& SSHFORWD_PORT_MIN();
    static std::int32_t& SSHFORWD_PORT_MAX();
    static std::int32_t& SSHFORWD_PORT_PRESENT();

    static constexpr bool IS_SLIDE_ANIM_ENABLED = true;
    static platform::runtime::ValueMap& TAB_OPEN_COUNT_DICT();
    // Connection records by unid; absent until the native connection manager needs it.
    static std::shared_ptr<std::map<std::string, std::shared_ptr<ConnectionVO>>>& KORVEL_DATA_DICT();

    // Account and build values.
    static Text& LTPA_TOKEN();
    static Text& KORVELAPPLET_LEGAL_NOTICE();
    static bool& IS_SO_CLEAR_NOTIFY();
    static inline const Text APP_ID{};
    static inline const Text APP_NAME{};
    static inline const Text APP_COMPANY{};
    static inline const Text APP_LOCAL_STORAGE_DIR{};
    // The configuration agent's version, independent of the application's own.
    static Text& BUILD_VERSION();
    static inline const Text CERTIFICATE_DETAILS{};
    static inline const Text CHECKUNSAFEMODE{};
    static std::int32_t& APP_INITIATED_COUNT();

    // Flags.
    static bool& IS_AIR();
    static bool& IS_DEVELOPMENT_MODE();
    static bool& IS_ACCOUNTS_PRESENT();
    // Read by the trace store: the connection log grows only while it is true.
    static bool& IS_DEBUG_MODE();
    static constexpr bool IS_NEW_NATIVE_INSTANCE_OPENED = false;
    static bool& IS_DUP_NATIVE_INSTANCE();
    static bool& SHALL_HIDE_ERROR_MESS();
    static constexpr bool IS_RESET_CONFIRMATION_HIDDEN = false;
    static bool& IS_NEW_NATIVE_AVAILABLE();
    static bool& IS_APP_STORE_BUILD();
    static inline const Text LTPA_TOKEN_BROWSER_EXTRACT{};
    static bool& IS_LOGGEDIN_SUCCESS();
    static constexpr bool IS_JAVA_ENABLED = false;
    static constexpr bool IS_JAVA_LEGAL_ACCEPTED = false;
    static constexpr bool IS_DOWNLOADS_VISIBLE = false;
    static constexpr bool IS_APP_BUSY = false;
    static constexpr bool IS_APPLET_LOADED = false;
    static constexpr bool IS_APPLET_STARTED = false;
};

}  // namespace shared::qorxScripts::valueObjects
