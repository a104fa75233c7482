// The connection-state and ping-state cells of the firewall grid: which picture a record's state
// shows, that a cell redraws only when it is given another record (or the same one after a
// reset, which is how the grid refreshes a changed row), and the Reconnect request.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "shared/views/ViewsTest.hpp"
#include "views/renderers/FirewallIconStateRenderer.hpp"
#include "views/renderers/FirewallPingStateIconRenderer.hpp"

namespace views::renderers {
namespace {

using shared::qorxScripts::valueObjects::PingState;

using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::FirewallsEvent;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

// Fixture for both cells. placed puts a cell on the app and runs a frame, record makes the record
// to assign, and the two shown helpers turn the visible controls into a list of names. The tests
// compare that whole list, so a missing picture and an extra one both fail.
class StateCellsTest : public ::korvel::testing::ViewsTest {
protected:
    // The cell comes back after one frame, with no record assigned yet. The shown helpers
    // dereference the cell's controls without a null check, so they need a cell whose controls
    // exist by then.
    template <class Cell>
    std::shared_ptr<Cell> placed() {
        auto cell = std::make_shared<Cell>();
        cell->setWidth(40);
        cell->setHeight(24);
        app->addChild(cell);
        frame();
        return cell;
    }

    // An empty set leaves the record as its constructor made it. The check before the call matters
    // because calling an empty std::function throws std::bad_function_call, and the "never
    // connected" row passes one.
    static ConnectionVOPtr record(const std::function<void(ConnectionVO&)>& set = {}) {
        auto r = std::make_shared<ConnectionVO>();
        if (set) set(*r);
        return r;
    }

    // The names of the cell's controls that show, in child order.
    static std::vector<std::string> shownLocks(const FirewallIconStateRenderer& cell) {
        std::vector<std::string> out;
        if (cell.assetRefreshIcon->visible()) out.push_back("reconnect");
        if (cell.assetGreenLockIcon->visible()) out.push_back("green");
        if (cell.assetRedLockIcon->visible()) out.push_back("red");
        return out;
    }
    static std::vector<std::string> shownPictures(const FirewallPingStateIconRenderer& cell) {
        std::vector<std::string> out;
        // Each entry joins source and tool tip, as in "theme/images/icoYellow.png (Packet-loss)",
        // so the right picture with a wrong tip fails too. A missing source or tip becomes empty
        // text.
        for (const auto& p : {cell.imageNormal, cell.imagePingLoss, cell.imageFailed, cell.imageDisabled})
            if (p->visible()) out.push_back(p->source().value_or("") + " (" + p->toolTip().value_or("") + ")");
        return out;
    }
};

TEST_F(StateCellsTest, TheStateCellShowsTheOneControlItsRecordsFlagCallsFor) {
    struct Row {
        std::string story;
        std::function<void(ConnectionVO&)> set;
        std::vector<std::string> shown;
        // Compared only for a control that shows, so the nullopt of the row that shows nothing is
        // not read.
        std::optional<std::string> toolTip;
    };
    const std::vector<Row> rows = {
        {"authorised", [](ConnectionVO& r) { r.setIsConnected(true); }, {"green"}, "Connected"},
        {"an attempt running", [](ConnectionVO& r) { r.setIsConnecting(true); }, {"red"}, "Connecting"},
        {"disconnected by hand",
         [](ConnectionVO& r) { r.setIsDisconnectedManually(true); },
         {"reconnect"},
         "Reconnect"},
        {"never connected", {}, {}, std::nullopt},
    };
    for (const auto& row : rows) {
        // Each row gets a new cell, taken off the app again at the end of the pass, so that no
        // result depends on the row before it. Reuse of one cell has its own test below.
        auto cell = placed<FirewallIconStateRenderer>();
        cell->setData(Value(record(row.set)));
        frame();
        EXPECT_EQ(shownLocks(*cell), row.shown) << row.story;
        for (const auto& control : std::vector<std::shared_ptr<platform::ui::UIControl>>{
                 cell->assetRefreshIcon, cell->assetGreenLockIcon, cell->assetRedLockIcon}) {
            EXPECT_EQ(control->includeInLayout(), control->visible())
                << row.story << ": a hidden control must take no room, or the shown one is off centre";
            if (control->visible()) {
                EXPECT_EQ(control->toolTip(), row.toolTip) << row.story;
            }
        }
        app->removeChild(cell);
    }
}

TEST_F(StateCellsTest, TheStateCellFollowsItsRecordOnlyWhenTheGridAssignsItAgainAfterAReset) {
    auto cell = placed<FirewallIconStateRenderer>();
    auto fw = record([](ConnectionVO& r) { r.setIsConnecting(true); });
    cell->setData(Value(fw));
    frame();
    ASSERT_EQ(shownLocks(*cell), std::vector<std::string>{"red"});

    // The record is changed in place, so the pointer handed over next equals the one the cell
    // already holds. The cell stays red after the frame although its record now says connected.
    fw->setIsConnected(true);
    cell->setData(Value(fw));
    frame();
    EXPECT_EQ(shownLocks(*cell), std::vector<std::string>{"red"})
        << "assigning the record the cell already shows must not redraw (a thousand rows bound per frame)";

    // The grid's refresh of a changed row: reset, item cleared, the record assigned again.
    cell->resetStates();
    // Clearing the item takes the cell from no record to fw instead of from fw to fw. No frame
    // runs between the three calls, so only their end result is checked: green, although the test
    // itself never set the connecting flag back to false.
    cell->setData(Value());
    cell->setData(Value(fw));
    frame();
    EXPECT_EQ(shownLocks(*cell), std::vector<std::string>{"green"});

    // A different record needs no reset or clearing first: the new pointer is enough for a redraw.
    auto other = record([](ConnectionVO& r) { r.setIsDisconnectedManually(true); });
    cell->setData(Value(other));
    frame();
    EXPECT_EQ(shownLocks(*cell), std::vector<std::string>{"reconnect"})
        << "a recycled cell keeps nothing of its last row";

    cell->setData(Value());
    frame();
    EXPECT_TRUE(shownLocks(*cell).empty()) << "no record: nothing shows";
}

TEST_F(StateCellsTest, PressingReconnectAsksOnceWithTheCellsRecordAndTheRequestBubblesToTheGrid) {
    auto grid = std::make_shared<platform::ui::LayoutGroup>();
    app->addChild(grid);
    auto cell = std::make_shared<FirewallIconStateRenderer>();
    cell->setWidth(40);
    cell->setHeight(24);
    grid->addChild(cell);
    auto fw = record([](ConnectionVO& r) { r.setIsDisconnectedManually(true); });
    cell->setData(Value(fw));
    frame();

    std::vector<ConnectionVOPtr> asked;
    // The listener sits on the parent and not on the cell, so it hears the request only if the
    // event bubbles.
    grid->addEventListener(FirewallsEvent::EVENT_AUTH_RECONNECT, [&](Event& e) {
        auto* event = dynamic_cast<FirewallsEvent*>(&e);
        // A fatal assertion inside a lambda leaves only the lambda. asked would then stay empty,
        // and the size check after the click ends the test before asked[0] is read.
        ASSERT_NE(event, nullptr) << "the screen's handler reads a FirewallsEvent";
        asked.push_back(event->data().asObjectOf<ConnectionVO>());
    });
    click(cell->assetRefreshIcon);
    ASSERT_EQ(asked.size(), 1u) << "one press, one reconnect";
    // This compares shared pointers, so the event must carry the very record of the cell; a copy
    // with equal fields would fail.
    EXPECT_EQ(asked[0], fw);
}

TEST_F(StateCellsTest, ACellRefusesAnItemThatIsNoConnectionRecordAndKeepsItsOwn) {
    auto state = placed<FirewallIconStateRenderer>();
    auto ping = placed<FirewallPingStateIconRenderer>();
    auto fw = record([](ConnectionVO& r) {
        r.setIsConnected(true);
        r.setPingState(PingState::Normal);
    });
    state->setData(Value(fw));
    ping->setData(Value(fw));
    frame();
    // One value is plain text, the other a map with a key named after a record's flag. The map
    // shows that the type decides, not a resemblance in the fields.
    for (const auto& wrong : {Value("fw-1"), Value::map({{"isConnected", Value(true)}})}) {
        EXPECT_THROW(state->setData(wrong), std::invalid_argument);
        EXPECT_THROW(ping->setData(wrong), std::invalid_argument);
    }
    // Runs after the refusals so that a redraw left pending by the failed calls would show in the
    // checks below.
    frame();
    EXPECT_EQ(state->stateData(), fw);
    EXPECT_EQ(state->data().asObjectOf<ConnectionVO>(), fw) << "the kit's item and the cell's record stay one";
    EXPECT_EQ(shownLocks(*state), std::vector<std::string>{"green"});
    EXPECT_EQ(ping->stateData(), fw);
}

TEST_F(StateCellsTest, ACellResetBeforeItIsBuiltStaysSilentAndIsBuiltNormallyAfterwards) {
    auto state = std::make_shared<FirewallIconStateRenderer>();
    auto ping = std::make_shared<FirewallPingStateIconRenderer>();
    // Neither cell has been added to the app or had a frame, so these four calls check that
    // resetting and updating do not depend on built controls. The record is also assigned before
    // the cells are added, and the single frame afterwards must show it.
    state->resetStates();
    ping->resetFields();
    state->updateStates();
    ping->updateFields();
    auto fw = record([](ConnectionVO& r) {
        r.setIsConnecting(true);
        r.setPingState(PingState::PacketLoss);
    });
    state->setData(Value(fw));
    ping->setData(Value(fw));
    app->addChild(state);
    app->addChild(ping);
    frame();
    EXPECT_EQ(shownLocks(*state), std::vector<std::string>{"red"});
    EXPECT_EQ(shownPictures(*ping), std::vector<std::string>{"theme/images/icoYellow.png (Packet-loss)"});
}

TEST_F(StateCellsTest, ThePingCellShowsExactlyOnePictureForAnyPingState) {
    struct Row {
        std::string story;
        // nullopt is a record with no ping state, which expects the same picture and tip as
        // Disabled.
        std::optional<PingState> state;
        std::string shown;
    };
    // Texts that name no state ("normal", "") are refused before they reach a record.
    const std::vector<Row> rows = {
        {"answering", PingState::Normal, "theme/images/icoActive.png (Normal)"},
        {"losing packets", PingState::PacketLoss, "theme/images/icoYellow.png (Packet-loss)"},
        {"failing: the tip says Failed, not the state's own text", PingState::XFailures,
         "theme/images/icoPending.png (Failed)"},
        {"pinging off", PingState::Disabled, "theme/images/icoOtherStates.png (Disabled)"},
        {"no state at all", std::nullopt, "theme/images/icoOtherStates.png (Disabled)"},
    };
    // One cell serves all the rows. Each pass assigns a newly made record, so no reset is needed
    // in between. A picture left over from the row before would appear as a second entry and fail
    // the comparison.
    auto cell = placed<FirewallPingStateIconRenderer>();
    for (const auto& row : rows) {
        auto fw = record([&](ConnectionVO& r) { r.setPingState(row.state); });
        cell->setData(Value(fw));
        frame();
        EXPECT_EQ(shownPictures(*cell), std::vector<std::string>{row.shown}) << row.story;
    }
}

TEST_F(StateCellsTest, ThePingCellFollowsAPingChangeAfterTheGridsResetAndHidesAllWithoutARecord) {
    auto cell = placed<FirewallPingStateIconRenderer>();
    auto fw = record([](ConnectionVO& r) { r.setPingState(PingState::Normal); });
    cell->setData(Value(fw));
    frame();
    // Changed in place: without a reset the cell keeps the Normal picture, and the failure does
    // not show until the record is assigned again after the clearing below.
    fw->setPingState(PingState::XFailures);
    cell->setData(Value(fw));
    frame();
    EXPECT_EQ(shownPictures(*cell), std::vector<std::string>{"theme/images/icoActive.png (Normal)"})
        << "the same record again is no redraw";
    cell->resetFields();
    cell->setData(Value());
    // Here a frame runs while the cell is empty, so the blank state itself is checked before fw
    // returns. The later assignment then draws from the record's present value, XFailures.
    frame();
    EXPECT_TRUE(shownPictures(*cell).empty()) << "a cell without a record shows nothing";
    for (const auto& p : {cell->imageNormal, cell->imagePingLoss, cell->imageFailed, cell->imageDisabled})
        EXPECT_FALSE(p->includeInLayout()) << "hidden pictures take no room";
    cell->setData(Value(fw));
    frame();
    EXPECT_EQ(shownPictures(*cell), std::vector<std::string>{"theme/images/icoPending.png (Failed)"});
}

}  // namespace
}  // namespace views::renderers
