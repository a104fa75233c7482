/*
 * Carries one connection from the code that raises the event to its listeners, with the type and
 * flags kept by the Event base and the connection in a public field.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace shared::qorxScripts::events {

// A connection typed in by hand.
class ManualConnectionEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ManualConnectionEvent> EVENT_MANUAL_CONNECT{
        "eventKorvelManualConnection"};

    ManualConnectionEvent(std::string type, valueObjects::ConnectionVOPtr connection, bool bubbles = false,
                          bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), connection(std::move(connection)) {}

    valueObjects::ConnectionVOPtr connection;

    // Hands on the type, the connection and both flags, so a copy reports the same connection as
    // the event it came from.
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<ManualConnectionEvent>(type(), connection, bubbles(), cancelable());
    }
    std::string className() const override { return "ManualConnectionEvent"; }
};

}  // namespace shared::qorxScripts::events
