/*
 * Adds a selected flag to a button and lets it choose the look: a skin, icon or format set for the
 * exact state comes first, then the selected one, then the plain button's.
 */
#include "platform/ui/controls/ToggleButton.hpp"

namespace platform::ui {

void ToggleButton::setSelected(bool v) {
    if (v == selected_) return;
    selected_ = v;
    setInvalid(InvalidationFlag::Selection);
    stateChanged();
    dispatchEvent(runtime::Event::CHANGE);
}

void ToggleButton::trigger() {
    // Flips before the base trigger runs, so whatever that sets off sees the new selection.
    if (toggleable_) setSelected(!selected_);
    Button::trigger();
}

std::optional<runtime::Value> ToggleButton::propertyValue(const std::string& name) const {
    if (name == "selected") return runtime::Value(selected_);
    // A button without text answers with an empty value, not as an unknown property.
    if (name == "text") return text() ? runtime::Value(*text()) : runtime::Value();
    return std::nullopt;
}

display::DisplayObjectPtr ToggleButton::skinForCurrentState() const {
    if (auto s = getSkinForState(stateKey())) return s;
    if (selected_ && selectedBackgroundSkin_) return selectedBackgroundSkin_;
    return backgroundSkin();
}

display::DisplayObjectPtr ToggleButton::iconForCurrentState() const {
    if (auto s = getIconForState(stateKey())) return s;
    if (selected_ && selectedIcon_) return selectedIcon_;
    return icon();
}

text::TextFormat ToggleButton::textFormatForCurrentState() const {
    if (auto f = getTextFormatForState(stateKey())) return *f;
    // While disabled, the selected format gives way to the base button's choice.
    if (selected_ && selectedTextFormat_ && enabled()) return *selectedTextFormat_;
    return Button::textFormatForCurrentState();
}

}  // namespace platform::ui
