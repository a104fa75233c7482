/*
 * Moves a radio between toggle groups and makes a trigger select it, never deselect it.
 */
#include "platform/ui/controls/Radio.hpp"

namespace platform::ui {

Radio::~Radio() = default;

void Radio::setToggleGroup(ToggleGroupPtr group) {
    if (group == toggleGroup_) return;
    auto self = sharedAs<ToggleButton>();
    if (toggleGroup_ && self) toggleGroup_->removeItem(self);
    toggleGroup_ = std::move(group);
    if (toggleGroup_ && self) toggleGroup_->addItem(self);
}

void Radio::trigger() {
    // Selected before Button::trigger, which then runs with the new state.
    if (!selected()) setSelected(true);
    Button::trigger();
}

}  // namespace platform::ui
