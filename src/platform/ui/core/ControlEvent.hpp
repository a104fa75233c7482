#pragma once

#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/ui/validators/Validator.hpp"

namespace platform::ui {

// "trigger": a plain event; listeners read the button from the target.
class TriggerEvent : public runtime::Event {
public:
    static inline const runtime::EventType<TriggerEvent> TRIGGER{"trigger"};
    explicit TriggerEvent(std::string type = TRIGGER, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}
    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<TriggerEvent>(type(), bubbles(), cancelable());
    }
    std::string className() const override { return "TriggerEvent"; }
};

// Event types raised by the controls kit. Most are raised as a plain Event by UIControl, whatever
// the name's home here suggests; the key's class says what a listener receives.
struct ControlEvent {
    // After a control's first validation (initialize and the first update have run).
    static inline const runtime::EventType<runtime::Event> CREATION_COMPLETE{"creationComplete"};
    // Right after initialize ran.
    static inline const runtime::EventType<runtime::Event> INITIALIZE{"initialize"};
    // The control's state (up, hover, down, focused, …) changed; skins listen for it.
    static inline const runtime::EventType<runtime::Event> STATE_CHANGE{"stateChange"};
    // A control's layout data or includeInLayout changed; its parent lays out again.
    static inline const runtime::EventType<runtime::Event> LAYOUT_DATA_CHANGE{"layoutDataChange"};
    static inline const runtime::EventType<runtime::Event> ENABLE{"enable"};
    static inline const runtime::EventType<runtime::Event> DISABLE{"disable"};
    // A button was activated (pointer release over it, or Space or Enter while it has focus).
    static inline const runtime::EventType<TriggerEvent>& TRIGGER = TriggerEvent::TRIGGER;
    // A form is submitted (its submit button, or Enter in one of its single-line inputs).
    static inline const runtime::EventType<runtime::Event> SUBMIT{"submit"};
    // Enter pressed in a text input.
    static inline const runtime::EventType<runtime::Event> ENTER{"enter"};
    // A validator's verdict.
    static inline const runtime::EventType<ValidationResultEvent>& VALID = ValidationResultEvent::VALID;
    static inline const runtime::EventType<ValidationResultEvent>& INVALID = ValidationResultEvent::INVALID;
};

}  // namespace platform::ui
