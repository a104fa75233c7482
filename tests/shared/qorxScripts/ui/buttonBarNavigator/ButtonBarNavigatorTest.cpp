/*
 * Drives a navigator that shows one section at a time above or below a bar of buttons, and checks
 * that selection, shown view and buttons stay in step. Each test calls open() to build the
 * sections and the navigator, changes something by press, code, collection or drag, and runs
 * frame() before it reads the result. The transitions set in open() record the direction of each
 * move. The later tests cover listener lifetime, the bar's position and edge drags.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigator.hpp"

using namespace platform::ui;
using platform::runtime::Event;
using shared::qorxScripts::ui::toggleButtonbar::ToggleButtonBar;
namespace bbn = shared::qorxScripts::ui::buttonBarNavigator;
using bbn::ButtonBarNavigator;
using bbn::ButtonBarNavigatorItem;
using bbn::ButtonBarNavigatorItemPtr;

namespace {

// A section whose view fills its area (so that presses on it reach the navigator), named after it.
ButtonBarNavigatorItemPtr section(const std::string& text) {
    auto view = std::make_shared<korvel::testing::Block>(10, 10);
    // shown() returns this name, so the tests can tell by text which section is on view.
    view->setName("view " + text);
    auto item = ButtonBarNavigatorItem::withDisplayObject(view);
    item->viewText = text;
    return item;
}

}  // namespace

class ButtonBarNavigatorTest : public korvel::testing::SharedUiTest {
protected:
    // Replaces the collection and the navigator but clears neither moves nor triggers. A test that
    // calls it more than once has to take the earlier navigator off the stage itself.
    void open(std::vector<std::string> texts) {
        sections = std::make_shared<ButtonBarNavigator::Items>();
        for (const auto& t : texts) sections->add(section(t));
        navigator = std::make_shared<ButtonBarNavigator>(sections);
        navigator->setSize(400, 300);
        // Transitions that note which way the navigator went and end at once.
        navigator->setPreviousTransition([this](auto&, auto&) {
            moves.push_back("previous");
            return EffectContextPtr();
        });
        navigator->setNextTransition([this](auto&, auto&) {
            moves.push_back("next");
            return EffectContextPtr();
        });
        navigator->addEventListener(ToggleButtonBar::ITEM_TRIGGER, [this](Event&) { ++triggers; });
        stage->addChild(navigator);
        frame();
    }
    std::vector<std::string> buttonTexts() {
        std::vector<std::string> out;
        for (const auto& b : navigator->buttonBar()->buttons()) out.push_back(b->text().value_or(""));
        return out;
    }
    // Gives "" when no view is active, which is what the emptied collection is expected to show.
    std::string shown() {
        const auto& view = navigator->activeItemView();
        return view ? view->name() : "";
    }

    std::shared_ptr<ButtonBarNavigator::Items> sections;
    std::shared_ptr<ButtonBarNavigator> navigator;
    std::vector<std::string> moves;
    int triggers = 0;
};

TEST_F(ButtonBarNavigatorTest, ButtonsChooseSectionsWithTheirTransitions) {
    open({"One", "Two", "Three"});
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(navigator->selectedIndex(), 0);
    EXPECT_EQ(shown(), "view One");
    EXPECT_TRUE(moves.empty()) << "the first section shows without a transition";
    // 300 is the height given in open(), so the bar's lower edge meets the navigator's.
    EXPECT_EQ(navigator->buttonBar()->y() + navigator->buttonBar()->height(), 300) << "the bar is at the bottom";
    EXPECT_EQ(navigator->buttonBar()->variant(), ButtonBarNavigator::CHILD_VARIANT_BUTTON_BAR);

    click(navigator->buttonBar()->buttons()[2]);
    frame();
    EXPECT_EQ(navigator->selectedIndex(), 2);
    EXPECT_EQ(shown(), "view Three");
    // Going from 0 to 2 is a single "next": the direction comes from comparing the indexes, and
    // the section passed over causes no move of its own.
    EXPECT_EQ(moves, (std::vector<std::string>{"next"}));
    EXPECT_EQ(triggers, 1);

    navigator->setSelectedIndex(1);
    frame();
    EXPECT_EQ(shown(), "view Two");
    EXPECT_EQ(moves.back(), "previous");
    EXPECT_EQ(triggers, 1) << "a selection by code raises nothing";
    EXPECT_TRUE(navigator->buttonBar()->buttons()[1]->selected()) << "the bar follows the selection";

    // Valid indexes are 0 to 2. The call with 7 leaves the selection at 1 and writes a log message
    // instead of throwing.
    navigator->setSelectedIndex(7);
    EXPECT_EQ(navigator->selectedIndex(), 1);
    EXPECT_EQ(logged("selected index 7").size(), 1u) << "an index outside the sections is reported";
}

TEST_F(ButtonBarNavigatorTest, TheSectionsFollowTheirCollection) {
    // One row is a selection, a change made to the collection alone, and the state expected after
    // the next frame. The navigator is not told of the change directly.
    struct Case {
        const char* story;
        int selectBefore;
        std::function<void(ButtonBarNavigator::Items&)> change;
        int selectedAfter;
        std::string shownAfter;
        std::vector<std::string> buttons;
    };
    // The selection follows the section, not the number: with Two selected at 1, inserting Zero at
    // 0 moves it to 2. If the selected section itself goes, the index drops by one, from 2 to 1,
    // but not below 0 while sections remain, so removing One at 0 leaves 0, which is now Two.
    const std::vector<Case> cases = {
        {"a section added before the selected one keeps it",
         1,
         [](auto& s) { s.addAt(section("Zero"), 0); },
         2,
         "view Two",
         {"Zero", "One", "Two", "Three"}},
        {"removing the selected section selects the one before it",
         2,
         [](auto& s) { s.removeAt(2); },
         1,
         "view Two",
         {"One", "Two"}},
        {"removing the selected first section selects its neighbour",
         0,
         [](auto& s) { s.removeAt(0); },
         0,
         "view Two",
         {"Two", "Three"}},
        {"replacing the selected section shows the new one",
         1,
         [](auto& s) { s.replace(1, section("New")); },
         1,
         "view New",
         {"One", "New", "Three"}},
        {"emptying the collection selects nothing", 0, [](auto& s) { s.removeAll(); }, -1, "", {}},
    };
    for (const auto& c : cases) {
        open({"One", "Two", "Three"});
        navigator->setSelectedIndex(c.selectBefore);
        frame();
        c.change(*sections);
        frame();
        EXPECT_EQ(navigator->selectedIndex(), c.selectedAfter) << c.story;
        EXPECT_EQ(shown(), c.shownAfter) << c.story;
        EXPECT_EQ(buttonTexts(), c.buttons) << c.story << ": the buttons are made again";
        // The stage owns its children too, so without this the old navigator would stay there when
        // open() puts the next one in its place.
        stage->removeChild(navigator);
    }

    // A missing provider has to end in the same state as an emptied collection: index -1 and no
    // view.
    open({"One"});
    navigator->setDataProvider(nullptr);
    frame();
    EXPECT_EQ(navigator->selectedIndex(), -1);
    EXPECT_EQ(navigator->activeItemView(), nullptr);
}

// The sections are the caller's and may outlive the navigator: once it is disposed they no longer
// reach it, and once it is dropped (disposed or not) nothing of it is left on them.
TEST_F(ButtonBarNavigatorTest, TheSectionsLetGoOfTheirNavigator) {
    using platform::collections::CollectionEvent;
    for (const bool disposed : {true, false}) {
        SCOPED_TRACE(disposed ? "disposed" : "dropped");
        open({"One", "Two"});
        // Makes the checks further down meaningful: the listener was there before it was found
        // gone.
        ASSERT_TRUE(sections->hasEventListener(CollectionEvent::ADD_ITEM));
        if (disposed) {
            navigator->dispose();
            // One is removed from the collection, yet the navigator still reports index 0 and
            // shows its view, because dispose() cut the link.
            sections->removeAt(0);
            frame();
            EXPECT_EQ(navigator->selectedIndex(), 0);
            EXPECT_EQ(shown(), "view One") << "a disposed navigator does not follow its sections";
        }
        // A weak pointer does not keep the navigator alive. Once the stage and the fixture have
        // let go, it can expire only if nothing else, such as a listener on the sections, still
        // owns the navigator.
        const std::weak_ptr<ButtonBarNavigator> gone = navigator;
        stage->removeChild(navigator);
        navigator.reset();
        ASSERT_TRUE(gone.expired());
        for (const auto& type : {CollectionEvent::ADD_ITEM, CollectionEvent::REMOVE_ITEM, CollectionEvent::REPLACE_ITEM,
                                 CollectionEvent::REMOVE_ALL, CollectionEvent::RESET})
            EXPECT_FALSE(sections->hasEventListener(type)) << type.name();
        // The collection must remain usable on its own. A listener left behind would be called by
        // these changes after its navigator was destroyed.
        sections->add(section("Three"));
        sections->removeAll();
    }
}

TEST_F(ButtonBarNavigatorTest, TheBarStandsWhereItsPositionSays) {
    open({"One", "Two"});
    navigator->setButtonBarPosition(RelativePosition::Top);
    navigator->setGap(5);
    frame();
    const double bar = navigator->buttonBar()->height();
    EXPECT_EQ(navigator->buttonBar()->y(), 0);
    // The gap lies between bar and view: with a bar 40 high the view would start at 45.
    EXPECT_EQ(navigator->activeItemView()->y(), bar + 5);
    navigator->setButtonBarPosition(RelativePosition::Left);
    // The setter takes Left without complaint and the exception comes from validation, so
    // validateNow() is called directly to catch it here.
    EXPECT_THROW(navigator->validateNow(), std::invalid_argument);
}

TEST_F(ButtonBarNavigatorTest, EdgeDragsMoveOneSectionOrNone) {
    open({"One", "Two", "Three"});
    // The drag below is made with mouse calls, so simulated touch has to be on for the edge
    // pullers to take it.
    navigator->setSimulateTouch(true);
    // An empty transition replaces the recording one from open(), so this test adds nothing to
    // moves.
    navigator->setNextTransition({});
    frame();
    EXPECT_FALSE(navigator->previousEdgePuller()->enabled()) << "nothing lies before the first section";
    // A drag in from the right edge without a transition shows the next section at once.
    stage->handleMouseDown(398, 100);
    // The press was at 398, two pixels inside the right edge of the 400 wide navigator. The
    // pointer then travels 198 pixels to 200, about half the width, and that moves the selection
    // by one section.
    stage->handleMouseMove(300, 100);
    stage->handleMouseMove(200, 100);
    stage->handleMouseUp(200, 100);
    frame();
    EXPECT_EQ(navigator->selectedIndex(), 1);
    EXPECT_EQ(shown(), "view Two");
    EXPECT_TRUE(navigator->previousEdgePuller()->enabled());

    // Section 1 has a neighbour on both sides, so it is the swipe setting alone that disables both
    // pullers here.
    navigator->setSwipeEnabled(false);
    frame();
    EXPECT_FALSE(navigator->previousEdgePuller()->enabled());
    EXPECT_FALSE(navigator->nextEdgePuller()->enabled());
}
