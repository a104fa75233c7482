#pragma once

#include <compare>
#include <string>

namespace platform::ui {

// The states a control can be in. Buttons use Up, Hover, Down and Disabled; text inputs Enabled,
// Focused, Disabled and Error. Skins pick their fill, border or view by the state of the control
// that owns them (its "state context").
enum class ControlState { Up, Hover, Down, Disabled, Enabled, Focused, Error };

using ButtonState = ControlState;
using TextInputState = ControlState;

// A state together with the selected flag of a toggle: (Down, false) is a toggle that is pressed
// and not selected. A plain state converts to one with the flag false.
struct StateKey {
    ControlState state = ControlState::Up;
    bool selected = false;
    StateKey() = default;
    StateKey(ControlState s, bool sel = false) : state(s), selected(sel) {}
    auto operator<=>(const StateKey&) const = default;
};

struct ToggleButtonState {
    static StateKey up(bool selected) { return {ControlState::Up, selected}; }
    static StateKey hover(bool selected) { return {ControlState::Hover, selected}; }
    static StateKey down(bool selected) { return {ControlState::Down, selected}; }
    static StateKey disabled(bool selected) { return {ControlState::Disabled, selected}; }
};

std::string controlStateName(ControlState state);
inline std::string stateKeyName(const StateKey& k) {
    return controlStateName(k.state) + (k.selected ? ":selected" : "");
}

}  // namespace platform::ui
