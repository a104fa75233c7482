#pragma once

#include <cstdint>

namespace qorxScripts::socket {

// Draws the per-socket keep-alive and reconnect intervals, so that the sockets of one list do
// not all tick in the same frame.
class Randomizer {
public:
    Randomizer() = delete;

    // An integer from min to max, both ends included; min when max is less than min.
    static std::int32_t range(std::int32_t min, std::int32_t max);
    // Makes the draws repeatable; tests only.
    static void seedForTests(std::uint32_t seed);
};

}  // namespace qorxScripts::socket
