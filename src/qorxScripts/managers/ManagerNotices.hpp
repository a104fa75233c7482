#pragma once

// What the connection manager and its parts say the same way: the manager's notices to the
// firewall list and the host a log line names. Internal to this folder.

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/EventType.hpp"
#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers::detail {

// A notice carries no data and neither bubbles nor can be cancelled.
inline void dispatchFirewallsEvent(
    platform::runtime::EventDispatcher& target,
    const platform::runtime::EventType<shared::qorxScripts::events::FirewallsEvent>& type) {
    target.dispatchEvent(
        std::make_shared<shared::qorxScripts::events::FirewallsEvent>(type, platform::runtime::Value(), false, false));
}

// "null" for a record without an address, as the logs have always written it.
inline std::string hostText(const shared::qorxScripts::valueObjects::ConnectionVOPtr& record) {
    return record && record->hostIP ? *record->hostIP : "null";
}

}  // namespace qorxScripts::managers::detail
