// The firewall list screen headless: counters and states following the engine, buttons, search
// and state filter, view modes, sorting, the address-change restart, the "Log" column, reloads,
// section buttons and a dispose with every delay armed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "shared/views/others/AuthenticationWindow.hpp"
#include "shared/views/renderers/CheckboxRenderer.hpp"
#include "views/components/FirewallScreenFixture.hpp"
#include "views/components/ManualConnectionView.hpp"
#include "views/components/ZELQListView.hpp"
#include "views/popups/PopupSaveListTarget.hpp"

namespace korvel::testing {
namespace {

using shared::qorxScripts::valueObjects::PingState;

namespace sq = shared::qorxScripts;
using platform::runtime::Value;
using platform::ui::SortOrder;
using views::components::FirewallsShowByTypes;

// The helpers call the screen's handlers directly with the event they would get, so no address
// service is asked and no typing is played. What the screen did is then read from its controls,
// the manager and the log.
class FirewallListsViewTest : public FirewallScreenTest {
protected:
    // Goes straight to the screen's handler and leaves the address label out of it, so tests that
    // need an address on the label feed the label separately.
    void receiveIP(const std::string& address) {
        sq::events::GeneralEvent e(sq::utils::IPChecker::EVENT_IP_CHECK_IP_RECEIVED, Value(address));
        screen->onIPCheckValueReceived(e);
    }
    // The text is put in the field before the event is sent, with a frame in between, so the field
    // and the event agree when the handler runs.
    void search(const std::string& text) {
        screen->searchBar->setText(text);
        frame();
        sq::events::SearchInputEvent e(sq::events::SearchInputEvent::SEARCH, Value(text));
        screen->onSearchInputChange(e);
    }
    // Whether the record was handed to the engine to connect again.
    bool reconnected(const ConnectionVOPtr& r) const { return r->authClass != nullptr; }
};

TEST_F(FirewallListsViewTest, TheConnectedCounterFollowsTheManager) {
    open();
    // Spaced as every later count is: "Connected:0/0" read as a typo on the screen.
    EXPECT_EQ(screen->lblConnectInfo->htmlText().value_or(""),
              "<font color=\"#99ff99\">Connected:</font> <font color=\"#ffffff\">0/0</font>")
        << "before any list";
    record("10.0.0.1");
    record("10.0.0.2");
    // Only two records exist, yet the counter must read 3/12: it follows the numbers the manager
    // announces and doesn't count the list. The same update also sets the count the state filter
    // compares with.
    manager->setTotalConnection(12);
    manager->setConnectedConnection(3);
    EXPECT_EQ(screen->lblConnectInfo->htmlText().value_or(""), "<font color=\"#99ff99\">Connected:</font> 3/12");
    EXPECT_EQ(screen->lastConnectedCount, 3);
}

// Pinging can be off for two reasons, the preference or the system's refusal, and both have to
// lead to the same notice in place of the counters.
TEST_F(FirewallListsViewTest, PingCountersOrThePingDisabledNotice) {
    struct Case {
        const char* story;
        bool disabledByPreference;
        bool systemRefusesIcmp;
        bool noticeShown;
        const char* why;
    };
    const Case cases[] = {
        {"pinging runs", false, false, false, "the three counters show the host lists' sizes"},
        {"switched off in the preferences", true, false, true, "the manager says pinging is off"},
        {"the system allows no ICMP socket", false, true, true,
         "zero counters would claim every firewall unpinged; the screen says pinging is off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // Set before the screen opens, so that the refusal already holds when the screen comes up.
        icmp->refuseOpen = c.systemRefusesIcmp;
        open();
        record("10.0.0.1");
        record("10.0.0.2");
        manager->setPingDisabled(c.disabledByPreference);
        // One host is placed as reachable and one as unreachable, so the counters must read 1, 0
        // and 1. Zero packet loss is still shown as a number.
        manager->placeHost("10.0.0.1", PingState::Normal);
        manager->placeHost("10.0.0.2", PingState::XFailures);
        // The hosts are placed without any announcement made here, so the event is what brings the
        // labels up to date.
        manager->dispatchEvent(Manager::EVENT_SOCKET_UPDATED);
        EXPECT_EQ(screen->lblPingInfo->visible(), c.noticeShown) << c.why;
        EXPECT_EQ(screen->pingStatusContainer->visible(), !c.noticeShown) << c.why;
        EXPECT_EQ(screen->pingStatusContainer->includeInLayout(), !c.noticeShown) << "hidden parts take no room";
        if (c.noticeShown) {
            EXPECT_EQ(screen->lblPingInfo->htmlText().value_or(""), "(Ping Disabled)");
        } else {
            EXPECT_EQ(screen->lblRechableValue->htmlText().value_or(""), "<font color=\"#ffffff\"> 1</font> \u2022 ");
            EXPECT_EQ(screen->lblPacketLossValue->htmlText().value_or(""), "<font color=\"#ffffff\"> 0</font> \u2022 ");
            EXPECT_EQ(screen->lblUnrechableValue->htmlText().value_or(""), "<font color=\"#ffffff\"> 1</font>");
        }
        // Every row needs an untouched fixture, which is therefore taken down and built again
        // within the one test. The set-up after the last row leaves a complete fixture for the
        // framework's own tear-down.
        TearDown();
        SetUp();
    }
}

TEST_F(FirewallListsViewTest, ButtonsFollowTheListAndTheSelection) {
    open();
    // Read in a fixed order: Connect, Disconnect, Connect All, Disconnect All.
    auto states = [this] {
        return std::vector<bool>{screen->btnConnect->enabled(), screen->btnDisconnect->enabled(),
                                 screen->btnConnectAll->enabled(), screen->btnDisconnectAll->enabled()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false})) << "disabled until a list is there";
    record("10.0.0.1");
    record("10.0.0.2");
    record("10.0.0.3");
    showList();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true})) << "no row selected";
    // The first and the third row together: more than one selected row enables the single buttons
    // too.
    screen->gridFirewalls->setSelectedIndices({0, 2});
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true})) << "a selection enables the single buttons";
    manager->connectionAC()->removeAll();
    // Called by hand after the list was emptied. The two rows selected above must not keep Connect
    // and Disconnect enabled.
    screen->updateConnectionButtonStates();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false})) << "an empty list disables all four";
}

TEST_F(FirewallListsViewTest, InTheTreeOnlyAFirewallRowEnablesConnect) {
    open();
    record("10.0.0.1", 1, "AMS-1");
    record("10.0.0.2", 1, "AMS-2");
    showList();
    selectView(FirewallsShowByTypes::TYPE_LOCATION);
    // The tree gets its data only after this delay; the extra 10 ms carry the clock safely past
    // it. Without the wait there would be no rows to select.
    advance(FirewallListsView::VIEW_MODE_DELAY_MS + 10);
    frame();
    ASSERT_TRUE(screen->treeZELQ->dataProvider());
    // A tree position is a path of indices. Two indices end on a location row; the third one used
    // below picks the second firewall under it.
    screen->treeZELQ->setSelectedLocation(platform::collections::Location{0, 0});
    EXPECT_FALSE(screen->btnConnect->enabled()) << "a location row stands for no firewall";
    // The buttons for all firewalls depend on the list alone, so a selected location row doesn't
    // disable them.
    EXPECT_TRUE(screen->btnConnectAll->enabled());
    screen->treeZELQ->setSelectedLocation(platform::collections::Location{0, 0, 1});
    EXPECT_TRUE(screen->btnConnect->enabled()) << "a firewall row under it";
}

// The search and the state filter are kept apart and a row must pass both. Changing one must
// therefore leave the other in force, which is what the steps check in turn.
TEST_F(FirewallListsViewTest, SearchAndStateFilterWorkTogether) {
    struct Step {
        const char* story;
        std::function<void()> act;
        std::vector<std::string> shown;
        const char* why;
    };
    const std::vector<Step> steps = {
        {"lower-case search", [this] { search("fw"); }, {"10.0.0.1", "10.0.0.2"}, "identifiers hold FW"},
        {"upper-case search", [this] { search("FW"); }, {"10.0.0.1", "10.0.0.2"}, "the search ignores case"},
        {"Disconnected with the search",
         [this] { chooseStateFilter("Disconnected"); },
         {"10.0.0.2"},
         "the state narrows the search's result"},
        {"search cleared",
         [this] { search(""); },
         {"10.0.0.2", "10.0.0.3"},
         "a connecting firewall counts as not connected"},
        {"search again, then All",
         [this] {
             search("fw");
             chooseStateFilter("All");
         },
         {"10.0.0.1", "10.0.0.2"},
         "All keeps the search"},
        {"All with an empty search",
         [this] { search(""); },
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
         "nothing filters any more"},
        {"room in the grid", [this] { search("room"); }, {}, "the grid searches no location label"},
    };
    open();
    // One firewall in each state: connected, idle and connecting. Two identifiers hold "fw" in
    // different case and the third doesn't, so search and state each cut the list differently.
    record("10.0.0.1", 1, "FW-A")->setIsConnected(true);
    record("10.0.0.2", 1, "fw-b");
    record("10.0.0.3", 1, "site-c")->setIsConnecting(true);
    showList();
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(shownHosts(), step.shown) << step.story << ": " << step.why;
    }
    // The last choice in the steps was "All", so the switch has to be off again before it is
    // turned on here.
    EXPECT_FALSE(screen->treeZELQView->isDisconnected);
    chooseStateFilter("Disconnected");
    EXPECT_TRUE(screen->treeZELQView->isDisconnected) << "the tree's switch mirrors the filter";
}

// Every handler can be called before a list is loaded or after it was taken away, so each has to
// check for the list itself. Most of these calls check nothing afterwards: getting through them is
// the test.
TEST_F(FirewallListsViewTest, WithoutAListEveryHandlerDoesNothing) {
    open();
    // Taken away after opening, so the screen has its controls but no list behind them.
    manager->setConnectionAC(nullptr);
    search("fw");
    chooseStateFilter("Connected");
    EXPECT_FALSE(screen->selectedStateFilterType) << "a state filter without a list is ignored";
    screen->sortFirewallsByIPStatusType(PingState::Normal);
    screen->refreshFirewallsList();
    screen->filterRefreshTimer_completeHandler();
    screen->onConnectAllFirewallsRequest();
    screen->onDisconnectAllFirewallsRequest();
    receiveIP("1.1.1.1");
    // A second, different address, so that the handler compares it with a known one while there is
    // no list to look for running firewalls in.
    receiveIP("2.2.2.2");
    selectView(FirewallsShowByTypes::TYPE_LOCATION);
    // Delayed steps armed by the calls above can come due in here, and they too must cope with the
    // missing list.
    advance(3000);
    frame();
    EXPECT_FALSE(screen->btnConnectAll->enabled());
}

TEST_F(FirewallListsViewTest, ViewModesSwitchColumnsGridAndTree) {
    open();
    record("10.0.0.1", 1, "ams-1");
    record("10.0.0.2", 1, "ams-2");
    showList();
    // Kept to compare by identity: the grid and the tree must show this very list, not a copy.
    const auto list = manager->connectionAC();

    selectView(FirewallsShowByTypes::TYPE_PING);
    EXPECT_EQ(screen->gridFirewalls->columns(), screen->pingStatsColumns);
    EXPECT_EQ(screen->gridFirewalls->dataProvider(), list) << "between the grid modes only the columns change";

    selectView(FirewallsShowByTypes::TYPE_LOCATION);
    EXPECT_FALSE(screen->gridFirewalls->visible());
    EXPECT_TRUE(screen->isTreeShown());
    // The list keeps its tree up to date only while this is on, so it goes on with the tree and
    // off again with the grid.
    EXPECT_TRUE(list->enableTreeUpdate);
    EXPECT_FALSE(screen->treeZELQ->dataProvider()) << "the tree is bound after its delay";
    advance(FirewallListsView::VIEW_MODE_DELAY_MS + 10);
    EXPECT_EQ(screen->treeZELQ->dataProvider(), list->treeCollection);

    // A switch back within the delay: the tree's step of the earlier switch must not bind it.
    selectView(FirewallsShowByTypes::TYPE_DEFAULT);
    // The switch to the tree is taken back after 200 ms, and the next advance runs past the moment
    // its delayed step is due. If that step did run, it would bind a tree that is hidden and whose
    // updates are off.
    selectView(FirewallsShowByTypes::TYPE_LOCATION);
    advance(200);
    selectView(FirewallsShowByTypes::TYPE_DEFAULT);
    advance(FirewallListsView::VIEW_MODE_DELAY_MS + 10);
    EXPECT_FALSE(screen->treeZELQ->dataProvider()) << "the stale step of the tree did nothing";
    EXPECT_FALSE(list->enableTreeUpdate);
    EXPECT_EQ(screen->gridFirewalls->dataProvider(), list);
    EXPECT_EQ(screen->gridFirewalls->columns(), screen->defaultColumns);
}

// The text a cell shows: its first label's, depth first.
std::optional<std::string> shownText(const platform::display::DisplayObjectPtr& cell) {
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell)) return label->text();
    // Null for anything that is not a container, which the loop's condition catches: a leaf that
    // is no label yields no text.
    auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(cell);
    for (int i = 0; container && i < container->numChildren(); ++i)
        if (auto text = shownText(container->getChildAt(i))) return text;
    return std::nullopt;
}

TEST_F(FirewallListsViewTest, EveryViewModeShowsEveryTextColumnOfItsRows) {
    open();
    // Both records have the fields behind the text columns filled, because an empty text in any of
    // them fails below. An empty cell could not be told from one that lost its text.
    auto office = record("10.0.0.1", 443, "ams-1", "admin", "Office gateway");
    office->lastPingTime = 12;
    office->bindedIP = "192.168.1.20";
    record("10.0.0.2", 8443, "ams-2", "root", "Branch")->bindedIP = "192.168.1.21";
    showList();
    // Every mode, and the way back: a cell made for one column set must not spoil the next.
    for (const auto& type :
         {FirewallsShowByTypes::TYPE_PING, FirewallsShowByTypes::TYPE_DEFAULT, FirewallsShowByTypes::TYPE_PING}) {
        SCOPED_TRACE(type);
        selectView(type);
        // The new column set gets its widths and cells only when a frame has passed.
        frame();
        auto grid = screen->gridFirewalls;
        const auto columns = grid->columns()->toArray();
        // Stops the test rather than going on, as the loop reads the widths by column index and
        // would run past the end of a shorter list.
        ASSERT_EQ(grid->columnWidths().size(), columns.size()) << "the widths follow the column set shown";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A column without a header text is left out of both the width check and the text
            // check.
            if (!columns[c]->headerText()) continue;
            EXPECT_GT(grid->columnWidths()[c], 0) << *columns[c]->headerText() << " has room";
            // Its width was checked above, but its cells are not compared as text.
            if (columns[c]->headerText() == "Ping") continue;
            for (int row = 0; row < 2; ++row) {
                // One side is the text the grid works out for the cell, the other the text found
                // in the control that is drawn there. They differ when a reused cell still shows
                // the row or column it was made for.
                const std::string expected = grid->cellState(row, c).text;
                EXPECT_FALSE(expected.empty()) << *columns[c]->headerText();
                EXPECT_EQ(shownText(grid->cellRendererAt(row, static_cast<int>(c))), expected)
                    << *columns[c]->headerText() << " of row " << row << " shows its text";
            }
        }
    }
    EXPECT_TRUE(logged("failed to validate").empty()) << "no control failed to validate";
}

TEST_F(FirewallListsViewTest, AddressesSortOctetByOctetAndNumbersAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
        const char* why;
    };
    // Traced for the first row: the first three octets are equal and 9 is less than 10, giving -1.
    // Compared as text, "1" would come before "9" and turn the result round.
    const Case cases[] = {
        {"10.0.0.9", "10.0.0.10", -1, "as text 10.0.0.10 would come first"},
        {"9.255.255.255", "10.0.0.0", -1, "the first octet decides"},
        {"192.168.1.1", "192.168.1.1", 0, "equal addresses"},
        {"10.0.0.1", "fw.example", -1, "a name after every address"},
        {"", "10.0.0.1", 1, "an empty field after every address"},
    };
    for (const auto& c : cases) {
        // The result is compared exactly with -1, 0 or 1, so the sign alone would not do. The same
        // pair the other way round must give the negated value, since a sort needs both answers to
        // agree.
        EXPECT_EQ(FirewallListsView::compareAddresses(std::string(c.a), std::string(c.b)), c.expected)
            << c.a << " vs " << c.b << ": " << c.why;
        EXPECT_EQ(FirewallListsView::compareAddresses(std::string(c.b), std::string(c.a)), -c.expected) << "symmetric";
    }
    // A missing address is treated like an empty one and goes behind every real address.
    EXPECT_EQ(FirewallListsView::compareAddresses(std::nullopt, std::string("1.1.1.1")), 1);

    open();
    record("10.0.0.10", 1000);
    record("10.0.0.9", 443);
    record("10.0.0.1", 8443);
    showList();
    // Looks in the column set now shown and returns a null column if no header matches.
    auto columnNamed = [this](const std::string& header) {
        for (const auto& c : screen->gridFirewalls->columns()->toArray())
            if (c->headerText() == header) return c;
        return platform::ui::GridViewColumnPtr();
    };
    screen->gridFirewalls->setSortedColumn(columnNamed("Port"));
    screen->gridFirewalls->setSortOrder(SortOrder::Ascending);
    frame();
    EXPECT_EQ(shownHosts(), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.1"})) << "443, 1000, 8443";
    // The order stays ascending from the sort by port; only the column changes.
    screen->gridFirewalls->setSortedColumn(columnNamed("Host"));
    frame();
    EXPECT_EQ(shownHosts(), (std::vector<std::string>{"10.0.0.1", "10.0.0.9", "10.0.0.10"}));
}

// A press on a ping caption is a sort of its own that takes the place of the header's. Both can't
// hold at once, so the header must lose its column and its order mark.
TEST_F(FirewallListsViewTest, ThePingCaptionsSortByPingStateAndDropTheHeaderSort) {
    open();
    record("10.0.0.1")->setPingState(PingState::Normal);
    record("10.0.0.2")->setPingState(PingState::PacketLoss);
    record("10.0.0.3")->setPingState(PingState::XFailures);
    record("10.0.0.4")->setPingState(PingState::Disabled);
    record("10.0.0.5")->setPingState(std::nullopt);
    showList();
    // Sets up a header sort first, so that there is something for the caption to drop.
    screen->gridFirewalls->setSortedColumn(screen->defaultColumns->get(3));
    screen->gridFirewalls->setSortOrder(SortOrder::Descending);
    frame();
    // Pressed where it is drawn: the caption hears the mouse event a user raises.
    click(screen->captionUnreachable);
    frame();
    EXPECT_EQ(screen->gridFirewalls->sortOrder(), SortOrder::None) << "the header's sort mark goes";
    EXPECT_FALSE(screen->gridFirewalls->sortedColumn());
    EXPECT_EQ(shownHosts(), (std::vector<std::string>{"10.0.0.5", "10.0.0.3", "10.0.0.4", "10.0.0.2", "10.0.0.1"}))
        << "no state, unreachable, packet loss, reachable";
}

TEST_F(FirewallListsViewTest, TheAddressChangeRestartReconnectsOnlyWhatRanBefore) {
    open();
    manager->setConnectionAC(manager->connectionAC());
    // Without this preference a changed address is only remembered and no restart is armed.
    screen->zelqUpdater->updaterPrefVO->isReconnectIfIPChanges = true;
    auto a = record("10.0.0.1", 1, "a");
    auto b = record("10.0.0.2", 1, "b");
    auto idle = record("10.0.0.3", 1, "idle");
    auto d = record("10.0.0.4", 1, "d");
    // Two connected, one connecting and one idle: the idle one is there to show that the restart
    // doesn't start what was not running.
    a->setIsConnected(true);
    b->setIsConnecting(true);
    d->setIsConnected(true);
    showList();

    receiveIP("1.1.1.1");
    EXPECT_FALSE(screen->isRestartPending()) << "the first address only sets currentIP";
    receiveIP("1.1.1.1");
    EXPECT_FALSE(screen->isRestartPending()) << "a repeated address changes nothing";
    receiveIP("2.2.2.2");
    ASSERT_TRUE(screen->isRestartPending());
    EXPECT_EQ(screen->restartSet(), (std::vector<ConnectionVOPtr>{a, b, d})) << "connected or connecting before";
    EXPECT_EQ(logged("IP change: Detected changes from 1.1.1.1 to 2.2.2.2.\nRe-starting connections..").size(), 1u);
    EXPECT_NE(screen->ipLabel->ipChangeLogInfo.find("IP change: Detected changes from 1.1.1.1 to 2.2.2.2"),
              std::string::npos);

    // The user disconnects d during the delay; by now a is disconnected too.
    screen->gridFirewalls->setSelectedIndex(3);
    screen->onDisconnectFirewallRequest();
    // With its flag off, a would be missing if the second change picked the running firewalls
    // anew. Finding it in the set below shows that the first selection is kept.
    a->setIsConnected(false);
    advance(1000);
    receiveIP("3.3.3.3");
    EXPECT_EQ(screen->restartSet(), (std::vector<ConnectionVOPtr>{a, b}))
        << "a second change keeps the set; the user's choice stays out";
    // Counted from the second change, this ends 10 ms early. The first delay, begun 1000 ms
    // before, would already be over, so nothing reconnected means it was cancelled.
    advance(FirewallListsView::IP_RESTART_DELAY_MS - 10);
    EXPECT_FALSE(reconnected(a)) << "the second change restarted the delay";
    // Carries the clock past the remaining 10 ms, and the short steps after it give the restarted
    // connections time to begin.
    advance(200);
    for (int i = 0; i < 5; ++i) advance(40);
    EXPECT_FALSE(screen->isRestartPending());
    EXPECT_TRUE(reconnected(a));
    EXPECT_TRUE(reconnected(b));
    EXPECT_FALSE(reconnected(idle)) << "a firewall that was not running stays as it was";
    EXPECT_FALSE(reconnected(d)) << "the firewall the user disconnected stays disconnected";
    EXPECT_TRUE(screen->isAutoConnect);
}

// The copy icon and the text fields share the process's one clipboard: what the icon copies is
// what Ctrl+V pastes into a field, and it lands on the clipboard the window installs.
TEST_F(FirewallListsViewTest, TheCopiedAddressIsOnTheClipboardTextFieldsPasteFrom) {
    open();
    sq::events::GeneralEvent received(sq::utils::IPChecker::EVENT_IP_CHECK_IP_RECEIVED, Value("203.0.113.9"));
    // Fed to the label itself, since the copy icon takes the address from there and not from the
    // screen's handler.
    screen->ipLabel->onIPCheckReceived(received);
    ASSERT_EQ(screen->ipLabel->ip(), std::optional<std::string>("203.0.113.9"));
    auto desktop = std::make_shared<platform::sys::MemoryClipboard>();
    // Installed after the screen was opened, so the icon must ask for the current clipboard when
    // it is clicked; one kept from earlier would miss this object.
    platform::sys::Clipboard::install(desktop);
    click(screen->icoIPCopy);
    EXPECT_EQ(desktop->getData(platform::sys::ClipboardFormat::Text), std::optional<std::string>("203.0.113.9"))
        << "the installed (the window's) clipboard holds the address";

    auto field = screen->searchBar->txtSearch;
    // Keys go to the part of the field that takes the stage's focus, not to the field as a whole.
    stage->setFocus(field->stageFocusTarget());
    platform::display::InputModifiers ctrl;
    ctrl.ctrl = true;
    stage->handleKeyDown(platform::display::Keyboard::V, 0, ctrl);
    EXPECT_EQ(field->text(), "203.0.113.9") << "Ctrl+V in the search field pastes what the icon copied";
    // The clipboard is shared by the whole process, so the test's own one is taken out again.
    platform::sys::Clipboard::install(nullptr);
}

TEST_F(FirewallListsViewTest, WithThePreferenceOffAddressesAreOnlyRecorded) {
    open();
    // The counterpart to the restart test: a firewall is running and the address does change, and
    // the preference alone keeps the restart away.
    screen->zelqUpdater->updaterPrefVO->isReconnectIfIPChanges = false;
    record("10.0.0.1")->setIsConnected(true);
    receiveIP("1.1.1.1");
    receiveIP("2.2.2.2");
    EXPECT_FALSE(screen->isRestartPending());
    EXPECT_EQ(screen->currentIP, std::optional<std::string>("2.2.2.2"));
    EXPECT_TRUE(logged("IP change").empty());
}

TEST_F(FirewallListsViewTest, TheLogBoxActsOnlyOnARealChangeAndKeysByRecord) {
    open();
    auto first = record("10.0.0.1", 443, "a");
    auto second = record("10.0.0.1", 8443, "b");
    // Cells made by the screen's own recycler, so that they carry its listener.
    auto box = [this](const ConnectionVOPtr& r) {
        // The cast picks the check-box cell out of what the recycler makes, and the record is then
        // set on it as the grid would do for a row.
        auto cell = std::dynamic_pointer_cast<shared::views::renderers::GridViewCheckboxRenderer>(
            screen->columnSelectRecycler->create());
        cell->setData(Value(r));
        return cell;
    };
    auto firstBox = box(first), secondBox = box(second);
    // Only sends the event; the record's selected flag is set by hand before each call. The
    // listener thus has to find out by itself whether the state differs from the one it knows.
    auto tick = [](const std::shared_ptr<shared::views::renderers::GridViewCheckboxRenderer>& cell) {
        cell->dispatchEvent(shared::views::renderers::CheckboxRenderer::EVENT_ITEM_SELECT);
    };
    first->setIsSelected(true);
    tick(firstBox);
    second->setIsSelected(true);
    tick(secondBox);
    // The two records share the host and differ in port and name, so an entry keyed by host alone
    // would merge them into one.
    EXPECT_EQ(manager->selectedIPs().size(), 2u) << "two records on one host are two entries";
    EXPECT_TRUE(first->isDebug());
    // A marker: ticking the box had switched this on, so a listener that acts a second time would
    // switch it on again.
    first->setIsDebug(false);
    tick(firstBox);
    EXPECT_FALSE(first->isDebug()) << "the same state again (a recycled row) does not act";
    first->setIsSelected(false);
    tick(firstBox);
    EXPECT_EQ(manager->selectedIPs().count(Manager::selectionKey(*first)), 0u);
    EXPECT_EQ(manager->selectedIPs().count(Manager::selectionKey(*second)), 1u) << "unticking one keeps the other";
}

TEST_F(FirewallListsViewTest, AReloadIsRefusedWhileOneRuns) {
    // Opening while signed in starts the first reload, so one request is already on its way when
    // the next is asked for.
    open(/*signedIn=*/true);
    ASSERT_EQ(retriever->urls.size(), 1u) << "signed in without a list: the own list is fetched at once";
    EXPECT_FALSE(screen->refreshList()) << "a second reload while the first runs";
    EXPECT_EQ(retriever->urls.size(), 1u);
    // The answer below carries no rows, so this record is what makes the list non-empty for the
    // failure case.
    record("10.0.0.1");
    retriever->onSuccess();
    EXPECT_FALSE(screen->isReloading());
    EXPECT_EQ(screen->lastConnectedCount, 0);
    // Accepted now, which shows that the successful answer really ended the first reload and not
    // just its display.
    EXPECT_TRUE(screen->refreshList());
    retriever->onError("down");
    EXPECT_FALSE(screen->isReloading()) << "a failure ends the reload too";
    EXPECT_EQ(manager->connectionAC()->length(), 1u) << "a failed reload keeps the list";
}

// The control that has the keyboard: the focus manager's, when the stage's focus (where keys go)
// is the part of it that takes them.
std::shared_ptr<platform::ui::UIControl> focusedOn(platform::display::Stage& stage) {
    auto manager = platform::ui::FocusManager::forStage(stage);
    auto control = manager ? manager->focus() : nullptr;
    return control && stage.focus() == control->stageFocusTarget() ? control : nullptr;
}

// A button of the navigator's section row, by its text.
std::shared_ptr<platform::ui::Button> sectionButton(const platform::display::DisplayObjectPtr& root,
                                                    const std::string& text) {
    // Searches depth first and returns the first button with this text, or null if there is none.
    // The text must match in full.
    if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(root); button && button->text() == text)
        return button;
    auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(root);
    for (int i = 0; container && i < container->numChildren(); ++i)
        if (auto found = sectionButton(container->getChildAt(i), text)) return found;
    return nullptr;
}

// Tab reads the list as a user does: the detected address and its copy icon, the section buttons,
// the search field, the View drop-down, the grid as one stop (its rows go by the arrow keys), its
// header's state filter, then the buttons below it.
TEST_F(FirewallListsViewTest, TabReadsTheListInOrderWithTheGridAsOneStop) {
    open();
    // The first and the third firewall are connected and the second is not, so the rows hold cells
    // in both states.
    for (int i = 0; i < 3; ++i) record("10.0.0." + std::to_string(i + 1))->setIsConnected(i != 1);
    showList();
    settle();
    auto manager = platform::ui::FocusManager::forStage(*stage);
    ASSERT_TRUE(manager);
    std::vector<std::string> order;
    for (const auto& control : manager->focusOrder()) {
        // The grid is one stop, so nothing inside its rows may appear in the order, whatever the
        // rows contain.
        ASSERT_FALSE(screen->gridFirewalls->listViewPort()->contains(control.get()))
            << "a control inside a row is no stop of its own: " << control->className();
        // A control that matches none of these is passed over, among them the header's state
        // filter and the other section buttons. What is checked is the order of the named stops,
        // not that nothing lies between them.
        if (control == screen->ipLabel) order.push_back("address");
        else if (control == screen->icoIPCopy) order.push_back("copy");
        else if (control == screen->searchBar->txtSearch) order.push_back("search");
        else if (control == screen->ddlFilterTypes->button()) order.push_back("View");
        else if (control == screen->gridFirewalls) order.push_back("grid");
        else if (control == screen->btnConnectAll) order.push_back("Connect All");
        else if (control == screen->btnDisconnectAll) order.push_back("Disconnect All");
        else if (auto b = std::dynamic_pointer_cast<platform::ui::Button>(control); b && b->text() == "Load List")
            order.push_back("Load List");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"address", "copy", "Load List", "search", "View", "grid", "Connect All",
                                               "Disconnect All"}));

    // Enter on the copy icon does what its click does.
    sq::events::GeneralEvent received(sq::utils::IPChecker::EVENT_IP_CHECK_IP_RECEIVED, Value("203.0.113.4"));
    // Gives the label an address to copy; the screen has received none so far.
    screen->ipLabel->onIPCheckReceived(received);
    manager->setFocus(screen->icoIPCopy);
    // The key goes to the stage, as a real one does, and reaches the icon only because the focus
    // manager has put the focus there.
    stage->handleKeyDown(platform::display::Keyboard::ENTER, 13, {});
    EXPECT_EQ(platform::sys::Clipboard::generalClipboard()->getData(platform::sys::ClipboardFormat::Text),
              std::optional<std::string>("203.0.113.4"));
    // Enter on the address opens its change log, which takes the keyboard so that Escape closes it.
    manager->setFocus(screen->ipLabel);
    stage->handleKeyDown(platform::display::Keyboard::ENTER, 13, {});
    ASSERT_TRUE(screen->ipLabel->ipChangeLog);
    EXPECT_EQ(manager->focus(), screen->ipLabel->ipChangeLog);
    stage->handleKeyDown(platform::display::Keyboard::ESCAPE, 27, {});
    EXPECT_FALSE(screen->ipLabel->ipChangeLog) << "Escape closed it at once";
    EXPECT_EQ(manager->focus(), screen->ipLabel) << "and the keyboard is back on the address";
    // Puts the process's shared clipboard back to its default, so the copied address doesn't reach
    // later tests.
    platform::sys::Clipboard::install(nullptr);
}

// The list opens with the keyboard in its search field; a screen pushed from its section row opens
// with the keyboard where the user starts typing, and once it is done the list has it again.
TEST_F(FirewallListsViewTest, PushedScreensTakeTheFocusAndGiveItBack) {
    using qorxScripts::implementation::SharedKorvelBridgeImp;
    std::shared_ptr<shared::views::others::AuthenticationWindow> login;
    std::shared_ptr<views::components::ManualConnectionView> manual;
    // The bridge makes each pushed screen through a factory. These replace the factories to keep
    // hold of the screen that was made, which the cases need to name the expected field and to
    // send the closing event.
    SharedKorvelBridgeImp::screens().authentication = [&](const auto& loginManager) {
        login = std::make_shared<shared::views::others::AuthenticationWindow>();
        login->loginManager = loginManager;
        return login;
    };
    SharedKorvelBridgeImp::screens().manualConnection = [&] {
        manual = std::make_shared<views::components::ManualConnectionView>();
        return manual;
    };
    std::shared_ptr<views::components::ZELQListView> library;
    SharedKorvelBridgeImp::screens().loadList = [&] {
        library = std::make_shared<views::components::ZELQListView>();
        return library;
    };
    // With an address remembered, the Login screen has its first field filled, so the password is
    // where typing starts. It has to be saved before that screen is made.
    sq::controllers::SOControllerGlobal::saveProperty(sq::controllers::SOControllerGlobal::REMEMBER_ME,
                                                      Value("fw@korvel.example"));
    open();
    ASSERT_TRUE(screen->searchBar->txtSearch);
    EXPECT_TRUE(focusedOn(*stage) == screen->searchBar->txtSearch) << "the list opens in its search field";

    struct Case {
        const char* story;
        const char* button;
        // A function rather than a pointer, because the pushed screen doesn't exist until its
        // button has been clicked.
        std::function<std::shared_ptr<platform::ui::UIControl>()> expected;
        std::function<void()> done;
    };
    // The first three screens end by the event they send when they are done, the last by the
    // navigator's Back button. The focus has to come back in either way.
    const Case cases[] = {
        {"Login with a remembered e-mail: the password", "Login", [&] { return login->txtPassword; },
         [&] { login->dispatchEvent(sq::controllers::LoginManager::EVENT_AUTHENTICATED); }},
        {"Manual Connection: its first field", "Manual Connection",
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return manual->cmbIP; },
         [&] { manual->dispatchEvent(FirewallListsView::EVENT_OPEN_FIREWALLS_LIST); }},
        {"Load List: its search field, not the section button that pushed it", "Load List",
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return library->zelqSearchBar->txtSearch; },
         [&] { library->dispatchEvent(views::components::ZELQListView::EVENT_OPEN_FIREWALLS_LIST); }},
        {"Manual Connection left by Back", "Manual Connection",
         [&]() -> std::shared_ptr<platform::ui::UIControl> { return manual->cmbIP; },
         [&] {
             auto back = sectionButton(component, "Back");
             ASSERT_TRUE(back);
             click(back);
         }},
    };
    // The navigator's slides end within this.
    auto slide = [this] {
        // Thirty steps of 40 ms make 1200 ms of virtual time, with a frame after each so that the
        // slide moves along as it would on a screen.
        for (int i = 0; i < 30; ++i) {
            advance(40);
            frame();
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        auto button = sectionButton(component, c.button);
        ASSERT_TRUE(button);
        click(button);
        slide();
        EXPECT_TRUE(focusedOn(*stage) == c.expected()) << "the pushed screen has the keyboard";
        c.done();
        slide();
        const auto back = focusedOn(*stage);
        // Must hold before the lines below use the pointer.
        ASSERT_TRUE(back) << "the focus went nowhere";
        // Two places count as back: a control inside the list screen that is still on the stage,
        // or the section button that pushed the other screen. The stage check rules out a control
        // that has the focus but is no longer shown.
        EXPECT_TRUE((back->stage() && screen->contains(back.get())) || sectionButton(component, c.button) == back)
            << "back on the list: " << back->className();
        // Lets the step that follows a return run out, so that it can't fall into the next case.
        advance(FirewallListsView::RETURN_DELAY_MS + 10);
        frame();
    }
    // The factories refer to locals of this test and would dangle once it ends, so they are
    // cleared. The remembered address is stored outside the test as well and is removed for the
    // same reason.
    SharedKorvelBridgeImp::screens().authentication = nullptr;
    SharedKorvelBridgeImp::screens().manualConnection = nullptr;
    SharedKorvelBridgeImp::screens().loadList = nullptr;
    sq::controllers::SOControllerGlobal::removeProperty(sq::controllers::SOControllerGlobal::REMEMBER_ME);
}

TEST_F(FirewallListsViewTest, SectionButtonsFollowViewTypeAndSignIn) {
    struct Case {
        const char* story;
        bool native;
        bool signedIn;
        bool localList;
        std::vector<std::string> labels;
    };
    // Save List appears only for a local list while nobody is signed in: signing in takes it away
    // even though the local list is still there. The native view type has neither Login nor Load
    // List and gets Settings.
    const Case cases[] = {
        {"signed in", false, true, false, {"Refresh List", "Login", "Manual Connection", "Load List"}},
        {"a local list", false, false, true, {"Refresh List", "Save List", "Login", "Manual Connection", "Load List"}},
        {"signed in over a local list", false, true, true, {"Refresh List", "Login", "Manual Connection", "Load List"}},
        {"the native view type", true, false, false, {"Refresh List", "Manual Connection", "Settings"}},
    };
    // Never opened: the buttons are worked out from three process-wide settings, so one view can
    // serve all the rows as the settings change.
    FirewallListsView view;
    for (const auto& c : cases) {
        sq::valueObjects::ConstantsSharedQorx::viewType() =
            c.native ? std::optional(sq::valueObjects::ViewTypes::NATIVE) : std::nullopt;
        sq::valueObjects::ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = c.signedIn;
        qorxScripts::valueObjects::ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS() = c.localList;
        std::vector<std::string> labels;
        const auto items = view.sectionButtons();
        for (const auto& item : *items) labels.push_back(item.label);
        EXPECT_EQ(labels, c.labels) << c.story;
    }
    // This setting outlives the test and would turn the screens of later tests into native ones.
    sq::valueObjects::ConstantsSharedQorx::viewType().reset();
}

TEST_F(FirewallListsViewTest, TheLogColumnJoinsBothColumnSetsOnce) {
    open();
    auto show = [this](bool on) {
        // Sent on the manager, where the screen listens, instead of calling the screen.
        manager->dispatchEvent(
            std::make_shared<sq::events::GeneralEvent>(FirewallListsView::EVENT_SHOW_DEBUG_COLUMN, Value(on)));
    };
    auto count = [this](const std::shared_ptr<FirewallListsView::Columns>& set) {
        // Counts the same column object, not columns that look alike.
        return std::count(set->source().begin(), set->source().end(), screen->debugColumn);
    };
    // Asked for twice on purpose: the second request finds the column already there and must not
    // add it again.
    show(true);
    show(true);
    EXPECT_EQ(count(screen->defaultColumns), 1);
    EXPECT_EQ(count(screen->pingStatsColumns), 1) << "also the set not shown";
    EXPECT_EQ(screen->defaultColumns->get(screen->defaultColumns->length() - 1), screen->debugColumn) << "last";
    EXPECT_TRUE(manager->isDebugColumn());
    show(false);
    // A count can't be negative, so a sum of zero means that the column has left both sets.
    EXPECT_EQ(count(screen->defaultColumns) + count(screen->pingStatsColumns), 0);
}

TEST_F(FirewallListsViewTest, ARecordChangeRedrawsItsRowOnlyWhileShown) {
    open();
    auto r = record("10.0.0.1");
    showList();
    frame();
    int updates = 0;
    // A changed record reaches the grid as an item update on the list, so counting these shows
    // whether someone still passes its changes on.
    manager->connectionAC()->addEventListener(platform::collections::CollectionEvent::UPDATE_ITEM,
                                              [&updates](platform::runtime::Event&) { ++updates; });
    r->setIsConnecting(true);
    EXPECT_EQ(updates, 1) << "the state cell passes the record's change to the screen";
    // Taking the list away from the grid, followed by a frame, lets go of the cells. A cell that
    // stayed on the record would raise the counter at the change below.
    screen->gridFirewalls->setDataProvider(nullptr);
    frame();
    r->setIsConnected(true);
    EXPECT_EQ(updates, 1) << "no cell shows the record: nothing listens to it";
}

TEST_F(FirewallListsViewTest, DisposeWithEveryDelayArmed) {
    // Must be set before opening, since the view data is handed over when the screen is pushed.
    beforePush = [](sq::ui::navigator::vo::NavigatorViewVO& d) {
        d.viewData["isUpdateAfterSlideInComplete"] = Value(true);
    };
    auto a = record("10.0.0.1");
    a->setIsConnected(true);
    record("10.0.0.2");
    open(/*signedIn=*/true);
    EXPECT_TRUE(screen->isUpdateAfterSlideInComplete) << "the navigator's view data";
    screen->zelqUpdater->updaterPrefVO->isReconnectIfIPChanges = true;
    selectView(FirewallsShowByTypes::TYPE_LOCATION);
    // A chosen filter followed by a changed count arms the quiet refresh, which makes one more
    // timer for dispose to stop.
    chooseStateFilter("Connected");
    manager->setConnectedConnection(1);
    receiveIP("1.1.1.1");
    // The second address arms the restart. It is checked by its own flag and not through the
    // number of pending delays.
    receiveIP("2.2.2.2");
    screen->onReturnToFirewallsList();
    EXPECT_GE(screen->pendingDelays(), 4u) << "two start-up steps, the tree's step and the return";
    ASSERT_TRUE(screen->isRestartPending());
    // The updater holds the label weakly. Keeping it alive here means that an empty pointer after
    // dispose can only come from the screen unpublishing it, not from the label having been
    // destroyed.
    const auto ours = screen->zelqUpdater->ipLabel.lock();
    ASSERT_TRUE(ours);

    screen->dispose();
    EXPECT_EQ(screen->pendingDelays(), 0u);
    EXPECT_FALSE(screen->isRestartPending());
    EXPECT_FALSE(screen->zelqUpdater->ipLabel.lock()) << "its own label is unpublished";
    EXPECT_FALSE(component->sectionAdditionalLeftContent());
    EXPECT_EQ(logged("Firewalls view disposed").size(), 1u);
    // Long enough for steps that were not cancelled to come due; the firewall that ran would then
    // have been handed to the engine.
    advance(5000);
    frame();
    EXPECT_FALSE(reconnected(a)) << "no delayed step ran after dispose";
    // The manager lives on and keeps announcing changes. Nothing is checked afterwards: the
    // disposed screen just must not be disturbed by them.
    manager->setConnectedConnection(0);
    manager->dispatchEvent(Manager::EVENT_SOCKET_UPDATED);
}

// A screen can go without dispose (its navigator dropped with it): what it left on the manager,
// the records and its address label must not call into it afterwards.
TEST_F(FirewallListsViewTest, AScreenThatGoesWithoutDisposeLeavesNothingToCallIt) {
    const std::vector<std::string> managerEvents = {
        Manager::EVENT_SOCKET_UPDATED.name(), Manager::EVENT_FIREWALLS_LIST_UPDATED.name(),
        Manager::EVENT_FIREWALLS_CONNECT_COUNT_UPDATED.name(), Manager::ZELQ_LOADED.name(),
        FirewallListsView::EVENT_SHOW_DEBUG_COLUMN.name()};
    std::vector<bool> heardBefore;
    // Others may listen on the manager too, so the state before the screen opened is what has to
    // be restored, not silence.
    for (const auto& type : managerEvents) heardBefore.push_back(manager->hasEventListener(type));
    auto r = record("10.0.0.1");
    open();
    showList();
    frame();
    ASSERT_TRUE(r->hasEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED)) << "its state cell follows the record";
    // Held here so that the label outlives its screen, which is the case being tested: an object
    // that can still send events to a listener that is gone.
    const std::shared_ptr<platform::runtime::EventDispatcher> label = screen->ipLabel;
    ASSERT_TRUE(label->hasEventListener(sq::utils::IPChecker::EVENT_IP_CHECK_FAILED));

    // Doesn't keep the screen alive, and so can tell whether the releases below have let go of it.
    const std::weak_ptr<FirewallListsView> gone = screen;
    // The stage, the component, the model's controller and the fixture each hold a reference that
    // leads to the screen. All four have to be given up before it is destroyed.
    stage->removeChild(component);
    component.reset();
    // The model's current controller holds the screen's descriptor.
    sq::locators::CoreModelLocator::getInstance()->currentNavigatorController = nullptr;
    screen.reset();
    // The checks below only mean something once the screen is really gone, so the test stops here
    // if anything still holds it.
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(logged("Firewalls view disposed").empty()) << "it went without dispose";

    EXPECT_FALSE(r->hasEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED));
    EXPECT_FALSE(label->hasEventListener(sq::utils::IPChecker::EVENT_IP_CHECK_FAILED));
    for (std::size_t i = 0; i < managerEvents.size(); ++i)
        EXPECT_EQ(manager->hasEventListener(managerEvents[i]), heardBefore[i]) << managerEvents[i];
    // From here on each source of events fires once more, and time passes for any leftover delay.
    // A listener or timer that was missed would now call into a destroyed screen.
    r->setIsConnecting(true);
    label->dispatchEvent(
        std::make_shared<sq::events::GeneralEvent>(sq::utils::IPChecker::EVENT_IP_CHECK_FAILED, Value("no answer")));
    manager->dispatchEvent(Manager::EVENT_SOCKET_UPDATED);
    advance(5000);
    frame();
}

TEST_F(FirewallListsViewTest, DisposeLeavesALabelOfAnotherScreenPublished) {
    open();
    auto other = std::make_shared<shared::views::others::IPLabel>();
    // A do-nothing target is enough, as only its identity matters: dispose must compare what is
    // published with its own label before clearing it.
    struct Target : qorxScripts::managers::IIPCheckIntervalTarget {
        void setDefaultIPCheckInterval(std::int32_t) override {}
    };
    auto target = std::make_shared<Target>();
    // The updater doesn't keep its target alive, so the local pointer has to last until the final
    // check.
    screen->zelqUpdater->ipLabel = target;
    screen->dispose();
    EXPECT_EQ(screen->zelqUpdater->ipLabel.lock(), target);
}

TEST_F(FirewallListsViewTest, ADisposeBeforeInitializeSkipsTheControls) {
    // Made but never pushed or initialized, so its controls were never created. Dispose must still
    // run to its end, which the one log line shows.
    FirewallListsView view;
    view.dispose();
    EXPECT_EQ(logged("Firewalls view disposed").size(), 1u);
}

TEST_F(FirewallListsViewTest, TheNativeViewTypeNeverAutoConnectsAndKeepsTheManager) {
    // Set before opening, because the screen decides on connecting by itself while it starts up.
    sq::valueObjects::ConstantsSharedQorx::viewType() = sq::valueObjects::ViewTypes::NATIVE;
    auto r = record("10.0.0.1");
    open();
    EXPECT_FALSE(screen->isAutoConnect);
    // Past the start-up delay: the delayed step has run by now and bound the grid, so the missing
    // connect is not just a step still waiting.
    advance(FirewallListsView::START_DELAY_MS + 50);
    EXPECT_FALSE(reconnected(r)) << "no connect from the start-up";
    EXPECT_EQ(screen->gridFirewalls->dataProvider(), manager->connectionAC()) << "the grid is bound";
    // Taken before dispose, so the check after it compares the same object and not merely some
    // list.
    const auto list = manager->connectionAC();
    screen->dispose();
    EXPECT_EQ(manager->connectionAC(), list) << "the manager stays alive";
    sq::valueObjects::ConstantsSharedQorx::viewType().reset();
}

TEST_F(FirewallListsViewTest, AListThatCannotBeSavedKeepsTheSaveListDialogForAnotherTry) {
    // A reference to the factory that all list screens share, so the assignment below takes effect
    // everywhere. The old one is copied first and put back at the end.
    auto& factory = FirewallListsView::popUps().saveListDialog;
    const auto before = factory;
    std::shared_ptr<views::popups::PopupSaveListTarget> dialog;
    // Stores the dialog while returning it, which gives the test access to the very object that is
    // shown.
    factory = [&] { return dialog = std::make_shared<views::popups::PopupSaveListTarget>(); };
    record("127.0.0.9");
    open();
    screen->onSaveList();
    settle();
    ASSERT_TRUE(dialog);
    dialog->txtFileName->setText("Lab");
    // The typed name becomes the file's name, with the list's extension added, in the user's
    // folder under the test's storage.
    const auto stored = std::filesystem::path(storage.path()) / "korvelUser" / "Lab.zelq";
    const auto alerts = [&] {
        std::vector<std::shared_ptr<platform::ui::Alert>> shown;
        // A named function object, since it has to call itself for each container inside a
        // container. An alert that is found is noted and not searched any further.
        std::function<void(const platform::display::DisplayObjectContainer&)> walk =
            [&](const platform::display::DisplayObjectContainer& parent) {
                for (int i = 0; i < parent.numChildren(); ++i) {
                    auto child = parent.getChildAt(i);
                    if (auto alert = std::dynamic_pointer_cast<platform::ui::Alert>(child)) shown.push_back(alert);
                    else if (auto inner = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
                        walk(*inner);
                }
            };
        walk(*stage);
        return shown;
    };

    // Makes the write fail as a full disk would, without needing one.
    platform::fs::AtomicFile::failWritesForTests(ENOSPC);
    dialog->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    settle();
    // Turned off before the checks, so that the second try below can write and nothing later in
    // the process fails by it.
    platform::fs::AtomicFile::failWritesForTests(0);
    EXPECT_TRUE(platform::ui::PopUpManager::isPopUp(dialog.get())) << "the dialog stays, with the name typed";
    EXPECT_EQ(dialog->txtFileName->text(), "Lab");
    EXPECT_FALSE(std::filesystem::exists(stored));
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), std::optional<std::string>("Error!"));
    // A search that starts and ends at position 0 is a test for a prefix: the alert opens with the
    // fixed sentence and a line break, and the system's reason follows.
    EXPECT_EQ(shown[0]->text().rfind(qorxScripts::managers::ZELQUpdater::LIST_NOT_SAVED_TEXT + "\n", 0), 0u)
        << shown[0]->text();
    EXPECT_NE(shown[0]->text().find("No space left on device"), std::string::npos) << shown[0]->text();
    // Removed so that the last check finds an alert only if the second try raised one.
    platform::ui::PopUpManager::removePopUp(shown[0]);
    settle();

    // The same dialog with the name still in it: the user can free some space and press the button
    // again without typing anything.
    dialog->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    settle();
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(dialog.get())) << "saved the second time, the dialog closes";
    EXPECT_TRUE(std::filesystem::exists(stored));
    EXPECT_TRUE(alerts().empty());
    // The test's factory refers to a local of this test, so it must not stay in place after the
    // end.
    factory = before;
}

}  // namespace
}  // namespace korvel::testing
