/*
 * Holds an item and invalidates the button only when its type or value changes.
 */
#include "platform/ui/renderers/ItemRenderer.hpp"

namespace platform::ui {

ItemRenderer::ItemRenderer() {
    setToggleable(false);
    setFocusEnabled(false);
}

void ItemRenderer::setData(runtime::Value value) {
    if (value.type() == data_.type() && value == data_) return;
    data_ = std::move(value);
    setInvalid(InvalidationFlag::Data);
}

ControlState ItemRenderer::currentState() const {
    // The renderer's own disabled state wins over the owner's state.
    if (!enabled()) return ControlState::Disabled;
    if (auto owner = stateOwner_.owner()) return owner->currentState();
    return ToggleButton::currentState();
}

}  // namespace platform::ui
