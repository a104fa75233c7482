/*
 * Keeps a callback registered with the current frame loop and books its next frame after each
 * call, unless the callback chose another frame or detached.
 */
#include "platform/net/FrameHook.hpp"

#include <algorithm>

namespace platform::net {

FrameHook::~FrameHook() {
    *alive_ = false;
    detach();
}

// The life token is tested besides the address, because a new loop may stand where a destroyed one
// stood.
bool FrameHook::attached() const { return loop_ && !loopLife_.expired() && loop_ == &runtime::FrameLoop::instance(); }

void FrameHook::attach() {
    if (attached()) return;
    detach();
    auto& loop = runtime::FrameLoop::instance();
    loop_ = &loop;
    loopLife_ = loop.lifeToken();
    id_ = loop.addWaker(*this);
    loop.wakeAt(id_, loop.frameCount() + 1);
}

void FrameHook::detach() {
    if (loop_ && !loopLife_.expired()) loop_->removeWaker(id_);
    loop_ = nullptr;
    loopLife_.reset();
    id_ = 0;
}

void FrameHook::sleepFrames(std::uint64_t frames) {
    if (!loop_ || loopLife_.expired()) return;
    slept_ = true;
    loop_->wakeAt(id_, loop_->frameCount() + std::max<std::uint64_t>(1, frames));
}

void FrameHook::wakeInFrame(std::uint64_t frame) {
    if (!loop_ || loopLife_.expired()) return;
    slept_ = true;
    loop_->wakeAt(id_, frame);
}

void FrameHook::frameDue() {
    // onFrame_() may destroy this hook. The local copy keeps the flag readable, and it is tested
    // before any member.
    const auto alive = alive_;
    slept_ = false;
    onFrame_();
    if (!*alive || slept_ || !loop_ || loopLife_.expired()) return;
    loop_->wakeAt(id_, loop_->frameCount() + 1);
}

}  // namespace platform::net
