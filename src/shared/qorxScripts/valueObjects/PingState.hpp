#pragma once

#include <string>
#include <string_view>

namespace shared::qorxScripts::valueObjects {

// What the pinger last found out about a firewall's host.
enum class PingState { Normal, PacketLoss, XFailures, Disabled };

// The texts the grid, the pictures' tips, the probe and the logs show; sorting a column by them
// sorts by these bytes.
std::string_view toText(PingState state);
// The state a text names; std::invalid_argument for any other text, the empty one included.
PingState parsePingState(std::string_view text);

}  // namespace shared::qorxScripts::valueObjects
