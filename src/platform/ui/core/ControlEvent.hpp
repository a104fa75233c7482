#pragma once

#include <string>

#include "platform/runtime/Event.hpp"

namespace platform::ui {

// Event types raised by the controls kit.
struct ControlEvent {
    // After a control's first validation (initialize and the first update have run).
    static inline const std::string CREATION_COMPLETE = "creationComplete";
    // Right after initialize ran.
    static inline const std::string INITIALIZE = "initialize";
    // The control's state (up, hover, down, focused, …) changed; skins listen for it.
    static inline const std::string STATE_CHANGE = "stateChange";
    // A control's layout data or includeInLayout changed; its parent lays out again.
    static inline const std::string LAYOUT_DATA_CHANGE = "layoutDataChange";
    static inline const std::string ENABLE = "enable";
    static inline const std::string DISABLE = "disable";
    // A button was activated (pointer release over it, or Space or Enter while it has focus).
    static inline const std::string TRIGGER = "trigger";
    // A form is submitted (its submit button, or Enter in one of its single-line inputs).
    static inline const std::string SUBMIT = "submit";
    // Enter pressed in a text input.
    static inline const std::string ENTER = "enter";
    // A validator's verdict.
    static inline const std::string VALID = "valid";
    static inline const std::string INVALID = "invalid";
};

// "trigger": a plain event; listeners read the button from the target.
class TriggerEvent : public runtime::Event {
public:
    static inline const std::string TRIGGER = ControlEvent::TRIGGER;
    explicit TriggerEvent(std::string type = TRIGGER, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}
    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<TriggerEvent>(type(), bubbles(), cancelable());
    }
    std::string className() const override { return "TriggerEvent"; }
};

}  // namespace platform::ui
