// The connection-state filter in the grid's header: what each choice tells the screen and the
// search bar, in which order, and the two requests it follows from elsewhere (the search bar
// closing its chip, the location tree's "Disconnected Only" switch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/containers/SearchBarComponentView.hpp"
#include "shared/views/renderers/SearchAddOnFilterRenderer.hpp"
#include "views/renderers/ConnectionFiltrationRenderer.hpp"

namespace views::renderers {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::events::SearchInputEvent;

using Heard = std::vector<std::string>;

// Fixture that turns each event into a line of text in heard, whether it came from the control or
// from the global bus. One comparison of lists then checks the content, the number and the order
// of events together.
class ConnectionFiltrationTest : public ::korvel::testing::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        filter = std::make_shared<ConnectionFiltrationRenderer>();
        filter->setWidth(120);
        filter->setHeight(24);
        app->addChild(filter);
        frame();
        // What the screen hears on the control, and what the search bar hears on the bus, in one
        // timeline so that the order shows.
        filter->addEventListener(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_CHANGE, [this](Event& e) {
            // An event of another class becomes a line of its own, so the comparison fails with
            // readable text instead of a null being followed. A missing value shows as a question
            // mark in the same way.
            auto* event = dynamic_cast<GeneralEvent*>(&e);
            heard.push_back("screen " +
                            (event ? event->data().toOptionalString().value_or("?") : "not a GeneralEvent"));
        });
        auto bus = GlobalEventDispatcher::getInstance();
        // One listener serves both types and tells them apart by the event's type, which becomes
        // the leading "add" or "remove".
        for (const auto& type : {SearchInputEvent::ADD_ON_FILTRATION, SearchInputEvent::REMOVE_ADD_ON_FILTRATION})
            bus->addEventListener(type, [this](Event& e) {
                auto* event = dynamic_cast<SearchInputEvent*>(&e);
                if (!event) {
                    heard.push_back("bus: not a SearchInputEvent");
                    return;
                }
                // The payload is an object with value, type and removeEvent. Choosing Connected
                // gives "add Connected type=state removeEvent=event-connection-filtration-remove".
                const Value& chip = event->value();
                const std::string verb = e.type() == SearchInputEvent::ADD_ON_FILTRATION ? "add" : "remove";
                heard.push_back(verb + " " + chip.get("value").toOptionalString().value_or("?") +
                                " type=" + chip.get("type").toOptionalString().value_or("?") +
                                " removeEvent=" + chip.get("removeEvent").toOptionalString().value_or("?"));
            });
    }
    // What choosing an entry in the open list does to the drop-down.
    void choose(const std::string& entry) { filter->ddlOptions->setSelectedItem(Value(entry)); }
    // Takes a Value and not a bool, so that a test can also send a text, a number or nothing at
    // all.
    static void switchDisconnectedOnly(Value on) {
        GlobalEventDispatcher::getInstance()->dispatchEvent(
            std::make_shared<SearchInputEvent>(SearchInputEvent::ZELQ_ADD_ON_FILTRATION, std::move(on)));
    }
    // Sends the bare event name without a payload, which is all the removal request needs.
    static void raiseOnBus(const std::string& type) { GlobalEventDispatcher::getInstance()->dispatchEvent(type); }
    std::string shown() const { return filter->ddlOptions->selectedItem().toOptionalString().value_or("?"); }

    std::shared_ptr<ConnectionFiltrationRenderer> filter;
    // Grows through the whole test, so each test clears it after preparing a state and before the
    // step it wants to judge.
    Heard heard;
};

// The ending shared by every add and remove line. It is written out as text, so a change to the
// chip's type or to its removal event makes these tests fail.
const std::string CHIP = " type=state removeEvent=event-connection-filtration-remove";

TEST_F(ConnectionFiltrationTest, ItStartsAtAllWithTheFourChoicesAndRaisesNothing) {
    const auto& list = filter->ddlOptions->dataProvider();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list->length(); ++i)
        entries.push_back(list->valueAt(i).toOptionalString().value_or("?"));
    // The order counts as well as the names, since the list is compared entry by entry.
    EXPECT_EQ(entries, (std::vector<std::string>{"All", "Connected", "Disconnected", "Connecting"}));
    EXPECT_EQ(shown(), "All");
    // The listeners were attached after the first frame of SetUp. One more frame gives a delayed
    // announcement the chance to be heard.
    frame();
    EXPECT_TRUE(heard.empty()) << "a new grid header must not filter the list or show a chip";
}

TEST_F(ConnectionFiltrationTest, EachChoiceTellsTheScreenFirstThenTheSearchBar) {
    struct Row {
        std::string story;
        std::string from;
        std::string choice;
        Heard expected;
    };
    // The value sent is the new choice, also when a chip is withdrawn: going from Disconnected to
    // All sends "remove All", not "remove Disconnected". The type is what stays the same between
    // the add and the remove.
    const std::vector<Row> rows = {
        {"a state announces its chip", "All", "Connected", {"screen Connected", "add Connected" + CHIP}},
        {"another state replaces the chip", "Connected", "Connecting", {"screen Connecting", "add Connecting" + CHIP}},
        {"All withdraws the chip", "Disconnected", "All", {"screen All", "remove All" + CHIP}},
        {"the entry already chosen is no change", "Connected", "Connected", {}},
    };
    for (const auto& row : rows) {
        // All rows share one filter, so each first moves it to its own starting state. What that
        // move raises is cleared, and only the second choice is compared.
        choose(row.from);
        heard.clear();
        choose(row.choice);
        EXPECT_EQ(heard, row.expected) << row.story;
        EXPECT_EQ(shown(), row.choice) << row.story;
    }
}

TEST_F(ConnectionFiltrationTest, TheChipsRemovalBringsItBackToAllAndTellsTheScreen) {
    choose("Disconnected");
    heard.clear();
    // The request takes the same path as a choice by hand: the selection moves to All, the screen
    // hears it first, and the search bar is then told to remove the chip.
    raiseOnBus(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_REMOVE);
    EXPECT_EQ(heard, (Heard{"screen All", "remove All" + CHIP}));
    EXPECT_EQ(shown(), "All");

    heard.clear();
    // Repeating the request finds All already selected, and no change means no events. This also
    // ends the exchange, because the filter answers a removal with a removal of its own.
    raiseOnBus(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_REMOVE);
    EXPECT_TRUE(heard.empty()) << "already at All: the screen must not filter again";
}

TEST_F(ConnectionFiltrationTest, ClosingTheStateChipInTheRealSearchBarResetsTheFilter) {
    // Uses the real search bar in place of the recorded bus lines, so both ends must agree on the
    // chip's fields and on the event that removes it. The bar has to be there before the choice,
    // or it would miss the announcement.
    auto bar = std::make_shared<shared::views::containers::SearchBarComponentView>();
    bar->setWidth(400);
    app->addChild(bar);
    frame();
    choose("Connected");
    // The frame lets the bar build the chip's renderer, which is fetched from the list below.
    frame();
    ASSERT_EQ(bar->chips().size(), 1u) << "the search bar shows the announced chip";
    EXPECT_EQ(bar->chips()[0].get("value").toOptionalString(), "Connected");

    heard.clear();
    auto chip = std::dynamic_pointer_cast<shared::views::renderers::SearchAddOnFilterRenderer>(
        bar->lstFiltration->getChildAt(0));
    ASSERT_NE(chip, nullptr);
    // The close request goes from the chip to the bar, over the bus to the filter, and back as a
    // change to All.
    chip->dispatchEvent(shared::views::renderers::SearchAddOnFilterRenderer::EVENT_REMOVE);  // its close button
    frame();
    EXPECT_EQ(shown(), "All");
    ASSERT_FALSE(heard.empty());
    // Only the first line heard is fixed here. What follows on the bus is left open, and the empty
    // chip list shows the outcome.
    EXPECT_EQ(heard.front(), "screen All") << "the screen drops its state filter with the chip";
    EXPECT_TRUE(bar->chips().empty());
}

TEST_F(ConnectionFiltrationTest, TheTreesDisconnectedOnlySwitchChoosesDisconnectedOrAll) {
    struct Row {
        std::string story;
        std::string from;
        Value on;
        std::string after;
        Heard expected;
    };
    // Only a boolean true switches to Disconnected, and any other value here leads to All. With
    // Connected chosen, Value(1) therefore gives "screen All" followed by the removal, just as
    // false would. Sending true when Disconnected is already chosen raises nothing.
    const std::vector<Row> rows = {
        {"switched on", "All", Value(true), "Disconnected", {"screen Disconnected", "add Disconnected" + CHIP}},
        {"switched on while Connected is chosen",
         "Connected",
         Value(true),
         "Disconnected",
         {"screen Disconnected", "add Disconnected" + CHIP}},
        {"switched on again is no change", "Disconnected", Value(true), "Disconnected", {}},
        {"switched off", "Disconnected", Value(false), "All", {"screen All", "remove All" + CHIP}},
        {"no value counts as off", "Connecting", Value(), "All", {"screen All", "remove All" + CHIP}},
        {"only true is on, not a text", "Connected", Value("true"), "All", {"screen All", "remove All" + CHIP}},
        {"only true is on, not a number", "Connected", Value(1), "All", {"screen All", "remove All" + CHIP}},
    };
    for (const auto& row : rows) {
        choose(row.from);
        heard.clear();
        // The switch sets the same selection as the drop-down, so the events heard are those of a
        // choice made by hand.
        switchDisconnectedOnly(row.on);
        EXPECT_EQ(shown(), row.after) << row.story;
        EXPECT_EQ(heard, row.expected) << row.story;
    }
}

TEST_F(ConnectionFiltrationTest, ADisposedFilterNoLongerFollowsTheBus) {
    choose("Connected");
    filter->dispose();
    // Cleared after disposing, so only answers to the two requests below can fill it.
    heard.clear();
    raiseOnBus(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_REMOVE);
    switchDisconnectedOnly(Value(true));
    EXPECT_TRUE(heard.empty()) << "a retired grid's header must not answer for the new one";
    // Asks the bus itself as well, since a listener could stay registered and merely keep silent.
    // The answer covers every subscriber, so nothing else in this fixture may listen for these two
    // types.
    EXPECT_FALSE(GlobalEventDispatcher::getInstance()->hasEventListener(
        ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_REMOVE));
    EXPECT_FALSE(GlobalEventDispatcher::getInstance()->hasEventListener(SearchInputEvent::ZELQ_ADD_ON_FILTRATION));
}

TEST_F(ConnectionFiltrationTest, ADiscardedFilterIsNotKeptAliveByTheBus) {
    // A weak pointer watches the filter without owning it. The parent and the fixture are the
    // owners to be released, and the filter is deliberately not disposed, so it must go away
    // without that call.
    std::weak_ptr<ConnectionFiltrationRenderer> gone = filter;
    app->removeChild(filter);
    filter.reset();
    // The listeners added in SetUp capture the fixture and not the filter, so they form no cycle
    // that would keep it alive.
    EXPECT_TRUE(gone.expired()) << "the bus listeners are weak";
    // Both requests are raised once more after the filter is gone, because the bus must get past a
    // listener whose owner no longer exists.
    raiseOnBus(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_REMOVE);
    switchDisconnectedOnly(Value(true));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace views::renderers
