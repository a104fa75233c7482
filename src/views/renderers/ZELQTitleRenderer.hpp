#pragma once

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Label.hpp"
#include "views/renderers/ZELQCellRenderer.hpp"

namespace views::renderers {

// The title cell of the list-file grid: the title (written by the screen's recycler) and, while
// the row's list is the one open, a small marker to its right. The label exists from construction,
// since the grid writes a new cell's text before the cell is initialised.
class ZELQTitleRenderer : public ZELQCellRenderer {
public:
    ZELQTitleRenderer();
    static inline const std::string ACTIVE_MARKER = "theme/images/icoActiveZELQ.png";

    const platform::ui::LabelPtr& label() const { return _label; }
    // The marker of the open list; null while the row's list is not open.
    platform::display::Handle<platform::ui::AssetLoader> imgActive;

    std::string className() const override { return "ZELQTitleRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    platform::ui::LabelPtr _label;
};

}  // namespace views::renderers
