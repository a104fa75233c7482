/*
 * Turns ping states into texts and back by scanning one table in both directions, so the two
 * functions cannot disagree.
 */
#include "shared/qorxScripts/valueObjects/PingState.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace shared::qorxScripts::valueObjects {

namespace {

constexpr std::array<std::pair<PingState, std::string_view>, 4> kTexts{{
    {PingState::Normal, "Normal"},
    {PingState::PacketLoss, "Packet-loss"},
    {PingState::XFailures, "X-failures"},
    {PingState::Disabled, "Disabled"},
}};

}  // namespace

std::string_view toText(PingState state) {
    for (const auto& [s, text] : kTexts)
        if (s == state) return text;
    // Reached only by a number cast to PingState that matches no enumerator.
    throw std::invalid_argument("not a ping state: " + std::to_string(static_cast<int>(state)));
}

// The comparison is exact: "packet-loss" with a small p throws.
PingState parsePingState(std::string_view text) {
    for (const auto& [s, t] : kTexts)
        if (t == text) return s;
    throw std::invalid_argument("Unknown ping state \"" + std::string(text) + "\"");
}

}  // namespace shared::qorxScripts::valueObjects
