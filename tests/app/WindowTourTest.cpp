// A tour of every screen a user can reach, in every state, in the real window on a virtual display
// against tools/sim. Each step waits until the screen shows the state and has stopped moving, then
// checks what every screen keeps (WindowTour and ScreenRules in tests/support/window): nothing
// logged at ERROR, every text fitting its control, no sibling controls overlapping, grid rows
// showing their records, exactly one focused control (the one the screen names, where it names
// one), pop-ups drawn over a background of their own. Each area is a test of its own, with its
// own display, sim and data folder, so that they run side by side; the numbered screenshots of
// every step are kept in window-tests/WindowTourTest.<test>/ for a person to look at, each with
// the screen description it was judged on.
//
// Left out because no screen opens them: the console pop-up and the log window's system-log mode
// are ready for an owner that no screen of the program has (the preferences window opens the log
// window on the updater log only). Their looks and behaviour are tested headless
// (tests/views/AboutAndConsoleTest.cpp, tests/shared/views/LogWindowTest.cpp).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/TestFatalSwitch.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/window/FirewallScreen.hpp"
#include "support/window/ScreenRules.hpp"
#include "support/window/WindowDriver.hpp"
#include "support/window/WindowTour.hpp"

namespace app {
namespace {

using korvel::testing::ControlPick;
using korvel::testing::ControlQuery;
using korvel::testing::pick;
using korvel::testing::pickBeside;
using korvel::testing::pickIn;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using korvel::testing::StepExpect;
using korvel::testing::WindowDriver;
using korvel::testing::WindowTour;

const std::string kUser = "demo@korvel.example";
const std::string kPassword = "demo-password";

// An account whose own list has firewalls in the states a user meets (connected, refused), with
// rooms and racks for the location tree and a description longer than its column; two released
// lists for the library.
nlohmann::json scenario() {
    return nlohmann::json::parse(R"json({
      "accounts": [{"user": "demo@korvel.example", "password": "demo-password",
                    "directoryName": "CN=Demo User/O=contactid-nab",
                    "firewalls": [{"firewall": "office", "desc": "Office gateway", "room": "R1", "rack": "A1"},
                                  {"firewall": "branch", "desc": "Branch office", "room": "R2"},
                                  {"firewall": "core", "desc": "Datacenter core router beside the long description"},
                                  {"firewall": "lab", "desc": "Lab (refuses the demo account)"}],
                    "services": [{"description": "Mail", "ip": "203.0.113.7", "host": "127.0.0.61", "port": 443}]}],
      "lists": [{"type": "Main", "date": "03-15-2026", "firewalls": ["office", "branch", "lab"]},
                {"type": "Datacenter", "date": "11-02-2026", "firewalls": ["core"]}],
      "firewalls": [
        {"id": "office", "address": "127.0.0.61", "accounts": [{"user": "demo", "password": "office-pass"}]},
        {"id": "branch", "address": "127.0.0.62", "accounts": [{"user": "demo", "password": "branch-pass"}]},
        {"id": "lab", "address": "127.0.0.63", "mode": "refuse", "accounts": [{"user": "demo", "password": "lab-pass"}]},
        {"id": "core", "address": "127.0.0.64", "accounts": [{"user": "demo", "password": "core-pass"}]}],
      "publicIp": {"addresses": ["203.0.113.50"], "callsPerAddress": 100000}
    })json");
}

const ControlQuery kSignInForm{.className = "AuthenticationWindow"};
const ControlQuery kTextInput{.className = "TextInput"};
// The Load List screen opens with the cursor in its search field.
const ControlPick kLibrarySearch =
    pickIn("the Load List screen's search field", {.className = "ZELQListView"}, kTextInput, 0);

// Depth first in display order below `root`.
std::vector<const ProbedControl*> findAllIn(const ProbedControl& root, const ControlQuery& query) {
    std::vector<const ProbedControl*> found;
    std::function<void(const ProbedControl&)> visit = [&](const ProbedControl& c) {
        if (query.matches(c)) found.push_back(&c);
        for (const auto& child : c.children) visit(child);
    };
    for (const auto& child : root.children) visit(child);
    return found;
}
const ProbedControl* findIn(const ProbedScreen& s, const ControlQuery& within, const ControlQuery& query,
                            std::size_t index = 0) {
    const auto* outer = s.find(within);
    if (!outer) return nullptr;
    const auto all = findAllIn(*outer, query);
    return index < all.size() ? all[index] : nullptr;
}
WindowDriver::Condition has(const ControlQuery& query) {
    return [query](const ProbedScreen& s) { return s.find(query) != nullptr; };
}

// The control or a part of it (a combo box's input) has the focus.
bool focusedWithin(const ProbedControl& c) {
    if (c.focused) return true;
    return std::any_of(c.children.begin(), c.children.end(), focusedWithin);
}

bool onTheSignInForm(const ProbedScreen& s) {
    return findIn(s, kSignInForm, kTextInput, 1) && !s.find({.variant = "native-logout-button"});
}
bool loggedIn(const ProbedScreen& s) {
    return s.find({.className = "NativeToggleButton", .text = "FIREWALLS /HOME"}) &&
           s.find({.className = "Button", .variant = "native-logout-button"}) && !s.find(kSignInForm) &&
           s.find({.className = "GridViewRowRenderer"});
}
bool noPopUps(const ProbedScreen& s) { return s.popUps().empty(); }

class WindowTourTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(driver.startDisplay()) << "Xvfb did not start";
        makeDesktopTools();
    }
    void TearDown() override {
        // Where a test stopped short, the screen it stopped on.
        if (HasFailure() && driver.programPid() > 0 && !driver.waitForExit(std::chrono::milliseconds(0)))
            driver.screenshot("zz-where-the-test-stopped.png");
        if (driver.programPid() > 0 && !driver.waitForExit(std::chrono::milliseconds(0))) {
            driver.signal(SIGTERM);
            EXPECT_EQ(driver.waitForExit(), 0) << driver.run().output();
        }
        // What the program printed on its way out (a clean end says nothing alarming).
        tour.checkOutput("exit");
    }

    // Stored preferences the program reads at its start, as the preferences window writes them.
    void storePreferences(const std::string& attributes) {
        const auto folder = driver.dataDir() / "korvel" / "korvelUser";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "preferences.zelu")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<preferences " << attributes
            << "/>\r\n</root>";
    }

    // After a step that should have closed a window and did not: its close button, so that the
    // rest of the tour sees the screens it is meant to.
    void closeIfStillOpen(const ControlQuery& window) {
        const auto screen = driver.probe();
        const auto* open = screen ? screen->find(window) : nullptr;
        if (!open) return;
        const auto close = findAllIn(*open, {.className = "Button", .variant = "titleWindow--closeButton"});
        if (!close.empty()) driver.click(*close[0]);
        else driver.key("Escape");
        driver.waitForNoControl(window, std::chrono::seconds(5));
    }

    // Stand-ins for the desktop's programs, first on the program's PATH: the file dialog answers
    // with pickedPlace(), and nothing can open a folder or a web page (xdg-open fails as it does
    // on a desktop without a file manager or browser), so that no test starts a real one.
    void makeDesktopTools() {
        const auto bin = driver.outputDir() / "desktop-tools";
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(pickedPlace().parent_path());
        const auto script = [&](const char* name, const std::string& body) {
            std::ofstream(bin / name) << "#!/bin/sh\n" << body << "\n";
            std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        };
        script("zenity", "echo '" + pickedPlace().string() + "'");
        script("xdg-open", "exit 3");
    }
    std::filesystem::path pickedPlace() const { return driver.outputDir() / "picked" / "Picked place.zelq"; }
    std::map<std::string, std::string> environment(std::map<std::string, std::string> more = {}) const {
        const char* path = std::getenv("PATH");
        more["PATH"] = (driver.outputDir() / "desktop-tools").string() + ":" + (path ? path : "/usr/bin:/bin");
        return more;
    }

    // Turns the wheel over the scroll area of `window` until the control shows whole there.
    bool reveal(const ControlPick& control, const ControlQuery& window) {
        int direction = 3;
        std::string lastPlace;
        for (int turn = 0; turn < 20; ++turn) {
            const auto screen = driver.probe();
            if (!screen) return false;
            const auto* c = control.pick(*screen);
            if (c && !c->shown) return true;
            const auto* area = findIn(*screen, window, {.className = "ScrollViewPort"});
            if (!area) return false;
            if (c) direction = c->bounds.y < area->visibleBounds().y ? -2 : 2;
            // Scrolled as far as it goes without finding it: the other way.
            const std::string place = std::to_string(area->bounds.y);
            if (place == lastPlace && !c) direction = -direction;
            lastPlace = place;
            if (!driver.wheel(*area, direction)) return false;
            driver.waitFor(
                [&](const ProbedScreen& s) {
                    const auto* now = findIn(s, window, {.className = "ScrollViewPort"});
                    return now && std::to_string(now->bounds.y) != place;
                },
                std::chrono::seconds(1));
        }
        return false;
    }

    // A list file kept in the program's storage, as a download leaves it.
    void storeList(const std::string& name) {
        const auto folder = driver.dataDir() / "korvel" / "korvelUser";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<config fileListName=\"" << name
            << "\"/>\r\n\t<connections>\r\n\t\t<item host=\"127.0.0.61\" port=\"40076\">"
            << "<user><![CDATA[demo]]></user><desc><![CDATA[Archived]]></desc></item>\r\n"
            << "\t</connections>\r\n</root>";
    }

    void launch(const std::vector<std::string>& arguments = {}) {
        if (!simStarted) driver.startSim(scenario());
        simStarted = true;
        ASSERT_TRUE(driver.launch(arguments, environment())) << driver.run().output();
    }

    // Clicks the control once it is on the screen and stands still (sections and screens slide
    // in: a click on a moving control lands beside it).
    bool clickOn(const ControlQuery& query) { return clickOn(pick(korvel::testing::describeQuery(query), query)); }
    bool clickOn(const ControlPick& which) {
        std::optional<ProbedControl> found;
        std::optional<korvel::testing::ProbedBounds> last;
        driver.waitFor([&](const ProbedScreen& s) {
            const auto* c = which.pick(s);
            if (!c) return false;
            const auto& b = c->visibleBounds();
            const bool still =
                last && last->x == b.x && last->y == b.y && last->width == b.width && last->height == b.height;
            last = b;
            found = *c;
            return still;
        });
        return found && driver.click(*found);
    }
    // Clicks into the field, waits until it has the focus, then types over what it holds (a
    // password is only ever shown masked, so its typing is judged by what it does).
    bool typeInto(const ControlPick& field, const std::string& text) {
        if (!clickOn(field)) return false;
        const bool focused = bool(driver.waitFor([&](const ProbedScreen& s) {
            const auto* f = field.pick(s);
            return f && focusedWithin(*f);
        }));
        return focused && driver.key("ctrl+a") && driver.type(text);
    }

    // Fills the start screen's sign-in form; `password` is wrong on purpose in the refused sign-in.
    void fillSignIn(const std::string& password) {
        ASSERT_TRUE(typeInto(emailField, kUser));
        ASSERT_TRUE(typeInto(passwordField, password));
    }

    const ControlPick emailField = pickIn("the e-mail field", kSignInForm, kTextInput, 0);
    const ControlPick passwordField = pickIn("the password field", kSignInForm, kTextInput, 1);

    WindowDriver driver;
    WindowTour tour{driver};
    bool simStarted = false;
};

// The start screen's three sections, the list sign-in strip refused and cancelled, a refused and
// a right sign-in, and the exit question asked and cancelled from the firewall list.
TEST_F(WindowTourTest, StartScreenSectionsSignInAndTheExitQuestion) {
    launch();
    tour.step("start-login", onTheSignInForm, {.focus = emailField});
    // The sign-in form orders its fields, Login and Remember me by tab index (Login right after the
    // password), and indexed stops come before the header and the section tabs.
    tour.tabWalk("start-login-tab-order", 4);

    // A link that no browser can open: an alert names the address.
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Forgot Password?"}));
    tour.step("forgot-password-cannot-be-opened", has({.className = "Alert"}));
    const auto alertText = driver.probe();
    EXPECT_TRUE(alertText && alertText->find({.text = "target=ForgotPassword", .textContains = true}))
        << "the alert names the page it could not open";
    ASSERT_TRUE(driver.key("Return"));
    tour.step("forgot-password-alert-closed", [](const ProbedScreen& s) { return noPopUps(s) && onTheSignInForm(s); });

    ASSERT_TRUE(clickOn({.className = "ToggleButton", .text = "Manual Connection"}));
    tour.step("start-manual-connection", has({.className = "ManualConnectionView"}),
              {.focus = pickIn("the host field", {.className = "ManualConnectionView"}, kTextInput, 0)});

    // Connect with nothing filled in: the alert says what is missing.
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Connect"}));
    tour.step("manual-connection-refused", has({.className = "Alert"}),
              {.focus = pickIn("the alert's button", {.className = "Alert"}, {.className = "Button"}, 0)});
    ASSERT_TRUE(driver.key("Return"));
    tour.step("manual-connection-alert-closed",
              [](const ProbedScreen& s) { return noPopUps(s) && s.find({.className = "ManualConnectionView"}); });

    ASSERT_TRUE(clickOn({.className = "ToggleButton", .text = "Load List"}));
    tour.step("start-load-list", has({.className = "Button", .text = "Check for Update"}), {.focus = kLibrarySearch});
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Check for Update"}));
    const ControlQuery authenticate{.className = "Label", .text = "Authenticate:"};
    const auto listUser = pickBeside("the list sign-in's user field", authenticate, kTextInput, 0);
    const auto listPassword = pickBeside("the list sign-in's password field", authenticate, kTextInput, 1);
    tour.step("load-list-sign-in", has(authenticate), {.focus = listUser});
    // A refused submit: the focus goes to the first field that says why, and the callout of one
    // field leaves the next one free to click and type into.
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Submit"}));
    tour.step("load-list-sign-in-refused",
              [&](const ProbedScreen& s) {
                  const auto* f = listUser.pick(s);
                  return f && f->error;
              },
              {.focus = listUser});
    ASSERT_TRUE(clickOn(listPassword));
    tour.step("load-list-sign-in-refused-password-clicked", has(authenticate), {.focus = listPassword});
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Cancel"}));
    // The focus leaves the hidden strip for the button that opened it.
    tour.step("load-list-sign-in-cancelled", has({.className = "Button", .text = "Check for Update"}),
              {.focus = pick("Check for Update", {.className = "Button", .text = "Check for Update"})});

    ASSERT_TRUE(clickOn({.className = "ToggleButton", .text = "Login"}));
    tour.step("start-login-again", onTheSignInForm);
    fillSignIn("not-the-password");
    ASSERT_TRUE(driver.key("Return"));
    tour.step("sign-in-refused", has({.className = "Alert"}),
              {.focus = pickIn("the alert's button", {.className = "Alert"}, {.className = "Button"}, 0)});
    ASSERT_TRUE(driver.key("Return"));
    tour.step("sign-in-refused-alert-closed", [](const ProbedScreen& s) { return noPopUps(s) && onTheSignInForm(s); },
              {.focus = passwordField});

    fillSignIn(kPassword);
    ASSERT_TRUE(driver.key("Return"));
    tour.step("signed-in", loggedIn);

    ASSERT_TRUE(driver.key("ctrl+q"));
    tour.step("exit-question", has({.className = "Alert"}),
              {.focus = pick("the Exit button", {.className = "Button", .text = "Exit"})});
    ASSERT_TRUE(driver.key("Escape"));
    tour.step("exit-question-cancelled", [](const ProbedScreen& s) { return noPopUps(s) && loggedIn(s); });
}

// The firewall list in each of its views: Default sorted both ways, the state filter, a search,
// Ping, By Location with its Adjust View pop-up; the detected address copied and its change log;
// the Log column switched on; Disconnect All; and the screens its section buttons push.
TEST_F(WindowTourTest, FirewallListInEveryViewWithItsPopUpsAndSectionScreens) {
    // "Enable Firewall Debugging" stored, so that the grid has its Log column; a stored list far
    // older than the clean-up age.
    storePreferences(R"(isShowDebug="true")");
    launch();
    ASSERT_TRUE(driver.waitFor(onTheSignInForm));
    // Remembered, so that the sign-in pushed from the list later opens on the password.
    const auto remember = driver.waitForControl({.className = "Check", .text = "Remember me"});
    ASSERT_TRUE(remember);
    ASSERT_TRUE(driver.clickAt(remember->bounds.x + 10, remember->bounds.centreY()));
    ASSERT_TRUE(driver.waitFor([](const ProbedScreen& s) {
        const auto* box = s.find({.className = "Check", .text = "Remember me"});
        return box && box->selected == true;
    }));
    fillSignIn(kPassword);
    ASSERT_TRUE(driver.key("Return"));
    // The refusing firewall stays out of the count.
    const auto settledList = [](const ProbedScreen& s) {
        return loggedIn(s) && korvel::testing::counterText(s) == "Connected: 3/4";
    };
    tour.step("list-default", settledList);
    // The grid is one stop, its rows reached with the arrow keys; the detected address and the
    // buttons under the grid are reached too.
    const auto stops = tour.tabWalk("list-tab-order");
    const auto count = [&](const ControlQuery& q) {
        return std::count_if(stops.begin(), stops.end(), [&](const ProbedControl& c) { return q.matches(c); });
    };
    const auto rows = driver.probe();
    ASSERT_TRUE(rows);
    // A stop lying within a row (the grid itself holds its rows and is no such stop).
    const auto inRows = std::count_if(stops.begin(), stops.end(), [&](const ProbedControl& c) {
        for (const auto* row : rows->findAll({.className = "GridViewRowRenderer"}))
            if (c.bounds.x >= row->bounds.x && c.bounds.y >= row->bounds.y &&
                c.bounds.x + c.bounds.width <= row->bounds.x + row->bounds.width &&
                c.bounds.y + c.bounds.height <= row->bounds.y + row->bounds.height)
                return true;
        return false;
    });
    EXPECT_EQ(count({.className = "GridView"}), 1) << "the grid is one Tab stop";
    EXPECT_EQ(inRows, 0) << "no control inside a row is a Tab stop of its own: the arrow keys reach the rows";
    EXPECT_EQ(count({.className = "Button", .text = "Connect All"}), 1) << "Tab reaches Connect All";
    EXPECT_EQ(count({.className = "IPLabel"}), 1) << "Tab reaches the detected address";

    ASSERT_TRUE(clickOn({.className = "SortOrderHeaderRenderer", .text = "Host"}));
    tour.step("list-sorted-by-host", settledList);
    ASSERT_TRUE(clickOn({.className = "SortOrderHeaderRenderer", .text = "Host"}));
    tour.step("list-sorted-by-host-descending", settledList);

    // The state filter in the state column's header.
    const auto stateFilter =
        pickIn("the state filter", {.className = "ConnectionFiltrationRenderer"}, {.className = "Button"}, 0);
    ASSERT_TRUE(clickOn(stateFilter));
    const auto openList = [](const ProbedScreen& s) {
        const auto popUps = s.popUps();
        return std::any_of(popUps.begin(), popUps.end(),
                           [](const ProbedControl* p) { return p->className == "ListView"; });
    };
    tour.step("list-state-filter-open", openList, {.focus = stateFilter});
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "Connected"}));
    tour.step("list-state-filter-connected",
              [](const ProbedScreen& s) {
                  return noPopUps(s) && s.findAll({.className = "GridViewRowRenderer"}).size() == 3;
              },
              {.focus = stateFilter});
    ASSERT_TRUE(clickOn(stateFilter));
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "All"}));
    tour.step("list-state-filter-all", [&](const ProbedScreen& s) {
        return noPopUps(s) && settledList(s) && s.findAll({.className = "GridViewRowRenderer"}).size() == 4;
    });

    const auto search = pickIn("the search field", {.className = "SearchBarComponentView"}, kTextInput, 0);
    ASSERT_TRUE(typeInto(search, "Branch"));
    tour.step("list-searched",
              [](const ProbedScreen& s) { return s.findAll({.className = "GridViewRowRenderer"}).size() == 1; },
              {.focus = search});
    ASSERT_TRUE(clickOn({.className = "Button", .variant = "image-icon-cross-blue"}));
    tour.step("list-search-cleared", [&](const ProbedScreen& s) {
        return settledList(s) && s.findAll({.className = "GridViewRowRenderer"}).size() == 4;
    });

    // The detected address: copied to the desktop's clipboard, pasted back into the search field.
    ASSERT_TRUE(clickOn({.className = "AssetLoader", .toolTip = "Copy to clipboard"}));
    ASSERT_TRUE(typeInto(search, ""));
    ASSERT_TRUE(driver.key("ctrl+v"));
    tour.step("list-address-pasted",
              [&](const ProbedScreen& s) {
                  const auto* field = search.pick(s);
                  return field && field->text == "203.0.113.50";
              },
              {.focus = search});
    ASSERT_TRUE(clickOn({.className = "Button", .variant = "image-icon-cross-blue"}));
    ASSERT_TRUE(clickOn({.className = "IPLabel"}));
    const ControlQuery changeLog{.className = "IPChangeLog"};
    // The log takes the focus, so that Escape closes it at once.
    tour.step("ip-change-log", has(changeLog), {.focus = pick("the IP change log", changeLog)});
    ASSERT_TRUE(driver.key("Escape"));
    tour.step("ip-change-log-closed", [&](const ProbedScreen& s) { return !s.find(changeLog) && settledList(s); });
    closeIfStillOpen(changeLog);

    // The View drop-down: opened and left with Escape, then each view.
    const auto view = pickIn("the View drop-down", {.className = "PopUpListView"}, {.className = "Button"}, 0);
    const auto viewDropDown = [](const ProbedScreen& s) -> const ProbedControl* {
        for (const auto* c : s.findAll({.className = "PopUpListView"}))
            if (const auto* b = c->children.empty() ? nullptr : &c->children[0];
                b && b->text && (*b->text == "Default" || *b->text == "Ping" || *b->text == "By Location"))
                return c;
        return nullptr;
    };
    const ControlPick viewPick{"the View drop-down", viewDropDown};
    ASSERT_TRUE(clickOn(viewPick));
    tour.step("view-list-open", openList, {.focus = viewPick});
    ASSERT_TRUE(driver.key("Escape"));
    tour.step("view-list-closed-by-escape", [&](const ProbedScreen& s) { return noPopUps(s) && settledList(s); },
              {.focus = viewPick});
    ASSERT_TRUE(clickOn(viewPick));
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "Ping"}));
    tour.step("list-ping",
              [](const ProbedScreen& s) {
                  return noPopUps(s) && s.find({.className = "SortOrderHeaderRenderer", .text = "Latency"});
              },
              {.focus = viewPick});
    ASSERT_TRUE(clickOn(viewPick));
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "By Location"}));
    // The screen gives the tree its data a moment after the view changes: the picture waits for a
    // location's row, not only for the tree's buttons.
    tour.step("list-by-location",
              [](const ProbedScreen& s) {
                  if (!noPopUps(s) || !s.find({.className = "Button", .text = "Adjust View"})) return false;
                  const auto rows = s.findAll({.className = "ZELQTreeViewItemRenderer"});
                  return std::any_of(rows.begin(), rows.end(), [](const ProbedControl* row) {
                      return !findAllIn(*row, {.className = "Label", .text = "Room ", .textContains = true}).empty();
                  });
              },
              {.focus = viewPick});
    ASSERT_TRUE(typeInto(search, "R1"));
    tour.step("list-by-location-searched",
              [](const ProbedScreen& s) {
                  return s.find({.className = "Label", .text = "Room R1, Rack A1, Host null", .textContains = true}) &&
                         !s.find({.className = "Label", .text = "Room R2", .textContains = true});
              },
              {.focus = search});
    ASSERT_TRUE(clickOn({.className = "Button", .variant = "image-icon-cross-blue"}));
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Adjust View"}));
    const ControlQuery adjustView{.className = "PopupZELQFilterOptions"};
    tour.step("adjust-view", has(adjustView));
    // The callout closes when the user presses outside it.
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Ping legend:- "}));
    tour.step("adjust-view-closed", [&](const ProbedScreen& s) { return !s.find(adjustView); });
    closeIfStillOpen(adjustView);
    ASSERT_TRUE(clickOn(viewPick));
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "Default"}));
    tour.step("list-default-again", [&](const ProbedScreen& s) { return noPopUps(s) && settledList(s); },
              {.focus = viewPick});

    // The Log column: one firewall's log switched on.
    ASSERT_TRUE(
        clickOn(pickIn("the first row's log box", {.className = "GridViewRowRenderer"}, {.className = "Check"}, 0)));
    tour.step("list-log-on", [](const ProbedScreen& s) {
        const auto* row = s.find({.className = "GridViewRowRenderer"});
        return row && !findAllIn(*row, {.className = "Check"}).empty() &&
               findAllIn(*row, {.className = "Check"})[0]->selected == true;
    });

    // Disconnect All: nothing connected, and nothing counted as reachable that is no longer pinged.
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Disconnect All"}));
    tour.step("list-disconnected-all", [](const ProbedScreen& s) {
        return korvel::testing::counterText(s) == "Connected: 0/4" &&
               korvel::testing::pingCounterValue(s, "Reachable:") == "0";
    });
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Connect All"}));
    tour.step("list-connected-all", settledList);

    // The screens the section buttons push onto the list's navigator.
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Login", .variant = "native-section-button"}));
    tour.step("list-login", has(kSignInForm), {.focus = pickIn("the password field", kSignInForm, kTextInput, 1)});
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Firewalls /Home"}));
    tour.step("list-back-from-login", settledList);
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Manual Connection", .variant = "native-section-button"}));
    tour.step("list-manual-connection", has({.className = "ManualConnectionView"}),
              {.focus = pickIn("the host field", {.className = "ManualConnectionView"}, kTextInput, 0)});
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Firewalls /Home"}));
    tour.step("list-back-from-manual-connection", settledList);

    // The library signed in, empty at first; then, listed again, a stored list older than the
    // clean-up age offers its clean-up (at every listing, not only the run's first).
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Load List", .variant = "native-section-button"}));
    tour.step("library-signed-in-empty", has({.className = "Button", .text = "Check for Update"}),
              {.focus = kLibrarySearch});
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Firewalls /Home"}));
    tour.step("list-back-from-library", settledList);
    storeList("Archive-01-15-2020.zelq");
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Load List", .variant = "native-section-button"}));
    const auto archiveRow = [](const ProbedScreen& s) -> const ProbedControl* {
        for (const auto* row : s.findAll({.className = "GridViewRowRenderer"}))
            if (!findAllIn(*row, {.className = "Label", .text = "Archive-01-15-2020.zelq"}).empty()) return row;
        return nullptr;
    };
    const auto library = tour.step("library-signed-in", [&](const ProbedScreen& s) { return archiveRow(s) != nullptr; },
                                   {.focus = kLibrarySearch});
    ASSERT_TRUE(library);
    EXPECT_FALSE(findAllIn(*archiveRow(*library), {.className = "Button", .text = "Clean"}).empty())
        << "a list older than the clean-up age offers Clean at every listing";
}

// The list library from the start screen, signed out: the released lists after the list sign-in,
// one loaded, the list saved both ways (kept by the program, and in a place the user picks), and
// the library showing what was saved.
TEST_F(WindowTourTest, ListLibrarySignedOutAndSaveListBothWays) {
    launch();
    ASSERT_TRUE(driver.waitFor(onTheSignInForm));
    ASSERT_TRUE(clickOn({.className = "ToggleButton", .text = "Load List"}));
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Check for Update"}));
    const ControlQuery authenticate{.className = "Label", .text = "Authenticate:"};
    const auto listUser = pickBeside("the list sign-in's user field", authenticate, kTextInput, 0);
    const auto listPassword = pickBeside("the list sign-in's password field", authenticate, kTextInput, 1);
    tour.step("library-sign-in", has(authenticate), {.focus = listUser});
    ASSERT_TRUE(typeInto(listUser, kUser));
    ASSERT_TRUE(typeInto(listPassword, kPassword));
    ASSERT_TRUE(driver.key("Return"));
    const auto releasedLists = [](const ProbedScreen& s) {
        return s.findAll({.className = "Button", .text = "Load"}).size() == 2 && noPopUps(s);
    };
    tour.step("library-released-lists", releasedLists);

    const auto mainRow = [](const ProbedScreen& s) -> const ProbedControl* {
        for (const auto* row : s.findAll({.className = "GridViewRowRenderer"}))
            if (!findAllIn(*row, {.className = "Label", .text = "Main-03-15-2026.zelq"}).empty()) {
                const auto load = findAllIn(*row, {.className = "Button", .text = "Load"});
                return load.empty() ? nullptr : load[0];
            }
        return nullptr;
    };
    ASSERT_TRUE(clickOn(ControlPick{"the Main list's Load button", mainRow}));
    // Read from a file, the list is a local one: the section row offers Save List.
    const ControlQuery saveList{.className = "Button", .text = "Save List"};
    const auto loadedList = [&](const ProbedScreen& s) {
        return s.find(saveList) && korvel::testing::counterText(s) == "Connected: 2/3";
    };
    tour.step("list-loaded-from-file", loadedList);

    const ControlQuery dialog{.className = "PopupSaveListTarget"};
    const auto nameField = pickIn("the file name field", dialog, kTextInput, 0);
    ASSERT_TRUE(clickOn(saveList));
    tour.step("save-list", has(dialog), {.focus = nameField});
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Submit"}));
    tour.step("save-list-without-a-name", has({.className = "Alert"}),
              {.focus = pickIn("the alert's button", {.className = "Alert"}, {.className = "Button"}, 0)});
    ASSERT_TRUE(driver.key("Return"));
    tour.step("save-list-alert-closed",
              [&](const ProbedScreen& s) { return s.find(dialog) && !s.find({.className = "Alert"}); });
    ASSERT_TRUE(typeInto(nameField, "Kept by Korvel"));
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Submit"}));
    tour.step("save-list-kept-by-the-program", [&](const ProbedScreen& s) { return !s.find(dialog) && loadedList(s); });
    ASSERT_TRUE(driver.waitFor([&](const ProbedScreen&) {
        return std::filesystem::exists(driver.dataDir() / "korvel" / "korvelUser" / "Kept by Korvel.zelq");
    })) << "the list is kept in the program's storage";

    ASSERT_TRUE(clickOn(saveList));
    tour.step("save-list-again", has(dialog), {.focus = nameField});
    ASSERT_TRUE(typeInto(nameField, "Picked place"));
    ASSERT_TRUE(clickOn({.className = "Radio", .text = "I Want to Save in Separate Location"}));
    tour.step("save-list-separate-location", has(dialog));
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Submit"}));
    tour.step("save-list-saved-in-the-picked-place",
              [&](const ProbedScreen& s) { return !s.find(dialog) && loadedList(s); });
    EXPECT_TRUE(driver.waitFor([&](const ProbedScreen&) { return std::filesystem::exists(pickedPlace()); }))
        << "the list is written where the file dialog said";

    ASSERT_TRUE(clickOn({.className = "Button", .text = "Load List", .variant = "native-section-button"}));
    tour.step("library-with-the-saved-list", has({.className = "Label", .text = "Kept by Korvel.zelq"}),
              {.focus = kLibrarySearch});
}

// The preferences window with every drop-down, the stepper and the date picker open, the red note
// of an automatic update without a saved list sign-in, the updater log and a log folder that
// cannot be opened.
TEST_F(WindowTourTest, PreferencesWithEveryControlOpen) {
    launch();
    ASSERT_TRUE(driver.waitFor(onTheSignInForm));
    const ControlQuery settings{.className = "SettingsView"};
    const auto openWindow = [&](const ProbedScreen& s) { return s.find(settings) != nullptr; };
    const auto listOpen = [](const ProbedScreen& s) {
        const auto popUps = s.popUps();
        return std::any_of(popUps.begin(), popUps.end(),
                           [](const ProbedControl* p) { return p->className == "ListView"; });
    };
    const auto openSettings = [&] {
        return clickOn({.className = "Button", .variant = "native-header-settings-button"}) &&
               driver.waitFor(openWindow).has_value();
    };
    // The control in the window's row of that label.
    const auto inRow = [&](const std::string& label, const ControlQuery& query) {
        return pickIn("the " + query.className.value_or("control") + " of \"" + label + "\"",
                      {.className = "FormItem", .text = label}, query);
    };
    ASSERT_TRUE(openSettings());
    tour.step("preferences", openWindow);

    // Each drop-down opened, then left with Escape: the list closes, the window and its edits stay.
    const struct {
        const char* name;
        const char* row;
        ControlQuery control;
    } dropDowns[] = {
        {"clean-up-age", "Suggest Cleaning ZELQ Files Older Than:", {.className = "PopUpListView"}},
        {"update-interval", "Check For Update Every", {.className = "PopUpListView"}},
        {"ping-frequency", "Frequency of Packets", {.className = "PopUpListView"}},
        {"ip-check-interval", "Check IP Every", {.className = "PopUpListView"}},
        {"bind-address", "Select or Enter IP", {.className = "PopUpListView"}},
    };
    for (const auto& d : dropDowns) {
        const auto dropDown = inRow(d.row, d.control);
        ASSERT_TRUE(reveal(dropDown, settings)) << d.name;
        ASSERT_TRUE(clickOn(pickIn(dropDown.what + "'s button", {}, {.className = "Button"}, 0, dropDown)));
        tour.step(std::string("preferences-") + d.name + "-open", listOpen, {.focus = dropDown});
        ASSERT_TRUE(driver.key("Escape"));
        tour.step(std::string("preferences-") + d.name + "-closed",
                  [&](const ProbedScreen& s) { return openWindow(s) && !listOpen(s); }, {.focus = dropDown});
        if (!driver.waitFor(openWindow, std::chrono::seconds(2))) {
            ASSERT_TRUE(openSettings());
        }
    }

    // The stepper of consecutive ping failures, one step up and one down.
    const auto stepper = inRow("Number of Consecutive Failures", {.className = "NumericStepper"});
    ASSERT_TRUE(reveal(stepper, settings));
    for (const auto& [name, index] : {std::pair{"up", 1}, std::pair{"down", 0}}) {
        ASSERT_TRUE(clickOn(pickIn("the stepper's button", {}, {.className = "Button"}, index, stepper)));
        tour.step(std::string("preferences-stepper-") + name, openWindow);
    }

    // The date picker of a one-off update check, and its calendar.
    const auto needCheck = inRow("I Need an Update Check", {.className = "Check"});
    ASSERT_TRUE(reveal(needCheck, settings));
    ASSERT_TRUE(clickOn(needCheck));
    const auto datePicker = pick("the update check's date picker", {.className = "PopUpDatePicker"});
    ASSERT_TRUE(reveal(datePicker, settings));
    tour.step("preferences-update-check-date", [&](const ProbedScreen& s) { return datePicker.pick(s) != nullptr; });
    ASSERT_TRUE(clickOn(pickIn("the date picker's button", {}, {.className = "Button"}, 0, datePicker)));
    const auto calendarOpen = [](const ProbedScreen& s) {
        const auto popUps = s.popUps();
        return std::any_of(popUps.begin(), popUps.end(),
                           [](const ProbedControl* p) { return p->className == "DatePicker"; });
    };
    tour.step("preferences-calendar", calendarOpen);
    ASSERT_TRUE(driver.key("Escape"));
    tour.step("preferences-calendar-closed", [&](const ProbedScreen& s) { return openWindow(s) && !calendarOpen(s); },
              {.focus = datePicker});
    if (!driver.waitFor(openWindow, std::chrono::seconds(2))) {
        ASSERT_TRUE(openSettings());
    }

    // An automatic update with no saved list sign-in: the red note under the list.
    const auto interval = inRow("Check For Update Every", {.className = "PopUpListView"});
    ASSERT_TRUE(reveal(interval, settings));
    ASSERT_TRUE(clickOn(interval));
    ASSERT_TRUE(clickOn({.className = "ItemRenderer", .text = "1 Hour(s)"}));
    tour.step("preferences-no-saved-password",
              has({.className = "Label", .text = "No saved password", .textContains = true}));

    // The updater log, over the window.
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Check Updater Log"}));
    const ControlQuery logWindow{.className = "LogWindow"};
    tour.step("updater-log", has(logWindow));
    closeIfStillOpen(logWindow);
    tour.step("updater-log-closed", [&](const ProbedScreen& s) { return openWindow(s) && !s.find(logWindow); });

    // A log folder that nothing can open: an alert names it.
    std::filesystem::create_directories(driver.dataDir() / "korvel" / "korvelUser" / "logs");
    const auto openDebugLogs = inRow("Open Firewall Debug Logs Folder", {.className = "Button", .text = "Open"});
    ASSERT_TRUE(reveal(openDebugLogs, settings));
    ASSERT_TRUE(clickOn(openDebugLogs));
    tour.step("log-folder-cannot-be-opened", has({.className = "Alert"}),
              {.focus = pickIn("the alert's button", {.className = "Alert"}, {.className = "Button"}, 0)});
    ASSERT_TRUE(driver.key("Return"));
    tour.step("log-folder-alert-closed",
              [&](const ProbedScreen& s) { return openWindow(s) && !s.find({.className = "Alert"}); },
              {.focus = openDebugLogs});

    // Closed without saving: the start screen again, the focus back in its field.
    closeIfStillOpen(settings);
    tour.step("preferences-closed", [&](const ProbedScreen& s) { return !openWindow(s) && onTheSignInForm(s); },
              {.focus = emailField});
}

// The windows of the shell: the crash notice after a run that ended in a fatal error, with its
// preview; the error console after a failed check of the public address; What's New.
TEST_F(WindowTourTest, CrashNoticeErrorConsoleAndWhatsNew) {
    auto failingAddressCheck = scenario();
    failingAddressCheck["faults"] = {{{"path", "servlet/GetIPAddress"}, {"kind", "html"}, {"status", 500}}};
    driver.startSim(failingAddressCheck);
    simStarted = true;
    // Provoked by the scenario: the failed check is what fills the error console.
    tour.allowOutput("IP check attempt failed on I/O error: HTTP status error: HTTP status 500");
    const auto trigger = driver.outputDir() / "raise-fatal-error";
    ASSERT_TRUE(driver.launch({}, environment({{app::TestFatalSwitch::VARIABLE, trigger.string()}})))
        << driver.run().output();
    ASSERT_TRUE(driver.waitFor(onTheSignInForm));
    std::ofstream(trigger) << "";
    const auto crashLog = driver.dataDir() / "korvel" / "logs" / "crash.txt";
    ASSERT_TRUE(driver.waitFor([&](const ProbedScreen&) {
        std::ifstream in(crashLog);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.find(app::TestFatalSwitch::MESSAGE) != std::string::npos;
    })) << driver.run().output();
    // The fatal error is this run's purpose: its lines are not a finding.
    tour.skipOutput();
    driver.signal(SIGKILL);
    ASSERT_TRUE(driver.waitForExit());

    launch();
    const ControlQuery notice{.className = "CrashNotification"};
    tour.step("crash-notice", has({.className = "Button", .text = "Submit Crash Report"}));
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Preview Report"}));
    tour.step("crash-notice-preview", has({.className = "Label", .text = "Hide Report"}));
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Hide Report"}));
    tour.step("crash-notice-preview-hidden", has({.className = "Label", .text = "Preview Report"}));
    ASSERT_TRUE(clickOn({.className = "Button", .text = "Do Not Submit"}));
    tour.step("crash-notice-closed", [&](const ProbedScreen& s) { return !s.find(notice) && onTheSignInForm(s); },
              {.focus = emailField});

    fillSignIn(kPassword);
    ASSERT_TRUE(driver.key("Return"));
    tour.step("signed-in-with-release-notes", [](const ProbedScreen& s) {
        return loggedIn(s) && s.find({.text = "WHAT'S NEW", .textContains = true});
    });
    ASSERT_TRUE(clickOn({.text = "WHAT'S NEW", .textContains = true}));
    const auto whatsNew = tour.step("whats-new", has({.className = "WhatsNewPopup"}));
    if (whatsNew) {
        const auto* view = whatsNew->find({.className = "WhatsNewPopup"});
        const auto labels = findAllIn(*view, {.className = "Label"});
        ASSERT_FALSE(labels.empty());
        const auto& notes = *labels.front();
        EXPECT_GE(notes.bounds.x - view->bounds.x, 10) << "the notes keep a 10-pixel margin on the left";
        EXPECT_GE(notes.bounds.y - view->bounds.y, 10) << "and at the top";
        const std::string text = notes.text.value_or("");
        EXPECT_NE(text.find("3.6.0"), std::string::npos) << "the notes are the running release's";
        EXPECT_EQ(text.find("headless"), std::string::npos)
            << "the notes describe this program, not one without screens";
    }
    ASSERT_TRUE(clickOn({.className = "NativeToggleButton", .text = "FIREWALLS /HOME"}));

    // The public address check answered with a server's error page: the error console lights up.
    const ControlQuery indicator{.className = "AssetLoader", .toolTip = "Error Log"};
    tour.step("error-indicator", has(indicator));
    ASSERT_TRUE(clickOn(indicator));
    const ControlQuery errorLog{.className = "ErrorLogPopup"};
    tour.step("error-console", has(errorLog));
    // Copied to the desktop's clipboard: pasted into the search field, the log's line comes back.
    ASSERT_TRUE(clickOn({.className = "Label", .text = "Copy to Clipboard"}));
    closeIfStillOpen(errorLog);
    tour.step("error-console-closed", [&](const ProbedScreen& s) { return !s.find(errorLog) && loggedIn(s); });
    const auto search = pickIn("the search field", {.className = "SearchBarComponentView"}, kTextInput, 0);
    ASSERT_TRUE(typeInto(search, ""));
    ASSERT_TRUE(driver.key("ctrl+v"));
    tour.step("error-log-pasted",
              [&](const ProbedScreen& s) {
                  const auto* field = search.pick(s);
                  return field && field->text && field->text->find("IP check attempt failed") != std::string::npos;
              },
              {.focus = search});
}

}  // namespace
}  // namespace app
