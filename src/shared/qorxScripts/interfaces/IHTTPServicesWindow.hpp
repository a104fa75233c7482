#pragma once

#include <optional>
#include <string>

#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::interfaces {

// The two callbacks of a request event, by name; no class declares that it implements it.
class IHTTPServicesWindow {
public:
    virtual ~IHTTPServicesWindow() = default;
    virtual void onSuccessPostHandler(const std::optional<std::string>& message,
                                      const events::FrontlineGenericDataEvent::Replies& data) = 0;
    virtual void onErrorPostHandler(const std::optional<std::string>& message,
                                    const events::FrontlineGenericDataEvent::Replies& data) = 0;
};

}  // namespace shared::qorxScripts::interfaces
