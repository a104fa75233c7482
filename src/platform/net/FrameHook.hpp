#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/EventDispatcher.hpp"

namespace platform::runtime {
class FrameLoop;
}

namespace platform::net {

// Runs a callback on every frame of the process's frame loop while attached. The loop can be
// replaced (tests reset it), so attach() always targets the current loop and detach() only
// touches a loop that is still alive.
class FrameHook {
public:
    explicit FrameHook(std::function<void()> onFrame) : onFrame_(std::move(onFrame)) {}
    ~FrameHook() { detach(); }
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    void attach();
    void detach();
    bool attached() const;

private:
    std::function<void()> onFrame_;
    runtime::FrameLoop* loop_ = nullptr;
    std::weak_ptr<void> loopLife_;
    runtime::ListenerToken token_;
};

}  // namespace platform::net
