#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared::qorxScripts::valueObjects {

// The status texts of a firewall connection, as the list screen filters by them.
struct FirewallStatus {
    static constexpr std::string_view Connected = "Connected";
    static constexpr std::string_view Disconnected = "Disconnected";
    // A connection being (re)authorised shows "Connecting".
    static constexpr std::string_view Refreshing = "Connecting";

    // A fresh list on every call, in the order the state filter shows them.
    static std::vector<std::string> values() {
        return {std::string(Connected), std::string(Disconnected), std::string(Refreshing)};
    }
};

}  // namespace shared::qorxScripts::valueObjects
