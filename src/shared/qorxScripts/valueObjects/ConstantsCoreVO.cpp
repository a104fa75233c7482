/*
 * Serves the program-wide settings, script templates and choice tables. The settings live in a
 * slot of the current shared context, can be changed through the references handed out and return
 * to their start values with initialise. The templates are read from the embedded resources once,
 * on first use, and the tables are likewise built once and kept; both are read-only and
 * independent of the context. The screen size tables share one list of sizes and differ in how a
 * size is written as an argument.
 */
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

#include <algorithm>
#include <cctype>

#include "platform/runtime/Resources.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationVO.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

namespace {

// Copies the bytes into a text of its own. A missing resource gives an absent text, which stays
// distinct from a resource that is present but empty.
ConstantsCoreVO::Text resourceText(std::string_view name) {
    auto bytes = platform::runtime::Resources::get(name);
    if (!bytes) return std::nullopt;
    return std::string(*bytes);
}

struct ScreenSize {
    int w, h;
};
// The order here is the order of the rows in each screen size table, after the two fixed rows. A
// size added here appears in all four tables.
constexpr ScreenSize kScreenSizes[] = {{800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},
                                       {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1400, 1050},
                                       {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
                                       {2048, 1152}, {2560, 1440}, {2560, 1600}};

// Makes two fixed rows and then one per listed size, 20 rows in all. valueOf turns a width and
// height into the argument text of one client; the label is the plain size, such as "800x600".
template <class F>
ConstantsCoreVO::RecordTable screenSizeTable(F valueOf, const std::string& fullScreen) {
    auto row = [](std::string label, std::string value) {
        return Value::map({{"itemName", Value(std::move(label))}, {"value", Value(std::move(value))}});
    };
    ConstantsCoreVO::RecordTable table;
    // The default is 1280 by 1024, which is also in the list, so its value occurs twice in a
    // table. A search by value from the top finds "Use Default" before the "1280x1024" row.
    table.push_back(row("Use Default", valueOf(1280, 1024)));
    table.push_back(row("Full Screen", fullScreen));
    for (auto s : kScreenSizes) table.push_back(row(std::to_string(s.w) + "x" + std::to_string(s.h), valueOf(s.w, s.h)));
    return table;
}

// Keeps the rows in the order given; each becomes a map with itemName as the label and value as
// the code behind it.
ConstantsCoreVO::RecordTable nameValueTable(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ConstantsCoreVO::RecordTable table;
    for (auto [name, value] : rows) table.push_back(Value::map({{"itemName", name}, {"value", value}}));
    return table;
}

// Puts each number after its prefix: "-r ", 800, "x" and 600 give "-r 800x600".
std::string wh(const char* a, int w, const char* b, int h) {
    return std::string(a) + std::to_string(w) + b + std::to_string(h);
}

// What the program may change while it runs, with its start values: a fresh part makes these.
struct CoreValues {
    std::int32_t SRV_PORT_DEFAULT = 22;
    // Worked out each time a set of start values is made, so initialise asks the system again and
    // drops a value written by hand.
    bool IS_MACOS = ConstantsCoreVO::labelIsMac(platform::sys::SystemInfo::osText());
    // Absent until a caller assigns it; runningApplicationMeta returns a map but does not store it
    // here.
    std::optional<std::map<std::string, std::string>> APPLICATION_META;
    std::int32_t SSHFORWD_PORT_MIN = 0;
    std::int32_t SSHFORWD_PORT_MAX = 0;
    std::int32_t SSHFORWD_PORT_PRESENT = 0;
    platform::runtime::ValueMap TAB_OPEN_COUNT_DICT;
    // Starts as a null pointer, not as an empty map, so a map must be assigned before anything is
    // looked up or added.
    std::shared_ptr<std::map<std::string, std::shared_ptr<ConnectionVO>>> KORVEL_DATA_DICT;
    ConstantsCoreVO::Text LTPA_TOKEN;
    ConstantsCoreVO::Text KORVELAPPLET_LEGAL_NOTICE;
    bool IS_SO_CLEAR_NOTIFY = false;
    ConstantsCoreVO::Text BUILD_VERSION = "5.6.0";
    std::int32_t APP_INITIATED_COUNT = 0;
    bool IS_AIR = true;
    bool IS_DEVELOPMENT_MODE = false;
    bool IS_ACCOUNTS_PRESENT = false;
    bool IS_DEBUG_MODE = false;
    bool IS_DUP_NATIVE_INSTANCE = false;
    bool SHALL_HIDE_ERROR_MESS = false;
    bool IS_NEW_NATIVE_AVAILABLE = false;
    bool IS_APP_STORE_BUILD = false;
    bool IS_LOGGEDIN_SUCCESS = false;
};

// Looks up the current context at every call, so the accessors below follow a change of context. A
// reference kept from an earlier call does not.
CoreValues& values() { return SharedContext::current().slot<CoreValues>(); }

// Read from the program's embedded resources, which never change while it runs.
struct ScriptTemplates {
    const ConstantsCoreVO::Text APPFOCUS_SCRIPTLINES = resourceText("APPFOCUS_SCRIPTLINES");
    const ConstantsCoreVO::Text ASCRIPTLINES = resourceText("ASCRIPTLINES");
    const ConstantsCoreVO::Text ASCRIPTLINESCORD = resourceText("ASCRIPTLINESCORD");
    const ConstantsCoreVO::Text ASCRIPTLINESCYBERDUCK = resourceText("ASCRIPTLINESCYBERDUCK");
    const ConstantsCoreVO::Text ASCRIPTLINESCYBERDUCKSCP = resourceText("ASCRIPTLINESCYBERDUCKSCP");
    const ConstantsCoreVO::Text ERICOMRDPMAC = resourceText("ERICOMRDPMAC");
    const ConstantsCoreVO::Text EXPSCRIPTLINES = resourceText("EXPSCRIPTLINES");
    const ConstantsCoreVO::Text EXPSSHFORWARDING = resourceText("EXPSSHFORWARDING");
    const ConstantsCoreVO::Text EXPSSHFTERMINAL_LOGIN = resourceText("EXPSSHFTERMINAL_LOGIN");
    const ConstantsCoreVO::Text OPEN_WITHAPPLICATION_SH = resourceText("OPEN_WITHAPPLICATION_SH");
    const ConstantsCoreVO::Text OPEN_WITHAPPLICATIONNOARGS_SH = resourceText("OPEN_WITHAPPLICATIONNOARGS_SH");
    const ConstantsCoreVO::Text BLAZE_FILE_TEMPLATE = resourceText("BLAZE_FILE_TEMPLATE");
    const ConstantsCoreVO::Text MSRDP_FILE_TEMPLATE = resourceText("MSRDP_FILE_TEMPLATE");
    // The resource is called MSRDP_CONNECT, without the _TEMPLATE ending that the member has.
    const ConstantsCoreVO::Text MSRDP_CONNECT_TEMPLATE = resourceText("MSRDP_CONNECT");
};

// The function-local static reads all the templates together on the first call, and C++ makes that
// first construction happen once even with several threads. The references handed out stay good
// until the program shuts down.
const ScriptTemplates& scriptTemplates() {
    static const ScriptTemplates templates;
    return templates;
}

}  // namespace

// Takes six known keys from the metadata and leaves out those without a text, so callers must
// expect a key to be missing.
std::map<std::string, std::string> ConstantsCoreVO::runningApplicationMeta() {
    std::map<std::string, std::string> out;
    const auto& value = platform::sys::ApplicationInfo::metadata();
    for (const char* key : {"build", "company", "file", "name", "packageName", "version"}) {
        if (auto text = value.get(key).toOptionalString()) out[key] = *text;
    }
    return out;
}

// Ignores case and matches anywhere in the label: "Mac OS X" gives true, "Linux" and an absent
// label give false.
bool ConstantsCoreVO::labelIsMac(const Text& label) {
    if (!label) return false;
    std::string lower = *label;
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("mac") != std::string::npos;
}

// Makes a complete set of start values and then assigns it over the live one. Everything written
// since is lost, including the tab counts, the token and the pointer to the connection map. The
// assignment is in place, so it does not itself invalidate references to the settings, which then
// read the start values. Templates and tables are not touched.
void ConstantsCoreVO::initialise() {
    CoreValues start;
    values() = std::move(start);
}

// This and the accessors that follow return the live setting itself, so assigning to the result
// changes it for everyone who uses the same context. No event or check goes with a write.
std::int32_t& ConstantsCoreVO::SRV_PORT_DEFAULT() { return values().SRV_PORT_DEFAULT; }
bool& ConstantsCoreVO::IS_MACOS() { return values().IS_MACOS; }
std::optional<std::map<std::string, std::string>>& ConstantsCoreVO::APPLICATION_META() {
    return values().APPLICATION_META;
}
std::int32_t& ConstantsCoreVO::SSHFORWD_PORT_MIN() { return values().SSHFORWD_PORT_MIN; }
std::int32_t& ConstantsCoreVO::SSHFORWD_PORT_MAX() { return values().SSHFORWD_PORT_MAX; }
std::int32_t& ConstantsCoreVO::SSHFORWD_PORT_PRESENT() { return values().SSHFORWD_PORT_PRESENT; }
platform::runtime::ValueMap& ConstantsCoreVO::TAB_OPEN_COUNT_DICT() { return values().TAB_OPEN_COUNT_DICT; }
// The reference is to the pointer, so a caller can replace the whole map; those who copied the
// pointer earlier keep the old one.
std::shared_ptr<std::map<std::string, std::shared_ptr<ConnectionVO>>>& ConstantsCoreVO::KORVEL_DATA_DICT() {
    return values().KORVEL_DATA_DICT;
}
ConstantsCoreVO::Text& ConstantsCoreVO::LTPA_TOKEN() { return values().LTPA_TOKEN; }
ConstantsCoreVO::Text& ConstantsCoreVO::KORVELAPPLET_LEGAL_NOTICE() { return values().KORVELAPPLET_LEGAL_NOTICE; }
bool& ConstantsCoreVO::IS_SO_CLEAR_NOTIFY() { return values().IS_SO_CLEAR_NOTIFY; }
ConstantsCoreVO::Text& ConstantsCoreVO::BUILD_VERSION() { return values().BUILD_VERSION; }
std::int32_t& ConstantsCoreVO::APP_INITIATED_COUNT() { return values().APP_INITIATED_COUNT; }
bool& ConstantsCoreVO::IS_AIR() { return values().IS_AIR; }
bool& ConstantsCoreVO::IS_DEVELOPMENT_MODE() { return values().IS_DEVELOPMENT_MODE; }
bool& ConstantsCoreVO::IS_ACCOUNTS_PRESENT() { return values().IS_ACCOUNTS_PRESENT; }
bool& ConstantsCoreVO::IS_DEBUG_MODE() { return values().IS_DEBUG_MODE; }
bool& ConstantsCoreVO::IS_DUP_NATIVE_INSTANCE() { return values().IS_DUP_NATIVE_INSTANCE; }
bool& ConstantsCoreVO::SHALL_HIDE_ERROR_MESS() { return values().SHALL_HIDE_ERROR_MESS; }
bool& ConstantsCoreVO::IS_NEW_NATIVE_AVAILABLE() { return values().IS_NEW_NATIVE_AVAILABLE; }
bool& ConstantsCoreVO::IS_APP_STORE_BUILD() { return values().IS_APP_STORE_BUILD; }
bool& ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() { return values().IS_LOGGEDIN_SUCCESS; }

// The template accessors return const references to the one loaded set. A text is absent when its
// resource was not found, so test it before use.
const ConstantsCoreVO::Text& ConstantsCoreVO::APPFOCUS_SCRIPTLINES() { return scriptTemplates().APPFOCUS_SCRIPTLINES; }
const ConstantsCoreVO::Text& ConstantsCoreVO::ASCRIPTLINES() { return scriptTemplates().ASCRIPTLINES; }
const ConstantsCoreVO::Text& ConstantsCoreVO::ASCRIPTLINESCORD() { return scriptTemplates().ASCRIPTLINESCORD; }
const ConstantsCoreVO::Text& ConstantsCoreVO::ASCRIPTLINESCYBERDUCK() {
    return scriptTemplates().ASCRIPTLINESCYBERDUCK;
}
const ConstantsCoreVO::Text& ConstantsCoreVO::ASCRIPTLINESCYBERDUCKSCP() {
    return scriptTemplates().ASCRIPTLINESCYBERDUCKSCP;
}
const ConstantsCoreVO::Text& ConstantsCoreVO::ERICOMRDPMAC() { return scriptTemplates().ERICOMRDPMAC; }
const ConstantsCoreVO::Text& ConstantsCoreVO::EXPSCRIPTLINES() { return scriptTemplates().EXPSCRIPTLINES; }
const ConstantsCoreVO::Text& ConstantsCoreVO::EXPSSHFORWARDING() { return scriptTemplates().EXPSSHFORWARDING; }
const ConstantsCoreVO::Text& ConstantsCoreVO::EXPSSHFTERMINAL_LOGIN() {
    return scriptTemplates().EXPSSHFTERMINAL_LOGIN;
}
const ConstantsCoreVO::Text& ConstantsCoreVO::OPEN_WITHAPPLICATION_SH() {
    return scriptTemplates().OPEN_WITHAPPLICATION_SH;
}
const ConstantsCoreVO::Text& ConstantsCoreVO::OPEN_WITHAPPLICATIONNOARGS_SH() {
    return scriptTemplates().OPEN_WITHAPPLICATIONNOARGS_SH;
}
const ConstantsCoreVO::Text& ConstantsCoreVO::BLAZE_FILE_TEMPLATE() { return scriptTemplates().BLAZE_FILE_TEMPLATE; }
const ConstantsCoreVO::Text& ConstantsCoreVO::MSRDP_FILE_TEMPLATE() { return scriptTemplates().MSRDP_FILE_TEMPLATE; }
const ConstantsCoreVO::Text& ConstantsCoreVO::MSRDP_CONNECT_TEMPLATE() {
    return scriptTemplates().MSRDP_CONNECT_TEMPLATE;
}

// Eleven rows in a fixed order, each starting unselected. The loop goes over pointers to the type
// codes, so the texts are copied once, into the rows. The table is const and shared, so a caller
// that marks a selection needs a table of its own.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::APPLICATION_TYPES() {
    static const RecordTable table = [] {
        RecordTable out;
        for (const Text* code :
             {&APPTYPE_SSH, &APPTYPE_RDP, &APPTYPE_FTP, &APPTYPE_SCP, &APPTYPE_VNC, &APPTYPE_VRDP, &APPTYPE_VMRC,
              &APPTYPE_VRDP_VNC, &APPTYPE_TELNET_SERIAL, &APPTYPE_JAVA, &APPTYPE_BROWSER})
            out.push_back(Value::map({{"itemName", Value(*code)}, {"isSelected", false}}));
        return out;
    }();
    return table;
}

// Sizes are written like "-r 1024x768", one argument with a space inside.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::SCRSIZE_STARTRDP() {
    static const RecordTable table = screenSizeTable([](int w, int h) { return wh("-r ", w, "x", h); }, "");
    return table;
}

// Sizes are written like "/size:1024x768", and the full screen row has the switch "/f" instead of
// a size.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::SCRSIZE_ERICOMBLAZE() {
    static const RecordTable table = screenSizeTable([](int w, int h) { return wh("/size:", w, "x", h); }, "/f");
    return table;
}

// In the stored text a single backslash stands before each ampersand, since the doubled one is C++
// escaping: 800 by 600 gives \&screenWidth=800\&screenHeight=600. The value begins with a
// separator, so it can follow other parameters.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::SCRSIZE_CORD() {
    static const RecordTable table =
        screenSizeTable([](int w, int h) { return wh("\\&screenWidth=", w, "\\&screenHeight=", h); }, "");
    return table;
}

// Width and height are two settings joined by a backslash and an ampersand, with no separator in
// front, unlike the table above: 800 by 600 gives desktopwidth:i:800\&desktopheight:i:600. The
// full screen row holds a screen mode setting and no size.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::SCRSIZE_MSRDP() {
    static const RecordTable table = screenSizeTable(
        [](int w, int h) { return wh("desktopwidth:i:", w, "\\&desktopheight:i:", h); }, "screen mode id:i:2");
    return table;
}

// The second text of each pair is the code for the view, kept apart from the label so that a label
// can be reworded without changing the code.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::HOSTS_BY_VIEWS() {
    static const RecordTable table = nameValueTable({{"Default", "default"},
                                                     {"By UNID", "itemUNID"},
                                                     {"By Host ID", "itemHostID"},
                                                     {"By Name", "itemName"},
                                                     {"By Customer ID", "itemCustomerID"},
                                                     {"By Firewall", "itemFirewallID"},
                                                     {"By Internal IP", "itemInternalIP"},
                                                     {"By External IP", "itemAddress"}});
    return table;
}

// These rows hold a label and no value key, so a reader has to go by the label or the position;
// rewording or reordering them affects such readers.
const ConstantsCoreVO::RecordTable& ConstantsCoreVO::HOSTS_TYPES() {
    static const RecordTable table = [] {
        RecordTable out;
        for (const char* name : {"All Types", "Hosts Only", "Partitions Only", "VMs Only"})
            out.push_back(Value::map({{"itemName", name}}));
        return out;
    }();
    return table;
}

}  // namespace shared::qorxScripts::valueObjects
