#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"

namespace shared::qorxScripts::events {

// The outcome of one firewall's authentication as a socket listener sees it. The listener raises
// these types as plain events, so listeners must not rely on this class.
class KorvelSocketListenerEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_FIREWALL_CONNECTED{
        "event-firewall-connected"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_FIREWALL_UNAVAILABLE{
        "event-firewall-unavailable"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_FIREWALL_REFUSED{
        "event-firewall-refused"};

    explicit KorvelSocketListenerEvent(std::string type, bool bubbles = false, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable) {}

    std::shared_ptr<Event> clone() const override {
        return std::make_shared<KorvelSocketListenerEvent>(type(), bubbles(), cancelable());
    }
    std::string className() const override { return "KorvelSocketListenerEvent"; }
};

}  // namespace shared::qorxScripts::events
