/*
 * Counts milliseconds from each clock's own construction, so a deadline is meaningful only to the
 * SteadyClock whose readings it came from.
 */
#include "platform/runtime/Clock.hpp"

#include <thread>

namespace platform::runtime {

double SteadyClock::nowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void SteadyClock::sleepUntil(double deadlineMs) {
    auto deadline = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double, std::milli>(deadlineMs));
    // A deadline already past returns without sleeping.
    std::this_thread::sleep_until(deadline);
}

}  // namespace platform::runtime
