#pragma once

#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui {

// The kit's default header of a grid column: the column's header text and, while the grid is
// sorted by the column, a mark of the order (the ascending or descending icon) at its right.
class SortOrderHeaderRenderer : public ItemRenderer, public ISortOrderObserver {
public:
    SortOrderHeaderRenderer();

    SortOrder sortOrder() const { return sortOrder_; }
    void setSortOrder(SortOrder value) override;

    // Styles.
    const display::DisplayObjectPtr& sortAscendingIcon() const { return sortAscendingIcon_; }
    void setSortAscendingIcon(display::DisplayObjectPtr v) {
        setStyleValue("sortAscendingIcon", sortAscendingIcon_, std::move(v));
    }
    const display::DisplayObjectPtr& sortDescendingIcon() const { return sortDescendingIcon_; }
    void setSortDescendingIcon(display::DisplayObjectPtr v) {
        setStyleValue("sortDescendingIcon", sortDescendingIcon_, std::move(v));
    }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(SortOrderHeaderRenderer)); }
    std::string className() const override { return "SortOrderHeaderRenderer"; }

protected:
    display::DisplayObjectPtr iconForCurrentState() const override;

private:
    SortOrder sortOrder_ = SortOrder::None;
    display::DisplayObjectPtr sortAscendingIcon_, sortDescendingIcon_;
};

}  // namespace platform::ui
