// The location tree over the engine's connection collection: its three levels, counts, faces
// and indents, expand and collapse all, branch rows opened by a click, record changes passed to
// the screen only from rows on screen, "Disconnected Only" reaching the state filter, and a
// thousand firewalls with rows recycled and one row rebound per change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "views/LocationTreeTest.hpp"
#include "views/components/PopupZELQFilterOptions.hpp"
#include "views/components/ZELQFilterOptionItemRenderer.hpp"
#include "views/renderers/ConnectionFiltrationRenderer.hpp"
#include "views/renderers/ZELQTreeViewItemRenderer.hpp"

namespace views::components {
namespace {

using platform::runtime::Event;
using platform::runtime::Value;
using renderers::ZELQTreeViewItemRenderer;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::events::SearchInputEvent;
using namespace platform::ui;
using shared::qorxScripts::valueObjects::PingState;

// A missing state prints as a dash, so it cannot be mistaken for the state whose own text is
// "Disabled".
std::string pingText(std::optional<PingState> state) { return state ? std::string(toText(*state)) : "-"; }

// Shared by most of the records below. A record added without a state function stays as it was
// built, which the tree shows as disconnected.
const auto connected = [](shared::qorxScripts::valueObjects::ConnectionVO& r) { r.setIsConnected(true); };

// Builds the exact markup a branch row must carry, so a comparison covers the colour as well as
// the counts. LON with 3 and 4 ends in "3/4)". The label goes in unescaped, so a caller must pass
// it already escaped.
std::string branchText(const std::string& label, int on, int total) {
    return label + " (<font color=\"#008000\">Connected:</font> " + std::to_string(on) + "/" + std::to_string(total) +
           ")";
}

// Turns the rendered tree into plain strings and counts that tests can compare. The helpers read
// the rows as they are now, so a frame has to pass after a change before they are used.
class ZELQTreeListViewTest : public ::korvel::testing::LocationTreeTest {
protected:
    // Two sites, each with two locations of two firewalls; one firewall of LON is off.
    void twoSitesTwoLocations() {
        add({.unid = "NYC-1", .room = "1", .state = connected});
        add({.unid = "NYC-2", .room = "1", .state = connected});
        add({.unid = "NYC-3", .room = "2", .state = connected});
        add({.unid = "NYC-4", .room = "2", .state = connected});
        add({.unid = "LON-1", .room = "7", .state = connected});
        // The one firewall that is down is kept, since several tests change this record and watch
        // its row and the two branches above it.
        lonOff = add({.unid = "LON-2", .room = "7"});
        add({.unid = "LON-3", .room = "8", .state = connected});
        add({.unid = "LON-4", .room = "8", .state = connected});
    }

    // A row number counts visible rows from the top, so it shifts whenever a branch above it opens
    // or closes. It is turned into a tree location first, and the result is null if that row has
    // no renderer at the moment.
    std::shared_ptr<ZELQTreeViewItemRenderer> rowAt(std::size_t row) const {
        return std::dynamic_pointer_cast<ZELQTreeViewItemRenderer>(
            tree->treeZELQ->locationToItemRenderer(tree->treeZELQ->itemState(row).location));
    }
    // What each row on screen says: its indent, then its branch text or its firewall's fields.
    std::vector<std::string> rowsShown() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < tree->treeZELQ->rowCount(); ++i) {
            auto row = rowAt(i);
            // A row without a renderer is skipped, so positions in the result match row numbers
            // only while the view is tall enough to render them from the top.
            if (!row) continue;
            // The left padding tells the level: 10 for a site, 40 for a location, 70 for a
            // firewall.
            std::string line = std::to_string(int(row->groupLayout->paddingLeft())) + " ";
            if (row->branchGroup->visible()) line += row->branchLabel->htmlText().value_or("");
            else
                line += row->firewallLabel->text().value_or("") + " " +
                        row->firewallStatusIcon->status().value_or("-") + " " +
                        pingText(row->pingStatusIcon->state()) + " " + row->pingTimeLabel->text().value_or("") +
                        " " + row->vmLabel->text().value_or("");
            out.push_back(line);
        }
        return out;
    }
    std::size_t openBranches() const {
        std::size_t open = 0;
        // Adds each row's flag as 0 or 1. A location inside a closed site is not a visible row, so
        // it is not counted even if it was open before.
        for (std::size_t i = 0; i < tree->treeZELQ->rowCount(); ++i) open += tree->treeZELQ->itemState(i).opened;
        return open;
    }
    std::shared_ptr<Callout> openPopUp() {
        // The button is the tree's last child. The check is an EXPECT because fatal gtest
        // assertions cannot be used in a function that returns a value, so callers assert on the
        // result themselves.
        auto button = std::dynamic_pointer_cast<Button>(tree->getChildAt(tree->numChildren() - 1));
        EXPECT_NE(button, nullptr);
        click(button);
        frame();
        std::shared_ptr<Callout> newest;
        // Each match replaces the one before, so the callout highest on the stage is returned.
        // That matters when an earlier pop-up is still open.
        for (int i = 0; i < stage->numChildren(); ++i)
            if (auto c = std::dynamic_pointer_cast<Callout>(stage->getChildAt(i))) newest = c;
        return newest;
    }

    ConnectionVOPtr lonOff;
};

TEST_F(ZELQTreeListViewTest, TheTreeShowsSitesLocationsAndFirewallsWithTheirCountsAndIndents) {
    twoSitesTwoLocations();
    showTree();
    // NYC was added first, yet LON must stand on top, so the list also proves the sites are
    // sorted. LON's 3 of 4 is the sum of its rooms, 1 of 2 and 2 of 2.
    EXPECT_EQ(rowsShown(), (std::vector<std::string>{
                               "10 " + branchText("LON", 3, 4),
                               "40 " + branchText("Room 7, Rack A, Host H1", 1, 2),
                               "70 LON-1 Connected Disabled  vm-LON-1",
                               "70 LON-2 Disconnected Disabled  vm-LON-2",
                               "40 " + branchText("Room 8, Rack A, Host H1", 2, 2),
                               "70 LON-3 Connected Disabled  vm-LON-3",
                               "70 LON-4 Connected Disabled  vm-LON-4",
                               "10 " + branchText("NYC", 4, 4),
                               "40 " + branchText("Room 1, Rack A, Host H1", 2, 2),
                               "70 NYC-1 Connected Disabled  vm-NYC-1",
                               "70 NYC-2 Connected Disabled  vm-NYC-2",
                               "40 " + branchText("Room 2, Rack A, Host H1", 2, 2),
                               "70 NYC-3 Connected Disabled  vm-NYC-3",
                               "70 NYC-4 Connected Disabled  vm-NYC-4",
                           }));
}

TEST_F(ZELQTreeListViewTest, AFirewallRowShowsItsStateItsPingAndItsRoundTrip) {
    struct Row {
        std::string story;
        std::function<void(shared::qorxScripts::valueObjects::ConnectionVO&)> state;
        std::string shown;
    };
    const std::vector<Row> rows = {
        {"connected, answering pings: the round trip shows, 0 ms too",
         [](auto& r) {
             r.setIsConnected(true);
             r.setPingState(PingState::Normal);
         },
         "FW Connected Normal (0 ms)"},
        {"losing packets still shows the last round trip",
         [](auto& r) {
             r.setIsConnected(true);
             r.setPingState(PingState::PacketLoss);
             r.lastPingTime = 23;
         },
         "FW Connected Packet-loss (23 ms)"},
        {"an attempt running shows the red lock",
         [](auto& r) {
             // A round trip of 40 is stored here, yet the expected text has none: with this ping
             // state the old time must not be shown.
             r.setIsConnecting(true);
             r.setPingState(PingState::XFailures);
             r.lastPingTime = 40;
         },
         "FW Disconnected X-failures "},
        {"a lost connection shows the red lock", [](auto&) {}, "FW Disconnected Disabled "},
        {"disconnected by the user shows the refresh picture", [](auto& r) { r.setIsDisconnectedManually(true); },
         "FW Connecting Disabled "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // Each case gets a collection of its own, so only one firewall is in the tree. The
        // fixture's `collection` pointer is moved along with it, or it would still refer to the
        // previous case's collection.
        manager->setConnectionAC(std::make_shared<qorxScripts::valueObjects::ConnectionCollection>());
        collection = manager->connectionAC();
        add({.unid = "FW", .state = row.state});
        showTree();
        auto shown = rowsShown();
        // One firewall makes three rows: its site, its location and itself. The firewall is
        // therefore row 2, and the assertion guards that index.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2], "70 " + row.shown + " vm-FW") << row.story;
        auto fw = rowAt(2);
        const std::string status = fw->firewallStatusIcon->status().value_or("");
        // The three checks together demand that the picture for the status is visible and the
        // other two are hidden, so a picture left over from another state is caught.
        EXPECT_EQ(fw->firewallStatusIcon->_connectedIcon->visible(), status == "Connected");
        EXPECT_EQ(fw->firewallStatusIcon->_disconnectedIcon->visible(), status == "Disconnected");
        EXPECT_EQ(fw->firewallStatusIcon->_refreshIcon->visible(), status == "Connecting");
        // The tree is taken off the app before the next case shows a new one.
        app->removeChild(tree);
    }
}

TEST_F(ZELQTreeListViewTest, AnIdentifierWiderThanItsColumnEndsWithAnEllipsisAndTheRowOffersItWhole) {
    add({.unid = "FW-1", .room = "1", .state = connected});
    add({.unid = "NYC-EDGE-FIREWALL-0001", .room = "1", .state = connected});
    showTree();
    tree->expandAllTreeZELQ();
    frame();
    std::shared_ptr<ZELQTreeViewItemRenderer> shortRow, longRow;
    // The identifiers belong to different sites, so the rows are found by content and not by
    // number. Only firewall rows are considered, and the conditional picks which of the two
    // variables receives the row.
    for (std::size_t i = 0; i < tree->treeZELQ->rowCount(); ++i)
        if (auto row = rowAt(i); row && row->leafGroup->visible())
            (row->firewallLabel->text() == std::optional<std::string>("FW-1") ? shortRow : longRow) = row;
    ASSERT_TRUE(shortRow && longRow);
    EXPECT_FALSE(shortRow->firewallLabel->isTruncated());
    EXPECT_EQ(shortRow->toolTip(), std::nullopt);
    EXPECT_TRUE(longRow->firewallLabel->isTruncated()) << "cut at its 100 pixels";
    EXPECT_LE(longRow->firewallLabel->textField()->textWidth(), 100);
    EXPECT_EQ(longRow->toolTip(), "NYC-EDGE-FIREWALL-0001") << "the row takes the pointer: it offers the identifier";
}

TEST_F(ZELQTreeListViewTest, ListFileTextsInABranchLabelStayText) {
    add({.unid = "<b>X&Y</b>-1", .room = "<font color=\"#FF0000\">9</font>"});
    showTree();
    const auto shown = rowsShown();
    ASSERT_GE(shown.size(), 2u);
    // The site code is the part before the dash, so "-1" is gone from the label. The expected text
    // is escaped by hand, and the counts are 0 of 1 because the record was given no state.
    EXPECT_EQ(shown[0], "10 " + branchText("&lt;b&gt;X&amp;Y&lt;/b&gt;", 0, 1))
        << "a site code with markup must not turn the label bold or break it";
    EXPECT_EQ(shown[1], "40 " + branchText("Room &lt;font color=\"#FF0000\"&gt;9&lt;/font&gt;, Rack A, Host H1", 0, 1));
}

TEST_F(ZELQTreeListViewTest, ExpandAllOpensEveryBranchAndCollapseAllLeavesTheClosedSites) {
    twoSitesTwoLocations();
    showTree();
    // 2 sites, 4 locations and 8 firewalls make 14 rows, of which the 6 branches can be open.
    EXPECT_EQ(tree->treeZELQ->rowCount(), 14u);
    EXPECT_EQ(openBranches(), 6u) << "both sites and their four locations";
    tree->collapseAllTreeZELQ();
    frame();
    EXPECT_EQ(tree->treeZELQ->rowCount(), 2u);
    EXPECT_EQ(openBranches(), 0u);
    tree->expandAllTreeZELQ();
    frame();
    // Opening only the sites would give 2 here, since closed locations would be visible but not
    // open.
    EXPECT_EQ(openBranches(), 6u) << "the locations open again too, not only the sites";
}

TEST_F(ZELQTreeListViewTest, ExpandAndCollapseDoNothingWhileTheTreeCannotBeWalked) {
    struct Row {
        std::string story;
        std::function<void()> arrange;
    };
    const std::vector<Row> rows = {
        {"an empty list", [] {}},
        {"the inner tree not bound yet (the screen binds it later)",
         [this] {
             add({.unid = "NYC-1"});
             tree->treeZELQ->setDataProvider(nullptr);
         }},
        {"no list loaded", [this] { manager->setConnectionAC(nullptr); }},
    };
    for (const auto& row : rows) {
        showTree();
        // The arrangement comes after the tree is shown, so the list or the binding disappears
        // under a tree that is already on screen.
        row.arrange();
        EXPECT_NO_THROW(tree->expandAllTreeZELQ()) << row.story;
        EXPECT_NO_THROW(tree->collapseAllTreeZELQ()) << row.story;
        app->removeChild(tree);
        // The last case leaves the manager without a collection, so the fixture's own is put back
        // after every pass.
        manager->setConnectionAC(collection);
    }
}

TEST_F(ZELQTreeListViewTest, AClickOpensOrClosesABranchRowButNotAFirewallRow) {
    twoSitesTwoLocations();
    showTree();
    auto site = rowAt(0);
    // What the click itself raises; rebinding the row afterwards sets its fields again, which
    // the tree ignores.
    int opens = 0, closes = 0;
    site->addEventListener(Event::OPEN, [&](Event&) { ++opens; });
    site->addEventListener(TREE_ROW_CLOSE, [&](Event&) { ++closes; });
    click(site);
    // Checked before the frame, so the count holds only what the click raised and nothing from the
    // rebinding that follows.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opens, 0);
    frame();
    // Closing LON hides its 2 locations and 4 firewalls: 14 - 6 = 8.
    EXPECT_EQ(tree->treeZELQ->rowCount(), 8u) << "LON's rows are gone";
    EXPECT_FALSE(site->folderIcon->opened()) << "the folder follows";
    opens = closes = 0;
    // The row is looked up again after the rebinding. The listeners sit on the renderer that was
    // row 0 at the start, so a count of 1 also shows that the same renderer still serves this row.
    click(rowAt(0));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 0);
    frame();
    EXPECT_EQ(tree->treeZELQ->rowCount(), 14u);
    EXPECT_TRUE(rowAt(0)->folderIcon->opened());

    click(rowAt(2));  // LON-1
    frame();
    EXPECT_EQ(tree->treeZELQ->rowCount(), 14u) << "a firewall row has nothing to open";
}

TEST_F(ZELQTreeListViewTest, ABranchWithAFirewallDownIsRedUntilItsCountsAreRefreshed) {
    // The colours come from the product skins, so the look is applied before the tree is built.
    useProductLook();
    twoSitesTwoLocations();
    showTree();
    // The engine's path when an attempt fails: the branches learn that a firewall is down.
    collection->updateConnectedValueInTreeView(lonOff, false);
    frame();
    // Returns 0xDEAD when the row has no skin of this kind or the skin has no fill. That value
    // equals neither expected colour, so a missing skin fails the check instead of passing as
    // white.
    auto fillOf = [](const std::shared_ptr<ZELQTreeViewItemRenderer>& row) -> std::uint32_t {
        auto* skin = dynamic_cast<BaseGraphicsPathSkin*>(row->backgroundSkin().get());
        return skin && skin->fill() ? skin->fill()->color : 0xDEAD;
    };
    // The rows are LON, room 7, LON-1, LON-2 and room 8. The down firewall is row 3, and its two
    // branches are rows 0 and 1.
    EXPECT_EQ(fillOf(rowAt(0)), 0xFF9B87u) << "LON has a firewall down";
    EXPECT_EQ(fillOf(rowAt(1)), 0xFF9B87u) << "and so has its room 7";
    EXPECT_EQ(fillOf(rowAt(3)), 0xFFFFFFu) << "firewall rows are always white, even the one down";
    EXPECT_EQ(fillOf(rowAt(4)), 0xFFFFFFu) << "room 8 is all up";

    // The engine's path when a firewall connects: the record, then the branches' counts.
    lonOff->setIsConnected(true);
    collection->updateConnectedValueInTreeView(lonOff, true);
    frame();
    EXPECT_EQ(rowAt(0)->branchLabel->htmlText(), branchText("LON", 4, 4)) << "the site counts one more";
    EXPECT_EQ(rowAt(1)->branchLabel->htmlText(), branchText("Room 7, Rack A, Host H1", 2, 2));
    EXPECT_EQ(fillOf(rowAt(0)), 0xFFFFFFu);
    EXPECT_EQ(fillOf(rowAt(1)), 0xFFFFFFu);
}

TEST_F(ZELQTreeListViewTest, OnlyFirewallRowsOnScreenPassTheirRecordsChangesToTheScreen) {
    twoSitesTwoLocations();
    showTree();
    std::vector<ConnectionVOPtr> reported;
    // The event's target is the record itself, not the row, which is how a listener learns what
    // changed.
    tree->onItemBeingUpdated = [&](Event& e) { reported.push_back(e.target()->sharedAs<ConnectionVO>()); };
    lonOff->setIsConnecting(true);
    // Exactly one report is expected, and the assertion also guards the index on the next line.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], lonOff);

    tree->collapseAllTreeZELQ();
    frame();
    reported.clear();
    // The collapse has taken LON-2 off the screen, so this change has no row to report it. A
    // renderer that kept listening to its old record would add an entry here.
    lonOff->setIsConnected(true);
    EXPECT_TRUE(reported.empty()) << "a row that went back to the recycler no longer speaks for its old record";

    // With the callback empty, the rows must check it before calling, because invoking an empty
    // std::function throws.
    tree->onItemBeingUpdated = nullptr;
    tree->expandAllTreeZELQ();
    frame();
    EXPECT_NO_THROW(lonOff->setIsConnected(false)) << "no screen listening: the change is dropped";
}

TEST_F(ZELQTreeListViewTest, ARecordChangeRedrawsItsRowThroughTheScreensUpdate) {
    twoSitesTwoLocations();
    showTree();
    // What the screen's handler does: the record's index in the flat list, then updateAt.
    tree->onItemBeingUpdated = [this](Event& e) {
        auto record = e.target()->sharedAs<ConnectionVO>();
        const int index = collection->indexOf(record);
        // The index is tested for a negative value before the cast, since -1 cast to an unsigned
        // type would become a huge position.
        if (index >= 0) collection->updateAt(std::size_t(index));
    };
    lonOff->setIsDisconnectedManually(true);
    frame();
    EXPECT_EQ(rowsShown()[3], "70 LON-2 Connecting Disabled  vm-LON-2");
    // The row is read only after the frame that follows these three changes, so it has to show the
    // final values of them together: connected, normal ping and 12 ms.
    lonOff->setPingState(PingState::Normal);
    lonOff->lastPingTime = 12;
    lonOff->setIsConnected(true);
    frame();
    EXPECT_EQ(rowsShown()[3], "70 LON-2 Connected Normal (12 ms) vm-LON-2");
}

TEST_F(ZELQTreeListViewTest, TheAdjustViewButtonSitsOverTheTreesTopRightCorner) {
    showTree(500, 400);
    auto button = std::dynamic_pointer_cast<Button>(tree->getChildAt(tree->numChildren() - 1));
    ASSERT_NE(button, nullptr) << "added after the tree, so it is drawn over it";
    EXPECT_EQ(button->text(), "Adjust View");
    EXPECT_EQ(button->y(), 5);
    // The right edge must lie 10 pixels inside the 500-pixel tree, at 490, whatever width the
    // button's text gives it.
    EXPECT_EQ(button->x() + button->width(), 500 - 10);
    auto icon = std::dynamic_pointer_cast<AssetLoader>(button->icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->source(), "theme/images/icoFilter.png");
}

TEST_F(ZELQTreeListViewTest, DisconnectedOnlyTellsTheStateFilterAndTheNextPopUpStartsFromIt) {
    twoSitesTwoLocations();
    showTree();
    auto filter = std::make_shared<renderers::ConnectionFiltrationRenderer>();
    // The filter is put on the app so that it is live when the switch changes. The test can then
    // follow the value from the switch over the bus to the selected entry.
    app->addChild(filter);
    frame();
    std::vector<std::string> heard;
    GlobalEventDispatcher::getInstance()->addEventListener(SearchInputEvent::ZELQ_ADD_ON_FILTRATION, [&](Event& e) {
        auto* event = dynamic_cast<SearchInputEvent*>(&e);
        // Records the value together with the tree's own flag at that moment. If the bus were told
        // first, the entry would read "true not stored".
        heard.push_back((event ? event->value().toString() : "?") + (tree->isDisconnected ? " stored" : " not stored"));
    });

    auto firstOpening = openPopUp();
    ASSERT_NE(firstOpening, nullptr);
    auto popup = std::dynamic_pointer_cast<PopupZELQFilterOptions>(firstOpening->content());
    ASSERT_NE(popup, nullptr);
    // Option 2 is the switch. The renderer holds its control weakly, so the pointer has to be
    // locked and may come back null.
    auto switchRow = std::dynamic_pointer_cast<ZELQFilterOptionItemRenderer>(
        popup->itemToItemRenderer(popup->dataProvider()->valueAt(2)));
    ASSERT_NE(switchRow, nullptr);
    auto toggle = std::dynamic_pointer_cast<ToggleSwitch>(switchRow->control.lock());
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->selected());
    toggle->setSelected(true);
    EXPECT_EQ(heard, std::vector<std::string>{"true stored"}) << "the switch is stored before the bus hears of it";
    EXPECT_EQ(filter->ddlOptions->selectedItem().toOptionalString(), "Disconnected");

    // The first pop-up is still there, so the helper must return the newer one. Its switch has to
    // be selected already, which shows that the state lives in the tree and not in the pop-up.
    auto secondOpening = openPopUp();
    ASSERT_NE(secondOpening, nullptr);
    ASSERT_NE(secondOpening, firstOpening) << "every press opens a pop-up of its own";
    auto again = std::dynamic_pointer_cast<PopupZELQFilterOptions>(secondOpening->content());
    auto againRow = std::dynamic_pointer_cast<ZELQFilterOptionItemRenderer>(
        again->itemToItemRenderer(again->dataProvider()->valueAt(2)));
    ASSERT_NE(againRow, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<ToggleSwitch>(againRow->control.lock())->selected());

    // Switching off has to clear the stored flag and also move the filter back to "All", not leave
    // it on "Disconnected".
    std::dynamic_pointer_cast<ToggleSwitch>(againRow->control.lock())->setSelected(false);
    EXPECT_FALSE(tree->isDisconnected);
    EXPECT_EQ(filter->ddlOptions->selectedItem().toOptionalString(), "All");
}

TEST_F(ZELQTreeListViewTest, ThePopUpsButtonsExpandAndCollapseTheTree) {
    twoSitesTwoLocations();
    showTree();
    auto callout = openPopUp();
    ASSERT_NE(callout, nullptr);
    auto popup = std::dynamic_pointer_cast<PopupZELQFilterOptions>(callout->content());
    // Finds the button of an option by its position, where 0 expands and 1 collapses. It gives
    // null if the option has no row or its control is not a button.
    auto buttonOf = [&](std::size_t i) {
        auto row = std::dynamic_pointer_cast<ZELQFilterOptionItemRenderer>(
            popup->itemToItemRenderer(popup->dataProvider()->valueAt(i)));
        return row ? std::dynamic_pointer_cast<Button>(row->control.lock()) : nullptr;
    };
    ASSERT_NE(buttonOf(1), nullptr);
    buttonOf(1)->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    // Collapsing comes first because the tree starts fully open, so expanding it straight away
    // would prove nothing.
    EXPECT_EQ(tree->treeZELQ->rowCount(), 2u);
    buttonOf(0)->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    frame();
    EXPECT_EQ(openBranches(), 6u);
    EXPECT_TRUE(callout->stage()) << "using an option leaves the pop-up open";
}

TEST_F(ZELQTreeListViewTest, AThousandFirewallsKeepRowsForTheViewOnlyAndOneChangeRebindsOneRow) {
    // Room numbers repeat every 5 firewalls, so each site gets 5 locations: 10 sites, 50 locations
    // and 1,000 firewalls make 1,060 rows. Every third firewall, from 0 to 99, stays down, which
    // is 34 per site.
    for (int site = 0; site < 10; ++site)
        for (int fw = 0; fw < 100; ++fw)
            add({.unid = "S" + std::to_string(site) + "-" + std::to_string(fw),
                 .room = std::to_string(fw % 5),
                 .state = fw % 3 ? std::function<void(ConnectionVO&)>(connected) : nullptr});
    int binds = 0;
    showTree(520, 600);
    // The recycler's update function is kept and wrapped, so binding works as before and is
    // counted as well. It is replaced after the tree is shown, and the counter is set to 0 again
    // before each measurement.
    auto counted = tree->treeZELQItemRendererRecycler->update;
    tree->treeZELQItemRendererRecycler->update = [&binds, counted](platform::display::DisplayObject& r,
                                                                   const TreeViewItemState& s) {
        ++binds;
        counted(r, s);
    };
    tree->onItemBeingUpdated = [this](Event& e) {
        const int index = collection->indexOf(e.target()->sharedAs<ConnectionVO>());
        if (index >= 0) collection->updateAt(std::size_t(index));
    };
    EXPECT_EQ(tree->treeZELQ->rowCount(), 10u + 50u + 1000u);
    // 600 / 41 is about 14.6, so some 15 rows fit in the view. The limit of 40 leaves room for
    // spare renderers but would fail at once if rows were made for the whole list.
    EXPECT_LT(tree->treeZELQ->itemRendererCount(), 40u) << "600 pixels of 41-pixel rows, not 1,060 rows";

    // Row 3 lies below a site and a location row, so it is a firewall on screen. Its record is
    // then found by the identifier shown, which is unique in this list.
    auto shownRecord = rowAt(3)->firewallLabel->text();
    ASSERT_TRUE(shownRecord);
    ConnectionVOPtr record;
    for (const auto& r : collection->source())
        if (r->unid == shownRecord) record = r;
    ASSERT_NE(record, nullptr);
    binds = 0;
    record->setPingState(PingState::PacketLoss);
    frame();
    EXPECT_EQ(binds, 1) << "one record changed, one row bound again";
    binds = 0;
    // Nothing changes before this frame. A count above 0 would mean that rows are bound again on
    // each frame, which is costly with a list of this size.
    frame();
    EXPECT_EQ(binds, 0) << "a quiet frame binds nothing";
}

// Writes a picture and compares nothing, so it fails only if building or drawing the tree does.
// The states are derived from a running number, which makes the picture the same on each run.
TEST_F(ZELQTreeListViewTest, APictureOfTheTreeWithMixedStates) {
    useProductLook(560, 900);
    const std::vector<std::string> pings = {"Normal", "Packet-loss", "X-failures", "Disabled"};
    // Runs from 0 to 35: 3 sites, 2 rooms and 6 firewalls each. The state function captures it by
    // value, so each record keeps its own number.
    int n = 0;
    for (const std::string site : {"AMS", "FRA", "NYC"})
        for (const std::string room : {"1", "4"})
            for (int i = 0; i < 6; ++i, ++n) {
                add({.unid = site + "-" + room + std::to_string(i),
                     .room = room,
                     .rack = i < 3 ? "A" : "B",
                     .state = [n, &pings](ConnectionVO& r) {
                         // The first match wins. Number 3 is disconnected by hand, 1 is
                         // connecting, 2 matches nothing and stays down, and 0 is connected.
                         // Number 31 fits the first two tests and is disconnected by hand.
                         if (n % 7 == 3) r.setIsDisconnectedManually(true);
                         else if (n % 5 == 1) r.setIsConnecting(true);
                         else if (n % 6 != 2) r.setIsConnected(true);
                         r.setPingState(
                             shared::qorxScripts::valueObjects::parsePingState(pings[std::size_t(n) % pings.size()]));
                         // Spreads the times between 8 and 77 ms. For number 6 this is 8 + 78 % 70
                         // = 16.
                         r.lastPingTime = 8 + (n * 13) % 70;
                     }});
            }
    showTree(560, 900);
    // The engine tells the branches of every firewall that is down, as its events come in.
    for (const auto& r : collection->source())
        if (!r->isConnected()) collection->updateConnectedValueInTreeView(r, false);
    // The path has one index, so it names a top-level branch, the second site. Closing it puts a
    // closed site between two open ones in the picture.
    tree->treeZELQ->toggleBranch({1}, false);
    frame();
    render("views-location-tree.png", "the location tree with mixed states");
}

}  // namespace
}  // namespace views::components
