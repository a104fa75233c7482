/*
 * Shows a collection as rows of cells under a row of column headers, building on the list
 * behaviour of BaseListView. Changes to the columns meet in columnsChanged(), which marks rows and
 * headers as out of date; layoutStarting() then works out widths_, the one set of widths that the
 * headers and the row renderers share. Cells and headers are matched to columns by pointer, so
 * they survive a reordering. Sorting is handed to the collection as a view sort, and the header
 * mark is dropped when a reset shows that this sort is gone. Dragging a divider moves a line and
 * changes the column's width on release.
 */
#include "platform/ui/controls/GridView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Mouse.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/TextCase.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"

namespace platform::ui {

using collections::CollectionEvent;
using display::MouseEvent;
using runtime::Event;
using runtime::Value;

namespace {

// Cells and headers share how their fields are set: data, selection, text, enabled.
void setCellFields(display::DisplayObject& cell, const GridViewCellState* s) {
    // A null state means unbinding: data, text, column and owner are emptied and the indexes
    // become -1, so a cell waiting for reuse does not hold on to its last item or grid. The
    // enabled state is left as it was.
    renderer_fields::setData(cell, s ? s->data : Value());
    renderer_fields::setSelected(cell, s && s->selected);
    renderer_fields::setText(cell, s ? std::optional<std::string>(s->text) : std::nullopt);
    if (s) renderer_fields::setEnabled(cell, s->enabled);
    if (auto* c = renderer_fields::gridViewCell(cell)) {
        if (s) c->setGridViewCell(s->rowIndex, s->columnIndex, s->column, s->owner);
        else c->setGridViewCell(-1, -1, nullptr, {});
    }
}

void setHeaderFields(display::DisplayObject& header, const GridViewHeaderState* s) {
    renderer_fields::setText(header, s ? std::optional<std::string>(s->text) : std::nullopt);
    // A custom header that does not implement the observer still gets its text; it just receives
    // no sort order.
    if (auto* o = dynamic_cast<ISortOrderObserver*>(&header)) o->setSortOrder(s ? s->sortOrder : SortOrder::None);
    if (s) renderer_fields::setEnabled(header, s->enabled);
}

void setRowFields(display::DisplayObject& row, const ListViewItemState* s) {
    renderer_fields::setData(row, s ? s->data : Value());
    renderer_fields::setSelected(row, s && s->selected);
}

// Folds the result of compare(), whose size is unspecified, to -1, 0 or 1, so that negating it for
// a descending sort cannot overflow.
int textOrder(const Value& a, const Value& b) {
    const int c = a.asString().compare(b.asString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// --- GridViewRowRenderer ---------------------------------------------------------------------------

display::DisplayObjectPtr GridViewRowRenderer::cellAt(std::size_t columnIndex) const {
    return columnIndex < cells_.size() ? cells_[columnIndex].renderer : nullptr;
}

void GridViewRowRenderer::update() {
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State) ||
        isInvalid(InvalidationFlag::Selection))
        refreshBackgroundSkin();
    std::vector<double> widths;
    // The widths come from the grid through a weak pointer. A row with no living owner finds none,
    // and its cells get width 0.
    if (auto grid = owner_.lock()) widths = grid->columnWidths();
    double x = 0, h = 0;
    // The row sizes its cells itself: their resizing here is no reason to lay out again. A cell
    // keeps its own height unless another cell of the row is taller, so rows whose cells agree
    // (the common case) validate each cell once.
    withoutChildChanges([&] {
        for (std::size_t j = 0; j < cells_.size(); ++j) {
            auto& cell = cells_[j];
            const double w = j < widths.size() ? widths[j] : 0;
            cell.renderer->setX(x);
            cell.renderer->setY(0);
            layout_items::setWidth(cell.renderer, w);
            auto c = std::dynamic_pointer_cast<UIControl>(cell.renderer);
            if (c && cell.stretched) {
                // A stretched cell carries the height forced on it by the last layout. Without the
                // reset the row could grow but not shrink.
                c->resetHeight();
                cell.stretched = false;
            }
            if (c) c->validateNow();
            h = std::max(h, cell.renderer->height());
            x += w;
        }
        for (auto& cell : cells_) {
            // An exact comparison works here, because h is a copy of one of these heights. With
            // cells of 20 and 34, the first is set to 34 and flagged, and the next pass lets it
            // measure itself again.
            if (cell.renderer->height() == h) continue;
            layout_items::setHeight(cell.renderer, h);
            layout_items::validate(cell.renderer);
            cell.stretched = true;
        }
    });
    saveMeasurements(x, h);
    background_.layout(0, 0, actualWidth(), actualHeight());
}

// --- GridView --------------------------------------------------------------------------------------

GridView::GridView(std::shared_ptr<collections::IList> dataProvider, std::shared_ptr<Columns> columns)
    : header_(std::make_shared<LayoutGroup>()) {
    addEventListener(Event::SCROLL, this, &GridView::onScroll);
    setDataProvider(std::move(dataProvider));
    setColumns(std::move(columns));
}

GridView::~GridView() {
    // Columns, their collection and the stage can outlive the grid, so the listeners bound to this
    // object must come off all of them.
    watchColumns(false);
    if (columns_) columns_->removeEventListener(Event::CHANGE, this, &GridView::onColumnsChange);
    stopResizing();
}

void GridView::setDataProvider(std::shared_ptr<collections::IList> dataProvider) {
    if (dataProvider == this->dataProvider()) return;
    // Takes the order off the old collection if this grid has a sort in force; otherwise the old
    // collection's view sort is left alone.
    if (auto old = this->dataProvider(); old && sortedColumn_ && sortOrder_ != SortOrder::None) old->setViewSort({});
    BaseListView::setDataProvider(std::move(dataProvider));
    // Must follow the base call, because applySort() works on the current dataProvider(). With no
    // sorted column it clears any view sort the new collection has.
    applySort();
}

std::vector<GridViewColumnPtr> GridView::columnList() const {
    return columns_ ? columns_->toArray() : std::vector<GridViewColumnPtr>{};
}

void GridView::setColumns(std::shared_ptr<Columns> columns) {
    if (columns == columns_) return;
    if (columns_) columns_->removeEventListener(Event::CHANGE, this, &GridView::onColumnsChange);
    columns_ = std::move(columns);
    if (columns_) columns_->addEventListener(Event::CHANGE, this, &GridView::onColumnsChange);
    columnsChanged();
}

// watchedColumns_ is a copy of the list as it was last watched. That way listeners also come off
// columns that have already left the collection.
void GridView::watchColumns(bool watch) {
    for (const auto& c : watchedColumns_) c->removeEventListener(Event::CHANGE, this, &GridView::onColumnChange);
    watchedColumns_.clear();
    if (!watch) return;
    watchedColumns_ = columnList();
    for (const auto& c : watchedColumns_) c->addEventListener(Event::CHANGE, this, &GridView::onColumnChange);
}

void GridView::columnsChanged() {
    // Comes first because the search below looks in watchedColumns_, which this call brings up to
    // date.
    watchColumns(true);
    if (sortedColumn_ &&
        std::find(watchedColumns_.begin(), watchedColumns_.end(), sortedColumn_) == watchedColumns_.end()) {
        // The sorted column is not shown any more: its order stays on the collection, its mark goes.
        sortedColumn_.reset();
        sortOrder_ = SortOrder::None;
    }
    columnsDirty_ = true;
    // rendererCurrent() does not look at columns, so rows whose item is unchanged have to be
    // marked explicitly to get their cells matched again.
    listViewPort_->allRowsChanged();
    setInvalid(InvalidationFlag::Data);
    setInvalid(InvalidationFlag::Layout);
}

void GridView::onColumnsChange(Event&) { columnsChanged(); }
void GridView::onColumnChange(Event&) { columnsChanged(); }

void GridView::setCellRendererRecycler(std::shared_ptr<CellRecycler> r) {
    if (r == cellRecycler_) return;
    cellRecycler_ = std::move(r);
    columnsChanged();
}

void GridView::setHeaderRendererRecycler(std::shared_ptr<HeaderRecycler> r) {
    if (r == headerRecycler_) return;
    headerRecycler_ = std::move(r);
    columnsChanged();
}

void GridView::setResizableColumns(bool v) {
    if (v == resizableColumns_) return;
    resizableColumns_ = v;
    // Switching this off during a drag abandons it, and the column keeps its old width.
    if (!v) stopResizing();
    setInvalid(InvalidationFlag::Layout);
}

std::shared_ptr<GridView::CellRecycler> GridView::recyclerFor(const GridViewColumnPtr& column) const {
    // A column's own recycler goes before the grid's. The result is null when neither is set.
    return column && column->cellRendererRecycler() ? column->cellRendererRecycler() : cellRecycler_;
}

std::shared_ptr<GridView::HeaderRecycler> GridView::headerRecyclerFor(const GridViewColumnPtr& column) const {
    return column && column->headerRendererRecycler() ? column->headerRendererRecycler() : headerRecycler_;
}

// --- sorting -------------------------------------------------------------------------------------

void GridView::setSortedColumn(GridViewColumnPtr column) {
    if (column == sortedColumn_) return;
    sortedColumn_ = std::move(column);
    // A column chosen in code keeps the order already in force and takes its own default if there
    // is none. A click on another header differs: it starts from that column's default.
    if (sortedColumn_ && sortOrder_ == SortOrder::None) sortOrder_ = sortedColumn_->defaultSortOrder();
    sortChanged();
}

void GridView::setSortOrder(SortOrder order) {
    if (order == sortOrder_) return;
    sortOrder_ = order;
    sortChanged();
}

void GridView::sortChanged() {
    applySort();
    // Headers get their sort mark when they are bound, so they must be synchronized again even
    // though the columns are the same.
    columnsDirty_ = true;
    setInvalid(InvalidationFlag::Layout);
    dispatchEvent(std::make_shared<Event>(ViewEventType::SORT_CHANGE));
}

void GridView::applySort() {
    auto data = dataProvider();
    if (!data) return;
    // An order without a column, or a column without an order, counts as unsorted.
    if (!sortedColumn_ || sortOrder_ == SortOrder::None) {
        data->setViewSort({});
        return;
    }
    const bool descending = sortOrder_ == SortOrder::Descending;
    collections::ViewSort sort;
    if (auto compare = sortedColumn_->sortCompareFunction()) {
        // The lambda holds copies, not the grid, because the collection keeps the sort and may
        // outlive the grid. Negating leaves equal items at 0 in both directions.
        sort.compare = [compare, descending](const Value& a, const Value& b) {
            return descending ? -compare(a, b) : compare(a, b);
        };
    } else {
        // The column's texts in lower case, made once per item and sort.
        auto column = sortedColumn_;
        // Lower case puts "apple" before "Banana"; by raw character codes "B" (66) would come
        // before "a" (97).
        sort.key = [column](const Value& item) { return Value(runtime::toLowerSimple(column->textOf(item))); };
        sort.compare = [descending](const Value& a, const Value& b) {
            return descending ? -textOrder(a, b) : textOrder(a, b);
        };
    }
    data->setViewSort(std::move(sort));
}

// Clearing the sort in applySort() does not pass this test, since there the column or the order is
// already unset. sortChanged() is not used here because it would write to the collection again
// from inside the collection's own event.
void GridView::collectionChanged(const CollectionEvent& e) {
    // Another order replaced the one this grid put on its collection: the header's mark goes.
    if (e.type() == CollectionEvent::RESET && sortedColumn_ && sortOrder_ != SortOrder::None && dataProvider() &&
        !dataProvider()->hasViewSort()) {
        sortedColumn_.reset();
        sortOrder_ = SortOrder::None;
        columnsDirty_ = true;
        setInvalid(InvalidationFlag::Layout);
        dispatchEvent(std::make_shared<Event>(ViewEventType::SORT_CHANGE));
    }
}

// --- widths ----------------------------------------------------------------------------------------

std::vector<double> GridView::computeWidths(std::optional<double> available) const {
    const auto columns = columnList();
    std::vector<double> widths(columns.size(), 0);
    double fixed = 0;
    std::size_t flexible = 0;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (columns[j]->width()) {
            widths[j] = std::max(columns[j]->minWidth(), *columns[j]->width());
            fixed += widths[j];
        } else {
            ++flexible;
        }
    }
    // Without a known width, a column without one takes a width of its own.
    const double rest = available ? std::max(0.0, *available - fixed) : double(flexible) * 100;
    // With 500 available, one column fixed at 200 and two without a width, each of the two gets
    // 150. The division is reached when such a column exists, so flexible is at least 1. A minimum
    // width can push the total past the available width.
    for (std::size_t j = 0; j < columns.size(); ++j)
        if (!columns[j]->width()) widths[j] = std::max(columns[j]->minWidth(), std::floor(rest / double(flexible)));
    // When all columns have widths and leave space, the last one fills it: 100 and 150 in 300
    // become 100 and 200.
    if (available && flexible == 0 && !widths.empty() && fixed < *available) widths.back() += *available - fixed;
    return widths;
}

void GridView::layoutStarting(std::optional<double> viewWidth) {
    auto widths = computeWidths(viewWidth);
    // Rows are as wide as the columns: when these are wider than the view, every row measures
    // itself (and the content scrolls sideways); otherwise each row is the view's width.
    double total = 0;
    for (double w : widths) total += w;
    if (auto layout = std::dynamic_pointer_cast<VerticalListLayout>(listViewPort_->effectiveLayout()))
        layout->setContentJustify(!viewWidth || total > *viewWidth);
    // Stopping on equal widths matters: invalidating regardless would make each layout ask for
    // another.
    if (widths == widths_) return;
    widths_ = std::move(widths);
    // Rows place their cells in their own update(), so those already made must be invalidated to
    // pick up the new widths.
    for (const auto& [row, renderer] : listViewPort_->renderers())
        if (auto c = std::dynamic_pointer_cast<UIControl>(renderer)) c->setInvalid(InvalidationFlag::Layout);
    setInvalid(InvalidationFlag::Layout);
}

// --- rows and cells ------------------------------------------------------------------------------

display::DisplayObjectPtr GridView::createRenderer(int) {
    // No recycler is passed for rows, and the factory makes GridViewRowRenderer. The static casts
    // in bindRenderer(), unbindRenderer() and destroyRenderer() depend on that type.
    auto row = rowBindings_.create(nullptr, [] { return std::make_shared<GridViewRowRenderer>(); });
    watchRenderer(*row);
    return row;
}

// Needs a data provider and a row within it. A column index past the end gives a null column, and
// the text then comes from defaultItemToText().
GridViewCellState GridView::cellState(std::size_t row, std::size_t columnIndex) const {
    const auto columns = columnList();
    GridViewCellState s;
    s.data = dataProvider()->valueAt(row);
    s.rowIndex = int(row);
    s.columnIndex = int(columnIndex);
    s.column = columnIndex < columns.size() ? columns[columnIndex] : nullptr;
    s.selected = isSelectedRow(row);
    s.enabled = enabled();
    s.text = s.column ? s.column->textOf(s.data) : defaultItemToText(s.data);
    s.owner = std::const_pointer_cast<GridView>(sharedAs<GridView>());
    return s;
}

void GridView::destroyCell(const display::DisplayObjectPtr& cell) {
    // Unbinding comes first, so that the cell gives up its item and owner before it leaves the row
    // and is destroyed.
    cellBindings_.unbind(*cell, setCellFields);
    if (auto parent = cell->parent()) parent->removeChild(cell);
    cellBindings_.destroy(*cell);
}

// Rebuilds cells_ in column order while reusing cells by column pointer. Going from A, B, C to C,
// A keeps the cells of C and A and destroys B's. Child order in the row may differ from column
// order, which does no harm because update() places cells by their position in cells_.
void GridView::syncCells(GridViewRowRenderer& row) {
    const auto columns = columnList();
    auto old = std::move(row.cells_);
    row.cells_.clear();
    for (const auto& column : columns) {
        const auto recycler = recyclerFor(column);
        auto it = std::find_if(old.begin(), old.end(),
                               [&](const GridViewRowRenderer::Cell& c) { return c.column == column; });
        if (it != old.end()) {
            row.cells_.push_back(std::move(*it));
            // A cell taken over leaves the old list, so a column listed twice gets two cells and
            // what remains at the end is what nobody needs.
            old.erase(it);
            continue;
        }
        auto cell = cellBindings_.create(recycler, [] { return std::make_shared<ItemRenderer>(); });
        // Makes the row the owner of the pointer state, so cells can follow the row as a whole and
        // not just themselves.
        if (auto f = std::dynamic_pointer_cast<IPointerStateFollower>(cell))
            f->setStateOwner(row.sharedAs<UIControl>());
        row.addChild(cell);
        row.cells_.push_back({column, cell});
    }
    for (auto& c : old) destroyCell(c.renderer);
}

void GridView::bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t rowIndex) {
    auto row = std::static_pointer_cast<GridViewRowRenderer>(renderer);
    ListViewItemState rowState;
    rowState.data = dataProvider()->valueAt(rowIndex);
    rowState.index = int(rowIndex);
    rowState.selected = isSelectedRow(rowIndex);
    rowState.enabled = enabled();
    row->rowIndex_ = int(rowIndex);
    row->owner_ = std::static_pointer_cast<GridView>(sharedAs<GridView>());
    rowBindings_.bind(*row, rowState, setRowFields);
    // Must come before the cells are bound: after it, position j in cells_ is also column index j,
    // which cellState() expects.
    syncCells(*row);
    for (std::size_t j = 0; j < row->cells_.size(); ++j)
        cellBindings_.bind(*row->cells_[j].renderer, cellState(rowIndex, j), setCellFields);
    // New texts can have other heights, so the row is laid out again even when the widths are the
    // same.
    row->setInvalid(InvalidationFlag::Layout);
}

// Tells whether a bound row still shows the right thing by index, selection, enabled state and
// data. A row that was not bound counts as out of date.
bool GridView::rendererCurrent(const display::DisplayObject& renderer, std::size_t rowIndex) const {
    const auto* bound = rowBindings_.stateOf(renderer);
    return bound && bound->index == int(rowIndex) && bound->selected == isSelectedRow(rowIndex) &&
           bound->enabled == enabled() && bound->data == dataProvider()->valueAt(rowIndex);
}

void GridView::unbindRenderer(const display::DisplayObjectPtr& renderer) {
    auto row = std::static_pointer_cast<GridViewRowRenderer>(renderer);
    // The cells are emptied but stay in the row, so that a later bindRenderer() can reuse them.
    for (const auto& c : row->cells_) cellBindings_.unbind(*c.renderer, setCellFields);
    rowBindings_.unbind(*row, setRowFields);
    row->rowIndex_ = -1;
}

void GridView::destroyRenderer(const display::DisplayObjectPtr& renderer) {
    auto row = std::static_pointer_cast<GridViewRowRenderer>(renderer);
    // Cells go before their row, because destroyCell() still has to take them out of it.
    for (const auto& c : row->cells_) destroyCell(c.renderer);
    row->cells_.clear();
    unwatchRenderer(*row);
    rowBindings_.destroy(*row);
}

GridViewRowRendererPtr GridView::rowRendererAt(int rowIndex) const {
    // The sign is checked before the cast, as -1 would become a huge unsigned index.
    return rowIndex < 0
               ? nullptr
               : std::static_pointer_cast<GridViewRowRenderer>(listViewPort_->rendererAt(std::size_t(rowIndex)));
}

display::DisplayObjectPtr GridView::cellRendererAt(int rowIndex, int columnIndex) const {
    auto row = rowRendererAt(rowIndex);
    return row && columnIndex >= 0 ? row->cellAt(std::size_t(columnIndex)) : nullptr;
}

display::DisplayObjectPtr GridView::headerRendererAt(int columnIndex) const {
    return columnIndex >= 0 && std::size_t(columnIndex) < headers_.size() ? headers_[std::size_t(columnIndex)].renderer
                                                                          : nullptr;
}

void GridView::rowClicked(std::size_t rowIndex, MouseEvent& e) {
    auto row = rowRendererAt(int(rowIndex));
    if (!row) return;
    // The cell that holds what was clicked.
    auto* target = dynamic_cast<display::DisplayObject*>(e.target());
    for (std::size_t j = 0; j < row->cells_.size(); ++j) {
        const auto& cell = row->cells_[j].renderer;
        // Climbs from the clicked object to the row, so a click on a text inside a cell finds that
        // cell. A click on the row outside its cells finds none and raises no event.
        for (auto* o = target; o && o != row.get(); o = o->parent().get()) {
            if (o != cell.get()) continue;
            dispatchEvent(std::make_shared<GridViewEvent>(ViewEventType::CELL_TRIGGER, cellState(rowIndex, j)));
            return;
        }
    }
}

// --- header ----------------------------------------------------------------------------------------

GridViewHeaderState GridView::headerState(std::size_t columnIndex) const {
    // The index must lie within headers_, which can lag behind the column list until syncHeaders()
    // has run.
    GridViewHeaderState s;
    s.column = headers_[columnIndex].column;
    s.columnIndex = int(columnIndex);
    s.text = s.column && s.column->headerText() ? *s.column->headerText() : std::string();
    // One column at most carries the order; the others are told None, which wipes a mark left from
    // before.
    s.sortOrder = s.column && s.column == sortedColumn_ ? sortOrder_ : SortOrder::None;
    s.enabled = enabled();
    s.owner = std::const_pointer_cast<GridView>(sharedAs<GridView>());
    return s;
}

void GridView::syncHeaders() {
    const auto columns = columnList();
    auto old = std::move(headers_);
    headers_.clear();
    for (const auto& column : columns) {
        const auto recycler = headerRecyclerFor(column);
        auto it = std::find_if(old.begin(), old.end(), [&](const HeaderSlot& h) { return h.column == column; });
        if (it != old.end()) {
            // Kept headers are unbound too, because each header is bound afresh below with its new
            // index, text and sort order.
            headerBindings_.unbind(*it->renderer, setHeaderFields);
            headers_.push_back(std::move(*it));
            old.erase(it);
            continue;
        }
        auto renderer = headerBindings_.create(recycler, [] {
            auto r = std::make_shared<SortOrderHeaderRenderer>();
            r->setVariant(CHILD_VARIANT_HEADER_RENDERER);
            return r;
        });
        // Added when a header is made, not when it is reused, so that one click is not handled
        // twice. Headers that are dropped lose it again below.
        renderer->addEventListener(MouseEvent::CLICK, this, &GridView::onHeaderClick);
        header_->addChild(renderer);
        headers_.push_back({column, renderer});
    }
    for (auto& h : old) {
        headerBindings_.unbind(*h.renderer, setHeaderFields);
        h.renderer->removeEventListener(MouseEvent::CLICK, this, &GridView::onHeaderClick);
        header_->removeChild(h.renderer);
        headerBindings_.destroy(*h.renderer);
    }
    for (std::size_t j = 0; j < headers_.size(); ++j)
        headerBindings_.bind(*headers_[j].renderer, headerState(j), setHeaderFields);
    // One divider per column edge, above the headers.
    while (dividers_.size() < headers_.size()) {
        auto d = std::make_shared<display::Sprite>();
        d->setUseHandCursor(true);
        d->addEventListener(MouseEvent::MOUSE_DOWN, this, &GridView::onDividerDown);
        dividers_.push_back(d);
    }
    while (dividers_.size() > headers_.size()) {
        header_->removeChild(dividers_.back());
        dividers_.pop_back();
    }
    // New headers were added after the older dividers and would cover them. Adding the dividers
    // again brings them back to the top, where they can be pressed.
    for (const auto& d : dividers_) header_->addChild(d);
}

void GridView::layoutHeaders() {
    double x = 0, h = 0;
    for (std::size_t j = 0; j < headers_.size(); ++j) {
        const auto& r = headers_[j].renderer;
        const double w = j < widths_.size() ? widths_[j] : 0;
        r->setX(x);
        r->setY(0);
        layout_items::setWidth(r, w);
        if (auto c = std::dynamic_pointer_cast<UIControl>(r)) {
            // Drops the common height set by the last layout, so that the header row can become
            // lower again.
            c->resetHeight();
            c->validateNow();
        }
        h = std::max(h, r->height());
        x += w;
    }
    // A second pass, because the greatest height is not known until each header has been measured.
    for (const auto& slot : headers_) {
        layout_items::setHeight(slot.renderer, h);
        layout_items::validate(slot.renderer);
    }
    double edge = 0;
    for (std::size_t j = 0; j < dividers_.size(); ++j) {
        // Adds up the right edges: widths of 100 and 80 put the dividers at 100 and 180, each
        // reaching DIVIDER_REACH to both sides.
        edge += j < widths_.size() ? widths_[j] : 0;
        auto& g = dividers_[j]->graphics();
        g.clear();
        // The fill is fully transparent: it gives the divider an area for the pointer without
        // drawing anything.
        g.beginFill(0, 0);
        g.drawRect(0, 0, DIVIDER_REACH * 2, h);
        g.endFill();
        dividers_[j]->setX(edge - DIVIDER_REACH);
        dividers_[j]->setVisible(resizableColumns_);
    }
    headerHeight_ = headers_.empty() ? 0 : h;
    header_->setBackgroundSkin(headerBackgroundSkin_);
    // At least as wide as the view, so that the header background also spans the space beside
    // narrow columns.
    header_->setSize(std::max(x, getViewPortVisibleBounds().width), headerHeight_);
    header_->setVisible(!headers_.empty());
    header_->validateNow();
}

double GridView::topViewPortOffset() {
    if (header_->parent().get() != this) addPart(header_);
    // Keeps the costly matching of headers to columns to passes where something changed; their
    // layout runs each time.
    if (columnsDirty_) {
        columnsDirty_ = false;
        syncHeaders();
    }
    // The header's height depends on the column widths. While layoutStarting() has stored none,
    // they are estimated from the explicit width less the padding.
    if (widths_.empty())
        widths_ = computeWidths(explicitWidth() ? std::optional<double>(*explicitWidth() - paddingLeft_ - paddingRight_)
                                                : std::nullopt);
    layoutHeaders();
    return headerHeight_;
}

void GridView::layoutChrome() {
    // Laid out a second time, because layoutStarting() may have changed widths_ since
    // topViewPortOffset() used them.
    layoutHeaders();
    header_->setX(paddingLeft_);
    header_->setY(paddingTop_);
    // The scroll rectangle moves the header sideways with the rows and clips it to the view. Its y
    // stays 0, so the header does not scroll away vertically.
    header_->setScrollRect(display::Rectangle(scrollX(), 0, getViewPortVisibleBounds().width, headerHeight_));
}

void GridView::onScroll(Event&) {
    // Scrolling changes nothing but the visible section, so no new layout is needed.
    header_->setScrollRect(display::Rectangle(scrollX(), 0, getViewPortVisibleBounds().width, headerHeight_));
}

bool GridView::isSkinPart(const display::DisplayObject* o) const {
    return BaseListView::isSkinPart(o) || o == header_.get() || (shownResizeSkin_ && o == shownResizeSkin_.get());
}

void GridView::onHeaderClick(Event& e) {
    // A click that arrives while a divider is being dragged must not sort.
    if (!enabled() || resizing_ >= 0) return;
    auto* target = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    for (std::size_t j = 0; j < headers_.size(); ++j) {
        if (headers_[j].renderer.get() != target) continue;
        const auto column = headers_[j].column;
        if (sortableColumns_ && column && column->defaultSortOrder() != SortOrder::None) {
            if (column == sortedColumn_ && sortOrder_ != SortOrder::None) {
                // Further clicks alternate: a column that defaults to Ascending goes ascending,
                // descending, ascending, and does not return to unsorted.
                setSortOrder(sortOrder_ == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending);
            } else {
                // Both fields are set before one sortChanged(). Going through the two setters
                // could sort twice and raise two events.
                sortedColumn_ = column;
                sortOrder_ = column->defaultSortOrder();
                sortChanged();
            }
        }
        // Also sent for columns that cannot be sorted, and after the sort, so the state it carries
        // has the new order.
        dispatchEvent(std::make_shared<GridViewHeaderEvent>(ViewEventType::HEADER_TRIGGER, headerState(j)));
        return;
    }
}

// --- resizing --------------------------------------------------------------------------------------

void GridView::onDividerDown(MouseEvent& e) {
    if (!resizableColumns_ || !enabled()) return;
    auto* target = dynamic_cast<display::DisplayObject*>(e.currentTarget());
    for (std::size_t j = 0; j < dividers_.size(); ++j) {
        if (dividers_[j].get() != target || j >= widths_.size()) continue;
        // Keeps the press from travelling on to the parents of the divider, where it could start
        // something else.
        e.stopPropagation();
        resizing_ = int(j);
        resizeStartX_ = e.stageX;
        resizeStartWidth_ = widths_[j];
        resizeLeft_ = 0;
        // The left edge of the resized column is the sum of the widths before it. It is kept for
        // the drag, so the line can be placed without adding them up again.
        for (std::size_t k = 0; k < j; ++k) resizeLeft_ += widths_[k];
        if (auto s = stage()) {
            // Moves and release are heard on the stage, because the pointer soon leaves the narrow
            // divider. The stage is remembered so that stopResizing() removes the listeners from
            // the same one.
            watchedStage_ = s;
            s->addEventListener(MouseEvent::MOUSE_MOVE, this, &GridView::onStageMove);
            s->addEventListener(MouseEvent::MOUSE_UP, this, &GridView::onStageUp);
        }
        shownResizeSkin_ = columnResizeSkin_;
        if (!shownResizeSkin_) {
            auto line = std::make_shared<display::Shape>();
            line->graphics().beginFill(0x000000, 0.5);
            // The default line is one unit high; onStageMove() stretches it to the height of the
            // grid.
            line->graphics().drawRect(0, 0, 2, 1);
            line->graphics().endFill();
            shownResizeSkin_ = line;
        }
        addPart(shownResizeSkin_);
        // Places the line at once, before the pointer has moved.
        onStageMove(e);
        return;
    }
}

double GridView::resizeWidthAt(double stageX) const {
    const auto columns = columnList();
    const double minimum =
        resizing_ >= 0 && std::size_t(resizing_) < columns.size() ? columns[std::size_t(resizing_)]->minWidth() : 0;
    // Pressed at 300 on a column of 120, a pointer at 345 gives 165. At 100 the sum is -80, and
    // the minimum width is used.
    return std::max(minimum, std::round(resizeStartWidth_ + stageX - resizeStartX_));
}

void GridView::onStageMove(MouseEvent& e) {
    if (resizing_ < 0 || !shownResizeSkin_) return;
    // Turns a position among the columns into one in the grid: padding is added and the scrolled
    // distance taken off. Subtracting 1 below centres the default line of width 2 on the edge.
    const double edge = paddingLeft_ + resizeLeft_ + resizeWidthAt(e.stageX) - scrollX();
    shownResizeSkin_->setX(edge - 1);
    shownResizeSkin_->setY(paddingTop_);
    shownResizeSkin_->setHeight(std::max(1.0, actualHeight() - paddingTop_ - paddingBottom_));
}

void GridView::onStageUp(MouseEvent& e) {
    // Index and width must be read before stopResizing(), which sets resizing_ to -1 and with it
    // loses the column's minimum width.
    const int column = resizing_;
    const double width = resizeWidthAt(e.stageX);
    stopResizing();
    const auto columns = columnList();
    // The columns may have changed during the drag, so the index is checked against the current
    // list.
    if (column < 0 || std::size_t(column) >= columns.size()) return;
    columns[std::size_t(column)]->setWidth(width);
    dispatchEvent(
        std::make_shared<GridViewHeaderEvent>(ViewEventType::COLUMN_RESIZE, headerState(std::size_t(column))));
}

// Can be called with no drag under way, as the destructor and dispose() do: the stage and the line
// are each checked before use.
void GridView::stopResizing() {
    if (auto s = watchedStage_.lock()) {
        s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &GridView::onStageMove);
        s->removeEventListener(MouseEvent::MOUSE_UP, this, &GridView::onStageUp);
    }
    watchedStage_.reset();
    resizing_ = -1;
    if (shownResizeSkin_) removePart(shownResizeSkin_);
    shownResizeSkin_.reset();
}

// --- validation ------------------------------------------------------------------------------------

void GridView::update() {
    // Has to be set before the base update, so that topViewPortOffset() finds it when headers are
    // next synchronized.
    if (isInvalid(InvalidationFlag::Styles)) columnsDirty_ = true;
    BaseListView::update();
}

void GridView::dispose() {
    stopResizing();
    // Rows and their cells are discarded while the grid's bindings and columns are still in place;
    // the base is disposed last.
    listViewPort_->discardRenderers();
    for (auto& h : headers_) {
        headerBindings_.unbind(*h.renderer, setHeaderFields);
        h.renderer->removeEventListener(MouseEvent::CLICK, this, &GridView::onHeaderClick);
        headerBindings_.destroy(*h.renderer);
    }
    // Leaves no header behind, so a repeated call would not unbind or destroy one twice.
    headers_.clear();
    watchColumns(false);
    BaseListView::dispose();
}

}  // namespace platform::ui
