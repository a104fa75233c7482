#pragma once

#include <memory>

#include "platform/runtime/Event.hpp"

namespace platform::display {

class InteractiveObject;

// A pointer event. stageX/stageY are stage coordinates; localX/localY are in the target's own
// space (fixed when the event is made for its target).
class MouseEvent : public runtime::Event {
public:
    static inline const runtime::EventType<MouseEvent> CLICK{"click"};
    static inline const runtime::EventType<MouseEvent> DOUBLE_CLICK{"doubleClick"};
    static inline const runtime::EventType<MouseEvent> MOUSE_DOWN{"mouseDown"};
    static inline const runtime::EventType<MouseEvent> MOUSE_UP{"mouseUp"};
    static inline const runtime::EventType<MouseEvent> MOUSE_MOVE{"mouseMove"};
    static inline const runtime::EventType<MouseEvent> MOUSE_OVER{"mouseOver"};
    static inline const runtime::EventType<MouseEvent> MOUSE_OUT{"mouseOut"};
    static inline const runtime::EventType<MouseEvent> ROLL_OVER{"rollOver"};
    static inline const runtime::EventType<MouseEvent> ROLL_OUT{"rollOut"};
    static inline const runtime::EventType<MouseEvent> MOUSE_WHEEL{"mouseWheel"};
    static inline const runtime::EventType<MouseEvent> RIGHT_MOUSE_DOWN{"rightMouseDown"};
    static inline const runtime::EventType<MouseEvent> RIGHT_MOUSE_UP{"rightMouseUp"};
    static inline const runtime::EventType<MouseEvent> RIGHT_CLICK{"rightClick"};

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    double localX = 0;
    double localY = 0;
    double stageX = 0;
    double stageY = 0;
    bool buttonDown = false;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    // The Super (logo) key; set together with ctrlKey only on a Mac keyboard, never here.
    bool commandKey = false;
    // Wheel steps, positive away from the user.
    int delta = 0;
    int clickCount = 0;
    // The other object of an over/out or roll pair.
    std::weak_ptr<InteractiveObject> relatedObject;

    std::shared_ptr<runtime::Event> clone() const override;
    std::string className() const override { return "MouseEvent"; }
};

}  // namespace platform::display
