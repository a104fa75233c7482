#include "platform/net/FrameHook.hpp"

#include "platform/runtime/FrameLoop.hpp"

namespace platform::net {

bool FrameHook::attached() const {
    return loop_ && !loopLife_.expired() && loop_ == &runtime::FrameLoop::instance();
}

void FrameHook::attach() {
    if (attached()) return;
    detach();
    auto& loop = runtime::FrameLoop::instance();
    loop_ = &loop;
    loopLife_ = loop.lifeToken();
    token_ = loop.addEventListener(runtime::Event::ENTER_FRAME, [this](runtime::Event&) { onFrame_(); });
}

void FrameHook::detach() {
    if (loop_ && !loopLife_.expired()) loop_->removeEventListener(token_);
    loop_ = nullptr;
    loopLife_.reset();
    token_ = {};
}

}  // namespace platform::net
