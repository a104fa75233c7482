#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Value.hpp"

namespace frontline::control {

// The base of every framework event: an event with one data value that is sent over the
// framework bus, where the front controllers turn it into commands.
class FrontlineEvent : public platform::runtime::Event {
public:
    explicit FrontlineEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    const platform::runtime::Value& data() const { return data_; }
    const platform::runtime::Value& setData(platform::runtime::Value value) { return data_ = std::move(value); }

    // Sends the event over the framework bus and returns the bus's answer (false when a listener
    // prevented a cancelable event). The command registered for the type has run when it returns;
    // what a command throws reaches the caller. The event must be held by a shared_ptr.
    bool dispatch();

    // A copy of the type and flags, as a framework event (the data is not copied).
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<FrontlineEvent>(type(), bubbles(), cancelable());
    }
    std::string className() const override { return "FrontlineEvent"; }

private:
    platform::runtime::Value data_;
};

}  // namespace frontline::control
