#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.hpp"

namespace shared::qorxScripts::interfaces {

// Follows one firewall socket and raises on itself, as plain events, "event-firewall-connected",
// "event-firewall-refused" or "event-firewall-unavailable".
class IKorvelSocketListener : public platform::runtime::EventDispatcher {
public:
    virtual void startListen(const std::shared_ptr<platform::runtime::Object>& socket) = 0;
};

}  // namespace shared::qorxScripts::interfaces
