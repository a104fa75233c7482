#pragma once

#include <cstdint>

namespace qorxScripts::socket {

// Draws the per-socket keep-alive and reconnect intervals, so that the sockets of one list do
// not all tick in the same frame.
class Randomizer {
public:
    Randomizer() = delete;

    // An integer from min to max, both ends included; min when max is less than min.
    // The engine part's seed (EngineContext::Options::randomSeed) makes the draws repeatable.
    static std::int32_t range(std::int32_t min, std::int32_t max);
};

}  // namespace qorxScripts::socket
