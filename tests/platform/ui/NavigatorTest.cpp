/*
 * Drives the navigators, their bars and an edge puller on a stage with a test clock, and checks
 * which view is active, where it stands and which events come in what order. The active view and
 * the stack change within the call, but an animated transition needs advance() to reach its end.
 * Collections feed the tab navigator and the button bar; after a change to one, a frame or
 * validateNow() has to run before the bar's children are read. Clicks and drags go in through the
 * stage.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/ButtonBar.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/navigators/StackNavigator.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "platform/ui/utils/EdgePuller.hpp"

using namespace platform::ui;
using korvel::testing::Block;
using platform::collections::ArrayCollection;
using platform::runtime::Event;
using platform::runtime::Value;

namespace {

// Records the navigator's events in order.
struct EventLog {
    std::vector<std::string> events;
    // The listeners hold this object's address, so the log must not be copied or moved and has to
    // exist for as long as the dispatcher can raise these events.
    explicit EventLog(platform::runtime::EventDispatcher& d) {
        for (const auto& type : {Event::CHANGE, NavigatorEvent::TRANSITION_START, NavigatorEvent::TRANSITION_COMPLETE,
                                 NavigatorEvent::TRANSITION_CANCEL})
            d.addEventListener(type, [this, type](Event&) { events.push_back(type); });
    }
    // Empties the log as it hands the events over, so a check sees what came since the previous
    // take().
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

}  // namespace

// Adds nothing to the base fixture; the tests put their own navigator, bar or puller on its stage.
class NavigatorTest : public korvel::testing::UiTest {};

TEST_F(NavigatorTest, APushAndAPopSlideOnTheFrameLoopsClock) {
    auto nav = std::make_shared<StackNavigator>();
    nav->setSize(400, 300);
    auto home = std::make_shared<Block>(10, 10), details = std::make_shared<Block>(10, 10);
    nav->addItem(StackItem::withDisplayObject("home", home));
    nav->addItem(StackItem::withDisplayObject("details", details));
    stage->addChild(nav);
    EventLog log(*nav);
    nav->setRootItemID("home");
    EXPECT_EQ(nav->activeItemView(), home) << "the root shows at once";
    // All three events come within the call, before any frame, so showing the root leaves no
    // transition running.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"change", "transitionStart", "transitionComplete"}));
    frame();
    EXPECT_EQ(home->width(), 400) << "the active view fills the navigator";

    bool injected = false;
    // The flag holds the comparison with details, so a callback that got another view would fail
    // as well as one not called during the push.
    nav->pushItem("details", [&](const platform::display::DisplayObjectPtr& v) { injected = v == details; });
    EXPECT_TRUE(injected) << "the view is handed over before it shows";
    EXPECT_TRUE(nav->transitionActive());
    EXPECT_EQ(nav->activeItemID(), std::optional<std::string>("details"));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"change", "transitionStart"}));
    EXPECT_EQ(details->x(), 400) << "the fallback theme's push slides the new view in from the right";
    // The slide must still be running at 250 and be over by 550, after the second advance. A theme
    // duration outside that range breaks the checks that follow.
    advance(250);
    EXPECT_GT(details->x(), 0);
    EXPECT_LT(details->x(), 400) << "half way on the clock, the view is on its way";
    EXPECT_LT(home->x(), 0) << "and the old one leaves to the left";
    EXPECT_TRUE(log.take().empty());
    advance(300);
    EXPECT_FALSE(nav->transitionActive());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"transitionComplete"}));
    EXPECT_EQ(details->x(), 0);
    EXPECT_EQ(home->parent(), nullptr) << "the covered view leaves the display list";
    EXPECT_EQ(nav->stackSize(), 2u);

    nav->popItem();
    EXPECT_EQ(nav->activeItemView(), home);
    // No time has passed since the pop, so this is the start position, one navigator width to the
    // left.
    EXPECT_EQ(home->x(), -400) << "a pop slides the other way";
    advance(600);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"change", "transitionStart", "transitionComplete"}));
    EXPECT_EQ(nav->stackSize(), 1u);
    // The log was emptied just before, so the exact list checked after the next push and pop also
    // shows that this call raised no event.
    nav->popItem();
    EXPECT_EQ(nav->stackSize(), 1u) << "the root stays";

    // A push while a transition runs brings that one to its end first.
    nav->pushItem("details");
    // An empty Transition completes inside the call. The six events are two full sets: the push's
    // transitionComplete comes before the pop's change, although the clock has not moved.
    nav->popItem(Transition{});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"change", "transitionStart", "transitionComplete", "change",
                                                    "transitionStart", "transitionComplete"}));
    EXPECT_EQ(nav->activeItemView(), home);

    nav->pushItem("details");
    // Unlike popItem, this takes the root away too.
    nav->popAll(Transition{});
    EXPECT_EQ(nav->activeItemView(), nullptr);
    EXPECT_EQ(nav->stackSize(), 0u);
}

TEST_F(NavigatorTest, TheRegistryRefusesWhatItCannotDo) {
    auto nav = std::make_shared<StackNavigator>();
    nav->addItem(StackItem::withDisplayObject("a", std::make_shared<Block>(10, 10)));
    nav->addItem(StackItem::withDisplayObject("b", std::make_shared<Block>(10, 10)));
    // A function that makes no view can be registered; the error comes when the item is pushed.
    nav->addItem(StackItem::withFunction("empty", [] { return platform::display::DisplayObjectPtr(); }));
    stage->addChild(nav);
    frame();
    nav->setRootItemID("b");
    struct Case {
        const char* story;
        std::function<void()> act;
        std::string message;
    };
    // The messages are compared whole, so new wording in the navigator has to be copied here. The
    // second item "a" has a null view as well, but it is refused for its ID.
    const std::vector<Case> cases{
        {"an ID twice", [&] { nav->addItem(StackItem::withDisplayObject("a", nullptr)); },
         "Item with id 'a' already defined. Cannot add two items with the same id."},
        {"an ID never added", [&] { nav->pushItem("nope"); },
         "Item with id 'nope' cannot be displayed because this id has not been added."},
        {"a view that is not made", [&] { nav->pushItem("empty"); },
         "Failed to display navigator item with id 'empty'. Call to getView() incorrectly returned null."},
    };
    // The cases share one navigator, so a refused call must leave it usable for the next case and
    // for the push after the loop.
    for (const auto& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.story << ": nothing was thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.story;
        }
    }
    // The clock is not advanced after this push, so its transition is still running when
    // removeItem is called.
    nav->pushItem("a");
    try {
        nav->removeItem("a");
        ADD_FAILURE() << "an item removed in its transition";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot remove an item while it is transitioning in or out.");
    }
}

class TabNavigatorTest : public korvel::testing::UiTest {
protected:
    // Kept apart from the tabs, so a test can compare a view or use it again after its tab is
    // gone. views[i] belongs to tab i until the collection changes.
    std::vector<std::shared_ptr<Block>> views;
    std::shared_ptr<ArrayCollection<TabItemPtr>> tabs = std::make_shared<ArrayCollection<TabItemPtr>>();
    std::shared_ptr<TabNavigator> nav = std::make_shared<TabNavigator>();

    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {"A", "B", "C", "D"}) {
            views.push_back(std::make_shared<Block>(10, 10));
            tabs->add(TabItem::withDisplayObject(name, views.back()));
        }
        nav->setSize(400, 300);
        nav->setDataProvider(tabs);
        stage->addChild(nav);
        frame();
    }
    // Gives "-" when no tab is selected, so that a step can state its expected selection as one
    // string.
    std::string selectedText() const {
        auto item = nav->selectedItem().asObjectOf<TabItem>();
        return item ? item->text : "-";
    }
};

TEST_F(TabNavigatorTest, ClosingTheSelectedTabSelectsTheOneBeforeIt) {
    EXPECT_EQ(selectedText(), "A") << "a collection selects its first tab";
    EXPECT_EQ(nav->activeItemView(), views[0]);
    std::vector<std::string> changes;
    nav->addEventListener(Event::CHANGE, [&](Event&) {
        // When "change" comes, the newly selected tab's view is the active one already.
        auto item = nav->selectedItem().asObjectOf<TabItem>();
        changes.push_back(item ? item->text + (nav->activeItemView() ? "+view" : "") : "-");
    });
    struct Step {
        const char* story;
        std::function<void()> act;
        std::string selected;
        std::vector<std::string> changes;
    };
    // The tabs go from A B C D to A B C, A B, B, E and none. Removing A moves B from index 1 to 0,
    // and a change is reported although the selected tab is the same.
    const std::vector<Step> steps{
        {"choose C", [&] { nav->setSelectedIndex(2); }, "C", {"C+view"}},
        {"closing a tab after the selected one keeps it", [&] { tabs->removeAt(3); }, "C", {}},
        {"closing the selected tab selects the one before it", [&] { tabs->removeAt(2); }, "B", {"B+view"}},
        {"closing a tab before the selected one keeps it", [&] { tabs->removeAt(0); }, "B", {"B+view"}},
        {"closing the selected first tab selects the new first one",
         [&] {
             // D went in the second step, so its block is free to be E's view. Adding E behind B
             // must raise no change; the one expected event comes from removing B.
             tabs->addAt(TabItem::withDisplayObject("E", views[3]), 1);
             tabs->removeAt(0);
         },
         "E",
         {"E+view"}},
        {"closing the last tab leaves nothing selected", [&] { tabs->removeAt(0); }, "-", {"-"}},
    };
    for (const auto& s : steps) {
        changes.clear();
        s.act();
        // Time for a transition to finish, so that the next step starts from rest.
        advance(600);
        EXPECT_EQ(selectedText(), s.selected) << s.story;
        EXPECT_EQ(changes, s.changes) << s.story;
    }
    EXPECT_EQ(nav->activeItemView(), nullptr);
    EXPECT_EQ(nav->selectedIndex(), -1);
}

TEST_F(TabNavigatorTest, TheTabBarChoosesAndEveryTriggerIsReportedTheSelectedOneToo) {
    auto bar = nav->tabBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->tabCount(), 4u);
    auto tabC = std::dynamic_pointer_cast<ToggleButton>(bar->indexToTab(2));
    EXPECT_EQ(tabC->text(), std::optional<std::string>("C"));
    std::vector<int> triggers;
    nav->addEventListener(TabBarEvent::ITEM_TRIGGER, [&](TabBarEvent& e) { triggers.push_back(e.state.index); });
    // Sends the click through the stage at a point inside the tab, then runs a frame so that the
    // bar and the navigator catch up before the checks.
    const auto click = [&](const platform::display::DisplayObjectPtr& tab) {
        const auto p = tab->localToGlobal({5, 5});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
        frame();
    };
    click(tabC);
    EXPECT_EQ(nav->selectedIndex(), 2);
    EXPECT_TRUE(nav->transitionActive()) << "a later tab slides in";
    advance(600);
    EXPECT_EQ(nav->activeItemView(), views[2]);
    // The second click changes no selection, so the trigger has to be reported on its own account,
    // and the tab must not toggle itself off.
    click(tabC);
    EXPECT_EQ(triggers, (std::vector<int>{2, 2})) << "the selected tab's trigger is reported as well";
    EXPECT_TRUE(tabC->selected()) << "a tab does not deselect itself";
    const auto state = bar->tabToItemState(*tabC);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->index, 2);
    EXPECT_EQ(bar->itemToTab(tabs->valueAt(2)), tabC);

    // Reordering the collection keeps the selected tab selected and moves its tab.
    const auto item = tabs->removeAt(0);
    tabs->addAt(item, 3);
    frame();
    EXPECT_EQ(selectedText(), "C");
    EXPECT_EQ(nav->selectedIndex(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ToggleButton>(bar->indexToTab(3))->text(), std::optional<std::string>("A"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ToggleButton>(bar->indexToTab(1))->selected());
}

TEST_F(NavigatorTest, AButtonBarFollowsItsCollectionAndReportsEveryTrigger) {
    auto items = std::make_shared<ArrayCollection<std::string>>(std::vector<std::string>{"Refresh", "Back"});
    auto bar = std::make_shared<ButtonBar>(items);
    stage->addChild(bar);
    frame();
    EXPECT_EQ(bar->buttonCount(), 2u);
    std::vector<std::string> triggered;
    bar->addEventListener(ButtonBarEvent::ITEM_TRIGGER, [&](ButtonBarEvent& e) { triggered.push_back(e.state.text); });
    auto back = std::dynamic_pointer_cast<Button>(bar->indexToButton(1));
    const auto p = back->localToGlobal({3, 3});
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    EXPECT_EQ(triggered, (std::vector<std::string>{"Back", "Back"}));
    // Gives Refresh, Login, Back. The frame after it is needed before the buttons are looked up by
    // their new indices.
    items->addAt("Login", 1);
    frame();
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(bar->indexToButton(1))->text(), std::optional<std::string>("Login"));
    EXPECT_GT(bar->indexToButton(2)->x(), bar->indexToButton(1)->x()) << "laid out in a row";
    bar->setDataProvider(nullptr);
    // Takes the place of a frame, so the buttons are already gone when they are counted.
    bar->validateNow();
    EXPECT_EQ(bar->buttonCount(), 0u) << "a bar without a collection shows no button at once";
}

TEST_F(NavigatorTest, AnEdgePullOpensPastHalfWayAndSnapsBackBefore) {
    auto area = std::make_shared<Block>(400, 300);
    stage->addChild(area);
    frame();
    auto puller = std::make_shared<EdgePuller>(area, RelativePosition::Left);
    // The drags below are mouse events, so the puller has to accept the mouse as a touch.
    puller->setSimulateTouch(true);
    std::vector<std::string> events;
    for (const auto& type : {EdgePuller::OPENING, Event::OPEN, Event::CANCEL})
        puller->addEventListener(type, [&events, type](Event&) { events.push_back(type); });
    struct Case {
        const char* story;
        double from, to;
        std::vector<std::string> events;
        bool opened;
    };
    // The area is 400 wide, so half way is 200: a pull of 150 - 10 = 140 snaps back and one of 260
    // - 10 = 250 opens. The opening case stands last because it leaves the puller open, while the
    // others end closed.
    const std::vector<Case> cases{
        {"a drag that starts away from the edge is no pull", 200, 390, {}, false},
        {"a short pull snaps back", 10, 150, {"opening", "cancel"}, false},
        {"past half way it opens", 10, 260, {"opening", "open"}, true},
    };
    for (const auto& c : cases) {
        events.clear();
        stage->handleMouseDown(c.from, 100);
        stage->handleMouseMove(c.from + 20, 100);
        stage->handleMouseMove(c.to, 100);
        // Read before the release, which starts the snap. The distance counts from the press, not
        // from the first move of 20 pixels.
        EXPECT_EQ(puller->pullDistance(), c.events.empty() ? 0 : c.to - c.from) << c.story;
        stage->handleMouseUp(c.to, 100);
        advance(600);
        EXPECT_EQ(events, c.events) << c.story;
        EXPECT_EQ(puller->opened(), c.opened) << c.story;
    }
    // The duration has to be 0 before the puller is closed, or the distance could still be on its
    // way when it is read.
    puller->setSnapDuration(0);
    puller->setOpened(false);
    EXPECT_EQ(puller->pullDistance(), 0) << "closed at once without a snap";
    // Cancelling the event does not keep it from the recording listener, so "opening" is still
    // logged.
    puller->addEventListener(EdgePuller::OPENING, [](Event& e) { e.preventDefault(); });
    events.clear();
    stage->handleMouseDown(10, 100);
    // A pull of 290 is past half way, so it is the cancelled opening that keeps the puller shut,
    // and neither "open" nor "cancel" follows.
    stage->handleMouseMove(300, 100);
    stage->handleMouseUp(300, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"opening"})) << "a cancelled opening pulls nothing";
    EXPECT_EQ(puller->pullDistance(), 0);
}
