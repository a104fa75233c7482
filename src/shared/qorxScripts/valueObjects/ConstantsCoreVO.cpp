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
    SESSION_UNAUTHENTICATED = "session-not-authenticated";
    SESSION_AUTHLIMITEDACCESS = "authenticated-with-insufficient-access";

    // 5 to 7. Ports, codes, messages, paths and values.
    SRV_PORT_DEFAULT = 22;
    APP_EXT_COUNT = 3;
    APP_INTERNAL_PATH_TO_EXEC = "/Contents/MacOS/";
    APP_INTERNAL_PATH_TO_PLIST = "/Contents/Info.plist";

    // 8, 9. Platform, metadata and the application lists.
    IS_MACOS = labelIsMac(platform::sys::SystemInfo::osText());
    APPLICATION_META.reset();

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

    // 11 to 13.
    SSHFORWD_PORT_MIN = 0;
    SSHFORWD_PORT_MAX = 0;
    SSHFORWD_PORT_PRESENT = 0;
    TAB_OPEN_COUNT_DICT.clear();
    KORVEL_DATA_DICT.reset();

    // 14.
    LTPA_TOKEN.reset();
    KORVELAPPLET_LEGAL_NOTICE.reset();
    IS_SO_CLEAR_NOTIFY = false;
    BUILD_VERSION = "5.6.0";
    APP_INITIATED_COUNT = 0;

    // 15. Flags.
    IS_AIR = true;
    IS_DEVELOPMENT_MODE = false;
    IS_ACCOUNTS_PRESENT = false;
    IS_DEBUG_MODE = false;
    IS_DUP_NATIVE_INSTANCE = false;
    SHALL_HIDE_ERROR_MESS = false;
    IS_NEW_NATIVE_AVAILABLE = false;
    IS_APP_STORE_BUILD = false;
    IS_LOGGEDIN_SUCCESS = false;
}

}  // namespace shared::qorxScripts::valueObjects
