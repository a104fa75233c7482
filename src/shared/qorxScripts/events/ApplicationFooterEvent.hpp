#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"

namespace shared::qorxScripts::events {

// Places or removes a control in the footer's right-hand container. The control is held as the
// display object it is; product core never looks inside it.
class ApplicationFooterEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ApplicationFooterEvent> SET_RIGHT_ITEM{
        "event-set-right-container-item"};
    static inline const platform::runtime::EventType<ApplicationFooterEvent> REMOVE_RIGHT_ITEM{
        "event-remove-right-container-item"};

    ApplicationFooterEvent(std::string type, std::shared_ptr<platform::runtime::EventDispatcher> value,
                           bool bubbles = false, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), value(std::move(value)) {}

    std::shared_ptr<platform::runtime::EventDispatcher> value;

    std::shared_ptr<Event> clone() const override {
        return std::make_shared<ApplicationFooterEvent>(type(), value, bubbles(), cancelable());
    }
    std::string className() const override { return "ApplicationFooterEvent"; }
};

}  // namespace shared::qorxScripts::events
