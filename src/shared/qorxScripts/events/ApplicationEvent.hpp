/*
 * Defines an event that carries one payload value, with typed constants for the kinds of
 * notification. The constructor, the payload's storage and clone come from CarrierEvent, so a
 * clone is again an ApplicationEvent with the same type and payload.
 */
#pragma once

#include <string>

#include "shared/qorxScripts/events/CarrierEvent.hpp"

namespace shared::qorxScripts::events {

// The application's notifications: log-out request, screen-title changes, the per-frame tick.
class ApplicationEvent : public CarrierEvent<ApplicationEvent> {
public:
    static inline const platform::runtime::EventType<ApplicationEvent> LOGOUT{"event-logout"};
    static inline const platform::runtime::EventType<ApplicationEvent> NEW_APP_INSTANCE{"event-new-app-instance"};
    static inline const platform::runtime::EventType<ApplicationEvent> EVENT_VIEW_CHANGED{
        "event-navigator-view-changed"};
    static inline const platform::runtime::EventType<ApplicationEvent> EVENT_INVOKE{"event-application-invoke"};
    static inline const platform::runtime::EventType<ApplicationEvent> EVENT_APP_ENTER_FRAME{
        "event-application-enter-frame"};

    using CarrierEvent::CarrierEvent;

    // The reference points into the event, so copy the value to keep it longer than the event
    // lives.
    const platform::runtime::Value& value() const { return payload_; }
    std::string className() const override { return "ApplicationEvent"; }
};

}  // namespace shared::qorxScripts::events
