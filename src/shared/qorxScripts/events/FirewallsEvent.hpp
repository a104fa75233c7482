#pragma once

#include <string>

#include "shared/qorxScripts/events/CarrierEvent.hpp"

namespace shared::qorxScripts::events {

// Requests and changes around the firewall connections and the stored list files, raised on the
// component itself (a renderer, the connection manager).
class FirewallsEvent : public CarrierEvent<FirewallsEvent> {
public:
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_AUTH_RECONNECT{"onAuthReconnect"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_AUTH_DISCONNECT{"onAuthDisconnect"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_AUTH_RECONNECT_ALL{"onAuthReconnectAll"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_AUTH_DISCONNECT_ALL{"onAuthDisconnectAll"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_AUTH_STATUS_CHANGED{"onAuthStatusChanged"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_LOAD_ZELQ_FILE{"onLoadZELQFileRequest"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_DELETE_ZELQ_FILE{"onDeleteZELQFileRequest"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_FIREWALL_LOG_DEBUG_CHANGE{
        "event-korvel-firewall-log-debug-change"};
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_SORT_CONNECTIONS{"eventSortConnections"};
    // The connection manager's names of the same spelling refer to these (this library cannot see
    // the manager); it raises the count as a plain Event.
    static inline const platform::runtime::EventType<FirewallsEvent> EVENT_FIREWALLS_LIST_UPDATED{
        "event-firewalls-list-updated"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_SERVICES_CONNECT_COUNT_UPDATED{
        "event-services-connect-count-updated"};

    using CarrierEvent::CarrierEvent;

    const platform::runtime::Value& data() const { return payload_; }
    std::string className() const override { return "FirewallsEvent"; }
};

}  // namespace shared::qorxScripts::events
