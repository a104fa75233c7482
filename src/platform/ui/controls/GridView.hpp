#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/controls/GridViewColumn.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/renderers/GridViewRowRenderer.hpp"

namespace platform::ui {

// A table of a collection: one row per item, one cell per column, with a header of column titles
// above that scrolls sideways with the rows. Only the rows in view have renderers (rows of
// different heights as their cells need), and each row's cells are made by their column's
// recycler (else the grid's, else the kit's ItemRenderer) and bound with a GridViewCellState.
//
// The columns are a live collection: adding a column to it, or removing one, shows at once, and
// one column may belong to several such collections (a grid switching between column sets keeps
// the cells of the columns both share). Widths: a column with a width keeps it, the others share
// what is left of the view (with no such column the last one takes the rest); rows are as wide
// as the columns, and wider columns make the grid scroll sideways.
//
// With sortableColumns, a click on a column's header sorts the collection by that column (its
// sortCompareFunction, else the case-insensitive order of its texts), in its default order first
// and the other way on the next click; a column whose default order is None does not sort. The
// sort is the collection's own (IList::setViewSort), so indices stay the collection's; a sort the
// product sets on the collection itself replaces it and the header's mark goes. With
// resizableColumns, dragging the divider at a header's right edge sets that column's width when
// the pointer is released. Selection and keyboard as in BaseListView; "cellTrigger" (a
// GridViewEvent) follows every click on a cell, "headerTrigger" (a GridViewHeaderEvent) every click
// on a header.
class GridView : public BaseListView {
public:
    static inline const std::string VARIANT_BORDER = "border";
    static inline const std::string VARIANT_BORDERLESS = "borderless";
    static inline const std::string CHILD_VARIANT_HEADER_RENDERER = "gridView_headerRenderer";
    static inline const std::string CHILD_VARIANT_CELL_RENDERER = "gridView_cellRenderer";

    using Columns = collections::ArrayCollection<GridViewColumnPtr>;
    using CellRecycler = DisplayObjectRecycler<GridViewCellState>;
    using HeaderRecycler = DisplayObjectRecycler<GridViewHeaderState>;

    // How far either side of a column's right edge the pointer can take its divider.
    static constexpr double DIVIDER_REACH = 4;

    explicit GridView(std::shared_ptr<collections::IList> dataProvider = nullptr,
                      std::shared_ptr<Columns> columns = nullptr);
    ~GridView() override;

    void setDataProvider(std::shared_ptr<collections::IList> dataProvider) override;
    const std::shared_ptr<Columns>& columns() const { return columns_; }
    void setColumns(std::shared_ptr<Columns> columns);
    // The cells of columns without a recycler of their own; null: the kit's ItemRenderer.
    const std::shared_ptr<CellRecycler>& cellRendererRecycler() const { return cellRecycler_; }
    void setCellRendererRecycler(std::shared_ptr<CellRecycler> r);
    // The headers of columns without a recycler of their own; null: SortOrderHeaderRenderer.
    const std::shared_ptr<HeaderRecycler>& headerRendererRecycler() const { return headerRecycler_; }
    void setHeaderRendererRecycler(std::shared_ptr<HeaderRecycler> r);

    bool sortableColumns() const { return sortableColumns_; }
    void setSortableColumns(bool v) { sortableColumns_ = v; }
    bool resizableColumns() const { return resizableColumns_; }
    void setResizableColumns(bool v);
    const GridViewColumnPtr& sortedColumn() const { return sortedColumn_; }
    // A column (with the order None: its default order) sorts the collection; null stops sorting.
    void setSortedColumn(GridViewColumnPtr column);
    SortOrder sortOrder() const { return sortOrder_; }
    // None stops sorting (the column stays the sorted one for the next order).
    void setSortOrder(SortOrder order);

    // Styles.
    const display::DisplayObjectPtr& headerBackgroundSkin() const { return headerBackgroundSkin_; }
    void setHeaderBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("headerBackgroundSkin", headerBackgroundSkin_, std::move(s));
    }
    // Shown across the grid where a dragged divider would put the column's edge.
    const display::DisplayObjectPtr& columnResizeSkin() const { return columnResizeSkin_; }
    void setColumnResizeSkin(display::DisplayObjectPtr s) {
        setStyleValue("columnResizeSkin", columnResizeSkin_, std::move(s));
    }

    // The widths the columns have now, in column order.
    const std::vector<double>& columnWidths() const { return widths_; }
    GridViewRowRendererPtr rowRendererAt(int rowIndex) const;
    display::DisplayObjectPtr cellRendererAt(int rowIndex, int columnIndex) const;
    display::DisplayObjectPtr headerRendererAt(int columnIndex) const;
    GridViewCellState cellState(std::size_t row, std::size_t columnIndex) const;
    // Whether a divider is being dragged now.
    bool resizingColumn() const { return resizing_ >= 0; }

    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(GridView)); }
    std::string className() const override { return "GridView"; }

protected:
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override;
    double topViewPortOffset() override;
    void layoutChrome() override;

    display::DisplayObjectPtr createRenderer(int kind) override;
    void bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) override;
    bool rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const override;
    void unbindRenderer(const display::DisplayObjectPtr& renderer) override;
    void destroyRenderer(const display::DisplayObjectPtr& renderer) override;
    void layoutStarting(std::optional<double> viewWidth) override;
    void rowClicked(std::size_t row, display::MouseEvent& e) override;
    void collectionChanged(const collections::CollectionEvent& e) override;

private:
    struct HeaderSlot {
        GridViewColumnPtr column;
        display::DisplayObjectPtr renderer;
    };
    std::vector<GridViewColumnPtr> columnList() const;
    std::vector<double> computeWidths(std::optional<double> available) const;
    void onColumnsChange(runtime::Event&);
    void onColumnChange(runtime::Event&);
    void watchColumns(bool watch);
    void columnsChanged();
    void syncCells(GridViewRowRenderer& row);
    void destroyCell(const display::DisplayObjectPtr& cell);
    std::shared_ptr<CellRecycler> recyclerFor(const GridViewColumnPtr& column) const;
    std::shared_ptr<HeaderRecycler> headerRecyclerFor(const GridViewColumnPtr& column) const;
    GridViewHeaderState headerState(std::size_t columnIndex) const;
    void syncHeaders();
    void layoutHeaders();
    void applySort();
    void sortChanged();
    void onHeaderClick(runtime::Event&);
    void onDividerDown(display::MouseEvent& e);
    void onStageMove(display::MouseEvent& e);
    void onStageUp(display::MouseEvent& e);
    void onScroll(runtime::Event&);
    void stopResizing();
    double resizeWidthAt(double stageX) const;

    std::shared_ptr<Columns> columns_;
    std::vector<GridViewColumnPtr> watchedColumns_;
    std::shared_ptr<CellRecycler> cellRecycler_;
    std::shared_ptr<HeaderRecycler> headerRecycler_;
    RendererBindings<ListViewItemState> rowBindings_;
    RendererBindings<GridViewCellState> cellBindings_;
    RendererBindings<GridViewHeaderState> headerBindings_;
    bool sortableColumns_ = false;
    bool resizableColumns_ = false;
    GridViewColumnPtr sortedColumn_;
    SortOrder sortOrder_ = SortOrder::None;
    std::vector<double> widths_;
    bool columnsDirty_ = true;

    std::shared_ptr<LayoutGroup> header_;
    std::vector<HeaderSlot> headers_;
    std::vector<std::shared_ptr<display::Sprite>> dividers_;
    double headerHeight_ = 0;
    display::DisplayObjectPtr headerBackgroundSkin_, columnResizeSkin_;
    display::DisplayObjectPtr shownResizeSkin_;
    int resizing_ = -1;
    double resizeStartX_ = 0, resizeStartWidth_ = 0, resizeLeft_ = 0;
    std::weak_ptr<display::Stage> watchedStage_;
};

using GridViewPtr = std::shared_ptr<GridView>;

}  // namespace platform::ui
