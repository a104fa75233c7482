#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/FrameLoop.hpp"

namespace platform::net {

// Runs a callback on every frame of the process's frame loop while attached, after the frame's
// listeners, hooks in the order they were attached; sleepFrames() lets a hook skip the frames in
// which it has nothing to do, at no cost. The loop can be replaced (tests reset it), so attach()
// always targets the current loop and detach() only touches a loop that is still alive.
class FrameHook final : private runtime::FrameLoop::FrameWaker {
public:
    explicit FrameHook(std::function<void()> onFrame) : onFrame_(std::move(onFrame)) {}
    ~FrameHook();
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    // From the next frame on, every frame (until sleepFrames or detach).
    void attach();
    void detach();
    bool attached() const;
    // The next call comes `frames` frames from the current one (1: the next frame), then every
    // frame again unless the hook sleeps once more; nothing when detached.
    void sleepFrames(std::uint64_t frames);
    // The next call comes in frame number `frame` (see FrameLoop::wakeAt for the earliest).
    void wakeInFrame(std::uint64_t frame);

private:
    void frameDue() override;

    std::function<void()> onFrame_;
    runtime::FrameLoop* loop_ = nullptr;
    std::weak_ptr<void> loopLife_;
    runtime::FrameLoop::WakerId id_ = 0;
    bool slept_ = false;
    // Cleared when the hook goes, so that a callback that ends its own owner is noticed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::net
