#pragma once

#include <memory>
#include <string>

#include "frontline/control/FrontlineEvent.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::events {

// The framework's error and session events, sent over the framework bus. For
// SESSION_UNAUTHENTICATED the error object is the request event to send again after a new sign-in.
class FrontlineErrorHandlerEvent : public frontline::control::FrontlineEvent {
public:
    static inline const platform::runtime::EventType<FrontlineErrorHandlerEvent> ONXMLERROR{"onXMLError"};
    static inline const platform::runtime::EventType<FrontlineErrorHandlerEvent> ONERROR{"onError"};
    static inline const platform::runtime::EventType<FrontlineErrorHandlerEvent> SESSION_UNAUTHENTICATED{
        "SESSION_UNAUTHENTICATED"};
    static inline const platform::runtime::EventType<FrontlineErrorHandlerEvent> SESSION_AUTHLIMITEDACCESS{
        "SESSION_AUTHLIMITEDACCESS"};

    // The payload comes first, the type second.
    FrontlineErrorHandlerEvent(platform::runtime::Value errorObject, std::string type)
        : FrontlineEvent(std::move(type)), errorObject(std::move(errorObject)) {}

    platform::runtime::Value errorObject;

    // The error object and the type only: the copy's data is null.
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<FrontlineErrorHandlerEvent>(errorObject, type());
    }
    std::string className() const override { return "FrontlineErrorHandlerEvent"; }
};

}  // namespace shared::qorxScripts::events
