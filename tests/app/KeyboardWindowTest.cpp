// A keyboard user in the real window against tools/sim: where the keyboard is when each screen
// opens and after each pop-up closes, Tab through the firewall list in reading order (the grid one
// stop), and a copy by keyboard that reaches the desktop's clipboard and pastes into a field. Every
// wait is on the screen probe; a screenshot is kept after each step in
// window-tests/KeyboardWindowTest.<test>/.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sim/testing/SimProcess.hpp"
#include "support/window/WindowDriver.hpp"

namespace app {
namespace {

using korvel::testing::ControlQuery;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using korvel::testing::WindowDriver;

const std::string kUser = "demo@korvel.example";
const std::string kPassword = "demo-password";
const std::string kPublicAddress = "203.0.113.61";

nlohmann::json scenario() {
    return nlohmann::json::parse(R"({
      "accounts": [{"user": "demo@korvel.example", "password": "demo-password",
                    "directoryName": "CN=Demo User/O=contactid-nab",
                    "firewalls": [{"firewall": "office", "desc": "Office gateway"},
                                  {"firewall": "branch", "desc": "Branch office"}]}],
      "firewalls": [{"id": "office", "address": "127.0.0.31", "accounts": [{"user": "demo", "password": "office-pass"}]},
                    {"id": "branch", "address": "127.0.0.32", "mode": "refuse",
                     "accounts": [{"user": "demo", "password": "branch-pass"}]}],
      "publicIp": {"addresses": ["203.0.113.61"], "callsPerAddress": 1000}
    })");
}

// The control the keys go to: the innermost one the probe calls focused (a combo box and the
// text input inside it both say they have it).
const ProbedControl* keyboardOn(const ProbedScreen& s) {
    const ProbedControl* found = nullptr;
    for (const auto* c : s.findAll({}))
        if (c->focused) found = c;
    return found;
}
bool within(const ProbedControl& outer, const ProbedControl& inner) {
    const auto& o = outer.bounds;
    const auto& i = inner.bounds;
    return i.x >= o.x && i.y >= o.y && i.x + i.width <= o.x + o.width && i.y + i.height <= o.y + o.height;
}
// The n-th text input of the first control of the class, or null.
const ProbedControl* inputOf(const ProbedScreen& s, const std::string& screenClass, std::size_t n) {
    const auto* screen = s.find({.className = screenClass});
    if (!screen) return nullptr;
    std::vector<const ProbedControl*> inputs;
    std::function<void(const ProbedControl&)> visit = [&](const ProbedControl& c) {
        if (c.className == "TextInput") inputs.push_back(&c);
        for (const auto& child : c.children) visit(child);
    };
    visit(*screen);
    return n < inputs.size() ? inputs[n] : nullptr;
}
bool same(const ProbedControl* a, const ProbedControl* b) {
    return a && b && a->className == b->className && a->bounds.x == b->bounds.x && a->bounds.y == b->bounds.y &&
           a->bounds.width == b->bounds.width && a->bounds.height == b->bounds.height;
}
bool onTheList(const ProbedScreen& s) {
    return s.find({.className = "FirewallListsView"}) && !s.find({.className = "AuthenticationWindow"});
}

class KeyboardWindowTest : public ::testing::Test {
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
    // Waits until the keyboard is on the control `wanted` picks out.
    std::optional<ProbedScreen> keyboardGoesTo(
        const std::function<bool(const ProbedScreen&, const ProbedControl&)>& wanted) {
        return driver.waitFor([&](const ProbedScreen& s) {
            const auto* k = keyboardOn(s);
            return k && wanted(s, *k);
        });
    }
    // Presses the key until the keyboard is on the control `wanted` picks out; each press waits
    // for the focus to move. The stops passed on the way, the last one included.
    std::optional<std::vector<ProbedControl>> pressUntil(const std::string& key,
                                                         const std::function<bool(const ProbedControl&)>& wanted,
                                                         int presses = 25) {
        std::vector<ProbedControl> passed;
        auto screen = driver.probe();
        for (int i = 0; screen && i < presses; ++i) {
            const auto* before = keyboardOn(*screen);
            if (before && wanted(*before)) return passed;
            const std::optional<ProbedControl> was = before ? std::optional(*before) : std::nullopt;
            if (!driver.key(key)) return std::nullopt;
            screen = driver.waitFor(
                [&](const ProbedScreen& s) {
                    const auto* now = keyboardOn(s);
                    return now && (!was || !same(now, &*was));
                },
                std::chrono::seconds(5));
            if (screen) passed.push_back(*keyboardOn(*screen));
        }
        const auto* last = screen ? keyboardOn(*screen) : nullptr;
        if (last && wanted(*last)) return passed;
        return std::nullopt;
    }
    bool typeText(const std::string& text) { return driver.key("ctrl+a") && driver.type(text); }

    WindowDriver driver;
};

TEST_F(KeyboardWindowTest, EveryScreenOpensWithTheKeyboardWhereTheUserStartsAndTabReadsInOrder) {
    ASSERT_TRUE(driver.launch()) << driver.run().output() << driver.lastScreenText();
    // 1. The start screen: the e-mail field.
    auto shown = keyboardGoesTo(
        [](const ProbedScreen& s, const ProbedControl& k) { return same(&k, inputOf(s, "AuthenticationWindow", 0)); });
    ASSERT_TRUE(shown) << "the start screen opens in the e-mail field\n" << driver.lastScreenText();
    ASSERT_TRUE(typeText(kUser));
    ASSERT_TRUE(driver.key("Tab"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return same(&k, inputOf(s, "AuthenticationWindow", 1));
    })) << driver.lastScreenText();

    // 2. A wrong sign-in: the alert has the keyboard, and once it closes the password field has it.
    ASSERT_TRUE(typeText("not-the-password"));
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen&, const ProbedControl& k) {
        return k.className == "Button" && k.text == "OK";
    })) << "the refusal's alert has the keyboard\n"
        << driver.lastScreenText();
    driver.screenshot("1-wrong-sign-in.png");
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return !s.find({.className = "Alert"}) && same(&k, inputOf(s, "AuthenticationWindow", 1));
    })) << "after the alert, the password field, never the header's button\n"
        << driver.lastScreenText();

    // 3. Signed in: the firewall list's search field.
    ASSERT_TRUE(typeText(kPassword));
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return onTheList(s) && same(&k, inputOf(s, "FirewallListsView", 0));
    })) << "signed in, the list's search field has the keyboard\n"
        << driver.lastScreenText();
    ASSERT_TRUE(driver.waitForControl({.text = kPublicAddress, .textContains = true})) << driver.lastScreenText();
    ASSERT_TRUE(driver.waitForControl({.className = "Button", .text = "Load List"})) << driver.lastScreenText();
    driver.screenshot("2-signed-in.png");

    // 4. Tab in reading order: back to the copy icon beside the address, on through the section
    // buttons, the search field, the View drop-down and the grid as one stop to Connect All.
    const auto toCopy =
        pressUntil("shift+Tab", [](const ProbedControl& c) { return c.toolTip == "Copy to clipboard"; });
    ASSERT_TRUE(toCopy) << "Shift+Tab reaches the copy icon\n" << driver.lastScreenText();
    ASSERT_TRUE(driver.key("Return"));
    const auto toConnectAll =
        pressUntil("Tab", [](const ProbedControl& c) { return c.className == "Button" && c.text == "Connect All"; });
    ASSERT_TRUE(toConnectAll) << "Tab reaches Connect All\n" << driver.lastScreenText();
    const auto grid = driver.probe();
    ASSERT_TRUE(grid);
    const auto* gridView = grid->find({.className = "GridView"});
    ASSERT_TRUE(gridView);
    std::vector<std::string> stops;
    for (const auto& stop : *toConnectAll) {
        if (stop.className != "GridView") {
            EXPECT_FALSE(within(*gridView, stop) && stop.bounds.y > gridView->bounds.y + 40)
                << "a control in a row is no Tab stop of its own: " << stop.className;
        }
        stops.push_back(stop.className + ":" + stop.text.value_or(stop.toolTip.value_or("")));
    }
    const auto at = [&](const std::string& stop) {
        return std::find(stops.begin(), stops.end(), stop) - stops.begin();
    };
    EXPECT_LT(at("Button:Load List"), at("TextInput:")) << "the section buttons, then the search field";
    EXPECT_LT(at("TextInput:"), at("GridView:")) << "the search field, then the grid";
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "GridView:"), 1) << "the grid is one stop";
    driver.screenshot("3-connect-all-reached.png");

    // 5. What the icon copied pastes into the search field: the desktop's clipboard has it.
    ASSERT_TRUE(pressUntil("shift+Tab", [](const ProbedControl& c) { return c.className == "TextInput"; }));
    ASSERT_TRUE(driver.key("ctrl+v"));
    EXPECT_TRUE(driver.waitFor([](const ProbedScreen& s) {
        const auto* search = inputOf(s, "FirewallListsView", 0);
        return search && search->text == kPublicAddress;
    })) << "Ctrl+V pastes the copied address\n"
        << driver.lastScreenText();
    driver.screenshot("4-address-pasted.png");
    ASSERT_TRUE(driver.key("ctrl+a"));
    ASSERT_TRUE(driver.key("BackSpace"));

    // 6. The address opens its change log, which has the keyboard: Escape closes it at once and
    // the keyboard is back on the address.
    ASSERT_TRUE(pressUntil("shift+Tab", [](const ProbedControl& c) { return c.className == "IPLabel"; }));
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen&, const ProbedControl& k) {
        return k.className == "IPChangeLog";
    })) << driver.lastScreenText();
    driver.screenshot("5-change-log.png");
    ASSERT_TRUE(driver.key("Escape"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return !s.find({.className = "IPChangeLog"}) && k.className == "IPLabel";
    })) << driver.lastScreenText();

    // 7. Manual Connection from the section row opens in its first field; Back returns the
    // keyboard to the list.
    ASSERT_TRUE(pressUntil("Tab", [](const ProbedControl& c) { return c.text == "Manual Connection"; }));
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return same(&k, inputOf(s, "ManualConnectionView", 0));
    })) << "the form opens in its host field\n"
        << driver.lastScreenText();
    driver.screenshot("6-manual-connection.png");
    // The section row is filled once the form has slid in.
    ASSERT_TRUE(driver.waitForControl({.className = "Button", .text = "Back"})) << driver.lastScreenText();
    ASSERT_TRUE(pressUntil("shift+Tab", [](const ProbedControl& c) { return c.text == "Back"; }));
    ASSERT_TRUE(driver.key("Return"));
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return !s.find({.className = "ManualConnectionView"}) && same(&k, inputOf(s, "FirewallListsView", 0));
    })) << "back on the list, its search field has the keyboard\n"
        << driver.lastScreenText();
}

TEST_F(KeyboardWindowTest, AfterTheCrashNoticeTheStartScreenHasTheKeyboard) {
    ASSERT_TRUE(driver.launch()) << driver.run().output();
    // Killed once its start marker is written: the next start knows the run did not end.
    ASSERT_TRUE(driver.run().waitForOutput("Start-up checks (")) << driver.run().output();
    driver.signal(SIGKILL);
    ASSERT_TRUE(driver.waitForExit());
    ASSERT_TRUE(driver.launch()) << driver.run().output();
    ASSERT_TRUE(keyboardGoesTo([](const ProbedScreen&, const ProbedControl& k) {
        return k.className == "Button" && k.text == "Continue";
    })) << "the notice has the keyboard\n"
        << driver.lastScreenText();
    driver.screenshot("1-crash-notice.png");
    ASSERT_TRUE(driver.key("Return"));
    EXPECT_TRUE(keyboardGoesTo([](const ProbedScreen& s, const ProbedControl& k) {
        return s.popUps().empty() && same(&k, inputOf(s, "AuthenticationWindow", 0));
    })) << "the e-mail field, not the header's button\n"
        << driver.lastScreenText();
    driver.screenshot("2-start-screen.png");
}

}  // namespace
}  // namespace app
