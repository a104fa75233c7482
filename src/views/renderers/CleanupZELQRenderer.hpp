#pragma once

#include "platform/ui/controls/Button.hpp"
#include "views/renderers/ZELQCellRenderer.hpp"

namespace views::renderers {

// The "Clean" cell: the button shows (and takes room) only for a list due for clean-up, and
// raises "onDeleteZELQFileRequest" carrying the row's record.
class CleanupZELQRenderer : public ZELQCellRenderer {
public:
    platform::ui::ButtonPtr btnLoad;

    void onLoadRequest(platform::runtime::Event&);
    std::string className() const override { return "CleanupZELQRenderer"; }

protected:
    void initialize() override;
    void update() override;
};

}  // namespace views::renderers
