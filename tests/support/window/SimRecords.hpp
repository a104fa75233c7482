#pragma once

// Picking lines out of the sim's record for the window tests' assertions.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/testing/SimProcess.hpp"

namespace korvel::testing {

using SimRecords = std::vector<nlohmann::json>;

// The HTTP requests to one agent path, in the order they came.
inline SimRecords httpTo(const SimRecords& records, const std::string& path) {
    SimRecords found;
    for (const auto& r : tools::sim::testing::SimProcess::ofKind(records, "http"))
        if (r.value("path", "") == path) found.push_back(r);
    return found;
}

// One firewall's RMC1 lines with the given command (400 authentication, 401 verify, 302 keep-alive).
inline SimRecords exchangesOf(const SimRecords& records, const std::string& firewall, int command) {
    SimRecords found;
    for (const auto& r : tools::sim::testing::SimProcess::ofKind(records, "rmc1"))
        if (r.value("firewall", "") == firewall && r.value("command", 0) == command) found.push_back(r);
    return found;
}

}  // namespace korvel::testing
