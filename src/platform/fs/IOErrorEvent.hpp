/*
 * Carries the message of a failed file operation through the event system, as an immutable text
 * beside the event type.
 */
#pragma once

#include <string>

#include "platform/runtime/Event.hpp"

namespace platform::fs {

// "ioError" of an asynchronous file operation; text() is the error message.
class IOErrorEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<IOErrorEvent> IO_ERROR{"ioError"};

    explicit IOErrorEvent(std::string text, std::string type = IO_ERROR)
        : Event(std::move(type)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

    // Passes type() on, so an event built with a type other than "ioError" keeps it in the copy.
    std::shared_ptr<platform::runtime::Event> clone() const override { return std::make_shared<IOErrorEvent>(text_, type()); }
    std::string className() const override { return "IOErrorEvent"; }

private:
    std::string text_;
};

}  // namespace platform::fs
