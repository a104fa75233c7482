#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/FrameLoop.hpp"

namespace korvel::testing {

// Runs frames until the condition holds or a real-time bound passes. The network tests need it
// because the peer is a real server on loopback: the wait is for its I/O, never for the program's
// own timers, which stay on the virtual clock.
inline bool pumpUntil(const std::function<bool()>& done, int boundMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::runtime::FrameLoop::instance().runFrame();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs a number of frames, giving the peer a moment of real time between them.
inline void pumpFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        platform::runtime::FrameLoop::instance().runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace korvel::testing
