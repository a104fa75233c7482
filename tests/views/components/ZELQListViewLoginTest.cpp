/*
 * Drives the login strip of the Load List screen together with the updater behind it. Saved logins
 * and preferences are planted on disk before start(), because the updater reads them from there,
 * and settle() lets those reads finish. The tests then act through clicks, keys and updater
 * events, and compare what the screen shows with the updater's preferences, since either side can
 * change automatic retrieval. A switch-on without a login leaves a pending request on the screen,
 * which a later successful login answers. Tests that loop over cases on disk therefore clear the
 * folder and stop the updater between them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Keyboard.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/ZELQUpdateLoginEvent.hpp"
#include "views/LibraryTest.hpp"

namespace korvel::testing {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::managers::ZELQUpdater;
using views::components::ZELQListView;

// Has an at sign, so the validator accepts it. The same name serves as saved login, as typed input
// and in the label of the switch.
constexpr const char* LIST_USER = "lists@example.com";

class ListLoginStrip : public LibraryTest {
protected:
    // The strip takes the place of the options, so both halves are tested: a strip that appears
    // beside options still on view does not count as shown.
    bool loginStripShown() const {
        return screen->loginHorizontalContainer->visible() && !screen->optionsHorizontalContainer->visible();
    }
    std::string withUser() const { return ZELQListView::TEXT_CB_RETRIEVE_AUTO + " (" + LIST_USER + ")"; }
    // The updater's report of a successful list login, as the login manager's success reaches it.
    void succeed(bool save) {
        // The login travels as the data of a GeneralEvent, and the updater's handler is called
        // directly, so no request is sent. The save flag inside it tells the updater and the
        // screen whether the login is kept.
        auto login = std::make_shared<shared::qorxScripts::events::ZELQUpdateLoginEvent>(
            shared::qorxScripts::events::ZELQUpdateLoginEvent::LOGIN, std::string(LIST_USER),
            platform::runtime::Secret("pw"), save);
        shared::qorxScripts::events::GeneralEvent passed("userAuthenticatedSuccessfully", Value(login));
        updater->onUserSuccessfullyAuthenticated(passed);
        frame();
    }
};

TEST_F(ListLoginStrip, TheStartUpStateFollowsTheSavedLoginAndThePreferencesOnceBothAreRead) {
    struct Case {
        const char* story;
        bool savedLogin, autoOn;
        double hours;
        bool screenWhileReading;
        bool checkSelected, stripShown, autoOnAfter;
    };
    // The switch starts ticked only with a saved login, retrieval on and an interval above 0.
    // Without a login the stored preference itself is turned off, whereas 0 hours only leaves the
    // switch clear and the preference stays on.
    const std::vector<Case> cases{
        {"a saved login and retrieval on fill the strip and tick the switch", true, true, 1, false, true, false, true},
        {"the same with the screen built while the store still reads its files: retrieval stays on", true, true, 1,
         true, true, false, true},
        {"retrieval on without a saved login switches itself off and asks for a login", false, true, 1, false, false,
         true, false},
        {"retrieval on every 0 hours starts clear", true, true, 0, true, false, false, true},
        {"retrieval off starts clear", true, false, 1, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Removes what the previous case stored. It has to come before the planting, which in turn
        // has to come before start().
        std::filesystem::remove_all(userFolder());
        if (c.savedLogin) plantSavedLogin(LIST_USER, "list-pw");
        plantPreferences(c.autoOn, c.hours);
        start();
        // Skipping this builds the screen while the reads are still under way. The screen must not
        // take a login that has not been read yet for a missing one, or it would switch retrieval
        // off.
        if (!c.screenWhileReading) settle();
        showScreen();
        settle();
        frame();
        EXPECT_EQ(screen->cbRetrieveAutomatic->selected(), c.checkSelected) << c.story;
        EXPECT_EQ(loginStripShown(), c.stripShown) << c.story;
        // The switch alone would not show this: the stored preference must survive an early screen
        // and must be cleared when the login really is missing.
        EXPECT_EQ(updater->updaterPrefVO->isAutoUpdatesOn, c.autoOnAfter) << c.story;
        if (c.savedLogin) {
            EXPECT_EQ(screen->txtLoginUsername->text(), LIST_USER) << c.story;
            EXPECT_EQ(screen->txtLoginPassword->text(), "list-pw") << c.story;
            EXPECT_TRUE(screen->cbLoginRememberPassword->selected()) << c.story;
            EXPECT_EQ(screen->cbRetrieveAutomatic->text().value_or(""), withUser()) << c.story;
        } else {
            EXPECT_EQ(screen->txtLoginUsername->text(), "") << c.story;
            EXPECT_EQ(screen->cbRetrieveAutomatic->text().value_or(""), ZELQListView::TEXT_CB_RETRIEVE_AUTO) << c.story;
        }
        stop();
    }
}

TEST_F(ListLoginStrip, SwitchingOnWithoutALoginAsksForOneAndASavedLoginThenSwitchesItOn) {
    for (const bool save : {true, false}) {
        std::filesystem::remove_all(userFolder());
        start();
        settle();
        showScreen();
        // With no saved login the click only asks: the switch goes back to clear, the strip opens
        // and the request is remembered.
        click(screen->cbRetrieveAutomatic);
        frame();
        EXPECT_FALSE(screen->cbRetrieveAutomatic->selected()) << "no login: the switch stays clear";
        EXPECT_TRUE(loginStripShown());
        EXPECT_TRUE(screen->isPendingAutoRetrieveRequest);
        click(screen->btnLoginCancel);
        frame();
        EXPECT_FALSE(loginStripShown()) << "Cancel brings the options back";
        // Cancel hides the strip but does not withdraw the request, so the login that succeeds
        // next can still turn the switch on.
        EXPECT_TRUE(screen->isPendingAutoRetrieveRequest) << "and keeps the request";

        // A kept login turns on both the switch and the stored preference and puts the user name
        // in the label. One that is not kept changes none of these, since a later retrieval would
        // have no login to use. The request is finished in both cases.
        succeed(save);
        EXPECT_EQ(screen->cbRetrieveAutomatic->selected(), save) << "save=" << save;
        EXPECT_EQ(updater->updaterPrefVO->isAutoUpdatesOn, save) << "save=" << save;
        EXPECT_EQ(screen->cbRetrieveAutomatic->text().value_or(""),
                  save ? withUser() : ZELQListView::TEXT_CB_RETRIEVE_AUTO)
            << "save=" << save;
        EXPECT_FALSE(screen->isPendingAutoRetrieveRequest);
        stop();
    }
}

TEST_F(ListLoginStrip, InvalidInputShowsTheValidatorsMessagesAndSendsNothing) {
    struct Case {
        const char* story;
        std::string user, password;
        bool userError, passwordError;
        std::string userMessage;  // when it is known
    };
    // An empty userMessage means that the wording is not compared, only whether there is an error.
    const std::vector<Case> cases{
        {"nothing typed", "", "", true, true, "This field is required."},
        {"a user name without an at sign", "lists.example.com", "pw", true, false, ""},
        {"no password", LIST_USER, "", false, true, ""},
    };
    start();
    settle();
    showScreen();
    click(screen->btnCheckForUpdate);
    frame();
    ASSERT_TRUE(loginStripShown());
    // All cases use the same open strip, so each submit must also clear what the last one left.
    // The first case marks both fields, and the second expects the password's error to be gone.
    for (const auto& c : cases) {
        screen->txtLoginUsername->setText(c.user);
        screen->txtLoginPassword->setText(c.password);
        click(screen->btnLoginSubmit);
        frame();
        EXPECT_EQ(screen->txtLoginUsername->errorString().has_value(), c.userError) << c.story;
        EXPECT_EQ(screen->txtLoginPassword->errorString().has_value(), c.passwordError) << c.story;
        if (!c.userMessage.empty()) {
            EXPECT_EQ(screen->txtLoginUsername->errorString().value_or(""), c.userMessage) << c.story;
        }
        if (c.passwordError) {
            EXPECT_EQ(screen->txtLoginPassword->errorString().value_or(""), "This field is required.") << c.story;
        }
        EXPECT_TRUE(loginStripShown()) << c.story;
    }
    // The login object may not exist at all, which proves the point just as well as one that is
    // not running.
    EXPECT_FALSE(updater->userLoginClass && updater->userLoginClass->isRunning()) << "nothing was sent";
}

TEST_F(ListLoginStrip, ARefusedSubmitLeavesTheFocusInTheFirstFieldToMendAndItsErrorBlocksNoOtherField) {
    start();
    settle();
    showScreen();
    // What lies under the screen where the start screen shows it: its section tabs, 20 pixels
    // below the page.
    auto tabs = std::make_shared<platform::ui::Button>("Load List");
    tabs->setWidth(screen->width());
    tabs->setHeight(28);
    tabs->setY(screen->height() + 20);
    app->addChild(tabs);
    click(screen->btnCheckForUpdate);
    frame();
    // Gives null when the stage has no focus manager, so a comparison with a field then fails
    // instead of crashing.
    auto focused = [this] {
        auto manager = platform::ui::FocusManager::forStage(*stage);
        return manager ? manager->focus() : nullptr;
    };
    // Strict comparisons let boxes touch: one that ends at y 40 does not overlap one that starts
    // at y 40.
    auto overlaps = [](const platform::display::Rectangle& a, const platform::display::Rectangle& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    struct Case {
        const char* story;
        std::string user, password;
        // A pointer to the member, so a case can name its field without holding the control
        // itself. It is resolved against the screen inside the loop.
        platform::display::Handle<platform::ui::TextInput> ZELQListView::*field;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing typed: the user name", "", "", &ZELQListView::txtLoginUsername},
             {"a user name without an at sign: the user name", "lists.example.com", "pw",
              &ZELQListView::txtLoginUsername},
             {"only the password missing: the password", LIST_USER, "", &ZELQListView::txtLoginPassword},
         }) {
        SCOPED_TRACE(c.story);
        screen->txtLoginUsername->setText(c.user);
        screen->txtLoginPassword->setText(c.password);
        click(screen->btnLoginSubmit);
        frame();
        const auto& field = (*screen).*c.field;
        EXPECT_EQ(focused(), field) << "not on Submit, where Tab and Enter would press Cancel";
        auto callout = field->errorCallout();
        ASSERT_TRUE(callout) << "the field shows why at once";
        // Both boxes are measured in stage coordinates, because the error and the controls need
        // not share a parent.
        const auto box = callout->getBounds(stage.get());
        for (const platform::display::DisplayObjectPtr& other : std::vector<platform::display::DisplayObjectPtr>{
                 screen->txtLoginUsername, screen->txtLoginPassword, screen->cbLoginRememberPassword,
                 screen->btnLoginSubmit, screen->btnLoginCancel, tabs}) {
            // The error may touch the field it belongs to; only the other controls have to stay
            // clear of it.
            if (other == field) continue;
            EXPECT_FALSE(overlaps(box, other->getBounds(stage.get()))) << "the error lies over " << other->className();
        }
    }

    // The password typed next reaches the password field.
    screen->txtLoginUsername->setText("");
    // Both fields are empty at this point, so the refused submit puts the focus back on the user
    // name, with its error showing, before the typing starts.
    click(screen->btnLoginSubmit);
    frame();
    ASSERT_EQ(focused(), screen->txtLoginUsername);
    // Typed text goes to whatever has the stage's focus, which is the field's inner target and not
    // the field itself.
    stage->setFocus(screen->txtLoginUsername->stageFocusTarget());
    for (char ch : std::string(LIST_USER)) stage->handleTextInput(std::string(1, ch));
    click(screen->txtLoginPassword);
    frame();
    EXPECT_EQ(focused(), screen->txtLoginPassword);
    for (char ch : std::string("list-pw")) stage->handleTextInput(std::string(1, ch));
    EXPECT_EQ(screen->txtLoginPassword->text(), "list-pw");
    // The user name must be unchanged: had the click not moved the focus, the password would have
    // been added to it.
    EXPECT_EQ(screen->txtLoginUsername->text(), LIST_USER);
}

// The screen opens in its search field; Cancel hides the strip and the focus with it, so the
// keyboard goes back to the control the strip was opened from.
TEST_F(ListLoginStrip, TheScreenOpensInItsSearchFieldAndCancelGivesTheFocusBackToWhereTheStripOpened) {
    auto focused = [this] {
        auto manager = platform::ui::FocusManager::forStage(*stage);
        return manager ? manager->focus() : nullptr;
    };
    struct Case {
        const char* story;
        // Both are functions because the screen is built anew for each case. A control fetched
        // here would belong to an earlier screen, or to none.
        std::function<void()> open;
        std::function<std::shared_ptr<platform::ui::UIControl>()> back;
    };
    // In the third case no control on the screen opened the strip. The focus then goes to Check
    // for Update and not back to the search field it came from.
    const std::vector<Case> cases{
        {"opened by Check for Update", [&] { click(screen->btnCheckForUpdate); },
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return screen->btnCheckForUpdate; }},
        {"opened by switching automatic retrieval on without a login", [&] { click(screen->cbRetrieveAutomatic); },
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return screen->cbRetrieveAutomatic; }},
        {"opened by the updater while the focus was in the search field",
         [&] { updater->dispatchEvent(ZELQUpdater::EVENT_SHOW_LOAD_LIST_LOGIN); },
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return screen->btnCheckForUpdate; }},
    };
    start();
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        showScreen();
        // Checked first because focused() can return null, and two nulls would compare as equal.
        ASSERT_TRUE(screen->zelqSearchBar->txtSearch);
        EXPECT_EQ(focused(), screen->zelqSearchBar->txtSearch) << "the screen opens in its search field";
        c.open();
        frame();
        ASSERT_TRUE(loginStripShown());
        EXPECT_EQ(focused(), screen->txtLoginUsername) << "an empty strip asks for the user name";
        click(screen->btnLoginCancel);
        frame();
        ASSERT_FALSE(loginStripShown());
        EXPECT_EQ(focused(), c.back()) << "not on the hidden Cancel";
        // The next case needs a new screen, not only for its opening focus: Cancel keeps a pending
        // request, and that flag would otherwise carry over from the second case to the third.
        app->removeChild(screen);
        screen->dispose();
        screen.reset();
    }
}

TEST_F(ListLoginStrip, EnterInThePasswordSubmitsAndOtherKeysDoNot) {
    start();
    settle();
    showScreen();
    click(screen->btnCheckForUpdate);
    frame();
    stage->setFocus(screen->txtLoginPassword->stageFocusTarget());
    // Both fields are empty, so any submit would leave an error on the user name. Its absence
    // shows that the letter did not submit, and its presence after Enter shows that Enter did.
    stage->handleKeyDown(platform::display::Keyboard::A, 'a');
    EXPECT_FALSE(screen->txtLoginUsername->errorString()) << "a letter is no submit";
    stage->handleKeyDown(platform::display::Keyboard::ENTER, 13);
    EXPECT_EQ(screen->txtLoginUsername->errorString().value_or(""), "This field is required.") << "Enter submits";
}

TEST_F(ListLoginStrip, ChangedPreferencesMoveTheSwitchAndTheUpdatersRequestShowsTheStrip) {
    // Only the login is planted, not the preferences, so the switch starts clear although a login
    // is there.
    plantSavedLogin(LIST_USER, "list-pw");
    start();
    settle();
    showScreen();
    EXPECT_FALSE(screen->cbRetrieveAutomatic->selected());
    updater->updaterPrefVO->isAutoUpdatesOn = true;
    updater->updaterPrefVO->autoUpdateInEvery = 2;
    // The preferences are changed in place, and the screen takes them up through this event.
    // Nothing tells it about the assignments themselves.
    updater->dispatchEvent(ZELQUpdater::EVENT_SETTINGS_UPDATED);
    EXPECT_TRUE(screen->cbRetrieveAutomatic->selected()) << "switched on in the preferences window";
    updater->updaterPrefVO->isAutoUpdatesOn = false;
    updater->dispatchEvent(ZELQUpdater::EVENT_SETTINGS_UPDATED);
    EXPECT_FALSE(screen->cbRetrieveAutomatic->selected()) << "and off";

    // The strip is then opened by the updater and not by a click, and doing so must not empty the
    // user name that the saved login filled in.
    screen->txtLoginPassword->setText("typed");
    updater->dispatchEvent(ZELQUpdater::EVENT_SHOW_LOAD_LIST_LOGIN);
    EXPECT_TRUE(loginStripShown());
    EXPECT_EQ(screen->txtLoginUsername->text(), LIST_USER) << "a saved login stays in the strip";

    // A marker text: if the label were written again, even with the same user name, the marker
    // would be gone.
    screen->cbRetrieveAutomatic->setText("unchanged");
    // The payload is a number where a login event belongs. It must be reported in the log exactly
    // once and must not reach the label.
    updater->dispatchEvent(std::make_shared<shared::qorxScripts::events::GeneralEvent>(
        qorxScripts::managers::ZELQUserLoginManager::EVENT_CREDENTIAL_PASSED, Value(7)));
    EXPECT_EQ(screen->cbRetrieveAutomatic->text().value_or(""), "unchanged") << "a success without a login is refused";
    EXPECT_EQ(logged("carries no login").size(), 1u);
}

}  // namespace
}  // namespace korvel::testing
