#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controls/GridViewColumn.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace platform::ui {

class GridView;

// One row of a grid: the row's item and index, and one cell renderer per column, placed side by
// side at the columns' widths and all as tall as the tallest. The grid makes and binds the cells
// (through each column's recycler); the row follows the pointer for all of them, so a hovered or
// pressed row looks so in every cell. A cell reaches its row as its parent (for the row's index
// and the grid's collection).
class GridViewRowRenderer : public LayoutGroupItemRenderer {
public:
    // The index of the row's item in the grid's collection (-1 while it shows none).
    int rowIndex() const { return rowIndex_; }
    std::shared_ptr<GridView> gridViewOwner() const { return owner_.lock(); }
    // The cell in the column at the index of the grid's columns, or null.
    display::DisplayObjectPtr cellAt(std::size_t columnIndex) const;
    std::size_t cellCount() const { return cells_.size(); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(GridViewRowRenderer)); }
    std::string className() const override { return "GridViewRowRenderer"; }

protected:
    void update() override;

private:
    friend class GridView;
    struct Cell {
        GridViewColumnPtr column;
        display::DisplayObjectPtr renderer;
        // Given the row's height, above its own.
        bool stretched = false;
    };
    int rowIndex_ = -1;
    std::weak_ptr<GridView> owner_;
    std::vector<Cell> cells_;
};

using GridViewRowRendererPtr = std::shared_ptr<GridViewRowRenderer>;

}  // namespace platform::ui
