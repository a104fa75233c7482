/*
 * Picks the header's icon from the column's sort order, using the State flag to have a change
 * shown.
 */
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"

namespace platform::ui {

SortOrderHeaderRenderer::SortOrderHeaderRenderer() { setIconPosition(RelativePosition::Right); }

void SortOrderHeaderRenderer::setSortOrder(SortOrder value) {
    if (value == sortOrder_) return;
    sortOrder_ = value;
    setInvalid(InvalidationFlag::State);
}

display::DisplayObjectPtr SortOrderHeaderRenderer::iconForCurrentState() const {
    switch (sortOrder_) {
        case SortOrder::Ascending: return sortAscendingIcon_;
        case SortOrder::Descending: return sortDescendingIcon_;
        case SortOrder::None: break;
    }
    // Reached only while unsorted: a sorted header whose icon is unset returns null, not the base
    // icon.
    return ItemRenderer::iconForCurrentState();
}

}  // namespace platform::ui
