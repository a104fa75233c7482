#pragma once

#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace shared::views::renderers {

// A grid cell whose text wraps over several lines (between words) instead of being cut off; a word
// too long for the column ends the text with an ellipsis, and the whole text is the cell's tool
// tip then. The column's recycler sets `label()`'s text; the cell never reads its row itself. The label exists from
// construction: a grid binds a new cell's row before the cell reaches the stage and is initialised.
class GridViewColumnMultiline : public platform::ui::LayoutGroupItemRenderer {
public:
    GridViewColumnMultiline();
    const platform::ui::LabelPtr& label() const { return _label; }
    std::string className() const override { return "GridViewColumnMultiline"; }

protected:
    void initialize() override;
    void update() override;
    platform::ui::LabelPtr _label;
};

// The same cell as a list row, with the list-row look and fixed sizes.
class ListViewColumnMultiline : public platform::ui::LayoutGroupItemRenderer {
public:
    ListViewColumnMultiline();
    const platform::ui::LabelPtr& label() const { return _label; }
    std::string className() const override { return "ListViewColumnMultiline"; }

protected:
    void initialize() override;
    void update() override;
    platform::ui::LabelPtr _label;
};

}  // namespace shared::views::renderers
