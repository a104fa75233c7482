/*
 * Exercises the controller that turns global "add tab" events into tabs, from opening and
 * selecting to reordering, closing and disposal. Tests send requests through the shared dispatcher
 * and then draw a frame, so they depend on the controller listening there. Results are read from
 * the tab strip's data source and selection, from the controller's own tabMaps and
 * tabTitlesOpened, and from the current navigator in CoreModelLocator. The fixture also logs added
 * and removed announcements, which lets a test tell a real change from a request that had no
 * effect.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/controls/Label.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/navigator/NativeToggleButton.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "views/ViewsFixture.hpp"
#include "views/core/NativeTabNavController.hpp"

namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::locators::CoreModelLocator;
using shared::qorxScripts::ui::navigator::NativeToggleButton;
using shared::qorxScripts::ui::navigator::RootNavigatorComponent;
using shared::qorxScripts::ui::navigator::events::NavigatorTabEvent;
using shared::qorxScripts::ui::navigator::vo::NavigatorViewVO;
using shared::qorxScripts::ui::navigator::vo::NavigatorViewVOPtr;
using views::core::NativeTabNavController;

// Builds a new descriptor at each call, with a view ID derived from the title. Two calls with one
// title therefore give distinct objects that agree in title and ID, which the tests use to tell
// matching by object from matching by title.
NavigatorViewVOPtr screen(const std::string& title) {
    auto descriptor = std::make_shared<NavigatorViewVO>();
    descriptor->viewTitle = title;
    descriptor->viewWithDisplayObject = std::make_shared<platform::ui::Label>("screen " + title);
    descriptor->setViewID("id-" + title);
    return descriptor;
}

class NativeTabNavControllerTest : public korvel::testing::ViewsFixture {
protected:
    void SetUp() override {
        ViewsFixture::SetUp();
        for (const auto& type : {NavigatorTabEvent::EVENT_TAB_ADDED, NavigatorTabEvent::EVENT_TAB_REMOVED}) {
            GlobalEventDispatcher::getInstance()->addEventListener(type, [this](Event& e) {
                // An event of another class, or one without an opening view, is still logged, with
                // nothing after the space.
                auto* t = dynamic_cast<NavigatorTabEvent*>(&e);
                notices.push_back(e.type() + " " +
                                  (t && t->openingViewObject ? t->openingViewObject->viewTitle.value_or("") : ""));
            });
        }
    }
    // The release notes flag is set before the controller is built. It is a static value that
    // stays set between tests, so it is written here in both cases rather than left to a default.
    void show(bool releaseNotes = true) {
        qorxScripts::valueObjects::ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = releaseNotes;
        tabs = std::make_shared<NativeTabNavController>();
        tabs->setSize(800, 600);
        app->addChild(tabs);
        frame();
    }
    // Goes through the global dispatcher instead of calling the controller, so the controller's
    // subscription is tested too. The frame lets the strip catch up before the caller reads it.
    void request(const NavigatorViewVOPtr& descriptor, bool unfocused = false) {
        auto e = std::make_shared<NavigatorTabEvent>(NavigatorTabEvent::EVENT_ADD_TAB, descriptor, nullptr);
        e->openNewTabUnfocused = unfocused;
        GlobalEventDispatcher::getInstance()->dispatchEvent(e);
        frame();
    }
    // Reads the labels from the data source behind the strip, in strip order. They come out in
    // capitals, while the descriptors and the logged notices keep the title as given.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& item : tabs->tabNavigatorSource->toArray()) out.push_back(item->text);
        return out;
    }
    int selected() const { return tabs->tabNavigator->selectedIndex(); }
    // Gives null when the tab at that index is not a NativeToggleButton.
    std::shared_ptr<NativeToggleButton> button(int i) const {
        return std::dynamic_pointer_cast<NativeToggleButton>(tabs->tabNavigator->tabBar()->indexToTab(i));
    }
    std::shared_ptr<platform::runtime::Object> current() const {
        return CoreModelLocator::getInstance()->currentNavigatorController;
    }

    std::shared_ptr<NativeTabNavController> tabs;
    std::vector<std::string> notices;
};

TEST_F(NativeTabNavControllerTest, RequestsOpenOrBringForwardByDescriptorAndTitle) {
    show();
    auto list = screen("Firewalls /Home");
    request(list);
    ASSERT_EQ(labels(), std::vector<std::string>{"FIREWALLS /HOME"});
    // Kept for a later comparison by identity: the same navigator object must still be current
    // after a tab opens behind it.
    const auto listController = current();
    ASSERT_TRUE(listController) << "the tab's navigator becomes the current one";

    auto notes = screen("What's New");
    request(notes, true);
    EXPECT_EQ(labels(), (std::vector<std::string>{"FIREWALLS /HOME", "WHAT'S NEW"})) << "new tabs go to the end";
    EXPECT_EQ(selected(), 0) << "an unfocused tab stays behind";
    EXPECT_EQ(current(), listController) << "and the visible tab keeps receiving navigation";

    struct Case {
        const char* story;
        NavigatorViewVOPtr descriptor;
        bool unfocused;
        int selectedAfter;
    };
    // The cases run in order on the same two tabs, so the selection goes from 0 to 1, back to 0
    // and to 1 again. Since each expected index differs from the one before, a request that did
    // nothing would fail.
    for (const Case& c :
         {Case{"the same descriptor again selects its tab", notes, false, 1},
          Case{"another descriptor with an open title opens nothing", screen("Firewalls /Home"), false, 0},
          Case{"an unfocused request for an open title brings it forward", screen("What's New"), true, 1}}) {
        notices.clear();
        request(c.descriptor, c.unfocused);
        EXPECT_EQ(labels().size(), 2u) << c.story;
        EXPECT_EQ(selected(), c.selectedAfter) << c.story;
        EXPECT_TRUE(notices.empty()) << c.story;
    }

    // The new label equals the first one once capitalised, so open titles have to be compared as
    // given and not by their labels.
    request(screen("firewalls /home"));
    EXPECT_EQ(labels().size(), 3u) << "titles differing only in case are two tabs";
    EXPECT_EQ(labels()[2], "FIREWALLS /HOME");
    EXPECT_EQ(selected(), 2);
}

TEST_F(NativeTabNavControllerTest, ClosingATabDisposesItsContentOnce) {
    show();
    auto list = screen("Firewalls /Home");
    auto other = screen("Settings");
    request(list);
    request(other);
    // tabMaps holds the content weakly. The strong reference taken here keeps it alive after the
    // tab is gone, so that its controller can still be asked whether it was disposed.
    auto content = std::dynamic_pointer_cast<RootNavigatorComponent>(tabs->tabMaps[1].content.lock());
    ASSERT_TRUE(content);
    notices.clear();
    // Closing starts from the tab's own button, as a press on its close mark would, and not
    // through removeTab.
    button(1)->dispatchEvent(std::make_shared<Event>(NativeToggleButton::EVENT_TAB_CLOSE_REQUEST));
    frame();
    EXPECT_EQ(labels(), std::vector<std::string>{"FIREWALLS /HOME"});
    EXPECT_EQ(notices, std::vector<std::string>{"event-tab-removed Settings"});
    EXPECT_TRUE(content->rootController()->isDisposed()) << "the tab's navigator is retired";
    EXPECT_EQ(tabs->tabTitlesOpened.size(), 1u);

    notices.clear();
    // This tab was already closed through its button, so a second removal must stay silent, just
    // like removal of a descriptor that was never opened.
    tabs->removeTab(other);
    tabs->removeTab(screen("never added"));
    EXPECT_TRUE(notices.empty()) << "removing what is not open raises nothing";
}

TEST_F(NativeTabNavControllerTest, ReorderMovesTheDraggedTabToTheTargetsPlaceKeepingTheSelection) {
    show();
    for (const char* title : {"A", "B", "C"}) request(screen(title));
    // B is selected so that it can be followed through the moves: it is not the dragged tab in the
    // first two drops, yet its index changes.
    tabs->tabNavigator->setSelectedIndex(1);
    frame();
    // Imitates a finished drag: the event names the dragged button and the one under it, and is
    // dispatched on the target. Buttons are looked up by their index at the time of the call.
    auto reorder = [&](int from, int to) {
        auto dragged = button(from);
        auto target = button(to);
        auto e = std::make_shared<GeneralEvent>(
            NativeToggleButton::EVENT_TAB_REORDER,
            Value(platform::runtime::ValueMap{{"itemDrag", Value(dragged)}, {"itemDragOver", Value(target)}}));
        target->dispatchEvent(e);
        frame();
    };
    struct Case {
        const char* story;
        int from, to;
        std::vector<std::string> order;
    };
    // Each case starts from the order the previous one left. A B C with 0 dropped on 2 gives B C
    // A; there, 2 dropped on 0 puts A back in front, giving A B C; dropping 1 on itself changes
    // nothing.
    for (const Case& c : {Case{"dropping the first on the last", 0, 2, {"B", "C", "A"}},
                          Case{"dropping the last on the first", 2, 0, {"A", "B", "C"}},
                          Case{"dropping a tab on itself", 1, 1, {"A", "B", "C"}}}) {
        reorder(c.from, c.to);
        EXPECT_EQ(labels(), c.order) << c.story;
        // tabMaps keeps the order of opening and does not follow the strip, so entry 1 is still B
        // after the first drop has moved B to index 0.
        EXPECT_EQ(tabs->tabNavigator->selectedItem(), Value(tabs->tabMaps[1].item)) << c.story << ": B stays selected";
    }
}

TEST_F(NativeTabNavControllerTest, TheShellsFirstRequestBeforeTheFirstDisplayIsNotLost) {
    qorxScripts::valueObjects::ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = true;
    tabs = std::make_shared<NativeTabNavController>();
    tabs->setSize(800, 600);
    app->addChild(tabs);
    auto list = screen("Firewalls /Home");
    // show() is not used here because it draws a frame. The request goes out before any frame, so
    // the controller must already be listening once it has been added.
    GlobalEventDispatcher::getInstance()->dispatchEvent(
        std::make_shared<NavigatorTabEvent>(NavigatorTabEvent::EVENT_ADD_TAB, list, nullptr));
    frame();
    EXPECT_EQ(labels(), std::vector<std::string>{"FIREWALLS /HOME"});
    EXPECT_EQ(selected(), 0);
}

// The header shows the latest announced screen, so the announcements must end on the tab in front.
TEST_F(NativeTabNavControllerTest, TheLastAnnouncedTitleIsTheTabInFront) {
    std::vector<std::string> announced;
    // Registered before show(), so the announcements of the first tab are collected as well.
    GlobalEventDispatcher::getInstance()->addEventListener(ApplicationEvent::EVENT_VIEW_CHANGED, [&](Event& e) {
        if (auto* a = dynamic_cast<ApplicationEvent*>(&e)) announced.push_back(a->value().toString());
    });
    show();
    request(screen("Firewalls /Home"));
    struct Case {
        const char* story;
        std::function<void()> act;
        const char* last;
    };
    // The cases build on one another: the second tab is opened behind the first, then chosen, then
    // left. What comes before the last announcement is not checked, so intermediate ones are
    // allowed.
    for (const Case& c : {
             Case{"a tab opened behind the one in front", [&] { request(screen("What's New"), true); },
                  "Firewalls /Home"},
             Case{"the tab behind chosen",
                  [&] {
                      tabs->tabNavigator->setSelectedIndex(1);
                      frame();
                  },
                  "What's New"},
             Case{"back to the first tab",
                  [&] {
                      tabs->tabNavigator->setSelectedIndex(0);
                      frame();
                  },
                  "Firewalls /Home"},
         }) {
        announced.clear();
        c.act();
        // This has to stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(announced.empty()) << c.story;
        EXPECT_EQ(announced.back(), c.last) << c.story;
    }
}

TEST_F(NativeTabNavControllerTest, WithoutReleaseNotesTheStripStaysHidden) {
    show(false);
    request(screen("Firewalls /Home"));
    // Turning the flag on after the strip was set up, and adding a second tab, must not bring the
    // strip out.
    qorxScripts::valueObjects::ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() = true;
    request(screen("Other"));
    EXPECT_FALSE(tabs->tabNavigator->showTabBar());
}

TEST_F(NativeTabNavControllerTest, DisposeClosesEveryTabAndStopsTakingRequests) {
    show();
    for (const char* title : {"A", "B", "C"}) request(screen(title));
    notices.clear();
    tabs->dispose();
    // No frame is drawn after dispose(), so the tabs must be closed and announced within the call,
    // in the order they were opened.
    EXPECT_EQ(notices, (std::vector<std::string>{"event-tab-removed A", "event-tab-removed B", "event-tab-removed C"}));
    EXPECT_TRUE(tabs->tabMaps.empty());
    EXPECT_TRUE(tabs->tabTitlesOpened.empty());
    EXPECT_EQ(tabs->tabNavigatorSource->length(), 0u);
    notices.clear();
    // Sent through the global dispatcher, which outlives the controller's session; a subscription
    // left behind would open this tab.
    request(screen("D"));
    EXPECT_TRUE(notices.empty()) << "a disposed controller opens no tab for the next session";
    EXPECT_EQ(tabs->tabNavigatorSource->length(), 0u);
}

}  // namespace
