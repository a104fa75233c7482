#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

#include <algorithm>
#include <cctype>

#include "platform/runtime/Resources.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationVO.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

namespace {

ConstantsCoreVO::Text resourceText(std::string_view name) {
    auto bytes = platform::runtime::Resources::get(name);
    if (!bytes) return std::nullopt;
    return std::string(*bytes);
}

struct ScreenSize {
    int w, h;
};
constexpr ScreenSize kScreenSizes[] = {{800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},
                                       {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1400, 1050},
                                       {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
                                       {2048, 1152}, {2560, 1440}, {2560, 1600}};

template <class F>
ConstantsCoreVO::RecordTable screenSizeTable(F valueOf, const std::string& fullScreen) {
    auto row = [](std::string label, std::string value) {
        return Value::map({{"itemName", Value(std::move(label))}, {"value", Value(std::move(value))}});
    };
    ConstantsCoreVO::RecordTable table;
    table.push_back(row("Use Default", valueOf(1280, 1024)));
    table.push_back(row("Full Screen", fullScreen));
    for (auto s : kScreenSizes) table.push_back(row(std::to_string(s.w) + "x" + std::to_string(s.h), valueOf(s.w, s.h)));
    return table;
}

ConstantsCoreVO::RecordTable nameValueTable(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ConstantsCoreVO::RecordTable table;
    for (auto [name, value] : rows) table.push_back(Value::map({{"itemName", name}, {"value", value}}));
    return table;
}

}  // namespace

std::map<std::string, std::string> ConstantsCoreVO::runningApplicationMeta() {
    std::map<std::string, std::string> out;
    const auto& value = platform::sys::ApplicationInfo::metadata();
    for (const char* key : {"build", "company", "file", "name", "packageName", "version"}) {
        if (auto text = value.get(key).toOptionalString()) out[key] = *text;
    }
    return out;
}

bool ConstantsCoreVO::labelIsMac(const Text& label) {
    if (!label) return false;
    std::string lower = *label;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("mac") != std::string::npos;
}

void ConstantsCoreVO::initialise() {
    // 1. Script templates. MSRDP_CONNECT_TEMPLATE has always been read from "MSRDP_CONNECT".
    APPFOCUS_SCRIPTLINES = resourceText("APPFOCUS_SCRIPTLINES");
    ASCRIPTLINES = resourceText("ASCRIPTLINES");
    ASCRIPTLINESCORD = resourceText("ASCRIPTLINESCORD");
    ASCRIPTLINESCYBERDUCK = resourceText("ASCRIPTLINESCYBERDUCK");
    ASCRIPTLINESCYBERDUCKSCP = resourceText("ASCRIPTLINESCYBERDUCKSCP");
    ERICOMRDPMAC = resourceText("ERICOMRDPMAC");
    EXPSCRIPTLINES = resourceText("EXPSCRIPTLINES");
    EXPSSHFORWARDING = resourceText("EXPSSHFORWARDING");
    EXPSSHFTERMINAL_LOGIN = resourceText("EXPSSHFTERMINAL_LOGIN");
    OPEN_WITHAPPLICATION_SH = resourceText("OPEN_WITHAPPLICATION_SH");
    OPEN_WITHAPPLICATIONNOARGS_SH = resourceText("OPEN_WITHAPPLICATIONNOARGS_SH");
    BLAZE_FILE_TEMPLATE = resourceText("BLAZE_FILE_TEMPLATE");
    MSRDP_FILE_TEMPLATE = resourceText("MSRDP_FILE_TEMPLATE");
    MSRDP_CONNECT_TEMPLATE = resourceText("MSRDP_CONNECT");

    // 2, 3. Codes and session states.
    APPTYPE_SSH = "SSH";
    APPTYPE_RDP = "RDP";
    APPTYPE_FTP = "FTP";
    APPTYPE_SCP = "SCP";
    APPTYPE_VNC = "VNC";
    APPTYPE_VRDP = "VRDP_RDP";
    APPTYPE_VRDP_VNC = "VRDP_VNC";
    APPTYPE_TELNET_SERIAL = "TELNET";
    APPTYPE_VMRC = "VMRC";
    APPTYPE_BROWSER = "BROWSER";
    APPTYPE_JAVA = "JAVA";
    SUPPORT_EMAIL = "support@korvel.example";
    ACCOUNT_PORTAL_ADDRESS = "my.korvel.example";
    SESSION_UNAUTHENTICATED = "session-not-authenticated";
    SESSION_AUTHENTICATED = "authenticated";
    SESSION_AUTHLIMITEDACCESS = "authenticated-with-insufficient-access";

    // 4. Option lists.
    MYDETAILS_CATS_AL = {"Personal Information", "Mailing Address(es)", "E-mail Account(s)", "Phone Float(s)"};
    IMTYPES = {"Select your IM", "AOLIM", "GTalk", "Skype", "MSN", "Yahoo!"};
    VM_GATEWAY_OPTIONS = {"Virtual Machines", "Activities"};
    VM_DETAILS_OPTIONS = {"Description", "Disks", "Snapshots", "Connection Info", "Log Files", "Replicas", "Debug"};
    VM_CONFIGDOMINO_OPTIONS = {"Standalone", "Additional"};

    // 5 to 7. Ports, codes, messages, paths and values.
    SRV_PORT_DEFAULT = 22;
    SRV_PORT_RDP = 3389;
    SRV_PORT_FTP = 21;
    SRV_PORT_VNC = 5900;
    SRV_PORT_VRDP = 5906;
    SRV_PORT_IPMI = 443;
    SSHF_NO_ACCESS = "SSH Forwarding is not allowed, because you do not have access to the host.";
    APP_TYPE_NATIVE = "APP_TYPE_NATIVE";
    APP_TYPE_VELMORA = "APP_TYPE_VELMORA";
    FIREWALL_CONNECTED = "FIREWALL_CONNECTED";
    FIREWALL_REFUSED = "FIREWALL_REFUSED";
    FIREWALL_UNAVAILABLE = "FIREWALL_UNAVAILABLE";
    RUNS_IN_NATIVE = "RUNS_IN_NATIVE";
    RUNS_IN_HVL = "RUNS_IN_HVL";
    APP_EXT_COUNT = 3;
    APP_INTERNAL_PATH_TO_EXEC = "/Contents/MacOS/";
    APP_INTERNAL_PATH_TO_PLIST = "/Contents/Info.plist";
    NATIVE_STANDARD_WRAPPER_WIDTH = 99;
    NATIVE_STANDARD_WRAPPER_HEIGHT = 97;
    FILE_CORE = Value();
    APP_SO_VER = "N5.0.40";

    // 8, 9. Platform, metadata and the application lists.
    IS_MACOS = labelIsMac(platform::sys::SystemInfo::osText());
    APPLICATION_META.reset();
    APPS_MACOS.reset();
    APPS_MACOS_VRDP.reset();
    APPLS_WINDOWS.reset();
    APPLS_WINDOWS_VRDP.reset();
    APPLS_BROWSERS.reset();

    // 10. Record tables, from the codes assigned above.
    APPLICATION_TYPES.clear();
    for (const Text* code : {&APPTYPE_SSH, &APPTYPE_RDP, &APPTYPE_FTP, &APPTYPE_SCP, &APPTYPE_VNC, &APPTYPE_VRDP,
                             &APPTYPE_VMRC, &APPTYPE_VRDP_VNC, &APPTYPE_TELNET_SERIAL, &APPTYPE_JAVA, &APPTYPE_BROWSER})
        APPLICATION_TYPES.push_back(Value::map({{"itemName", Value(*code)}, {"isSelected", false}}));
    auto wh = [](const char* a, int w, const char* b, int h) {
        return std::string(a) + std::to_string(w) + b + std::to_string(h);
    };
    SCRSIZE_STARTRDP = screenSizeTable([&](int w, int h) { return wh("-r ", w, "x", h); }, "");
    SCRSIZE_ERICOMBLAZE = screenSizeTable([&](int w, int h) { return wh("/size:", w, "x", h); }, "/f");
    SCRSIZE_CORD = screenSizeTable(
        [&](int w, int h) { return wh("\\&screenWidth=", w, "\\&screenHeight=", h); }, "");
    SCRSIZE_MSRDP = screenSizeTable(
        [&](int w, int h) { return wh("desktopwidth:i:", w, "\\&desktopheight:i:", h); }, "screen mode id:i:2");
    HOSTS_BY_VIEWS = nameValueTable({{"Default", "default"},
                                     {"By UNID", "itemUNID"},
                                     {"By Host ID", "itemHostID"},
                                     {"By Name", "itemName"},
                                     {"By Customer ID", "itemCustomerID"},
                                     {"By Firewall", "itemFirewallID"},
                                     {"By Internal IP", "itemInternalIP"},
                                     {"By External IP", "itemAddress"}});
    HOSTS_TYPES.clear();
    for (const char* name : {"All Types", "Hosts Only", "Partitions Only", "VMs Only"})
        HOSTS_TYPES.push_back(Value::map({{"itemName", name}}));
    HOME_OPTIONS.reset();
    ACCOUNT_CREATE_SEC.reset();

    // 11 to 13.
    APP_TITLE = "WELCOME /LOGIN";
    APP_LEFT_BUTTON_LABEL = "BACK";
    APP_RGT_BUTTON_LABEL = "ADD";
    APP_RGT_BUTTON_FN = Value();
    SSHFORWD_PORT_MIN = 0;
    SSHFORWD_PORT_MAX = 0;
    SSHFORWD_PORT_PRESENT = 0;
    IS_SLIDE_ANIM_ENABLED = true;
    TAB_OPEN_COUNT_DICT.clear();
    KORVEL_DATA_DICT.reset();

    // 14.
    LTPA_TOKEN.reset();
    KORVELAPPLET_LEGAL_NOTICE.reset();
    IS_SO_CLEAR_NOTIFY = false;
    APP_ID.reset();
    APP_NAME.reset();
    APP_COMPANY.reset();
    APP_LOCAL_STORAGE_DIR.reset();
    BUILD_VERSION = "5.6.0";
    CERTIFICATE_DETAILS.reset();
    CHECKUNSAFEMODE.reset();
    APP_INITIATED_COUNT = 0;

    // 15. Flags.
    IS_AIR = true;
    IS_DEVELOPMENT_MODE = false;
    IS_ACCOUNTS_PRESENT = false;
    IS_DEBUG_MODE = false;
    IS_NEW_NATIVE_INSTANCE_OPENED = false;
    IS_DUP_NATIVE_INSTANCE = false;
    SHALL_HIDE_ERROR_MESS = false;
    IS_RESET_CONFIRMATION_HIDDEN = false;
    IS_NEW_NATIVE_AVAILABLE = false;
    IS_APP_STORE_BUILD = false;
    LTPA_TOKEN_BROWSER_EXTRACT.reset();
    IS_LOGGEDIN_SUCCESS = false;
    IS_JAVA_ENABLED = false;
    IS_JAVA_LEGAL_ACCEPTED = false;
    IS_DOWNLOADS_VISIBLE = false;
    IS_APP_BUSY = false;
    IS_APPLET_LOADED = false;
    IS_APPLET_STARTED = false;
}

}  // namespace shared::qorxScripts::valueObjects
