#pragma once

#include "platform/runtime/Event.hpp"

namespace platform::display {

// Text typed (or committed by an input method) while text input is on; raised on the focus,
// bubbling and cancelable. A text field inserts the text unless a listener prevents it.
class TextEvent : public runtime::Event {
public:
    static inline const runtime::EventType<TextEvent> TEXT_INPUT{"textInput"};
    static inline const runtime::EventType<TextEvent> LINK{"link"};

    TextEvent(std::string type, std::string text, bool bubbles = true, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}

    std::string text;

    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<TextEvent>(type(), text, bubbles(), cancelable());
    }
    std::string className() const override { return "TextEvent"; }
};

}  // namespace platform::display
