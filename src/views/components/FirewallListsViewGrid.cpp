// The firewall list's grid (columns, cells, the "Log" column) and its view modes, search, state
// filter and ping sort.
#include <algorithm>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "shared/views/renderers/CheckboxRenderer.hpp"
#include "shared/views/renderers/GridViewColumnMultiline.hpp"
#include "views/components/FirewallListsView.hpp"
#include "views/renderers/ConnectionFiltrationRenderer.hpp"
#include "views/renderers/FirewallIconStateRenderer.hpp"
#include "views/renderers/FirewallPingStateIconRenderer.hpp"

namespace views::components {

namespace sq = shared::qorxScripts;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::ui::GridViewCellState;
using platform::ui::GridViewColumn;
using platform::ui::GridViewColumnPtr;
using platform::ui::SortOrder;
using shared::qorxScripts::valueObjects::PingState;
using shared::views::setShown;
using shared::views::renderers::GridViewCheckboxRenderer;
using shared::views::renderers::GridViewColumnMultiline;
using views::renderers::ConnectionFiltrationRenderer;
using views::renderers::FirewallIconStateRenderer;
using views::renderers::FirewallPingStateIconRenderer;

namespace {

// A grid cell with one centred label named "label", for the ping statistics. The label exists
// from construction, since the grid binds a new cell's row before the cell is initialised; it is
// added in initialize(), because a container cannot take children before it is owned.
class CenteredLabelCell : public platform::ui::LayoutGroupItemRenderer {
public:
    CenteredLabelCell() : label_(std::make_shared<platform::ui::Label>()) { label_->setName("label"); }
    const platform::ui::LabelPtr& label() const { return label_; }
    std::string className() const override { return "CenteredLabelCell"; }

protected:
    // The layout and the label are in place before the base class initialises.
    void initialize() override {
        setVariant(shared::themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
        auto layout = std::make_shared<platform::ui::HorizontalLayout>();
        layout->setHorizontalAlign(platform::ui::HorizontalAlign::Center);
        layout->setVerticalAlign(platform::ui::VerticalAlign::Middle);
        setLayout(layout);
        addChild(label_);
        LayoutGroupItemRenderer::initialize();
    }

private:
    platform::ui::LabelPtr label_;
};

// Gives null for a row that holds no ConnectionVO; the helpers below rely on that and check for
// it.
FirewallListsView::ConnectionVOPtr recordOf(const Value& item) {
    return item.asObjectOf<shared::qorxScripts::valueObjects::ConnectionVO>();
}

// Wraps a function on a record into one on a grid row. A row without a record gives an empty text,
// so the wrapped function can count on a real record.
GridViewColumn::ItemToText text(std::function<std::string(const shared::qorxScripts::valueObjects::ConnectionVO&)> fn) {
    return [fn = std::move(fn)](const Value& item) -> std::string {
        auto record = recordOf(item);
        return record ? fn(*record) : std::string();
    };
}

// Compares the numbers and not the cell texts, in which "1000" would come before "443". A row
// without a record counts as 0.
GridViewColumn::SortCompare numeric(
    std::function<std::int64_t(const shared::qorxScripts::valueObjects::ConnectionVO&)> fn) {
    return [fn = std::move(fn)](const Value& a, const Value& b) {
        auto ra = recordOf(a), rb = recordOf(b);
        return FirewallListsPresenter::compareNumbers(ra ? fn(*ra) : 0, rb ? fn(*rb) : 0);
    };
}

// Takes a pointer to the member to compare, so one helper serves both the host and the source
// address. A missing record and an unset address both reach the comparison as no value.
GridViewColumn::SortCompare address(
    std::optional<std::string> shared::qorxScripts::valueObjects::ConnectionVO::*field) {
    return [field](const Value& a, const Value& b) {
        auto ra = recordOf(a), rb = recordOf(b);
        return FirewallListsPresenter::compareAddresses(ra ? (*ra).*field : std::nullopt,
                                                        rb ? (*rb).*field : std::nullopt);
    };
}

GridViewColumnPtr column(const char* header, GridViewColumn::ItemToText itemToText, std::optional<double> width) {
    // A null header must become an empty optional, because a std::string cannot be built from a
    // null pointer.
    return std::make_shared<GridViewColumn>(header ? std::optional<std::string>(header) : std::nullopt,
                                            std::move(itemToText), width);
}

}  // namespace

// ---- recyclers

void FirewallListsView::makeRecyclers() {
    // Must run before buildGrid(), which hands these recyclers to the grid and its columns. Cells
    // can outlive the view, so their callbacks hold a watch on its life.
    const platform::runtime::LifeWatch life(life_);
    // The watch is asked first: once the view is gone, disposed_ can no longer be read.
    auto alive = [this, life] { return life.alive() && !disposed_; };

    // The state cell follows its record's changes while it shows it; the record then asks for its
    // row to be drawn again.
    columnFirewallIconStateRecycler = CellRecycler::withFunction<FirewallIconStateRenderer>(
        [this, alive]() {
            auto cell = std::make_shared<FirewallIconStateRenderer>();
            cell->addEventListener(sq::events::FirewallsEvent::EVENT_AUTH_RECONNECT,
                                   [this, alive](sq::events::FirewallsEvent& e) {
                                       if (alive()) onFirewallsReconnect(e);
                                   });
            return cell;
        },
        [this, alive](FirewallIconStateRenderer& cell, const GridViewCellState& state) {
            // A cell may be bound to a new row without a reset in between. Overwriting its entry
            // would lose the old token and leave the cell's former record still calling the view.
            releaseCellRecord(&cell);
            if (auto record = recordOf(state.data)) {
                // The entry is keyed by the cell's address and holds the record with its listener
                // token, which is all that releaseCellRecord() needs to undo this.
                cellRecordTokens_[&cell] = {record, record->addEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED,
                                                                             life_, [this, alive](Event& e) {
                                                                                 if (alive()) onItemBeingUpdated(e);
                                                                             })};
            }
        },
        [this, life](FirewallIconStateRenderer& cell, const GridViewCellState&) {
            // Only the view's life is checked here, not its disposal: a disposed view that still
            // exists should also take its listeners off the records. The cell's own state is reset
            // in either case.
            if (life.alive()) releaseCellRecord(&cell);
            cell.resetStates();
        },
        [this, life](FirewallIconStateRenderer& cell) {
            // The entry must go with the cell, or a later cell at the same address would find a
            // token that is not its own.
            if (life.alive()) releaseCellRecord(&cell);
        });

    // The header of the state column holds the state filter; its choice goes on to
    // onConnectionFilterChange().
    columnStatusHeaderStateRecycler = HeaderRecycler::withFunction<ConnectionFiltrationRenderer>([this, alive] {
        auto header = std::make_shared<ConnectionFiltrationRenderer>();
        header->addEventListener(ConnectionFiltrationRenderer::EVENT_CONNECTION_FILTRATION_CHANGE,
                                 [this, alive](sq::events::GeneralEvent& e) {
                                     if (alive()) onConnectionFilterChange(e);
                                 });
        return header;
    });

    // This cell needs no binding step from the view, only a reset when it leaves its row.
    columnPingStateIconStateRecycler = CellRecycler::withFunction<FirewallPingStateIconRenderer>(
        [] { return std::make_shared<FirewallPingStateIconRenderer>(); }, {},
        [](FirewallPingStateIconRenderer& cell, const GridViewCellState&) { cell.resetFields(); });

    // The grid's default cell, used by each column that sets no recycler of its own.
    columnMultilineStateRecycler = CellRecycler::withFunction<GridViewColumnMultiline>(
        [] { return std::make_shared<GridViewColumnMultiline>(); },
        [](GridViewColumnMultiline& cell, const GridViewCellState& state) {
            // The grid can bind a cell before it has built its label, so a validation is forced to
            // create it. The second check covers a cell that still has none.
            if (!cell.label()) cell.validateNow();
            if (cell.label()) cell.label()->setText(state.text);
        },
        [](GridViewColumnMultiline& cell, const GridViewCellState&) {
            if (cell.label()) cell.label()->setText(std::string());
        });

    // A tick is passed to onItemSelectionChange(), which reads the record from the cell the event
    // is raised on.
    columnSelectRecycler = CellRecycler::withFunction<GridViewCheckboxRenderer>(
        [this, alive] {
            auto cell = std::make_shared<GridViewCheckboxRenderer>();
            cell->addEventListener(GridViewCheckboxRenderer::EVENT_ITEM_SELECT, [this, alive](Event& e) {
                if (alive()) onItemSelectionChange(e);
            });
            return cell;
        },
        {}, [](GridViewCheckboxRenderer& cell, const GridViewCellState&) { cell.resetFields(); });

    // No check for a missing label is needed here, since CenteredLabelCell makes it in its
    // constructor.
    columnCenteredLabelRecycler = CellRecycler::withFunction<CenteredLabelCell>(
        [] { return std::make_shared<CenteredLabelCell>(); },
        [](CenteredLabelCell& cell, const GridViewCellState& state) { cell.label()->setText(state.text); },
        [](CenteredLabelCell& cell, const GridViewCellState&) { cell.label()->setText(std::string()); });
}

// Safe to call for a cell with no entry, which is the case on its first binding and on a destroy
// after a reset. The record is held weakly: if it is gone, its listener went with it and only the
// entry is erased.
void FirewallListsView::releaseCellRecord(const void* cell) {
    auto it = cellRecordTokens_.find(cell);
    if (it == cellRecordTokens_.end()) return;
    if (auto record = it->second.record.lock()) record->removeEventListener(it->second.token);
    cellRecordTokens_.erase(it);
}

// ---- the grid and its columns

void FirewallListsView::buildGrid() {
    // Set before the columns are made, because checkShowDebugColumnRequest() does nothing while
    // there is no grid.
    gridFirewalls = std::make_shared<platform::ui::GridView>();
    gridFirewalls->setVariant(platform::ui::GridView::VARIANT_BORDERLESS);
    gridFirewalls->setResizableColumns(!isIPad);
    gridFirewalls->setCellRendererRecycler(columnMultilineStateRecycler);
    // This is why selectedConnections() can return several records from the grid but only one from
    // the tree.
    gridFirewalls->setAllowMultipleSelection(true);
    gridFirewalls->setSortableColumns(true);
    gridFirewalls->setLayoutData(platform::ui::AnchorLayoutData::fill());
    // One Tab stop for the rows, which the arrow keys move through; the cells' own buttons and
    // boxes would otherwise stand between the search field and the buttons below the grid. The
    // header's state filter stays a stop of its own.
    gridFirewalls->listViewPort()->setTabChildren(false);
    gridFirewalls->addEventListener("change", [this](Event& e) { onGridViewChangeEvent(e); });

    // No title and no text: the column's header is the state filter and its cells draw the state
    // themselves.
    auto state = column(nullptr, {}, isIPad ? 82 : 110);
    state->setCellRendererRecycler(columnFirewallIconStateRecycler);
    state->setHeaderRendererRecycler(columnStatusHeaderStateRecycler);
    state->setDefaultSortOrder(SortOrder::None);

    auto ping = column("Ping", {}, 70);
    ping->setCellRendererRecycler(columnPingStateIconStateRecycler);
    // Sorting the column sorts by these texts, as the user reads them.
    ping->setItemToText(text([](const ConnectionVO& r) {
        const auto state = r.pingState();
        return state ? std::string(toText(*state)) : std::string();
    }));

    // Built once and shared by both column sets. It gives no text because its cell is a check box,
    // and it joins the sets only when the debug setting asks for it.
    debugColumn = column("Log", text([](const ConnectionVO&) { return std::string(); }), std::nullopt);
    debugColumn->setCellRendererRecycler(columnSelectRecycler);
    debugColumn->setWidth(80);
    debugColumn->setDefaultSortOrder(SortOrder::None);

    // The firewall, host and description columns are made by functions, so each set gets its own
    // column objects. The state and ping columns are shared by both sets.
    auto firewall = [] {
        return column("Firewall", text([](const ConnectionVO& r) { return r.unid.value_or(""); }), 140);
    };
    auto host = [this] {
        auto c = column("Host", text([](const ConnectionVO& r) { return r.hostIP.value_or(""); }), isIPad ? 160 : 140);
        c->setSortCompareFunction(address(&ConnectionVO::hostIP));
        return c;
    };
    auto description = [] {
        return column("Description", text([](const ConnectionVO& r) { return r.description.value_or(""); }),
                      std::nullopt);
    };
    auto port =
        column("Port", text([](const ConnectionVO& r) { return std::to_string(r.hostPort); }), isIPad ? 110 : 80);
    port->setSortCompareFunction(numeric([](const ConnectionVO& r) { return r.hostPort; }));
    auto login = column("Login", text([](const ConnectionVO& r) { return r.userName.value_or(""); }), 190);
    auto source =
        column("Source IP", text([](const ConnectionVO& r) { return r.bindedIP.value_or(""); }), isIPad ? 160 : 140);
    source->setSortCompareFunction(address(&ConnectionVO::bindedIP));

    defaultColumns = std::make_shared<Columns>(
        std::vector<GridViewColumnPtr>{state, ping, firewall(), host(), port, login, description(), source});

    auto latency = column("Latency", {}, 90);
    latency->setItemToText(text([](const ConnectionVO& r) { return std::to_string(r.lastPingTime) + " (ms)"; }));
    // The cells read like "12 (ms)", and sorting those texts would put 12 before 9, so the number
    // itself is compared.
    latency->setSortCompareFunction(numeric([](const ConnectionVO& r) { return r.lastPingTime; }));
    auto lostPercent = column(
        "Lost %", text([](const ConnectionVO& r) { return std::to_string(r.pingPercentageLost); }), isIPad ? 90 : 70);
    lostPercent->setSortCompareFunction(numeric([](const ConnectionVO& r) { return r.pingPercentageLost; }));
    auto lost =
        column("Lost", text([](const ConnectionVO& r) { return std::to_string(r.pingPacketsLost); }), isIPad ? 80 : 60);
    lost->setSortCompareFunction(numeric([](const ConnectionVO& r) { return r.pingPacketsLost; }));
    auto total = column("Total", text([](const ConnectionVO& r) { return std::to_string(r.pingTotalPackets); }),
                        isIPad ? 80 : 60);
    total->setSortCompareFunction(numeric([](const ConnectionVO& r) { return r.pingTotalPackets; }));
    // The four statistics columns replace the grid's default cell with the centred one.
    for (const auto& c : {total, lost, lostPercent, latency}) c->setCellRendererRecycler(columnCenteredLabelRecycler);

    pingStatsColumns = std::make_shared<Columns>(std::vector<GridViewColumnPtr>{
        state, ping, latency, lostPercent, lost, total, firewall(), host(), description()});

    // Either the view's own flag or the manager's is enough to show the column. Both sets must
    // exist by now, since the check goes through each of them.
    if (_isShowDebugColumn || connectionsManager->isDebugColumn) {
        _isShowDebugColumn = true;
        checkShowDebugColumnRequest();
    }
    // The grid starts with the default set; the ping set is put in by onFilterTypeChanges().
    gridFirewalls->setColumns(defaultColumns);
}

// Returns the setting in force. Called before the grid exists, it only stores the value, and
// buildGrid() adds the column later.
bool FirewallListsView::setIsShowDebugColumn(bool v) {
    if (v == _isShowDebugColumn) return _isShowDebugColumn;
    _isShowDebugColumn = v;
    checkShowDebugColumnRequest();
    return _isShowDebugColumn;
}

void FirewallListsView::checkShowDebugColumnRequest() {
    if (!gridFirewalls) return;
    // Both sets are changed, not just the one on screen, so the column is still right after a
    // switch between the default and ping views.
    for (const auto& set : {defaultColumns, pingStatsColumns}) {
        // Looking first makes repeated calls harmless: the column is never added twice, and never
        // removed from a set that lacks it.
        const bool present = set->indexOf(debugColumn) >= 0;
        if (_isShowDebugColumn && !present) set->add(debugColumn);
        if (!_isShowDebugColumn && present) set->remove(debugColumn);
    }
}

void FirewallListsView::onShowDebugColumn(sq::events::GeneralEvent& event) {
    // Anything but a true boolean switches the column off.
    const bool on = event.data().isBool() && event.data().asBool();
    // Kept in the manager as well, where buildGrid() reads it when a grid is made later.
    connectionsManager->isDebugColumn = on;
    setIsShowDebugColumn(on);
}

// ---- view modes

std::string FirewallListsView::selectedViewType() const {
    // Without the drop-down, or with a selection that is not a string, the default view applies.
    if (!ddlFilterTypes) return FirewallsShowByTypes::TYPE_DEFAULT;
    const Value item = ddlFilterTypes->selectedItem();
    return item.isString() ? item.asString() : FirewallsShowByTypes::TYPE_DEFAULT;
}

// Goes by what is visible, not by the drop-down. During a switch the two differ: the drop-down
// already names the new view while the old control still shows, and showGrid() depends on that.
bool FirewallListsView::isTreeShown() const { return treeZELQView && treeZELQView->visible(); }

void FirewallListsView::onFilterTypeChanges(Event*) {
    if (!initialized_ || disposed_) return;
    // A delayed step of an earlier switch that has not run yet must not bind the control that
    // this switch hides.
    const auto generation = presenter_.switchViewMode();
    const std::string type = selectedViewType();
    auto list = connectionsManager->connectionAC();
    if (type == FirewallsShowByTypes::TYPE_LOCATION) {
        // Tree updates go on before the filter and the delayed step below, which both work on the
        // tree.
        if (list) list->enableTreeUpdate = true;
        // The grid is emptied and validated while it is still visible, so it holds no rows once
        // hidden.
        gridFirewalls->setDataProvider(nullptr);
        gridFirewalls->validateNow();
        setShown(gridFirewalls, false);
        setShown(treeZELQView, true);
        // A recorded search is run again for the location view, so the tree opens with the same
        // filter as the grid had.
        if (list && list->lastFilterSearchString())
            list->filter(selectedStateFilterType, list->lastFilterSearchString(), FirewallsShowByTypes::TYPE_LOCATION);
        later(VIEW_MODE_DELAY_MS, [this, generation] {
            // If this switch got generation 4 and the user has since switched back, making it 5,
            // this step finds 4 against 5 and leaves the tree unbound.
            if (generation != presenter_.viewModeGeneration()) return;
            // The list is asked for again, since it may have been replaced during the delay.
            auto current = connectionsManager->connectionAC();
            current->updateConnectedValueInTreeView(nullptr, true);
            treeZELQ->setDataProvider(current->treeCollection);
            treeZELQView->expandAllTreeZELQ();
            updateConnectionButtonStates();
        });
        return;
    }
    // Between the default and ping views this is the whole change: the grid is already visible, so
    // showGrid() returns at once and the rows stay bound.
    gridFirewalls->setColumns(type == FirewallsShowByTypes::TYPE_PING ? pingStatsColumns : defaultColumns);
    showGrid();
}

// Swaps the tree for the grid, and does nothing when the grid is already showing. It reads the
// generation without changing it, because onFilterTypeChanges() has already moved it on.
void FirewallListsView::showGrid() {
    if (!isTreeShown()) return;
    const auto generation = presenter_.viewModeGeneration();
    // The hidden tree no longer needs to be kept up to date.
    if (auto list = connectionsManager->connectionAC()) list->enableTreeUpdate = false;
    treeZELQ->setDataProvider(nullptr);
    treeZELQ->validateNow();
    setShown(treeZELQView, false);
    setShown(gridFirewalls, true);
    later(VIEW_MODE_DELAY_MS, [this, generation] {
        if (generation != presenter_.viewModeGeneration()) return;
        // Bound only after the delay, and to the list of that moment. The buttons follow, as the
        // selection now comes from the grid.
        gridFirewalls->setDataProvider(connectionsManager->connectionAC());
        updateConnectionButtonStates();
    });
}

// ---- ping sort

void FirewallListsView::onPingReachableSortRequest(Event&) { sortFirewallsByIPStatusType(PingState::Normal); }
void FirewallListsView::onPingPacketLossSortRequest(Event&) { sortFirewallsByIPStatusType(PingState::PacketLoss); }
void FirewallListsView::onPingUnreachableSortRequest(Event&) { sortFirewallsByIPStatusType(PingState::XFailures); }

void FirewallListsView::sortFirewallsByIPStatusType(PingState type) {
    auto list = connectionsManager->connectionAC();
    if (!initialized_ || !list) return;
    const std::string view = selectedViewType();
    if (view != FirewallsShowByTypes::TYPE_LOCATION) {
        // The grid's own column sort is cleared first, so it does not compete with the ping order
        // and no header goes on claiming to set the order. The tree has no such sort to clear.
        gridFirewalls->setSortOrder(SortOrder::None);
        gridFirewalls->setSortedColumn(nullptr);
    }
    // The list is told the view type too, as the location view shows its tree collection.
    list->sortByPingState(type, view);
}

// ---- search and state filter

void FirewallListsView::onSearchInputChange(sq::events::SearchInputEvent& event) {
    if (!initialized_ || !connectionsManager->connectionAC()) return;
    // The event's value only decides between clearing and filtering; both paths then read the text
    // from the search bar. A value that is not a string counts as empty.
    const std::string value = event.value().isString() ? event.value().asString() : std::string();
    if (value.empty()) onSearchInputClear(nullptr);
    else runFilter();
}

void FirewallListsView::onSearchInputClear(Event*) {
    auto list = connectionsManager->connectionAC();
    if (!initialized_ || !list) return;
    // The chosen state goes along with the text, so clearing the search does not hide from the
    // list that a state filter is set.
    list->resetFilter(searchBar->text(), selectedStateFilterType);
}

void FirewallListsView::runFilter(const std::optional<std::string>& viewType) {
    auto list = connectionsManager->connectionAC();
    if (!initialized_ || !list) return;
    // State, text and view type go to the list together, so each run replaces the filter as a
    // whole. A view type given by the caller wins over the one in the drop-down.
    list->filter(selectedStateFilterType, searchBar->text(), viewType ? *viewType : selectedViewType());
}

void FirewallListsView::onConnectionFilterChange(sq::events::GeneralEvent& event) {
    if (!initialized_ || !connectionsManager->connectionAC()) return;
    // A choice that is not a string is taken as "All".
    const std::string chosen = event.data().isString() ? event.data().asString() : std::string("All");
    // The presenter takes the choice first, because the tree view's flag on the next line is
    // derived from it.
    presenter_.chooseStateFilter(chosen);
    treeZELQView->isDisconnected = presenter_.isDisconnectedFilter();
    if (selectedStateFilterType) {
        runFilter();
    } else {
        // With no state left to filter by, the refresh timer is reset and the list goes through
        // the clearing path, which still hands over any search text.
        resetRefreshTimer();
        onSearchInputClear(nullptr);
    }
}

}  // namespace views::components
