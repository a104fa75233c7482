/*
 * Keeps a list's selection as row indices in the order they were chosen, with an anchor where a
 * range starts and a caret where it ends, each -1 when there is none. The selecting methods return
 * whether the stored indices changed, so a move of the caret alone does not count. Inserted and
 * removed rows must be reported in order, since each report renumbers from the current indices.
 * The free functions do the same for a single selected index and turn keys into a target row.
 */
#include "platform/ui/data/ListSelection.hpp"

#include <algorithm>

#include "platform/display/Keyboard.hpp"

namespace platform::ui {

bool ListSelection::contains(int index) const {
    return std::find(indices_.begin(), indices_.end(), index) != indices_.end();
}

bool ListSelection::select(int index) {
    caret_ = anchor_ = index;
    return selectAll(index < 0 ? std::vector<int>{} : std::vector<int>{index});
}

bool ListSelection::selectAll(std::vector<int> indices) {
    std::vector<int> clean;
    for (int i : indices)
        if (i >= 0 && std::find(clean.begin(), clean.end(), i) == clean.end()) clean.push_back(i);
    // The anchor is left alone while the caret is still selected; otherwise both go to the last
    // index given.
    if (clean.empty()) caret_ = anchor_ = -1;
    else if (std::find(clean.begin(), clean.end(), caret_) == clean.end()) caret_ = anchor_ = clean.back();
    // Order counts: {1, 2} replaced by {2, 1} is a change.
    if (clean == indices_) return false;
    indices_ = std::move(clean);
    return true;
}

bool ListSelection::toggle(int index) {
    if (index < 0) return false;
    auto it = std::find(indices_.begin(), indices_.end(), index);
    if (it != indices_.end()) indices_.erase(it);
    else indices_.push_back(index);
    // The caret lands here even when the row was just deselected.
    caret_ = anchor_ = index;
    return true;
}

bool ListSelection::extendTo(int index) {
    if (index < 0) return false;
    if (anchor_ < 0) return select(index);
    std::vector<int> range;
    const int step = index >= anchor_ ? 1 : -1;
    // Runs from the anchor outwards: anchor 5 and index 3 give {5, 4, 3}. The anchor stays, so the
    // next call pivots on the same row.
    for (int i = anchor_;; i += step) {
        range.push_back(i);
        if (i == index) break;
    }
    caret_ = index;
    if (range == indices_) return false;
    indices_ = std::move(range);
    return true;
}

bool ListSelection::inserted(std::size_t at, std::size_t count) {
    const auto shift = [&](int& i) {
        if (i >= 0 && std::size_t(i) >= at) i += int(count);
    };
    for (int& i : indices_) shift(i);
    shift(anchor_);
    shift(caret_);
    // The same items stay selected under new numbers, hence no change.
    return false;
}

bool ListSelection::removed(std::size_t at, std::size_t count) {
    const auto gone = [&](int i) { return i >= 0 && std::size_t(i) >= at && std::size_t(i) < at + count; };
    const auto shift = [&](int& i) {
        if (i >= 0 && std::size_t(i) >= at + count) i -= int(count);
    };
    const std::size_t before = indices_.size();
    // Erase before shifting: with rows 2 to 4 removed, index 5 becomes 2 and would then pass for a
    // removed one.
    std::erase_if(indices_, gone);
    for (int& i : indices_) shift(i);
    if (gone(anchor_)) anchor_ = -1;
    if (gone(caret_)) caret_ = -1;
    shift(anchor_);
    shift(caret_);
    return indices_.size() != before;
}

int selectionAfterAdd(int selected, std::size_t addedAt, std::size_t lengthAfter) {
    // The first item of an empty list gets selected.
    if (selected < 0) return lengthAfter == 1 ? 0 : selected;
    return std::size_t(selected) >= addedAt ? selected + 1 : selected;
}

int selectionAfterRemove(int selected, std::size_t removedAt, std::size_t lengthAfter) {
    if (selected < 0) return selected;
    if (lengthAfter == 0) return -1;
    if (std::size_t(selected) > removedAt) return selected - 1;
    // The previous item takes over; at 0 the index stays, now naming the item that followed.
    if (std::size_t(selected) == removedAt) return std::max(0, selected - 1);
    return selected;
}

std::optional<int> navigationTarget(std::uint32_t keyCode, int current, int count, int pageRows) {
    using display::Keyboard;
    if (count <= 0) return std::nullopt;
    const int last = count - 1;
    pageRows = std::max(1, pageRows);
    switch (keyCode) {
        case Keyboard::UP: return current < 0 ? last : std::max(0, current - 1);
        case Keyboard::DOWN: return current < 0 ? 0 : std::min(last, current + 1);
        // With no current row, paging counts from row 0.
        case Keyboard::PAGE_UP: return std::max(0, (current < 0 ? 0 : current) - pageRows);
        case Keyboard::PAGE_DOWN: return std::min(last, (current < 0 ? 0 : current) + pageRows);
        case Keyboard::HOME: return 0;
        case Keyboard::END: return last;
        default: return std::nullopt;
    }
}

}  // namespace platform::ui
