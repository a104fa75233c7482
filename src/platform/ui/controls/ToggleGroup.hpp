#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

class ToggleButton;

// Makes toggles exclusive: selecting one deselects the others. With requireSelection (the
// default) one is always selected: the first one joined, unless one is already, and a selected
// one cannot be deselected. Raises "change" when the selected index changes. The group does not
// keep its toggles alive.
class ToggleGroup : public runtime::EventDispatcher {
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;

    void addItem(const std::shared_ptr<ToggleButton>& item);
    void removeItem(const std::shared_ptr<ToggleButton>& item);
    int numItems() const { return int(items_.size()); }
    std::shared_ptr<ToggleButton> getItemAt(int index) const;
    int getItemIndex(const ToggleButton* item) const;

    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ToggleButton> selectedItem() const;
    void setSelectedItem(const std::shared_ptr<ToggleButton>& item) { setSelectedIndex(getItemIndex(item.get())); }
    bool requireSelection() const { return requireSelection_; }
    void setRequireSelection(bool v);

    std::string className() const override { return "ToggleGroup"; }

private:
    void onItemChange(runtime::Event& e);
    void apply(int index);

    std::vector<std::weak_ptr<ToggleButton>> items_;
    int selectedIndex_ = -1;
    bool requireSelection_ = true;
    bool applying_ = false;
};

using ToggleGroupPtr = std::shared_ptr<ToggleGroup>;

}  // namespace platform::ui
