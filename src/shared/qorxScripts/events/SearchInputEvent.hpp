#pragma once

#include <string>

#include "shared/qorxScripts/events/CarrierEvent.hpp"

namespace shared::qorxScripts::events {

// The search bar's text, its clear button and Enter key, and the add-on filter chips.
class SearchInputEvent : public CarrierEvent<SearchInputEvent> {
public:
    static inline const std::string SEARCH = "search-input-event-search";
    static inline const std::string CLEAR = "search-input-event-clear-search";
    static inline const std::string ENTER_KEY = "search-input-enter-key-pressed";
    static inline const std::string ADD_ON_FILTRATION = "search-input-addon-filtration";
    static inline const std::string REMOVE_ADD_ON_FILTRATION = "remove-search-input-addon-filtration";
    static inline const std::string ZELQ_ADD_ON_FILTRATION = "zelq-trigers-add-on-filtration";

    using CarrierEvent::CarrierEvent;

    const platform::runtime::Value& value() const { return payload_; }
    std::string className() const override { return "SearchInputEvent"; }
};

}  // namespace shared::qorxScripts::events
