#pragma once

#include <memory>

#include "platform/runtime/Event.hpp"

namespace platform::display {

class InteractiveObject;

// focusIn and focusOut follow a change of the stage's focus; keyFocusChange (Tab) and
// mouseFocusChange (a press) come before one and can be prevented to keep the focus where it is.
class FocusEvent : public runtime::Event {
public:
    static inline const runtime::EventType<FocusEvent> FOCUS_IN{"focusIn"};
    static inline const runtime::EventType<FocusEvent> FOCUS_OUT{"focusOut"};
    static inline const runtime::EventType<FocusEvent> KEY_FOCUS_CHANGE{"keyFocusChange"};
    static inline const runtime::EventType<FocusEvent> MOUSE_FOCUS_CHANGE{"mouseFocusChange"};

    explicit FocusEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // The object that loses (focusIn) or gains (focusOut, the change events) the focus.
    std::weak_ptr<InteractiveObject> relatedObject;
    bool shiftKey = false;
    std::uint32_t keyCode = 0;

    std::shared_ptr<runtime::Event> clone() const override {
        auto e = std::make_shared<FocusEvent>(type(), bubbles(), cancelable());
        e->relatedObject = relatedObject;
        e->shiftKey = shiftKey;
        e->keyCode = keyCode;
        return e;
    }
    std::string className() const override { return "FocusEvent"; }
};

}  // namespace platform::display
