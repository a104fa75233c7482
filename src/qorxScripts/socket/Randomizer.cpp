/*
 * Draws integers, each value in the range equally likely, from a generator that is kept in the
 * current engine context's slot and used under the mutex stored beside it.
 */
#include "qorxScripts/socket/Randomizer.hpp"

#include <mutex>
#include <random>

#include "qorxScripts/EngineContext.hpp"

namespace qorxScripts::socket {

namespace {

struct Source {
    std::mutex mutex;
    std::mt19937 generator{qorxScripts::EngineContext::current().options().randomSeed.value_or(std::random_device{}())};
};

Source& source() { return qorxScripts::EngineContext::current().slot<Source>(); }

}  // namespace

std::int32_t Randomizer::range(std::int32_t min, std::int32_t max) {
    // Equal bounds also return here, without using up a draw.
    if (max <= min) return min;
    std::uniform_int_distribution<std::int64_t> draw(min, max);
    std::lock_guard lock(source().mutex);
    return static_cast<std::int32_t>(draw(source().generator));
}

}  // namespace qorxScripts::socket
