/*
 * Tells listeners what happened in the search bar through the event's type and gives the details
 * through one payload, which the CarrierEvent base holds and value() exposes.
 */
#pragma once

#include <string>

#include "shared/qorxScripts/events/CarrierEvent.hpp"

namespace shared::qorxScripts::events {

// The search bar's text, its clear button and Enter key, and the add-on filter chips.
class SearchInputEvent : public CarrierEvent<SearchInputEvent> {
public:
    static inline const platform::runtime::EventType<SearchInputEvent> SEARCH{"search-input-event-search"};
    static inline const platform::runtime::EventType<SearchInputEvent> CLEAR{"search-input-event-clear-search"};
    static inline const platform::runtime::EventType<SearchInputEvent> ENTER_KEY{"search-input-enter-key-pressed"};
    static inline const platform::runtime::EventType<SearchInputEvent> ADD_ON_FILTRATION{
        "search-input-addon-filtration"};
    static inline const platform::runtime::EventType<SearchInputEvent> REMOVE_ADD_ON_FILTRATION{
        "remove-search-input-addon-filtration"};
    // This text has a prefix and spelling of its own, so use the constant instead of typing the
    // string.
    static inline const platform::runtime::EventType<SearchInputEvent> ZELQ_ADD_ON_FILTRATION{
        "zelq-trigers-add-on-filtration"};

    using CarrierEvent::CarrierEvent;

    // The reference points into this event's own payload_, so copy the Value if it must outlive
    // the event.
    const platform::runtime::Value& value() const { return payload_; }
    std::string className() const override { return "SearchInputEvent"; }
};

}  // namespace shared::qorxScripts::events
