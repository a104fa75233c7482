#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::events {

// What the application's small event classes share: a type, one payload value, bubbling off and
// cancelling on by default, and a copy that shares the payload.
template <class Derived>
class CarrierEvent : public platform::runtime::Event {
public:
    CarrierEvent(std::string type, platform::runtime::Value payload, bool bubbles = false, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), payload_(std::move(payload)) {}

    std::shared_ptr<Event> clone() const override {
        return std::make_shared<Derived>(type(), payload_, bubbles(), cancelable());
    }

protected:
    platform::runtime::Value payload_;
};

}  // namespace shared::qorxScripts::events
