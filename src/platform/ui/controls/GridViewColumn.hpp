#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/data/ItemStates.hpp"

namespace platform::ui {

// One column of a grid: its header text, the text of each row's item in it, its width (none:
// it shares what the columns with a width leave), its own cell and header renderers (none: the
// grid's), how it sorts (its comparison of two items; none: the case-insensitive order of its
// texts) and the order a first header click sorts it in (None: it does not sort). A column may
// belong to several column sets of the same grid; it raises "change" when one of its settings
// changes, which makes the grid that shows it lay out again.
class GridViewColumn : public runtime::EventDispatcher {
public:
    using ItemToText = std::function<std::string(const runtime::Value&)>;
    using SortCompare = std::function<int(const runtime::Value&, const runtime::Value&)>;
    using CellRecycler = DisplayObjectRecycler<GridViewCellState>;
    using HeaderRecycler = DisplayObjectRecycler<GridViewHeaderState>;

    explicit GridViewColumn(std::optional<std::string> headerText = std::nullopt, ItemToText itemToText = {},
                            std::optional<double> width = std::nullopt);

    const std::optional<std::string>& headerText() const { return headerText_; }
    void setHeaderText(std::optional<std::string> v);
    // The text of an item in this column; none: the item's text form.
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);
    std::string textOf(const runtime::Value& item) const;
    const std::optional<double>& width() const { return width_; }
    void setWidth(std::optional<double> v);
    double minWidth() const { return minWidth_; }
    void setMinWidth(double v);
    const std::shared_ptr<CellRecycler>& cellRendererRecycler() const { return cellRecycler_; }
    void setCellRendererRecycler(std::shared_ptr<CellRecycler> r);
    const std::shared_ptr<HeaderRecycler>& headerRendererRecycler() const { return headerRecycler_; }
    void setHeaderRendererRecycler(std::shared_ptr<HeaderRecycler> r);
    const SortCompare& sortCompareFunction() const { return sortCompare_; }
    void setSortCompareFunction(SortCompare fn);
    SortOrder defaultSortOrder() const { return defaultSortOrder_; }
    void setDefaultSortOrder(SortOrder v);

    std::string className() const override { return "GridViewColumn"; }

private:
    void changed();
    std::optional<std::string> headerText_;
    ItemToText itemToText_;
    std::optional<double> width_;
    double minWidth_ = 10;
    std::shared_ptr<CellRecycler> cellRecycler_;
    std::shared_ptr<HeaderRecycler> headerRecycler_;
    SortCompare sortCompare_;
    SortOrder defaultSortOrder_ = SortOrder::Ascending;
};

using GridViewColumnPtr = std::shared_ptr<GridViewColumn>;

}  // namespace platform::ui
