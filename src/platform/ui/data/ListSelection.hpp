#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::ui {

// The selected indices of a flat view, in the order they were chosen (the first is the view's
// selectedIndex), with the anchor of shift ranges and the caret that keyboard moves start from.
// Every operation says whether the selection changed, so that the view raises "change" once.
class ListSelection {
public:
    const std::vector<int>& indices() const { return indices_; }
    int first() const { return indices_.empty() ? -1 : indices_.front(); }
    bool contains(int index) const;
    // Where keyboard moves start: the last index chosen, or -1.
    int caret() const { return caret_; }

    // Exactly this index (-1: none).
    bool select(int index);
    // Exactly these indices, in this order (duplicates and negatives dropped).
    bool selectAll(std::vector<int> indices);
    // Adds or removes one index (a ctrl click).
    bool toggle(int index);
    // Every index from the anchor to this one (a shift click); the anchor stays.
    bool extendTo(int index);
    bool clear() { return selectAll({}); }

    // Items came or went before or at an index: the selected ones move with their items; a
    // removed selected item leaves the selection. True when an index was dropped.
    bool inserted(std::size_t at, std::size_t count);
    bool removed(std::size_t at, std::size_t count);

private:
    std::vector<int> indices_;
    int anchor_ = -1;
    int caret_ = -1;
};

// The single selection of a bar or a navigator after its collection changed. A removed selected
// item hands the selection to the one before it (the first item's to the new first one); an item
// added before the selected one moves the selection with its item; a first item added to an empty
// collection is selected.
int selectionAfterAdd(int selected, std::size_t addedAt, std::size_t lengthAfter);
int selectionAfterRemove(int selected, std::size_t removedAt, std::size_t lengthAfter);

// Where a navigation key moves a view's caret among `count` rows (up, down, a page of
// `pageRows`, home, end); absent for any other key or an empty view.
std::optional<int> navigationTarget(std::uint32_t keyCode, int current, int count, int pageRows);

}  // namespace platform::ui
