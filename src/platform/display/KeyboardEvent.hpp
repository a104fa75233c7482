#pragma once

#include <cstdint>

#include "platform/runtime/Event.hpp"

namespace platform::display {

// A key press or release, raised on the object with the keyboard focus (the stage when none has
// it), bubbling and cancelable: a listener that handled the key marks it default-prevented.
class KeyboardEvent : public runtime::Event {
public:
    static inline const runtime::EventType<KeyboardEvent> KEY_DOWN{"keyDown"};
    static inline const runtime::EventType<KeyboardEvent> KEY_UP{"keyUp"};

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable) {}

    // Key codes as in Keyboard.hpp; charCode is the character the key gives (0 for none).
    std::uint32_t keyCode = 0;
    std::uint32_t charCode = 0;
    // 0 standard, 1 left, 2 right, 3 numeric keypad.
    std::uint32_t keyLocation = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool commandKey = false;
    bool controlKey = false;

    std::shared_ptr<runtime::Event> clone() const override;
    std::string className() const override { return "KeyboardEvent"; }
};

}  // namespace platform::display
