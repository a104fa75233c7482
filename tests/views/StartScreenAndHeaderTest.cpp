/*
 * Tests the start screen and the header bar separately, on a headless stage, at the two ends of
 * one event. The start screen sends section titles as EVENT_VIEW_CHANGED through the shared
 * GlobalEventDispatcher, and its fixture records them. The header receives the same kind of event,
 * which its fixture sends by hand, and shows the text in its title label. Both fixtures build
 * their widget in show(), so tests that need static values such as the version set them before
 * that call.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "views/ViewsFixture.hpp"
#include "views/components/KorvelMultiStartView.hpp"
#include "views/components/SettingsView.hpp"
#include "views/others/Header.hpp"

namespace {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using views::components::KorvelMultiStartView;
using views::others::Header;

class StartScreenTest : public korvel::testing::ViewsFixture {
protected:
    // The listener is in place before any screen is built, so a title sent during building would
    // land in titles and fail the check that showing the screen is silent.
    void SetUp() override {
        ViewsFixture::SetUp();
        GlobalEventDispatcher::getInstance()->addEventListener(ApplicationEvent::EVENT_VIEW_CHANGED, [this](Event& e) {
            if (auto* a = dynamic_cast<ApplicationEvent*>(&e)) titles.push_back(a->value().toString());
        });
    }
    // The three pages are handed over before the screen joins the stage, and the size is fixed
    // before frame(), so the positions that tests read afterwards belong to an 800 by 600 screen.
    void show() {
        start = std::make_shared<KorvelMultiStartView>();
        login = std::make_shared<Label>("login page");
        manual = std::make_shared<Label>("manual page");
        loadList = std::make_shared<Label>("load list page");
        start->setAuthenticationViewWrapper(login);
        start->setManualConnectionWrapper(manual);
        start->setLoadListWrapper(loadList);
        start->setSize(800, 600);
        app->addChild(start);
        frame();
    }
    // Sections count from zero: 0 is Login, 1 is Manual Connection and 2 is Load List. The click
    // lands on the tab itself, so the tab bar's own handling takes part in the test.
    void trigger(int section) {
        click(start->tabBarNavigator->tabBar()->indexToTab(section));
        frame();
    }

    std::shared_ptr<KorvelMultiStartView> start;
    UIControlPtr login, manual, loadList;
    std::vector<std::string> titles;
};

TEST_F(StartScreenTest, EveryTriggerAnnouncesTheSectionInCapitals) {
    show();
    EXPECT_TRUE(titles.empty()) << "showing the screen announces nothing";
    ASSERT_EQ(start->selectedSectionTitle(), std::optional<std::string>("Login"));
    struct Case {
        const char* story;
        int section;
        const char* announced;
    };
    // The rows share one screen and depend on their order: the second row is a repeat just because
    // the first one left section 1 showing.
    for (const Case& c :
         {Case{"a change of section", 1, "WELCOME /MANUAL CONNECTION"},
          Case{"the section already showing is announced again", 1, "WELCOME /MANUAL CONNECTION"},
          Case{"the third section", 2, "WELCOME /LOAD LIST"}, Case{"back to the first", 0, "WELCOME /LOGIN"}}) {
        // Clearing before each click makes the comparison cover that click alone, so a missing
        // title fails and so does one sent twice.
        titles.clear();
        trigger(c.section);
        EXPECT_EQ(titles, std::vector<std::string>{c.announced}) << c.story;
    }
    auto tab = std::dynamic_pointer_cast<Button>(start->tabBarNavigator->tabBar()->indexToTab(1));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->text(), std::optional<std::string>("Manual Connection")) << "the tab keeps its mixed case";
}

TEST_F(StartScreenTest, TheLoginPageFillsItsSectionAndTheOthersKeepMargins) {
    show();
    EXPECT_EQ(login->parent(), start->tabBarNavigator) << "the login form is the section itself";
    trigger(1);
    auto group = std::dynamic_pointer_cast<LayoutGroup>(manual->parent());
    ASSERT_TRUE(group);
    // Guards the margin checks below, which a collapsed group could still pass: a group 30 high
    // with a page of height 0 at y 10 also leaves 20 at the bottom.
    ASSERT_GT(group->height(), 100) << "the section area takes the navigator's room";
    EXPECT_DOUBLE_EQ(manual->x(), 10);
    EXPECT_DOUBLE_EQ(manual->y(), 10);
    // The right margin is what remains after the page's offset and width, so a group 800 wide
    // needs a page 780 wide.
    EXPECT_DOUBLE_EQ(group->width() - manual->x() - manual->width(), 10);
    EXPECT_DOUBLE_EQ(group->height() - manual->y() - manual->height(), 20) << "the bottom margin is twice the others";
}

TEST_F(StartScreenTest, LeavingAndComingBackKeepsTheChosenSection) {
    show();
    trigger(2);
    // Holding the old navigator keeps it alive, so the later pointer comparison cannot match a new
    // object at a reused address.
    auto navigator = start->tabBarNavigator;
    app->removeChild(start);
    titles.clear();
    app->addChild(start);
    frame();
    EXPECT_EQ(start->tabBarNavigator, navigator) << "the screen is built once";
    EXPECT_EQ(start->selectedSectionTitle(), std::optional<std::string>("Load List"));
    EXPECT_EQ(titles, std::vector<std::string>{"WELCOME /LOAD LIST"})
        << "back after a logout, the header names the section again instead of the last logged-in screen";
}

class HeaderTest : public korvel::testing::ViewsFixture {
protected:
    void show() {
        header = std::make_shared<Header>();
        header->setWidth(800);
        app->addChild(header);
        frame();
    }
    // Sends the title the way a screen would, through the global dispatcher, so the header must
    // have subscribed by itself to react.
    void announce(Value title) {
        GlobalEventDispatcher::getInstance()->dispatchEvent(
            std::make_shared<ApplicationEvent>(ApplicationEvent::EVENT_VIEW_CHANGED, std::move(title)));
        frame();
    }
    // True needs both flags, because a button that is invisible but still in the layout would
    // leave a gap in the bar.
    bool logoutShown() const { return header->btnLogout->visible() && header->btnLogout->includeInLayout(); }
    std::shared_ptr<Header> header;
};

TEST_F(HeaderTest, TheTitleFollowsEveryAnnouncementInCapitals) {
    ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"version", "3.2.1"}};
    show();
    EXPECT_EQ(header->lblTitle->text(), std::optional<std::string>(Header::INITIAL_TITLE));
    EXPECT_EQ(header->lblVersion->text(), std::optional<std::string>("v3.2.1"));
    struct Case {
        const char* story;
        Value value;
        const char* shown;
    };
    // The empty value comes last on purpose: the label still holds the previous title then, so an
    // empty text proves that it was cleared.
    for (const Case& c : {Case{"a navigator's title", Value("Firewalls /Home"), "FIREWALLS /HOME"},
                          Case{"lower case throughout", Value("welcome /load list"), "WELCOME /LOAD LIST"},
                          Case{"no value empties the title", Value(), ""}}) {
        announce(c.value);
        EXPECT_EQ(header->lblTitle->text(), std::optional<std::string>(c.shown)) << c.story;
    }
}

TEST_F(HeaderTest, TheVersionSitsRightOfTheLogoAndAMissingVersionSaysSo) {
    ConstantsCoreVO::APPLICATION_META().reset();
    show();
    EXPECT_EQ(header->lblVersion->text(), std::optional<std::string>("vnull"));
    EXPECT_DOUBLE_EQ(header->height(), 50);
    EXPECT_DOUBLE_EQ(header->lblVersion->x(), 118);
    // Measures the gap below the label: in the bar of height 50, a label 20 high would have to sit
    // at y 23.
    EXPECT_DOUBLE_EQ(header->height() - header->lblVersion->y() - header->lblVersion->height(), 7);
    EXPECT_EQ(header->rightGroup->numChildren(), 2) << "no update banner: only Settings and Logout, no gap";
}

TEST_F(HeaderTest, LogoutRaisesTheRequestAndTheFlagDecidesTheButton) {
    // This header never reaches the stage. show() replaces it with a new one, so nothing done to
    // it here carries over.
    header = std::make_shared<Header>();
    header->hideLoggedInOptions();
    EXPECT_FALSE(header->isLoggedIn) << "before it is built, hiding does nothing";
    show();
    EXPECT_FALSE(logoutShown());

    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = true;
    header->showLoggedInOptions();
    EXPECT_TRUE(logoutShown());
    int requests = 0;
    header->addEventListener(ApplicationEvent::LOGOUT, [&](Event&) { ++requests; });
    header->btnLogout->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(requests, 1);
    // One press raises the request and clears both the shared flag and the header's own, yet the
    // button stays until hideLoggedInOptions() is called.
    EXPECT_FALSE(ConstantsCoreVO::IS_LOGGEDIN_SUCCESS());
    EXPECT_FALSE(header->isLoggedIn);
    EXPECT_TRUE(logoutShown()) << "the shell hides it when it is back at the start screen";
    header->hideLoggedInOptions();
    EXPECT_FALSE(logoutShown());

    // A sign-in the bar was not told about shows the button at the next announcement.
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = true;
    // Just the shared flag has changed here, so the button can follow only if the header reads
    // that flag again when a title arrives.
    announce(Value("Firewalls /Home"));
    EXPECT_TRUE(logoutShown());
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
    announce(Value("Welcome /Login"));
    EXPECT_FALSE(logoutShown());
}

TEST_F(HeaderTest, EverySettingsPressOpensAPreferencesWindow) {
    show();
    // Both presses come before the next frame, so the second window must open while the first is
    // still there.
    header->btnSettings->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    header->btnSettings->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    int windows = 0;
    for (const auto& child : stage->children()) {
        if (auto settings = std::dynamic_pointer_cast<views::components::SettingsView>(child)) {
            ++windows;
            EXPECT_DOUBLE_EQ(settings->width(), app->width() * 0.8);
            EXPECT_DOUBLE_EQ(settings->height(), app->height() * 0.8);
        }
    }
    EXPECT_EQ(windows, 2);
}

}  // namespace
