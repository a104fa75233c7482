#pragma once

#include <string>

#include "shared/qorxScripts/events/CarrierEvent.hpp"

namespace shared::qorxScripts::events {

// The general carrier of one data value; many components raise it with type names of their own.
class GeneralEvent : public CarrierEvent<GeneralEvent> {
public:
    static inline const platform::runtime::EventType<GeneralEvent> CONFIRM{"event-confirm"};

    using CarrierEvent::CarrierEvent;

    const platform::runtime::Value& data() const { return payload_; }
    std::string className() const override { return "GeneralEvent"; }
};

}  // namespace shared::qorxScripts::events
