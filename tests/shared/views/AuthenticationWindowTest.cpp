// The sign-in page: validation messages, the remembered e-mail and where the focus goes, Enter in
// the password field, the one automatic submit of a preset, and success raised once.
#include <gtest/gtest.h>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/others/AuthenticationWindow.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"

namespace shared::views::others {
namespace {

using platform::ui::ControlEvent;
using qorxScripts::controllers::LoginManager;
using qorxScripts::controllers::SOControllerGlobal;
using qorxScripts::valueObjects::ConstantsCoreVO;

// Records the sign-ins it is asked for; the outcome is raised by the test.
class RecordingLoginManager : public LoginManager {
public:
    void loginUser(const std::optional<std::string>& login,
                   const std::optional<platform::runtime::Secret>& p) override {
        calls.push_back(login.value_or("") + "/" + (p ? std::string(p->reveal()) : std::string()));
    }
    std::vector<std::string> calls;
};

// Each page a test creates is given the same recording manager, so calls add up across pages
// unless the test clears them.
class AuthenticationWindowTest : public ::korvel::testing::ViewsTest {
protected:
    // The shared objects are reset after the storage directory is redirected, so a remembered
    // e-mail starts out absent and is kept in the temporary directory. The signed-in flag is
    // static and must begin false, or the value recorded on success would prove nothing.
    void SetUp() override {
        ViewsTest::SetUp();
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string());
        platform::fs::SharedObject::resetForTests();
        ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
    }
    // The page goes first, while the storage and the UI it was built on still exist. The static
    // flag and shared objects outlive the fixture and are put back for the next test.
    void TearDown() override {
        page.reset();
        platform::fs::SharedObject::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
        ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
        ViewsTest::TearDown();
    }
    // Creates a new page in place of the previous one and lets one frame build it. The manager,
    // the listener and the before callback are all applied ahead of addChild, so a preset given in
    // before is already there when the page is first built. The text fields and buttons are to be
    // used only after this returns.
    void build(std::function<void(AuthenticationWindow&)> before = {}) {
        page = std::make_shared<AuthenticationWindow>();
        page->loginManager = manager;
        page->addEventListener(LoginManager::EVENT_AUTHENTICATED, [this](platform::runtime::Event&) {
            // Stores the flag as it stands at the moment of the event. One vector thus shows both
            // how often success was raised and whether the flag was set beforehand.
            authenticated.push_back(ConstantsCoreVO::IS_LOGGEDIN_SUCCESS());
        });
        if (before) before(*page);
        page->setWidth(800);
        page->setHeight(600);
        app->addChild(page);
        frame();
    }
    // Puts the text straight into the fields without key events, so it never triggers a submit by
    // itself and needs a page that is already built.
    void type(const std::string& email, const std::string& password) {
        page->txtUserName->setText(email);
        page->txtPassword->setText(password);
    }
    // Sends a bubbling, cancelable key-down directly to the password field, whatever has the
    // focus.
    void key(std::uint32_t code, bool prevented = false) {
        auto e =
            std::make_shared<platform::display::KeyboardEvent>(platform::display::KeyboardEvent::KEY_DOWN, true, true);
        e->keyCode = code;
        // Priority 10 puts this listener ahead of those with the default priority, so they see the
        // event as already prevented. It is not removed again: later keys sent to the same page
        // are prevented too.
        if (prevented)
            page->txtPassword->addEventListener(
                platform::display::KeyboardEvent::KEY_DOWN, [](platform::runtime::Event& ev) { ev.preventDefault(); },
                false, 10);
        page->txtPassword->dispatchEvent(e);
    }
    ::korvel::testing::TempDir storage;
    std::shared_ptr<RecordingLoginManager> manager = std::make_shared<RecordingLoginManager>();
    std::shared_ptr<AuthenticationWindow> page;
    std::vector<bool> authenticated;
};

TEST_F(AuthenticationWindowTest, ValidationMessagesStopTheSubmit) {
    const std::string required = "This field is required.";
    // An absent error means that the field must show no message, which is different from an empty
    // one.
    struct Row {
        std::string story;
        std::string email, password;
        std::optional<std::string> emailError, passwordError;
    };
    const std::vector<Row> rows = {
        {"an empty e-mail", "", "secret", required, std::nullopt},
        {"both empty", "", "", required, required},
        {"an e-mail without its at sign", "alice.example.com", "secret",
         "An at sign (@) is missing in your e-mail address.", std::nullopt},
    };
    // One page serves all rows, so each submit must also replace the messages of the row before.
    // The password error goes from none to required and back to none across the three rows.
    build();
    for (const auto& row : rows) {
        type(row.email, row.password);
        page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        EXPECT_EQ(page->txtUserName->errorString(), row.emailError) << row.story;
        EXPECT_EQ(page->txtPassword->errorString(), row.passwordError) << row.story;
        EXPECT_TRUE(manager->calls.empty()) << row.story << ": nothing sent";
        // A refused submit must leave the stored e-mail alone as well, not just skip the sign-in.
        EXPECT_FALSE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME)) << row.story;
    }
    type("alice@example.com", "secret");
    page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(page->txtUserName->errorString(), std::nullopt) << "a valid submit clears the messages";
    EXPECT_EQ(manager->calls, std::vector<std::string>{"alice@example.com/secret"});
}

TEST_F(AuthenticationWindowTest, ARememberedEmailFillsTheNextPageAndPutsTheFocusInThePassword) {
    build();
    page->cbRememberMe->setSelected(true);
    type("alice@example.com", "secret");
    page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(SOControllerGlobal::getProperty(SOControllerGlobal::REMEMBER_ME).toString(), "alice@example.com");
    // The first page is taken off and build() makes a new one, so the address and the ticked box
    // below can come only from the stored property.
    app->removeChild(page);

    build();
    EXPECT_EQ(page->txtUserName->text(), "alice@example.com");
    EXPECT_TRUE(page->cbRememberMe->selected());
    auto focusManager = page->txtPassword->focusManager();
    ASSERT_NE(focusManager, nullptr);
    EXPECT_EQ(focusManager->focus(), page->txtPassword) << "the e-mail is known: the password is next";

    page->cbRememberMe->setSelected(false);
    // An empty password would stop this submit at validation, so the field is filled before the
    // unticked box is tested.
    page->txtPassword->setText("secret");
    page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_FALSE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME)) << "forgotten when unticked";
}

// The start screen's page is built before it is on the window (its navigator lays it out
// first); the focus it wants is given once it is there.
TEST_F(AuthenticationWindowTest, APageBuiltBeforeItIsOnTheWindowGetsItsFocusThere) {
    const struct {
        const char* story;
        bool remembered;
        const char* focused;
    } cases[] = {
        {"a new user starts in the e-mail field", false, "user"},
        {"a remembered e-mail starts in the password", true, "password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // The stored e-mail outlasts the page, so each case starts by clearing it and then saves
        // one only if it needs it.
        SOControllerGlobal::resetForTests();
        if (c.remembered)
            SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME,
                                             platform::runtime::Value("alice@example.com"));
        // The build() helper is not used because it adds the page to the application before the
        // first frame. Here validateNow() creates the fields while the page has no stage, and the
        // focus can be given only later, after addChild.
        page = std::make_shared<AuthenticationWindow>();
        page->loginManager = manager;
        page->setWidth(800);
        page->setHeight(600);
        page->validateNow();
        ASSERT_NE(page->txtUserName, nullptr) << "built off the stage";
        app->addChild(page);
        frame();
        auto focusManager = page->txtUserName->focusManager();
        ASSERT_NE(focusManager, nullptr);
        EXPECT_EQ(focusManager->focus(), std::string(c.focused) == "user" ? page->txtUserName : page->txtPassword);
        app->removeChild(page);
    }
}

// Its start screen section chosen again, or the start screen back after a logout: the page takes
// the keyboard again where it took it when built.
TEST_F(AuthenticationWindowTest, APageShownAgainTakesTheKeyboardAgain) {
    // Gives the focus another place to be while the page is away.
    auto elsewhere = std::make_shared<platform::ui::Button>("Manual Connection");
    app->addChild(elsewhere);
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered e-mail" : "new user");
        SOControllerGlobal::resetForTests();
        if (remembered)
            SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME,
                                             platform::runtime::Value("a@example.com"));
        build();
        auto focusManager = page->txtUserName->focusManager();
        ASSERT_NE(focusManager, nullptr);
        app->removeChild(page);
        // The focus is moved after the page has gone. Finding it in one of the page's fields
        // afterwards therefore shows that adding the page again moved it, not that it had stayed
        // there.
        focusManager->setFocus(elsewhere);
        app->addChild(page);
        frame();
        EXPECT_EQ(focusManager->focus(), remembered ? page->txtPassword : page->txtUserName);
        // The focus manager's control and the object the stage sends keys to are separate things.
        // The first check alone could pass while typing still went elsewhere.
        EXPECT_EQ(stage->focus(), focusManager->focus()->stageFocusTarget()) << "where the keys go";
        app->removeChild(page);
    }
}

TEST_F(AuthenticationWindowTest, APresetWinsOverTheRememberedEmailAndSubmitsOnlyOnce) {
    SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME, platform::runtime::Value("old@example.com"));
    // The preset is set before the page is built, with an old address already stored, so both
    // sources compete in the same first pass. The submit expected below happens without any click.
    build([](AuthenticationWindow& p) { p.setAuthentication("bob@example.com", "pw"); });
    EXPECT_EQ(page->txtUserName->text(), "bob@example.com");
    EXPECT_FALSE(page->cbRememberMe->selected()) << "the box stays as built";
    EXPECT_EQ(manager->calls, std::vector<std::string>{"bob@example.com/pw"});
    // This preset has a password too, so only the page's memory of its earlier submit keeps the
    // count at 1. The user name must still follow.
    page->setAuthentication("carol@example.com", "pw2");
    frame();
    EXPECT_EQ(page->txtUserName->text(), "carol@example.com");
    EXPECT_EQ(manager->calls.size(), 1u) << "a preset submits once in the page's life";

    // The single submit is counted per page, so a new page could submit again. Clearing the calls
    // makes the empty list below speak for this page alone.
    app->removeChild(page);
    manager->calls.clear();
    build([](AuthenticationWindow& p) { p.setAuthentication("dave@example.com", std::nullopt); });
    EXPECT_EQ(page->txtUserName->text(), "dave@example.com");
    EXPECT_TRUE(manager->calls.empty()) << "no password, no submit";
}

TEST_F(AuthenticationWindowTest, EnterInThePasswordFieldSubmitsUnlessPrevented) {
    build();
    type("alice@example.com", "secret");
    key(platform::display::Keyboard::ENTER);
    EXPECT_EQ(manager->calls.size(), 1u);
    // Some other key must not submit, so the count stays at the 1 left by the first Enter.
    key('a');
    EXPECT_EQ(manager->calls.size(), 1u);
    key(platform::display::Keyboard::ENTER, true);
    EXPECT_EQ(manager->calls.size(), 1u) << "a prevented Enter does not submit";
}

TEST_F(AuthenticationWindowTest, TabGoesFromTheUserFieldToThePasswordAndThenToLogin) {
    // The number of stops is also the number of Tab presses: two stops mean that Tab is pressed
    // twice, and the focus is noted after each press.
    struct Case {
        const char* story;
        bool remembered;   // an e-mail kept from an earlier sign-in
        bool fromNowhere;  // nothing has the focus before the first Tab
        std::vector<std::string> stops;
    };
    const std::vector<Case> cases{
        {"from nowhere the first Tab starts at the user field, not at the indexed Login button",
         false,
         true,
         {"user", "password", "Login"}},
        {"after the initial focus in the user field", false, false, {"password", "Login"}},
        {"a remembered e-mail starts in the password, and Tab goes on to Login", true, false, {"Login"}},
        {"Remember me comes after Login and before the controls ahead of the page (the header's buttons)",
         false,
         false,
         {"password", "Login", "Remember me", "ahead"}},
    };
    // A control ahead of the page in display order, as the header and the start screen's tabs are.
    auto ahead = std::make_shared<platform::ui::Button>("ahead");
    // Added before any page, so it stands first in display order. If Tab followed display order
    // alone, this button would come before the user field; the cases expect it only after Remember
    // me.
    app->addChild(ahead);
    for (const auto& c : cases) {
        if (c.remembered)
            SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME,
                                             platform::runtime::Value("a@example.com"));
        else SOControllerGlobal::removeProperty(SOControllerGlobal::REMEMBER_ME);
        build();
        auto focusManager = page->txtUserName->focusManager();
        ASSERT_NE(focusManager, nullptr) << c.story;
        // Building the page has already put the focus in a field, so it must be taken away to test
        // a first Tab from nowhere.
        if (c.fromNowhere) focusManager->setFocus(nullptr);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            // The key goes in through the stage, as a real one would, not to a particular field.
            // The frame lets the move finish before the focus is read.
            stage->handleKeyDown(platform::display::Keyboard::TAB, 9, {});
            frame();
            const auto f = focusManager->focus();
            // Turns the focused control into the names used in the table. An unexpected control is
            // given by its class name, so a failing comparison shows where the focus went.
            seen.push_back(f == page->txtUserName    ? "user"
                           : f == page->txtPassword  ? "password"
                           : f == page->btnSubmit    ? "Login"
                           : f == page->cbRememberMe ? "Remember me"
                           : f == ahead              ? "ahead"
                                                     : (f ? f->className() : "nothing"));
        }
        EXPECT_EQ(seen, c.stops) << c.story;
        app->removeChild(page);
    }
}

TEST_F(AuthenticationWindowTest, SuccessIsRaisedOnceAfterTheFlagAndAFailureKeepsTheFields) {
    build();
    type("alice@example.com", "wrong");
    // Two submits with no outcome in between: the page does not block the second while the first
    // is undecided.
    page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(manager->calls.size(), 2u) << "each submit signs in";
    manager->dispatchEvent(std::make_shared<platform::runtime::Event>(LoginManager::EVENT_AUTHENTICATION_FAILED));
    EXPECT_EQ(page->txtUserName->text(), "alice@example.com");
    EXPECT_EQ(page->txtPassword->text(), "wrong") << "a refused password stays for correcting";
    manager->dispatchEvent(std::make_shared<platform::runtime::Event>(LoginManager::EVENT_AUTHENTICATED));
    // The manager reports success a second time, but the page must not pass it on, so the recorded
    // list stays at a single true.
    manager->dispatchEvent(std::make_shared<platform::runtime::Event>(LoginManager::EVENT_AUTHENTICATED));
    EXPECT_EQ(authenticated, std::vector<bool>{true}) << "once, with the signed-in flag already set";
}

TEST_F(AuthenticationWindowTest, ASuccessfulSignInLeavesNoPasswordForTheFormShownAfterLogout) {
    struct Case {
        const char* story;
        bool preset;  // the credentials came from the launch arguments
    };
    // Both ways of signing in have to lose the password. The preset is the harder one, since the
    // page also holds it apart from the text field and could fill it in again.
    for (const Case& c : {Case{"a typed password", false}, Case{"a password preset at launch", true}}) {
        manager->calls.clear();
        build([&](AuthenticationWindow& p) {
            if (c.preset) p.setAuthentication("alice@example.com", "secret");
        });
        // A preset submits by itself while the page is built, so clicking here as well would
        // record a second call and fail the check below.
        if (!c.preset) {
            type("alice@example.com", "secret");
            page->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        }
        ASSERT_EQ(manager->calls, std::vector<std::string>{"alice@example.com/secret"}) << c.story;
        manager->dispatchEvent(std::make_shared<platform::runtime::Event>(LoginManager::EVENT_AUTHENTICATED));
        // The shell takes the start screen away while signed in and shows it again after a logout.
        app->removeChild(page);
        app->addChild(page);
        frame();
        EXPECT_EQ(page->txtPassword->text(), "") << c.story << ": the signed-out password is gone";
        EXPECT_EQ(page->txtUserName->text(), "alice@example.com") << c.story << ": the user name stays";
        // A later pass over the page's data (a new user name given) must not bring a preset back.
        page->setUserName(page->userName());
        frame();
        EXPECT_EQ(page->txtPassword->text(), "") << c.story << ": and it stays gone";
        app->removeChild(page);
    }
}

// Where no browser can start, or xdg-open finds none, the user is told the page's address.
TEST_F(AuthenticationWindowTest, ALinkNoBrowserCanOpenNamesItsAddress) {
    using qorxScripts::valueObjects::URLDescriptorVO;
    // The addresses are static and reached by reference, so copies are kept here and written back
    // at the end for the tests that follow.
    const auto forgot = URLDescriptorVO::FORGOTPASSWORD(), registration = URLDescriptorVO::NEWREGISTRATION();
    URLDescriptorVO::FORGOTPASSWORD() = "https://account.korvel.example/MyAccount?target=ForgotPassword";
    URLDescriptorVO::NEWREGISTRATION() = "https://account.korvel.example/MyAccount?target=Register";
    auto launcher = std::make_shared<platform::sys::RecordingProcessLauncher>();
    // From here on a link click only records its command, so no real browser starts and the test
    // decides how each run ends.
    platform::sys::ProcessLauncher::install(launcher);
    ::korvel::testing::Alerts alerts;
    build();
    struct Case {
        const char* story;
        platform::ui::LabelPtr link;
        std::string address;
        std::optional<int> exitCode;  // absent: xdg-open cannot start
        bool told;
    };
    // The table copies the label pointers out of the page, so it can be filled only after build()
    // has created them.
    const Case cases[] = {
        {"the browser opens the page", page->lblForgotPassword, *URLDescriptorVO::FORGOTPASSWORD(), 0, false},
        {"xdg-open is missing", page->lblForgotPassword, *URLDescriptorVO::FORGOTPASSWORD(), std::nullopt, true},
        {"no browser for the address", page->lblNewRegistration, *URLDescriptorVO::NEWREGISTRATION(), 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // The failure has to be armed before the click, because the launch is attempted while the
        // click is handled.
        if (!c.exitCode) launcher->failNextLaunch("xdg-open is not there");
        c.link->dispatchEvent(std::make_shared<platform::display::MouseEvent>(platform::display::MouseEvent::CLICK));
        // A started process is judged by its exit code, which arrives only with finishRun: 0 must
        // stay silent and 3 must raise the alert. With no exit code there is no run to finish, and
        // the failed start itself must raise it.
        if (c.exitCode) {
            EXPECT_EQ(launcher->launched().back(), (platform::sys::ProcessLauncher::Arguments{"xdg-open", c.address}));
            ASSERT_TRUE(launcher->finishRun({.exitCode = *c.exitCode, .output = {}, .timedOut = false}));
        }
        // Taking the alerts empties the list, so each case counts only its own: 0, 1 and 1.
        const auto shown = alerts.take();
        ASSERT_EQ(shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(shown[0].find(c.address), std::string::npos) << "the alert gives the address";
        }
    }
    platform::sys::ProcessLauncher::install(nullptr);
    URLDescriptorVO::FORGOTPASSWORD() = forgot;
    URLDescriptorVO::NEWREGISTRATION() = registration;
}

TEST_F(AuthenticationWindowTest, RendersForAPersonToLookAt) {
    // The look is chosen before the page is built, so that its controls are created under it. This
    // test expects nothing of the page itself; it renders a picture at 1128 by 768, in place of
    // the helper's 800 by 600, for a person to judge.
    useProductLook();
    build();
    page->setWidth(1128);
    page->setHeight(768);
    type("alice@example.com", "secret");
    page->cbRememberMe->setSelected(true);
    render("views-login-window.png", "login window");
}

}  // namespace
}  // namespace shared::views::others
