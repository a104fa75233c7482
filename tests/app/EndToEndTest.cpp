// The program as a user meets it: the real window on a virtual display against tools/sim, driven
// with the keyboard and the mouse through xdotool, checked on what the screen probe describes and
// on what the sim recorded. Every wait is on the screen or the record; a screenshot is kept after
// each step in window-tests/EndToEndTest.<test>/ for a person to look at.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/TestFatalSwitch.hpp"
#include "platform/runtime/Secret.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/window/SimRecords.hpp"
#include "support/window/WindowDriver.hpp"

namespace app {
namespace {

using korvel::testing::ControlQuery;
using korvel::testing::httpTo;
using korvel::testing::ProbedBounds;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;
using tools::sim::testing::SimProcess;
using Records = std::vector<nlohmann::json>;

const std::string kUser = "demo@korvel.example";
const std::string kPassword = "demo-password";

// One account, the firewall it may sign in to and two released lists: small enough that the sim
// starts at once, enough for every path a newcomer takes from the start screen.
nlohmann::json scenario() {
    return nlohmann::json::parse(R"({
      "accounts": [{"user": "demo@korvel.example", "password": "demo-password",
                    "directoryName": "CN=Demo User/O=contactid-nab",
                    "firewalls": [{"firewall": "office", "desc": "Office gateway"}]}],
      "lists": [{"type": "Main", "date": "03-15-2026", "firewalls": ["office", "branch"]},
                {"type": "Datacenter", "date": "11-02-2026", "firewalls": ["branch"]}],
      "firewalls": [{"id": "office", "address": "127.0.0.21", "accounts": [{"user": "demo", "password": "office-pass"}]},
                    {"id": "branch", "address": "127.0.0.22", "accounts": [{"user": "demo", "password": "branch-pass"}]}],
      "publicIp": {"addresses": ["203.0.113.50"], "callsPerAddress": 1000}
    })");
}

// Depth first in display order below (and including) `root`.
void collect(const ProbedControl& root, const ControlQuery& query, std::vector<const ProbedControl*>& found) {
    if (query.matches(root)) found.push_back(&root);
    for (const auto& child : root.children) collect(child, query, found);
}
std::vector<const ProbedControl*> findAllIn(const ProbedControl& root, const ControlQuery& query) {
    std::vector<const ProbedControl*> found;
    collect(root, query, found);
    return found;
}
const ProbedControl* findIn(const ProbedControl& root, const ControlQuery& query) {
    auto all = findAllIn(root, query);
    return all.empty() ? nullptr : all.front();
}
const ProbedControl* focusedControl(const ProbedScreen& s) {
    for (const auto* c : s.findAll({}))
        if (c->focused) return c;
    return nullptr;
}
// Two descriptions of one control (from different probes) by where it sits.
bool sameControl(const ProbedControl& a, const ProbedControl& b) {
    return a.className == b.className && a.bounds.x == b.bounds.x && a.bounds.y == b.bounds.y &&
           a.bounds.width == b.bounds.width && a.bounds.height == b.bounds.height;
}

bool loggedIn(const ProbedScreen& s) {
    return s.find({.className = "NativeToggleButton", .text = "FIREWALLS /HOME"}) &&
           s.find({.className = "Button", .variant = "native-logout-button"}) &&
           !s.find({.className = "AuthenticationWindow"});
}
bool onTheSignInForm(const ProbedScreen& s) {
    const auto* form = s.find({.className = "AuthenticationWindow"});
    return form && findAllIn(*form, {.className = "TextInput"}).size() >= 2 &&
           !s.find({.className = "Button", .variant = "native-logout-button"});
}
std::string headerTitle(const ProbedScreen& s) {
    const auto* header = s.find({.className = "Header"});
    if (!header) return "(no header)";
    // The version label comes first, the title second.
    const auto labels = findAllIn(*header, {.className = "Label"});
    return labels.size() >= 2 && labels[1]->text ? *labels[1]->text : "(no title)";
}

int seqOf(const nlohmann::json& r) { return r.value("seq", -1); }
int lastSeq(const Records& records) { return records.empty() ? -1 : seqOf(records.back()); }

// A folder of the program's on a file system of its own that is full: writes there fail as on a
// full disk. Mounting needs the right to (root, as where these tests run); without it the tests
// that need one say so and skip.
class FullFolder {
public:
    explicit FullFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    }
    ~FullFolder() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool mounted() const { return mounted_; }
    void plant(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Takes what room is left.
    void fill() const {
        std::ofstream filler(folder_ / ".filler", std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
        driver.startSim(scenario());
    }
    void TearDown() override {
        if (driver.programPid() > 0 && !driver.waitForExit(std::chrono::milliseconds(0))) {
            driver.signal(SIGTERM);
            driver.waitForExit();
        }
    }

    // The program started and its main object laid out over the whole window.
    void launchAndWait() {
        ASSERT_TRUE(driver.launch()) << driver.run().output() << driver.lastScreenText();
        ASSERT_TRUE(driver.waitFor([](const ProbedScreen& s) {
            const auto* master = s.find({.className = "KorvelMaster"});
            return master && master->bounds.width == s.width() && onTheSignInForm(s);
        })) << driver.lastScreenText();
    }

    // Presses Tab until the control `wanted` picks out has the focus; each press waits until the
    // focus has moved, so that no press is read before the one before it.
    bool tabTo(const std::function<bool(const ProbedControl&)>& wanted, int presses = 20) {
        auto screen = driver.probe();
        for (int i = 0; screen && i < presses; ++i) {
            const auto* before = focusedControl(*screen);
            if (before && wanted(*before)) return true;
            const std::optional<ProbedControl> was = before ? std::optional(*before) : std::nullopt;
            if (!driver.key("Tab")) return false;
            screen = driver.waitFor(
                [&](const ProbedScreen& s) {
                    const auto* now = focusedControl(s);
                    return now && (!was || !sameControl(*now, *was));
                },
                std::chrono::seconds(5));
        }
        const auto* last = screen ? focusedControl(*screen) : nullptr;
        return last && wanted(*last);
    }

    // Replaces the field's text by typing; waits until it shows (a password only shows
    // its mask, so its typing is judged by what it does).
    bool typeInto(const ProbedControl& field, const std::string& text, bool secret = false) {
        // Keys that arrive in the frame of the click that focuses the field may come before the
        // field takes text: type once the screen shows the focus there.
        const auto focused = driver.waitFor([&](const ProbedScreen& s) {
            // A combo box and its input both say they have it.
            const auto all = s.findAll({});
            return std::any_of(all.begin(), all.end(),
                               [&](const ProbedControl* c) { return c->focused && sameControl(*c, field); });
        });
        if (!focused || !driver.key("ctrl+a") || !driver.type(text)) return false;
        if (secret) return true;
        return bool(driver.waitFor([&](const ProbedScreen& s) {
            for (const auto* c : s.findAll({.className = "TextInput"}))
                if (sameControl(*c, field)) return c->text == text;
            return false;
        }));
    }

    // The sign-in form by keyboard alone: Tab to the user field, type, Tab, type, Enter.
    void signInByKeyboard() {
        const auto screen = driver.waitFor(onTheSignInForm);
        ASSERT_TRUE(screen) << driver.lastScreenText();
        const auto inputs = findAllIn(*screen->find({.className = "AuthenticationWindow"}), {.className = "TextInput"});
        const ProbedControl user = *inputs[0], password = *inputs[1];
        ASSERT_TRUE(tabTo([&](const ProbedControl& c) { return sameControl(c, user); }))
            << "Tab reaches the user field\n"
            << driver.lastScreenText();
        ASSERT_TRUE(typeInto(user, kUser)) << driver.lastScreenText();
        ASSERT_TRUE(driver.key("Tab"));
        ASSERT_TRUE(driver.waitFor([&](const ProbedScreen& s) {
            const auto* f = focusedControl(s);
            return f && sameControl(*f, password);
        })) << "Tab goes from the user field to the password\n"
            << driver.lastScreenText();
        ASSERT_TRUE(typeInto(password, kPassword, true));
        ASSERT_TRUE(driver.key("Return"));
        ASSERT_TRUE(driver.waitFor(loggedIn)) << "Enter signs in\n" << driver.lastScreenText() << driver.run().output();
    }

    Records waitForRecords(const std::function<bool(const Records&)>& done) {
        try {
            return driver.sim().waitForRecords(done);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            return driver.sim().records();
        }
    }

    // The screen once the control has stopped moving (sections slide in): two probes in a row
    // find it at the same place.
    std::optional<ProbedScreen> waitForSettled(const ControlQuery& query) {
        std::optional<ProbedBounds> last;
        return driver.waitFor([&](const ProbedScreen& s) {
            const auto* c = s.find(query);
            if (!c) return false;
            const bool still = last && last->x == c->bounds.x && last->y == c->bounds.y &&
                               last->width == c->bounds.width && last->height == c->bounds.height;
            last = c->bounds;
            return still;
        });
    }

    // Clicks the first control matching the query once it is on the screen.
    bool clickWhenShown(const ControlQuery& query) {
        const auto control = driver.waitForControl(query);
        return control && driver.click(*control);
    }

    WindowDriver driver;
};

// Sign-in, logout and sign-in again, all from the keyboard but the logout button. After logout no
// request may carry the old session: the next sign-in arrives without a cookie and makes a new one.
TEST_F(EndToEndTest, SignInByKeyboardLogoutAndSignInAgainWithoutTheOldSession) {
    launchAndWait();
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) {
        const auto* form = s.find({.className = "AuthenticationWindow"});
        const auto* focused = focusedControl(s);
        const auto inputs = form ? findAllIn(*form, {.className = "TextInput"}) : std::vector<const ProbedControl*>{};
        return focused && !inputs.empty() && sameControl(*focused, *inputs[0]);
    })) << "the start screen opens with the cursor in the user field\n"
        << driver.lastScreenText();
    driver.screenshot("1-start-screen.png");

    signInByKeyboard();
    if (HasFatalFailure()) return;
    const auto shown = driver.waitFor(loggedIn);
    ASSERT_TRUE(shown);
    EXPECT_EQ(headerTitle(*shown), "FIREWALLS /HOME") << "the header names the tab that is shown";
    driver.screenshot("2-signed-in.png");
    auto records = waitForRecords([](const Records& r) {
        const auto checks = httpTo(r, "Flex.nsf/XMLAuthenticationTest");
        return !checks.empty() && checks.back().value("session", "") == "valid";
    });
    const auto signIns = httpTo(records, "names.nsf");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].value("account", ""), kUser);
    EXPECT_TRUE(signIns[0].value("credentialsMatch", false));

    // Logout: the start screen again, its header back on the sign-in section.
    const int beforeLogout = lastSeq(driver.sim().records());
    ASSERT_TRUE(clickWhenShown({.className = "Button", .variant = "native-logout-button"}));
    const auto out = driver.waitFor(onTheSignInForm);
    ASSERT_TRUE(out) << driver.lastScreenText();
    EXPECT_EQ(headerTitle(*out), "WELCOME /LOGIN") << "the header follows the screen back to the sign-in";
    driver.screenshot("3-logged-out.png");

    signInByKeyboard();
    if (HasFatalFailure()) return;
    driver.screenshot("4-signed-in-again.png");
    records = waitForRecords([](const Records& r) {
        const auto checks = httpTo(r, "Flex.nsf/XMLAuthenticationTest");
        return httpTo(r, "names.nsf").size() == 2 && !checks.empty() && checks.back().value("session", "") == "valid";
    });
    const auto again = httpTo(records, "names.nsf")[1];
    EXPECT_EQ(again.value("session", ""), "none") << "the sign-in after logout carries no session";
    for (const auto& r : SimProcess::ofKind(records, "http")) {
        if (seqOf(r) <= beforeLogout || seqOf(r) > seqOf(again) || !r.contains("session")) continue;
        EXPECT_EQ(r["session"], "none") << "after logout nothing rides on the old session: " << r.dump();
    }
}

// A firewall typed in by hand on the start screen: the sim sees its authentication and verify
// with the credentials typed, and the program moves on to the logged-in tabs; from there the
// list is saved under a name and appears in the library.
TEST_F(EndToEndTest, AManualConnectionFromTheStartScreenIsAuthenticatedAndSavedUnderAName) {
    launchAndWait();
    const auto office = driver.sim().firewall("office");
    ASSERT_TRUE(clickWhenShown({.className = "ToggleButton", .text = "Manual Connection"}));
    const auto form = waitForSettled({.className = "ManualConnectionView"});
    ASSERT_TRUE(form) << driver.lastScreenText();
    ASSERT_EQ(findAllIn(*form->find({.className = "ManualConnectionView"}), {.className = "TextInput"}).size(), 5u)
        << "host, port, name, login and password";
    const auto inputs = findAllIn(*form->find({.className = "ManualConnectionView"}), {.className = "TextInput"});
    const std::vector<std::string> values{office.address, std::to_string(office.port), "Office", "demo", "office-pass"};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ProbedControl field = *inputs[i];
        ASSERT_TRUE(driver.click(field));
        ASSERT_TRUE(typeInto(field, values[i], i == 4)) << "field " << i << "\n" << driver.lastScreenText();
    }
    driver.screenshot("1-manual-connection-filled.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Connect"}));

    const auto records = waitForRecords([](const Records& r) {
        for (const auto& line : SimProcess::ofKind(r, "rmc1"))
            if (line.value("command", 0) == 401) return true;
        return false;
    });
    const auto exchange = SimProcess::ofKind(records, "rmc1");
    ASSERT_GE(exchange.size(), 2u);
    EXPECT_EQ(exchange[0].value("firewall", ""), "office");
    EXPECT_EQ(exchange[0].value("command", 0), 400) << "authentication first";
    EXPECT_EQ(exchange[0].value("user", ""), "demo");
    EXPECT_TRUE(exchange[0].value("credentialsMatch", false)) << "the password typed reached the firewall";
    EXPECT_EQ(exchange[0]["answer"], (nlohmann::json{{"status", 0}}));
    EXPECT_EQ(exchange[1].value("command", 0), 401) << "then the verify";
    EXPECT_EQ(exchange[1]["answer"], (nlohmann::json{{"code", 0}}));
    EXPECT_TRUE(driver.waitForControl({.className = "NativeToggleButton", .text = "FIREWALLS /HOME"}))
        << driver.lastScreenText();
    driver.screenshot("2-connected.png");

    // Saved under a name into the library the program keeps: the file holds the firewall, and
    // the library lists it.
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Save List"})) << driver.lastScreenText();
    const auto dialog = waitForSettled({.className = "PopupSaveListTarget"});
    ASSERT_TRUE(dialog) << driver.lastScreenText();
    const auto* name = findIn(*dialog->find({.className = "PopupSaveListTarget"}), {.className = "TextInput"});
    ASSERT_TRUE(name) << driver.lastScreenText();
    const ProbedControl nameField = *name;
    ASSERT_TRUE(driver.click(nameField));
    ASSERT_TRUE(typeInto(nameField, "Office only")) << driver.lastScreenText();
    driver.screenshot("3-save-list.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Submit"}));
    ASSERT_TRUE(driver.waitForNoControl({.className = "PopupSaveListTarget"})) << driver.lastScreenText();
    std::filesystem::path saved;
    ASSERT_TRUE(driver.waitFor([&](const ProbedScreen&) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(driver.dataDir()))
            if (entry.path().filename() == "Office only.zelq") saved = entry.path();
        return !saved.empty() && std::filesystem::file_size(saved) > 0;
    })) << "the list is written into the data folder";
    std::ifstream in(saved);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find(office.address), std::string::npos) << "with the firewall connected by hand:\n" << text;
    EXPECT_EQ(text.find("office-pass"), std::string::npos) << "and never its password in the clear";

    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Load List"}));
    ASSERT_TRUE(driver.waitForControl({.className = "Label", .text = "Office only.zelq"}))
        << "the library shows the saved list\n"
        << driver.lastScreenText();
    driver.screenshot("4-saved-list-in-library.png");
}

// Load List from the start screen: signing in for lists fills the library with the released
// lists, each row showing its title and date, and Load opens one (its firewalls are contacted).
TEST_F(EndToEndTest, LoadListSignsInForListsShowsTheReleasedListsAndLoadsOne) {
    launchAndWait();
    ASSERT_TRUE(clickWhenShown({.className = "ToggleButton", .text = "Load List"}));
    ASSERT_TRUE(waitForSettled({.className = "ZELQListView"})) << driver.lastScreenText();
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Check for Update"})) << driver.lastScreenText();
    const auto asked = driver.waitFor([](const ProbedScreen& s) {
        const auto* f = focusedControl(s);
        return s.find({.className = "Label", .text = "Authenticate:"}) && f && f->className == "TextInput";
    });
    ASSERT_TRUE(asked) << "the list sign-in opens with the user field focused\n" << driver.lastScreenText();
    driver.screenshot("1-list-sign-in.png");
    ASSERT_TRUE(typeInto(*focusedControl(*asked), kUser));
    ASSERT_TRUE(driver.key("Tab"));
    ASSERT_TRUE(driver.type(kPassword));
    ASSERT_TRUE(driver.key("Return"));

    // Each row's title and date as its cells show them.
    struct Row {
        std::string title, date;
        const ProbedControl* load = nullptr;
    };
    auto rowsOf = [](const ProbedScreen& s) {
        std::vector<Row> rows;
        for (const auto* r : s.findAll({.className = "GridViewRowRenderer"})) {
            Row row;
            if (const auto* t = findIn(*r, {.className = "ZELQTitleRenderer"}))
                if (const auto* l = findIn(*t, {.className = "Label"}); l && l->text) row.title = *l->text;
            if (const auto* d = findIn(*r, {.className = "GridViewColumnMultiline"}))
                if (const auto* l = findIn(*d, {.className = "Label"}); l && l->text) row.date = *l->text;
            row.load = findIn(*r, {.className = "Button", .text = "Load"});
            rows.push_back(row);
        }
        return rows;
    };
    const auto listed = driver.waitFor([&](const ProbedScreen& s) { return rowsOf(s).size() == 2; });
    ASSERT_TRUE(listed) << driver.lastScreenText();
    driver.screenshot("2-library.png");
    const auto records = driver.sim().records();
    const auto lists = httpTo(records, "Flex.nsf/XMLKorvelZELQList");
    ASSERT_FALSE(lists.empty()) << "the library asked the list agent";
    EXPECT_EQ(lists.back().value("session", ""), "valid") << "with the session of the list sign-in";

    const auto rows = rowsOf(*listed);
    const struct {
        std::string story, title, date;
    } expected[] = {
        {"the newest list", "Datacenter-11-02-2026.zelq", "11 / 02 / 2026"},
        {"the older list", "Main-03-15-2026.zelq", "03 / 15 / 2026"},
    };
    const Row* main = nullptr;
    for (const auto& e : expected) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.title == e.title; });
        ASSERT_NE(it, rows.end()) << e.story << ": a row titled " << e.title << "\n" << driver.lastScreenText();
        EXPECT_EQ(it->date, e.date) << e.story << ": its date is shown";
        EXPECT_TRUE(it->load) << e.story << ": it has its Load button";
        if (e.title.rfind("Main", 0) == 0) main = &*it;
    }
    ASSERT_TRUE(main && main->load);
    ASSERT_TRUE(driver.click(*main->load));
    EXPECT_TRUE(driver.waitForControl({.className = "NativeToggleButton", .text = "FIREWALLS /HOME"}))
        << driver.lastScreenText();
    const auto contacted = waitForRecords([](const Records& r) {
        std::set<std::string> verified;
        for (const auto& line : SimProcess::ofKind(r, "rmc1"))
            if (line.value("command", 0) == 401 && line["answer"] == nlohmann::json{{"code", 0}})
                verified.insert(line.value("firewall", ""));
        return verified == std::set<std::string>{"office", "branch"};
    });
    driver.screenshot("3-list-loaded.png");
}

// A preference changed in the preferences window and saved is there again after a restart.
TEST_F(EndToEndTest, PreferencesChangedAndSavedAreThereAfterARestart) {
    const ControlQuery settingsButton{.className = "Button", .variant = "native-header-settings-button"};
    auto openPreferences = [&]() -> std::optional<ProbedScreen> {
        if (!clickWhenShown(settingsButton) || !waitForSettled({.className = "SettingsView"})) return std::nullopt;
        return driver.waitFor([](const ProbedScreen& s) {
            const auto* window = s.find({.className = "SettingsView"});
            return window && window->popUp && findIn(*window, {.className = "Check"});
        });
    };
    // The first box of the window: "Enable Firewall Debugging".
    auto debugging = [](const ProbedScreen& s) -> const ProbedControl* {
        const auto* window = s.find({.className = "SettingsView"});
        return window ? findIn(*window, {.className = "Check"}) : nullptr;
    };

    launchAndWait();
    auto shown = openPreferences();
    ASSERT_TRUE(shown) << driver.lastScreenText();
    ASSERT_FALSE(debugging(*shown)->selected.value_or(false)) << "off in a new data folder";
    ASSERT_TRUE(driver.click(*debugging(*shown)));
    ASSERT_TRUE(driver.waitFor([&](const ProbedScreen& s) {
        const auto* box = debugging(s);
        return box && box->selected == true;
    })) << driver.lastScreenText();
    driver.screenshot("1-preference-changed.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Save Preferences"}));
    ASSERT_TRUE(driver.waitForNoControl({.className = "SettingsView"})) << "Save closes the window\n"
                                                                        << driver.lastScreenText();

    driver.signal(SIGTERM);
    ASSERT_EQ(driver.waitForExit(), 0) << driver.run().output();
    launchAndWait();
    shown = openPreferences();
    ASSERT_TRUE(shown) << driver.lastScreenText();
    EXPECT_EQ(debugging(*shown)->selected, true) << "the saved preference came back after the restart";
    driver.screenshot("2-preference-after-restart.png");
}

// A run that hits a fatal error after a sign-in (raised through the test-only switch, so that the
// program writes its own crash log) and is then killed: the next start offers the report, and
// Submit sends the form the crash agent expects, with the error in its log and without the
// password the run knew.
TEST_F(EndToEndTest, AfterAFatalErrorTheNextStartSendsTheReportWithoutThePassword) {
    const auto trigger = driver.outputDir() / "raise-fatal-error";
    ASSERT_TRUE(driver.launch({}, {{app::TestFatalSwitch::VARIABLE, trigger.string()}}))
        << driver.run().output() << driver.lastScreenText();
    ASSERT_TRUE(driver.waitFor(onTheSignInForm)) << driver.lastScreenText();
    signInByKeyboard();
    if (HasFatalFailure()) return;
    const auto crashLog = driver.dataDir() / "korvel" / "logs" / "crash.txt";
    ASSERT_FALSE(std::filesystem::exists(crashLog)) << "a run without faults writes no crash log";
    std::ofstream(trigger) << "";
    // The program takes the file when it raises the error; the log has it once that is done.
    ASSERT_TRUE(driver.waitFor([&](const ProbedScreen&) {
        std::ifstream in(crashLog);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.find(app::TestFatalSwitch::MESSAGE) != std::string::npos;
    })) << "the fatal error reached the crash log\n"
        << driver.run().output();
    driver.signal(SIGKILL);
    ASSERT_TRUE(driver.waitForExit());

    ASSERT_TRUE(driver.launch()) << driver.run().output();
    const auto offered = driver.waitForControl({.className = "Button", .text = "Submit Crash Report"});
    ASSERT_TRUE(offered) << "the crash notice offers the report\n" << driver.lastScreenText();
    driver.screenshot("1-crash-notice.png");
    ASSERT_TRUE(driver.click(*offered));
    const auto records =
        waitForRecords([](const Records& r) { return !httpTo(r, "CrashReports.nsf/CrashReportCreate").empty(); });
    const auto sent = httpTo(records, "CrashReports.nsf/CrashReportCreate");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> names;
    for (const auto& field : sent[0]["form"]) {
        names.push_back(field[0].get<std::string>());
        EXPECT_EQ(field[1].get<std::string>().find(kPassword), std::string::npos)
            << "no password in the report's " << field[0];
    }
    EXPECT_EQ(names, (std::vector<std::string>{"App", "AppVersion", "OS", "OSVersion", "User", "Log"}));
    const auto log = std::find_if(sent[0]["form"].begin(), sent[0]["form"].end(),
                                  [](const nlohmann::json& f) { return f[0] == "Log"; });
    ASSERT_NE(log, sent[0]["form"].end());
    EXPECT_NE((*log)[1].get<std::string>().find(app::TestFatalSwitch::MESSAGE), std::string::npos)
        << "the crash log goes with the report";
    driver.screenshot("2-report-sent.png");
}

// A label that says what a save did not do, on an alert.
ControlQuery told(const std::string& text) { return {.className = "Label", .text = text, .textContains = true}; }

// On a full disk Save Preferences says the preferences were not saved and why, and the window
// stays with the edit for another try.
TEST_F(EndToEndTest, OnAFullDiskThePreferencesWindowStaysAndSaysTheyWereNotSaved) {
    FullFolder user(driver.dataDir() / "korvel" / "korvelUser");
    if (!user.mounted()) GTEST_SKIP() << "a full file system of its own needs the right to mount one";
    user.fill();
    launchAndWait();
    ASSERT_TRUE(clickWhenShown({.className = "Button", .variant = "native-header-settings-button"}));
    const auto shown = waitForSettled({.className = "SettingsView"});
    ASSERT_TRUE(shown) << driver.lastScreenText();
    const auto* box = findIn(*shown->find({.className = "SettingsView"}), {.className = "Check"});
    ASSERT_TRUE(box);
    ASSERT_TRUE(driver.click(*box));
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Save Preferences"}));
    ASSERT_TRUE(driver.waitForControl(told("The preferences were not saved."))) << driver.lastScreenText();
    ASSERT_TRUE(driver.waitForControl(told("No space left on device"))) << "and why\n" << driver.lastScreenText();
    driver.screenshot("1-preferences-not-saved.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "OK"}));
    ASSERT_TRUE(driver.waitForNoControl(told("The preferences were not saved."))) << driver.lastScreenText();
    const auto after = driver.probe();
    ASSERT_TRUE(after);
    const auto* window = after->find({.className = "SettingsView"});
    ASSERT_TRUE(window) << "the window stays\n" << driver.lastScreenText();
    EXPECT_EQ(findIn(*window, {.className = "Check"})->selected, true) << "with the edit";
    driver.screenshot("2-preferences-window-kept.png");
}

// On a full disk the library takes a favourite back and says so, an empty list says it holds
// nothing, and the Save List dialog stays with its name when the list cannot be written.
TEST_F(EndToEndTest, OnAFullDiskTheLibraryAndTheSaveListDialogSayWhatWasNotSaved) {
    const auto storage = driver.dataDir() / "korvel";
    FullFolder user(storage / "korvelUser");
    FullFolder objects(storage / "sharedObjects");
    if (!user.mounted() || !objects.mounted())
        GTEST_SKIP() << "a full file system of its own needs the right to mount one";
    auto office = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
    office->hostIP = "127.0.0.21";
    office->hostPort = 4443;
    office->userName = "demo";
    office->userPass = platform::runtime::Secret("office-pass");
    office->description = "Office gateway";
    user.plant("Office.zelq", qorxScripts::managers::ZELQFileFormat::write({office}, "Office.zelq"));
    user.plant(
        "Empty.zelq",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<connections>\r\n\t</connections>\r\n</root>");
    user.fill();
    objects.fill();
    launchAndWait();
    ASSERT_TRUE(clickWhenShown({.className = "ToggleButton", .text = "Load List"}));
    ASSERT_TRUE(waitForSettled({.className = "ZELQListView"})) << driver.lastScreenText();

    // The row of a title, with its star and its Load button.
    struct Row {
        const ProbedControl* star = nullptr;
        const ProbedControl* load = nullptr;
    };
    auto rowOf = [](const ProbedScreen& s, const std::string& title) {
        Row row;
        for (const auto* r : s.findAll({.className = "GridViewRowRenderer"})) {
            if (!findIn(*r, {.className = "Label", .text = title})) continue;
            row.star = findIn(*r, {.className = "ToggleButton", .variant = "native-toggle-button-bookmark"});
            row.load = findIn(*r, {.className = "Button", .text = "Load"});
        }
        return row;
    };
    auto listed = driver.waitFor(
        [&](const ProbedScreen& s) { return rowOf(s, "Office.zelq").star && rowOf(s, "Empty.zelq").load; });
    ASSERT_TRUE(listed) << driver.lastScreenText();
    driver.screenshot("1-library.png");

    ASSERT_TRUE(driver.click(*rowOf(*listed, "Office.zelq").star));
    ASSERT_TRUE(driver.waitForControl(told("The favorite was not saved."))) << driver.lastScreenText();
    const auto starred = driver.probe();
    ASSERT_TRUE(starred);
    EXPECT_EQ(rowOf(*starred, "Office.zelq").star->selected, false) << "the star shows what is stored";
    driver.screenshot("2-favourite-not-saved.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "OK"}));
    ASSERT_TRUE(driver.waitForNoControl(told("The favorite was not saved.")));

    listed = driver.waitFor([&](const ProbedScreen& s) { return rowOf(s, "Empty.zelq").load != nullptr; });
    ASSERT_TRUE(listed);
    ASSERT_TRUE(driver.click(*rowOf(*listed, "Empty.zelq").load));
    ASSERT_TRUE(driver.waitForControl(told("The list file Empty.zelq holds no firewall that can be loaded.")))
        << driver.lastScreenText();
    driver.screenshot("3-empty-list.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "OK"}));
    ASSERT_TRUE(driver.waitForNoControl(told("holds no firewall")));

    listed = driver.waitFor([&](const ProbedScreen& s) { return rowOf(s, "Office.zelq").load != nullptr; });
    ASSERT_TRUE(listed);
    ASSERT_TRUE(driver.click(*rowOf(*listed, "Office.zelq").load));
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Save List"})) << driver.lastScreenText();
    const auto dialog = waitForSettled({.className = "PopupSaveListTarget"});
    ASSERT_TRUE(dialog) << driver.lastScreenText();
    const ProbedControl name = *findIn(*dialog->find({.className = "PopupSaveListTarget"}), {.className = "TextInput"});
    ASSERT_TRUE(driver.click(name));
    ASSERT_TRUE(typeInto(name, "Office copy")) << driver.lastScreenText();
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "Submit"}));
    ASSERT_TRUE(driver.waitForControl(told("The list was not saved."))) << driver.lastScreenText();
    driver.screenshot("4-list-not-saved.png");
    ASSERT_TRUE(clickWhenShown({.className = "Button", .text = "OK"}));
    ASSERT_TRUE(driver.waitForNoControl(told("The list was not saved.")));
    const auto kept = driver.waitForControl({.className = "PopupSaveListTarget"});
    ASSERT_TRUE(kept) << "the dialog stays\n" << driver.lastScreenText();
    EXPECT_TRUE(findIn(*kept, {.className = "TextInput", .text = "Office copy"})) << "with the name typed";
    driver.screenshot("5-save-list-dialog-kept.png");
}

}  // namespace
}  // namespace app
