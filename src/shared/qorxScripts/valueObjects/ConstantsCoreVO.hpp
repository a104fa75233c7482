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

// Process-wide shared constants and run-time flags. What never changes is const and carries its
// value here; users read and assign the flags directly, and nothing announces a change. Their start
// values are assigned by initialise(), which the program's static initialisation runs before the
// endpoint table's.
class ConstantsCoreVO {
public:
    using Text = std::optional<std::string>;
    using TextList = std::vector<std::string>;
    using RecordTable = platform::runtime::ValueList;
    using ApplicationList = std::shared_ptr<std::vector<std::shared_ptr<ApplicationVO>>>;

    ConstantsCoreVO() = delete;

    // Assigns every start value of what may change, in declaration order of the groups below;
    // everything else that may change goes back to its type's default.
    static void initialise();
    // Whether a platform label names macOS: "mac" anywhere, in any letter case.
    static bool labelIsMac(const Text& label);
    // The running application's metadata as APPLICATION_META holds it: the text entries "build",
    // "company", "file", "name", "packageName" and "version" of the platform's metadata.
    static std::map<std::string, std::string> runningApplicationMeta();

    // Script templates, from embedded resources of these names; absent when the program carries
    // none.
    static inline Text APPFOCUS_SCRIPTLINES;
    static inline Text ASCRIPTLINES;
    static inline Text ASCRIPTLINESCORD;
    static inline Text ASCRIPTLINESCYBERDUCK;
    static inline Text ASCRIPTLINESCYBERDUCKSCP;
    static inline Text ERICOMRDPMAC;
    static inline Text EXPSCRIPTLINES;
    static inline Text EXPSSHFORWARDING;
    static inline Text EXPSSHFTERMINAL_LOGIN;
    static inline Text OPEN_WITHAPPLICATION_SH;
    static inline Text OPEN_WITHAPPLICATIONNOARGS_SH;
    static inline Text BLAZE_FILE_TEMPLATE;
    static inline Text MSRDP_FILE_TEMPLATE;
    static inline Text MSRDP_CONNECT_TEMPLATE;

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
    static inline Text SESSION_UNAUTHENTICATED;
    static inline const Text SESSION_AUTHENTICATED{"authenticated"};
    static inline Text SESSION_AUTHLIMITEDACCESS;

    // Option lists.
    static inline const TextList MYDETAILS_CATS_AL = {"Personal Information", "Mailing Address(es)",
                                                      "E-mail Account(s)", "Phone Float(s)"};
    static inline const TextList IMTYPES = {"Select your IM", "AOLIM", "GTalk", "Skype", "MSN", "Yahoo!"};
    static inline const TextList VM_GATEWAY_OPTIONS = {"Virtual Machines", "Activities"};
    static inline const TextList VM_DETAILS_OPTIONS = {"Description", "Disks",    "Snapshots", "Connection Info",
                                                       "Log Files",   "Replicas", "Debug"};
    static inline const TextList VM_CONFIGDOMINO_OPTIONS = {"Standalone", "Additional"};

    // Service ports.
    static inline std::int32_t SRV_PORT_DEFAULT = 0;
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
    static inline std::int32_t APP_EXT_COUNT = 0;
    static inline Text APP_INTERNAL_PATH_TO_EXEC;
    static inline Text APP_INTERNAL_PATH_TO_PLIST;
    static constexpr std::int32_t NATIVE_STANDARD_WRAPPER_WIDTH = 99;
    static constexpr std::int32_t NATIVE_STANDARD_WRAPPER_HEIGHT = 97;
    static inline const platform::runtime::Value FILE_CORE{};
    static inline const Text APP_SO_VER{"N5.0.40"};

    // Platform and application. On Linux IS_MACOS is false.
    static inline bool IS_MACOS = false;
    // The application's metadata ("version", "build", "name", "packageName", "file"); absent until
    // start-up stores it.
    static inline std::optional<std::map<std::string, std::string>> APPLICATION_META;

    // Application lists, absent: nothing fills them.
    static inline const ApplicationList APPS_MACOS{};
    static inline const ApplicationList APPS_MACOS_VRDP{};
    static inline const ApplicationList APPLS_WINDOWS{};
    static inline const ApplicationList APPLS_WINDOWS_VRDP{};
    static inline const ApplicationList APPLS_BROWSERS{};

    // Record tables: each entry a map with "itemName" and "isSelected" or "value".
    static inline RecordTable APPLICATION_TYPES;
    static inline RecordTable SCRSIZE_STARTRDP;
    static inline RecordTable SCRSIZE_ERICOMBLAZE;
    static inline RecordTable SCRSIZE_CORD;
    static inline RecordTable SCRSIZE_MSRDP;
    // Host sort options; each value names a host record field.
    static inline RecordTable HOSTS_BY_VIEWS;
    static inline RecordTable HOSTS_TYPES;
    static inline const std::optional<RecordTable> HOME_OPTIONS{};
    static inline const std::optional<RecordTable> ACCOUNT_CREATE_SEC{};

    // Title and button labels.
    static inline const Text APP_TITLE{"WELCOME /LOGIN"};
    static inline const Text APP_LEFT_BUTTON_LABEL{"BACK"};
    static inline const Text APP_RGT_BUTTON_LABEL{"ADD"};
    static inline const platform::runtime::Value APP_RGT_BUTTON_FN{};

    // SSH-forwarding port range.
    static inline std::int32_t SSHFORWD_PORT_MIN = 0;
    static inline std::int32_t SSHFORWD_PORT_MAX = 0;
    static inline std::int32_t SSHFORWD_PORT_PRESENT = 0;

    static constexpr bool IS_SLIDE_ANIM_ENABLED = true;
    static inline platform::runtime::ValueMap TAB_OPEN_COUNT_DICT;
    // Connection records by unid; absent until the native connection manager needs it.
    static inline std::shared_ptr<std::map<std::string, std::shared_ptr<ConnectionVO>>> KORVEL_DATA_DICT;

    // Account and build values.
    static inline Text LTPA_TOKEN;
    static inline Text KORVELAPPLET_LEGAL_NOTICE;
    static inline bool IS_SO_CLEAR_NOTIFY = false;
    static inline const Text APP_ID{};
    static inline const Text APP_NAME{};
    static inline const Text APP_COMPANY{};
    static inline const Text APP_LOCAL_STORAGE_DIR{};
    // The configuration agent's version, independent of the application's own.
    static inline Text BUILD_VERSION;
    static inline const Text CERTIFICATE_DETAILS{};
    static inline const Text CHECKUNSAFEMODE{};
    static inline std::int32_t APP_INITIATED_COUNT = 0;

    // Flags.
    static inline bool IS_AIR = false;
    static inline bool IS_DEVELOPMENT_MODE = false;
    static inline bool IS_ACCOUNTS_PRESENT = false;
    // Read by the trace store: the connection log grows only while it is true.
    static inline bool IS_DEBUG_MODE = false;
    static constexpr bool IS_NEW_NATIVE_INSTANCE_OPENED = false;
    static inline bool IS_DUP_NATIVE_INSTANCE = false;
    static inline bool SHALL_HIDE_ERROR_MESS = false;
    static constexpr bool IS_RESET_CONFIRMATION_HIDDEN = false;
    static inline bool IS_NEW_NATIVE_AVAILABLE = false;
    static inline bool IS_APP_STORE_BUILD = false;
    static inline const Text LTPA_TOKEN_BROWSER_EXTRACT{};
    static inline bool IS_LOGGEDIN_SUCCESS = false;
    static constexpr bool IS_JAVA_ENABLED = false;
    static constexpr bool IS_JAVA_LEGAL_ACCEPTED = false;
    static constexpr bool IS_DOWNLOADS_VISIBLE = false;
    static constexpr bool IS_APP_BUSY = false;
    static constexpr bool IS_APPLET_LOADED = false;
    static constexpr bool IS_APPLET_STARTED = false;
};

}  // namespace shared::qorxScripts::valueObjects
