/*
 * Exercises a tab navigator with the mouse: closing and reordering tabs, panning the strip with
 * arrows, and choosing from a list of all tabs. open() builds a navigator of a given width and
 * waits one frame, tab() and centre() find where to press, and advance() lets time pass for a held
 * arrow. Closing and reordering are only requested, through events raised on a tab, and the tests
 * listen for them there. Mouse and drag state is global, so the fixture resets it around each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/dragdrop/DragDrop.hpp"
#include "platform/ui/style/Theme.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/navigator/NativeTabNavigator.hpp"
#include "shared/qorxScripts/ui/navigator/NativeToggleButton.hpp"

using namespace platform::ui;
namespace display = platform::display;
using platform::collections::ArrayCollection;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using shared::themes::SharedTheme;
namespace nav = shared::qorxScripts::ui::navigator;
using nav::NativeTabNavigatorTabItem;
using nav::NativeTabNavigatorTabItemPtr;
using nav::NativeToggleButton;

namespace {

using Tabs = ArrayCollection<NativeTabNavigatorTabItemPtr>;

// The tab bar the logged-in window builds: its tabs are native toggle buttons.
TabBarPtr nativeTabBar() {
    auto bar = std::make_shared<TabBar>();
    bar->setVariant(shared::themes::SharedTheme::THEME_VARIANT_NATIVE_TABBAR);
    // Gives the bar its own kind of tab. tab() casts to this type and would return null for other
    // buttons.
    bar->setTabRecycler(TabBar::Recycler::withFunction<NativeToggleButton>([] {
        auto tab = std::make_shared<NativeToggleButton>();
        tab->setVariant(shared::themes::SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE);
        return tab;
    }));
    return bar;
}

}  // namespace

class NativeTabNavigatorTest : public korvel::testing::SharedUiTest {
protected:
    // The cursor and a running drag belong to static managers and not to the stage, so both are
    // reset before a test and again after it.
    void SetUp() override {
        SharedUiTest::SetUp();
        display::Mouse::resetForTests();
        DragDropManager::resetForTests();
    }
    void TearDown() override {
        DragDropManager::resetForTests();
        display::Mouse::resetForTests();
        SharedUiTest::TearDown();
    }
    // A navigator of the width with tabs of the texts (closeable unless listed in `fixed`).
    void open(double width, const std::vector<std::string>& texts, std::set<std::string> fixed = {}) {
        tabs = std::make_shared<Tabs>();
        for (const auto& t : texts)
            tabs->add(NativeTabNavigatorTabItem::withDisplayObjectExtended(t, !fixed.contains(t),
                                                                           std::make_shared<Label>("view " + t)));
        navigator = std::make_shared<nav::NativeTabNavigator>();
        navigator->setTabBarFactory(nativeTabBar);
        navigator->setDataProvider(tabs);
        navigator->setSize(width, 200);
        stage->addChild(navigator);
        frame();
    }
    std::shared_ptr<NativeToggleButton> tab(int i) {
        return std::dynamic_pointer_cast<NativeToggleButton>(navigator->tabBar()->indexToTab(i));
    }
    // The result is in stage coordinates, as the mouse calls need it. It holds only until the next
    // layout or scroll moves the object.
    display::Point centre(const display::DisplayObjectPtr& o) {
        return o->localToGlobal({o->width() / 2, o->height() / 2});
    }
    // Presses on one tab, moves over another and releases there.
    void drag(int from, int to, bool release = true) {
        // Both points are taken before the press. The one-pixel step happens with the button down
        // and still on the source tab, so the drag begins there before the pointer jumps to the
        // target. With release false the button stays down: the caller can inspect the drag and
        // has to release it later.
        const auto a = centre(tab(from)), b = centre(tab(to));
        stage->handleMouseMove(a.x, a.y);
        stage->handleMouseDown(a.x, a.y);
        stage->handleMouseMove(a.x + 1, a.y);
        stage->handleMouseMove(b.x, b.y);
        if (release) stage->handleMouseUp(b.x, b.y);
    }

    std::shared_ptr<Tabs> tabs;
    nav::NativeTabNavigatorPtr navigator;
};

TEST_F(NativeTabNavigatorTest, TheCloseButtonAsksToCloseWithoutSelectingTheTab) {
    open(700, {"Firewalls", "News", "Settings"}, {"Settings"});
    ASSERT_EQ(navigator->selectedIndex(), 0);
    EXPECT_TRUE(tab(0)->closeButton()->visible()) << "the selected closeable tab shows its close button";
    EXPECT_FALSE(tab(1)->closeButton()->visible()) << "an unselected one hides it";

    navigator->setSelectedIndex(1);
    frame();
    int requests = 0;
    tab(1)->addEventListener(NativeToggleButton::EVENT_TAB_CLOSE_REQUEST, [&](Event&) { ++requests; });
    const auto p = centre(tab(1)->closeButton());
    stage->handleMouseMove(p.x, p.y);
    stage->handleMouseDown(p.x, p.y);
    // The same small step that starts a drag in drag(); from the close button it must not.
    stage->handleMouseMove(p.x + 1, p.y);
    stage->handleMouseUp(p.x + 1, p.y);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(DragDropManager::isDragging()) << "a press on the close button starts no drag";
    EXPECT_EQ(navigator->selectedIndex(), 1);

    navigator->setSelectedIndex(2);
    frame();
    EXPECT_FALSE(tab(2)->closeButton()->visible()) << "a tab that may not close never shows it";
    const auto q = centre(tab(0));
    stage->handleMouseMove(q.x, q.y);
    EXPECT_TRUE(tab(0)->closeButton()->visible()) << "hovering an unselected closeable tab shows it";
    // 190 is near the bottom of the 200 high navigator, well below the tabs, so the pointer has
    // left the tab.
    stage->handleMouseMove(q.x, 190);
    EXPECT_FALSE(tab(0)->closeButton()->visible());

    tab(0)->setEnabled(false);
    int clicks = 0;
    // The listener sits on the bar, the tabs' parent, so it would hear a click that bubbles up
    // from a tab.
    navigator->tabBar()->addEventListener(display::MouseEvent::CLICK, [&](Event&) { ++clicks; });
    click(tab(0));
    EXPECT_EQ(navigator->selectedIndex(), 2) << "a disabled tab is not chosen";
    EXPECT_EQ(clicks, 0) << "and its click goes no further";
}

TEST_F(NativeTabNavigatorTest, DraggingATabOntoAnotherAsksToReorderWithTheMarkerAtTheEdge) {
    open(700, {"One", "Two", "Three"});
    struct Case {
        const char* story;
        int from, to;
        bool atLeftEdge;
    };
    // The two directions differ in the edge: a tab dragged to the right is to land after the
    // target, one dragged to the left before it.
    for (const Case& c : {Case{"the first over the third: its right edge, one pixel out", 0, 2, false},
                          Case{"the third over the first: its left edge", 2, 0, true}}) {
        Value request;
        auto target = tab(c.to);
        // The handler refers to request, which lives for one turn of the loop, while the tab lives
        // on. The token is kept so that the handler can be removed before the turn ends.
        const auto token = target->addEventListener(NativeToggleButton::EVENT_TAB_REORDER, [&](Event& e) {
            if (auto* g = dynamic_cast<GeneralEvent*>(&e)) request = g->data();
        });
        drag(c.from, c.to, false);
        ASSERT_TRUE(DragDropManager::isDragging()) << c.story;
        const auto& marker = target->dropIndicator();
        ASSERT_EQ(marker->parent(), navigator->tabBar()) << c.story;
        // Five pixels in from the marker's left side is its middle line. For a target at x 100 and
        // 80 wide, that line is expected at 181 for the right edge and at 100 for the left.
        const double barCentre = marker->x() + 5;
        EXPECT_EQ(barCentre, c.atLeftEdge ? target->x() : target->x() + target->width() + 1) << c.story;
        EXPECT_EQ(display::Mouse::cursor(), display::MouseCursor::HAND) << c.story;
        const auto b = centre(target);
        // Releasing over the target ends the drag: the marker leaves the bar, the cursor goes back
        // to normal and the request arrives with the dragged tab and the one under it.
        stage->handleMouseUp(b.x, b.y);
        EXPECT_EQ(marker->parent(), nullptr) << c.story;
        ASSERT_TRUE(request.isMap()) << c.story;
        EXPECT_EQ(request.asMap().at("itemDrag").asObjectOf<NativeToggleButton>(), tab(c.from)) << c.story;
        EXPECT_EQ(request.asMap().at("itemDragOver").asObjectOf<NativeToggleButton>(), target) << c.story;
        EXPECT_EQ(display::Mouse::cursor(), display::MouseCursor::AUTO) << c.story;
        target->removeEventListener(token);
    }

    drag(1, 1, false);
    EXPECT_EQ(tab(1)->dropIndicator()->parent(), nullptr) << "a tab over itself shows no marker";
    EXPECT_EQ(display::Mouse::cursor(), display::MouseCursor::AUTO);
    const auto p = centre(tab(1));
    // drag() left the button down, so it is released before the test ends.
    stage->handleMouseUp(p.x, p.y);
}

TEST_F(NativeTabNavigatorTest, TheArrowsPanTheStripWhileHeldAndStayInsideIt) {
    open(700, {"Firewalls", "News"});
    EXPECT_TRUE(navigator->scrollButtonsInert()) << "tabs that fit leave the arrows inert";
    EXPECT_EQ(navigator->scrollRightButton()->alpha(), 0.3);

    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back("Firewall list " + std::to_string(i));
    // The first navigator is taken off the stage, or it would stay there under the second one.
    stage->removeChild(navigator);
    open(500, many);
    ASSERT_FALSE(navigator->scrollButtonsInert());
    EXPECT_EQ(navigator->scrollRightButton()->alpha(), 1);
    EXPECT_TRUE(navigator->scrollButtons()->visible());
    const auto& strip = navigator->tabStrip();
    const auto right = centre(navigator->scrollRightButton()), left = centre(navigator->scrollLeftButton());

    stage->handleMouseMove(right.x, right.y);
    stage->handleMouseDown(right.x, right.y);
    // A pan moves 20 pixels for each 50 of time: one step gives 20, and two more by the next check
    // give 60.
    advance(50);
    EXPECT_EQ(strip->scrollX(), 20);
    advance(100);
    EXPECT_EQ(strip->scrollX(), 60);
    // A press on the other arrow whose release the first one never heard.
    stage->handleMouseMove(left.x, left.y);
    // The right arrow was never released. 60 less one step is 40; had the first pan gone on as
    // well, the two would have cancelled out at 60.
    stage->handleMouseDown(left.x, left.y);
    advance(50);
    EXPECT_EQ(strip->scrollX(), 40) << "the new press stopped the running pan";
    // Four steps would be 80 pixels with only 40 left, so this checks the stop at the left end.
    advance(200);
    EXPECT_EQ(strip->scrollX(), 0) << "the left end is 0, never below";
    stage->handleMouseUp(left.x, left.y);
    advance(200);
    EXPECT_EQ(strip->scrollX(), 0);

    stage->handleMouseMove(right.x, right.y);
    stage->handleMouseDown(right.x, right.y);
    // 1200 steps of 20 pixels, far more than twelve tabs need, so the strip must be stopped by its
    // own range.
    advance(60000);
    EXPECT_EQ(strip->scrollX(), strip->maxScrollX()) << "the right end is the strip's range";
    stage->handleMouseMove(right.x, 190);
    const double stopped = strip->scrollX();
    // At the right end a pan that still ran would go unnoticed, because the range holds it there.
    // Seven pixels back, a further step would show.
    strip->setScrollX(stopped - 7);
    advance(200);
    EXPECT_EQ(strip->scrollX(), stopped - 7) << "leaving the arrow stops the pan";
}

// A pan held while the navigator goes: disposed, it stops; dropped without dispose, the arrow
// that outlives it (the stage still points at it) has nothing left to call.
TEST_F(NativeTabNavigatorTest, APanEndsWithItsNavigator) {
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back("Firewall list " + std::to_string(i));
    for (const bool disposed : {true, false}) {
        SCOPED_TRACE(disposed ? "disposed" : "dropped");
        open(500, many);
        // Strip and arrow are copied as owning pointers, so they outlive the navigator and can be
        // examined after it is gone.
        const auto strip = navigator->tabStrip();
        const auto arrow = navigator->scrollRightButton();
        const auto right = centre(arrow);
        stage->handleMouseMove(right.x, right.y);
        stage->handleMouseDown(right.x, right.y);
        advance(50);
        ASSERT_EQ(strip->scrollX(), 20) << "the pan runs";
        // Shows that the arrow is listening while the pan runs; the later checks that it no longer
        // does depend on this.
        ASSERT_TRUE(arrow->hasEventListener(display::MouseEvent::MOUSE_OUT));
        if (disposed) {
            navigator->dispose();
            advance(200);
            EXPECT_EQ(strip->scrollX(), 20) << "no step after dispose";
            EXPECT_FALSE(arrow->hasEventListener(display::MouseEvent::MOUSE_OUT));
        }
        const std::weak_ptr<nav::NativeTabNavigator> gone = navigator;
        stage->removeChild(navigator);
        navigator.reset();
        // Had the pan's timer or a listener on the arrow owned the navigator, it would still be
        // alive here.
        ASSERT_TRUE(gone.expired());
        EXPECT_FALSE(arrow->hasEventListener(display::MouseEvent::MOUSE_OUT));
        EXPECT_FALSE(arrow->hasEventListener(display::MouseEvent::MOUSE_UP));
        // Sends the arrow the event that normally ends a pan. A handler left on it would now reach
        // for a destroyed navigator.
        arrow->dispatchEvent(std::make_shared<display::MouseEvent>(display::MouseEvent::MOUSE_UP.name()));
        advance(200);
        EXPECT_EQ(strip->scrollX(), 20);
        // Releases the button pressed in this turn, so that the next one starts with it up.
        stage->handleMouseUp(right.x, right.y);
    }
}

TEST_F(NativeTabNavigatorTest, TheListOfAllTabsChoosesATabAndScrollsToIt) {
    std::vector<std::string> many;
    for (int i = 0; i < 5; ++i) many.push_back("Firewall list number " + std::to_string(i));
    open(400, many);
    click(navigator->tabListButton());
    const auto list = navigator->tabList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width(), 300);
    EXPECT_EQ(list->height(), 132);

    // A change of the list's index counts as the user's choice: the navigator takes over the 4 and
    // closes the list in the same call, without a frame in between.
    list->setSelectedIndex(4);
    EXPECT_EQ(navigator->selectedIndex(), 4);
    EXPECT_EQ(navigator->tabList(), nullptr) << "a choice closes the list";
    const auto& strip = navigator->tabStrip();
    EXPECT_EQ(strip->scrollX(), strip->maxScrollX())
        << "the last tab cannot reach the left edge: the scroll stops at the end";

    click(navigator->tabListButton());
    // A list reports -1 when its selection is cleared. Passed on, that would deselect the current
    // tab, so the navigator has to ignore it.
    navigator->tabList()->setSelectedIndex(-1);
    EXPECT_EQ(navigator->selectedIndex(), 4) << "a list that lost its selection chose nothing";
    stage->handleMouseDown(5, 190);
    stage->handleMouseUp(5, 190);
    EXPECT_EQ(navigator->tabList(), nullptr) << "a press outside closes the list";
}

TEST_F(NativeTabNavigatorTest, WithoutTabsOrATabBarTheArrowsHide) {
    struct Case {
        const char* story;
        bool provider, showTabBar, strip;
    };
    for (const Case& c : {Case{"no data provider counts as no tabs", false, true, true},
                          Case{"a hidden tab bar hides the strip too", true, false, false}}) {
        // Built by hand because open() always sets a data provider and leaves the tab bar showing,
        // the two things varied here.
        auto n = std::make_shared<nav::NativeTabNavigator>();
        n->setTabBarFactory(nativeTabBar);
        if (c.provider)
            n->setDataProvider(std::make_shared<Tabs>(std::vector<NativeTabNavigatorTabItemPtr>{
                NativeTabNavigatorTabItem::withDisplayObjectExtended("A", true, std::make_shared<Label>("a"))}));
        n->setShowTabBar(c.showTabBar);
        n->setSize(400, 100);
        stage->addChild(n);
        frame();
        EXPECT_FALSE(n->scrollButtons()->visible()) << c.story;
        // The strip depends on the tab bar setting alone: without tabs the arrows hide but the
        // strip stays visible.
        EXPECT_EQ(n->tabStrip()->visible(), c.strip) << c.story;
        stage->removeChild(n);
    }
    auto item = NativeTabNavigatorTabItem::withDisplayObjectExtended("T", false, std::make_shared<Label>("t"));
    // Despite its name this call takes no argument and returns the item's closeable flag: false as
    // given to the factory, and true for an item made without one.
    EXPECT_FALSE(item->setCloseButtonCloseable());
    EXPECT_EQ(item->text, "T");
    EXPECT_TRUE(NativeTabNavigatorTabItem().setCloseButtonCloseable());
}

// Writes a picture to look at in place of comparing numbers. All it asserts is that the file could
// be saved.
TEST_F(NativeTabNavigatorTest, PictureOfTheTabNavigator) {
    setTextLayoutEngineForTests(nullptr);
    // The product's own look.
    Theme::setTheme(std::make_shared<SharedTheme>());
    open(640, {"Firewalls", "What's New", "Office list", "Home list", "Data centre", "Backup site"});
    navigator->setSelectedIndex(1);
    // Time and a frame pass after the selection, so that drag() measures the tabs where they have
    // come to rest.
    advance(1000);
    frame();
    // The drag is left unfinished so that the picture is taken with the marker in place.
    drag(0, 3, false);
    frame();
    stage->renderNow();
    const std::string path = (std::filesystem::path(KORVEL_BINARY_DIR) / "tab-navigator.png").string();
    ASSERT_TRUE(stage->savePng(path));
    std::cout << "tab navigator picture: " << path << "\n";
    const auto p = centre(tab(3));
    // Ends the drag once the picture is written. If saving fails the test returns before this
    // line, and the reset in TearDown clears the drag.
    stage->handleMouseUp(p.x, p.y);
}
