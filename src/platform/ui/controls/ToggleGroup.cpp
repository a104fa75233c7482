/*
 * Keeps a set of toggles exclusive through one stored index. A toggle's own change event arrives
 * in onItemChange, while the setters are called by code; both end in apply, which stores the
 * index, pushes the selected flag to the toggles and raises the group's event. The applying_ flag
 * separates changes the group makes from those made outside it.
 */
#include "platform/ui/controls/ToggleGroup.hpp"

#include <algorithm>

#include "platform/ui/controls/ToggleButton.hpp"

namespace platform::ui {

ToggleGroup::~ToggleGroup() {
    // Toggles can outlive the group and hold it as a listener, so it has to be taken off each one
    // still alive.
    for (auto& w : items_)
        if (auto i = w.lock()) i->removeEventListener(runtime::Event::CHANGE, this, &ToggleGroup::onItemChange);
}

std::shared_ptr<ToggleButton> ToggleGroup::getItemAt(int index) const {
    return index >= 0 && index < numItems() ? items_[std::size_t(index)].lock() : nullptr;
}

int ToggleGroup::getItemIndex(const ToggleButton* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].lock().get() == item) return int(i);
    return -1;
}

std::shared_ptr<ToggleButton> ToggleGroup::selectedItem() const { return getItemAt(selectedIndex_); }

void ToggleGroup::addItem(const std::shared_ptr<ToggleButton>& item) {
    if (!item || getItemIndex(item.get()) >= 0) return;
    std::erase_if(items_, [](const auto& w) { return w.expired(); });
    items_.push_back(item);
    item->addEventListener(runtime::Event::CHANGE, this, &ToggleGroup::onItemChange);
    // The newcomer sits last, so a third toggle gets index 2. If it arrives selected, it takes the
    // selection over.
    if (item->selected()) apply(numItems() - 1);
    else if (requireSelection_ && selectedIndex_ < 0) apply(numItems() - 1);
}

void ToggleGroup::removeItem(const std::shared_ptr<ToggleButton>& item) {
    const int index = getItemIndex(item.get());
    if (index < 0) return;
    item->removeEventListener(runtime::Event::CHANGE, this, &ToggleGroup::onItemChange);
    items_.erase(items_.begin() + index);
    if (index == selectedIndex_) {
        selectedIndex_ = -1;
        apply(requireSelection_ && numItems() > 0 ? 0 : -1);
        dispatchEvent(runtime::Event::CHANGE);
    } else if (index < selectedIndex_) {
        // Later toggles moved down one place: with 3 selected and 1 removed, the same toggle is
        // now at 2.
        --selectedIndex_;
    }
}

void ToggleGroup::setSelectedIndex(int index) {
    if (index < -1 || index >= numItems()) return;
    if (index < 0 && requireSelection_ && numItems() > 0) return;
    apply(index);
}

void ToggleGroup::setRequireSelection(bool v) {
    requireSelection_ = v;
    if (v && selectedIndex_ < 0 && numItems() > 0) apply(0);
}

void ToggleGroup::apply(int index) {
    const int old = selectedIndex_;
    selectedIndex_ = index;
    // Without this flag, each setSelected below that raises a change event would re-enter apply
    // through onItemChange.
    applying_ = true;
    for (int i = 0; i < numItems(); ++i)
        if (auto item = getItemAt(i)) item->setSelected(i == index);
    applying_ = false;
    if (old != index) dispatchEvent(runtime::Event::CHANGE);
}

void ToggleGroup::onItemChange(runtime::Event& e) {
    if (applying_) return;
    auto* item = e.targetAs<ToggleButton>();
    const int index = getItemIndex(item);
    if (index < 0) return;
    // Deselecting the current toggle under requireSelection_ applies the same index, which turns
    // it back on without a group event.
    if (item->selected()) apply(index);
    else if (index == selectedIndex_) apply(requireSelection_ ? index : -1);
}

}  // namespace platform::ui
