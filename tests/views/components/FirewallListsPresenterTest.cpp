// The firewall list's rules without a stage: the presenter alone on the virtual clock, with the
// loaded list and the engine's reconnect stood in for by the hooks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/VirtualTime.hpp"
#include "views/components/FirewallListsPresenter.hpp"

namespace {

using views::components::FirewallListsPresenter;
using ButtonStates = FirewallListsPresenter::ButtonStates;
using ConnectionVO = FirewallListsPresenter::ConnectionVO;
using ConnectionVOPtr = FirewallListsPresenter::ConnectionVOPtr;
using Records = FirewallListsPresenter::Records;

// The presenter sees the outside world only through three hooks: they hand it the list and note
// what it asked to reconnect and when it asked for a refresh. A fresh fixture has a null list,
// which the presenter must take as "nothing loaded", so a test that needs records sets the list
// itself. The data members are public because the restart cases reach them through a plain
// reference to this class, which protected access would not allow from the derived test classes.
class FirewallListsPresenterTest : public korvel::testing::VirtualTimeTest {
protected:
    // A list of records, connected as given ('c' connected, 'g' connecting, '-' neither).
    static std::shared_ptr<Records> listOf(const std::string& states) {
        // The records are new objects on every call, so two lists built from the same text share
        // no record. Comparisons between lists are comparisons of pointers, not of states.
        auto records = std::make_shared<Records>();
        for (char state : states) {
            auto record = std::make_shared<ConnectionVO>();
            // The two flags are set apart from each other; with one character per record they
            // can't both be on. For example "cg-c" gives connected, connecting, idle, connected.
            record->setIsConnected(state == 'c');
            record->setIsConnecting(state == 'g');
            records->push_back(record);
        }
        return records;
    }

    std::unique_ptr<FirewallListsPresenter> make() {
        // The hooks capture the fixture, so the presenter must not outlive it. The first one reads
        // the list anew at each call: a test may swap, shorten or drop the list after the
        // presenter was made, and the presenter sees the new state.
        return std::make_unique<FirewallListsPresenter>(FirewallListsPresenter::Hooks{
            .listedRecords = [this]() -> std::shared_ptr<const Records> { return list; },
            .reconnect = [this](const ConnectionVOPtr& record) { reconnected.push_back(record); },
            .refreshFilter = [this] { refreshes.push_back(now()); },
        });
    }

public:
    std::shared_ptr<Records> list;
    Records reconnected;
    // Virtual-clock times in milliseconds, one per requested refresh, so a test can check when a
    // refresh came as well as how many came.
    std::vector<double> refreshes;
};

// The button rule is a static function of two facts, so no presenter, list or clock is needed
// here. A flag not named in an expected value stays at its default.
TEST_F(FirewallListsPresenterTest, ButtonsFollowTheListAndTheSelection) {
    struct Case {
        bool rows, selected;
        ButtonStates expected;
    };
    const Case cases[] = {
        {false, false, {}},
        // A selection kept from a list that has emptied enables nothing.
        {false, true, {}},
        {true, false, {.connectAll = true, .disconnectAll = true}},
        {true, true, {.connect = true, .disconnect = true, .connectAll = true, .disconnectAll = true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirewallListsPresenter::buttonStates(c.rows, c.selected), c.expected)
            << "rows " << c.rows << ", selected " << c.selected;
    }
}

// Both texts come from static functions. Of the connected counter only the caption stands inside
// the colour tag, and the numbers follow it plainly as "3/12".
TEST_F(FirewallListsPresenterTest, CounterTexts) {
    EXPECT_EQ(FirewallListsPresenter::connectedText(3, 12), "<font color=\"#99ff99\">Connected:</font> 3/12");

    struct Case {
        FirewallListsPresenter::PingCounts counts;
        FirewallListsPresenter::PingTexts expected;
    };
    // Each number carries a leading space, and the first two end in a bullet as the separator to
    // the next label; the last has none. With pinging disabled only the notice is filled and the
    // three counter texts stay at their defaults.
    const Case cases[] = {
        {{.reachable = 5, .packetLoss = 1, .unreachable = 0},
         {.reachable = "<font color=\"#ffffff\"> 5</font> \u2022 ",
          .packetLoss = "<font color=\"#ffffff\"> 1</font> \u2022 ",
          .unreachable = "<font color=\"#ffffff\"> 0</font>"}},
        // Disabled hides the counts, whatever they are.
        {{.disabled = true, .reachable = 5, .packetLoss = 1, .unreachable = 2},
         {.disabled = std::string("(Ping Disabled)")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirewallListsPresenter::pingTexts(c.counts), c.expected) << "disabled " << c.counts.disabled;
    }
}

// Two refreshes can follow a change: an immediate one when no quiet timer has been armed yet, and
// one 600 ms after the last change. With no filter chosen the shown rows don't depend on the
// count, so neither happens.
TEST_F(FirewallListsPresenterTest, AChosenStateFilterFollowsTheConnectedCount) {
    struct Step {
        std::int32_t connected;
        double thenAdvance;
    };
    // The expected refreshes are offsets from the first step, in milliseconds.
    struct Case {
        const char* story;
        std::optional<std::string> filter;
        std::vector<Step> steps;
        std::vector<double> refreshes;
    };
    // Traced for the third row: the change at 0 refreshes at once and arms the timer for 600. The
    // change at 300 moves it to 900, the one at 600 moves it to 1200, and only there does it fire.
    // In the last row the change at 1000 finds the timer already used once, so it brings no
    // immediate refresh, only the one at 1600.
    const Case cases[] = {
        {"no filter: nothing to refresh", std::nullopt, {{1, 1000}, {2, 1000}}, {}},
        {"a change refreshes at once and once more when quiet", "Connected", {{1, 1000}}, {0, 600}},
        {"changes within the quiet time push the last refresh back",
         "Connected",
         {{1, 300}, {2, 300}, {3, 1000}},
         {0, 1200}},
        {"an unchanged count is no change", "Connected", {{0, 1000}}, {}},
        {"rows leave Connecting without the count moving", "Connecting", {{0, 1000}}, {0, 600}},
        {"once armed, a later change waits for the quiet time", "Disconnected", {{1, 1000}, {2, 1000}}, {0, 600, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        refreshes.clear();
        // A new presenter for each row, since both the last count and the fact that the timer was
        // once armed carry over between calls. The first count is compared with 0, which is why a
        // first count of 0 is no change.
        auto presenter = make();
        // Choosing a filter must not ask for a refresh by itself: the row with the unchanged count
        // expects no refresh at all.
        if (c.filter) presenter->chooseStateFilter(*c.filter);
        // The clock runs on from row to row, so the recorded times are turned into offsets from
        // here before they are compared.
        const double start = now();
        for (const auto& step : c.steps) {
            presenter->followConnectedCount(step.connected);
            advance(step.thenAdvance);
        }
        for (auto& at : refreshes) at -= start;
        EXPECT_EQ(refreshes, c.refreshes);
        // The count is kept in every row, also where no filter is chosen and nothing is refreshed.
        EXPECT_EQ(presenter->lastConnectedCount, c.steps.back().connected);
    }
}

TEST_F(FirewallListsPresenterTest, ResettingTheRefreshTimerStopsTheQuietRefresh) {
    auto presenter = make();
    presenter->chooseStateFilter("Connected");
    presenter->followConnectedCount(1);
    // The immediate refresh has already happened by now; the reset can only take back the one
    // still waiting for the quiet time.
    presenter->resetRefreshTimer();
    EXPECT_FALSE(presenter->isFilterRefreshArmed());
    // Well past the 600 ms quiet time, so a timer that was still armed would have added a second
    // refresh.
    advance(1000);
    EXPECT_EQ(refreshes.size(), 1u) << "only the immediate one";
}

// "All" is stored as no filter rather than as a filter of that name, so other code needs to test
// only whether a filter is there.
TEST_F(FirewallListsPresenterTest, StateFilterChoice) {
    struct Case {
        const char* chosen;
        std::optional<std::string> filter;
        bool disconnected;
    };
    const Case cases[] = {
        {"All", std::nullopt, false},
        {"Connected", "Connected", false},
        {"Disconnected", "Disconnected", true},
    };
    // One presenter goes through all the rows, so each choice has to replace the one before it.
    auto presenter = make();
    for (const auto& c : cases) {
        presenter->chooseStateFilter(c.chosen);
        EXPECT_EQ(presenter->selectedStateFilterType, c.filter) << c.chosen;
        EXPECT_EQ(presenter->isDisconnectedFilter(), c.disconnected) << c.chosen;
    }
}

// An address counts as a change only when one was known before, the new one differs from it and
// the preference asks for reconnecting. The first address ever received therefore only becomes the
// known one.
TEST_F(FirewallListsPresenterTest, WhichAddressIsAChange) {
    struct Case {
        std::optional<std::string> known;
        const char* received;
        bool reconnectIfChanges;
        std::optional<std::string> change;
    };
    const Case cases[] = {
        {std::nullopt, "1.1.1.1", true, std::nullopt},
        {"1.1.1.1", "1.1.1.1", true, std::nullopt},
        {"1.1.1.1", "2.2.2.2", false, std::nullopt},
        {"1.1.1.1", "2.2.2.2", true, "IP change: Detected changes from 1.1.1.1 to 2.2.2.2"},
    };
    auto presenter = make();
    for (const auto& c : cases) {
        // Set by hand for each row, so that no row depends on the address the row before it left
        // behind.
        presenter->currentIP = c.known;
        EXPECT_EQ(presenter->addressChange(c.received, c.reconnectIfChanges), c.change)
            << c.known.value_or("(none)") << " -> " << c.received;
    }
}

// The screen's order on a change: hold, disconnect every firewall, arm.
void changeAddress(FirewallListsPresenter& presenter, Records& records) {
    // Holding comes first because it picks the records that are connected or connecting, and the
    // loop below clears just those flags. In the other order the set would be empty.
    presenter.holdRestartSet();
    for (auto& record : records) {
        record->setIsConnected(false);
        record->setIsConnecting(false);
    }
    // The delay starts counting here. A second call while one is waiting starts it again from
    // zero.
    presenter.armRestart();
}

TEST_F(FirewallListsPresenterTest, AnAddressChangeReconnectsWhatRanAfterItsDelay) {
    // Records 0, 1 and 3 were running and record 2 was idle, so the restart set must hold those
    // three, in list order.
    list = listOf("cg-c");
    auto presenter = make();
    // Switched off so that the last check proves the finished restart switches it on.
    presenter->isAutoConnect = false;
    // A copy of the pointers, not of the records: the entries stay comparable with the set and
    // with what the hook received.
    const Records before = *list;
    changeAddress(*presenter, *list);
    EXPECT_EQ(presenter->restartSet(), (Records{before[0], before[1], before[3]}));
    EXPECT_TRUE(presenter->isRestartPending());
    // Stands for the user acting on this one firewall during the delay; it drops out while the
    // others stay in.
    presenter->leaveRestartSet(before[1]);
    // One millisecond short of the delay nothing may have run; the single millisecond after that
    // brings the restart.
    advance(FirewallListsPresenter::IP_RESTART_DELAY_MS - 1);
    EXPECT_TRUE(reconnected.empty());
    advance(1);
    EXPECT_EQ(reconnected, (Records{before[0], before[3]})) << "the one the user acted on is left alone";
    EXPECT_FALSE(presenter->isRestartPending());
    EXPECT_TRUE(presenter->restartSet().empty());
    EXPECT_TRUE(presenter->isAutoConnect);
}

TEST_F(FirewallListsPresenterTest, ASecondChangeWhileWaitingKeepsTheFirstSetAndRestartsTheDelay) {
    list = listOf("c-c");
    auto presenter = make();
    const Records before = *list;
    changeAddress(*presenter, *list);
    // Short enough to fall inside the first delay, so the second change meets a restart that is
    // still waiting.
    advance(1500);
    changeAddress(*presenter, *list);
    EXPECT_EQ(presenter->restartSet(), (Records{before[0], before[2]})) << "all disconnected by now";
    // The first delay would have ended within this stretch, 1500 ms before the second one. An
    // empty result shows that only the later timer is left.
    advance(FirewallListsPresenter::IP_RESTART_DELAY_MS - 1);
    EXPECT_TRUE(reconnected.empty()) << "the first change's delay was cancelled";
    advance(1);
    EXPECT_EQ(reconnected, (Records{before[0], before[2]}));
}

TEST_F(FirewallListsPresenterTest, ARestartReconnectsNothingOfAListGoneOrADisposedScreen) {
    struct Case {
        const char* story;
        // A plain function pointer is enough, as the lambdas capture nothing and get the fixture
        // and the presenter passed in.
        void (*meanwhile)(FirewallListsPresenterTest&, FirewallListsPresenter&);
        std::size_t reconnects;
    };
    // A held record is reconnected only if that very object is still in the loaded list when the
    // delay ends. A new list with the same states holds other objects and gives 0; with the first
    // of two records erased, the second is still found and gives 1.
    const Case cases[] = {
        {"the list was replaced", [](FirewallListsPresenterTest& t, FirewallListsPresenter&) { t.list = listOf("cc"); },
         0},
        {"one record left the list",
         [](FirewallListsPresenterTest& t, FirewallListsPresenter&) { t.list->erase(t.list->begin()); }, 1},
        {"no list is loaded", [](FirewallListsPresenterTest& t, FirewallListsPresenter&) { t.list.reset(); }, 0},
        {"the screen went", [](FirewallListsPresenterTest&, FirewallListsPresenter& p) { p.dispose(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        list = listOf("cc");
        reconnected.clear();
        auto presenter = make();
        changeAddress(*presenter, *list);
        // Runs after the set was held and the timer armed, but before the delay is over, so the
        // presenter has to look at the list again when the time comes.
        c.meanwhile(*this, *presenter);
        advance(FirewallListsPresenter::IP_RESTART_DELAY_MS);
        EXPECT_EQ(reconnected.size(), c.reconnects);
        // The set is emptied even if nothing was reconnected; otherwise leftovers would count as
        // held at the next address change.
        EXPECT_TRUE(presenter->restartSet().empty());
    }
}

TEST_F(FirewallListsPresenterTest, DelaysRunOnlyWhileTheScreenLivesAndHasWhatTheyNeed) {
    struct Case {
        const char* story;
        bool hasList, needsList, dispose, destroy;
        bool runs;
    };
    const Case cases[] = {
        {"a list is loaded", true, true, false, false, true},
        {"no list, and the step needs one", false, true, false, false, false},
        {"no list, and the step needs none", false, false, false, false, true},
        {"disposed before it was due", true, false, true, false, false},
        {"destroyed before it was due", true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        list = c.hasList ? listOf("-") : nullptr;
        auto presenter = make();
        bool ran = false;
        // The last argument says whether the step needs a loaded list. The step writes to a local
        // of this loop, which stays alive across the advance below.
        presenter->later(
            100, [&] { ran = true; }, c.needsList);
        // The step is queued even with no list loaded: whether it may run is settled later, not
        // when it is asked for.
        EXPECT_EQ(presenter->pendingDelays(), 1u);
        if (c.dispose) presenter->dispose();
        // Destroying without dispose must cancel the step as well, as it would otherwise run for a
        // presenter that is gone.
        if (c.destroy) presenter.reset();
        advance(100);
        EXPECT_EQ(ran, c.runs);
        // In the destroyed row there is no presenter left to ask.
        if (presenter) {
            EXPECT_EQ(presenter->pendingDelays(), 0u) << "run, skipped or cancelled, it is no longer pending";
        }
    }
}

TEST_F(FirewallListsPresenterTest, DisposingCancelsAWaitingRestart) {
    list = listOf("c");
    auto presenter = make();
    changeAddress(*presenter, *list);
    presenter->dispose();
    // Checked before any time passes: dispose itself clears the timer and the set, not the end of
    // the delay.
    EXPECT_FALSE(presenter->isRestartPending());
    EXPECT_TRUE(presenter->restartSet().empty());
    advance(FirewallListsPresenter::IP_RESTART_DELAY_MS);
    EXPECT_TRUE(reconnected.empty());
}

TEST_F(FirewallListsPresenterTest, OneReloadAtATime) {
    // Both calls answer whether they changed anything: begin is refused while a reload runs, and
    // end reports false when none was running. The last line shows that an end too many doesn't
    // block the next reload.
    auto presenter = make();
    EXPECT_TRUE(presenter->beginReload());
    EXPECT_FALSE(presenter->beginReload()) << "refused while one runs";
    EXPECT_TRUE(presenter->endReload());
    EXPECT_FALSE(presenter->endReload()) << "nothing was running";
    EXPECT_TRUE(presenter->beginReload());
}

TEST_F(FirewallListsPresenterTest, AnOlderViewModeSwitchIsNoLongerCurrent) {
    auto presenter = make();
    // Each switch hands out a new number. A delayed step that keeps the number of its own switch
    // can compare it with the current one and tell that a later switch has overtaken it.
    const auto first = presenter->switchViewMode();
    const auto second = presenter->switchViewMode();
    EXPECT_NE(first, second);
    EXPECT_EQ(presenter->viewModeGeneration(), second);
}

}  // namespace
