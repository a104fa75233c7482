/*
 * Carries the outcomes and progress of network activity to listeners as event objects: a failure
 * text, byte counts or an HTTP status. Each class hands its type string to the base event, keeps
 * its own payload without a setter, and overrides clone() and className() so that a copy made
 * through a base pointer keeps its class and payload. A new subclass needs both overrides too, or
 * it would be copied and named as its parent.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Event.hpp"

namespace platform::net {

// An error event with a text: "ioError" and "securityError" of sockets and URL loaders.
class ErrorEvent : public runtime::Event {
public:
    ErrorEvent(std::string type, std::string text, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<ErrorEvent>(type(), text_, bubbles(), cancelable());
    }
    std::string className() const override { return "ErrorEvent"; }
    // Goes through the virtual className(), so subclasses print their own name without overriding
    // this: an IOErrorEvent with text "closed" gives [IOErrorEvent type="ioError" text="closed"].
    // Quotes inside the text are not escaped.
    std::string toString() const override {
        return "[" + className() + " type=\"" + type() + "\" text=\"" + text_ + "\"]";
    }

private:
    std::string text_;
};

class IOErrorEvent : public ErrorEvent {
public:
    static inline const runtime::EventType<IOErrorEvent> IO_ERROR{"ioError"};
    // Bubbles unless told otherwise, unlike ErrorEvent and SecurityErrorEvent, whose default is
    // false.
    explicit IOErrorEvent(std::string text, bool bubbles = true, bool cancelable = false)
        : ErrorEvent(IO_ERROR, std::move(text), bubbles, cancelable) {}
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<IOErrorEvent>(text(), bubbles(), cancelable());
    }
    std::string className() const override { return "IOErrorEvent"; }
};

class SecurityErrorEvent : public ErrorEvent {
public:
    static inline const runtime::EventType<SecurityErrorEvent> SECURITY_ERROR{"securityError"};
    explicit SecurityErrorEvent(std::string text, bool bubbles = false, bool cancelable = false)
        : ErrorEvent(SECURITY_ERROR, std::move(text), bubbles, cancelable) {}
    // The type is not passed on, since the constructor fixes it; the two flags must be, or a copy
    // would fall back to the defaults.
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<SecurityErrorEvent>(text(), bubbles(), cancelable());
    }
    std::string className() const override { return "SecurityErrorEvent"; }
};

// "progress" of a loader or call, and "socketData" of a socket (bytesLoaded = new bytes).
class ProgressEvent : public runtime::Event {
public:
    static inline const runtime::EventType<ProgressEvent> PROGRESS{"progress"};
    static inline const runtime::EventType<ProgressEvent> SOCKET_DATA{"socketData"};
    ProgressEvent(std::string type, std::uint64_t bytesLoaded, std::uint64_t bytesTotal)
        : Event(std::move(type)), bytesLoaded_(bytesLoaded), bytesTotal_(bytesTotal) {}
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    // 0 when the total is not known.
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    std::shared_ptr<Event> clone() const override {
        // Passes type() because one class serves both event types; a copied "socketData" must not
        // turn into "progress".
        return std::make_shared<ProgressEvent>(type(), bytesLoaded_, bytesTotal_);
    }
    std::string className() const override { return "ProgressEvent"; }

private:
    std::uint64_t bytesLoaded_;
    std::uint64_t bytesTotal_;
};

// "httpStatus" of a URL loader: the status of the final answer, before "complete" or "ioError".
class HTTPStatusEvent : public runtime::Event {
public:
    static inline const runtime::EventType<HTTPStatusEvent> HTTP_STATUS{"httpStatus"};
    explicit HTTPStatusEvent(int status) : Event(HTTP_STATUS), status_(status) {}
    int status() const { return status_; }
    std::shared_ptr<Event> clone() const override { return std::make_shared<HTTPStatusEvent>(status_); }
    std::string className() const override { return "HTTPStatusEvent"; }

private:
    int status_;
};

}  // namespace platform::net
