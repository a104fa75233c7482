#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Object.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::valueObjects {

// The data of one node of the location tree: a site, a location or a firewall leaf. Branch
// nodes count the firewalls below them and those counted as connected.
class ConnectionNode : public platform::runtime::Object {
public:
    ConnectionNode(std::string label, shared::qorxScripts::valueObjects::ConnectionVOPtr connVO)
        : label(std::move(label)), connVO(std::move(connVO)) {}

    std::string label;
    // The firewall of a leaf; null in site and location nodes.
    shared::qorxScripts::valueObjects::ConnectionVOPtr connVO;
    std::int32_t connectionTotal = 0;
    std::int32_t connectedTotal = 0;
    // At least one firewall below is not connected.
    bool hasDisconnection = false;

    std::string className() const override { return "ConnectionNode"; }
};

using ConnectionNodePtr = std::shared_ptr<ConnectionNode>;

}  // namespace qorxScripts::valueObjects
