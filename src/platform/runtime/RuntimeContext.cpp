#include "platform/runtime/RuntimeContext.hpp"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "platform/runtime/MainThread.hpp"

namespace platform::runtime {

namespace {
// Atomic because worker threads post to the loop they find here.
std::atomic<RuntimeContext*> gLive{nullptr};
}  // namespace

RuntimeContext::RuntimeContext(Options options) : clock_(std::move(options.clock)) {
    RuntimeContext* none = nullptr;
    if (!gLive.compare_exchange_strong(none, this)) throw std::logic_error("A runtime context is live already");
    live_ = true;
    setMainThread();
}

RuntimeContext::RuntimeContext() : RuntimeContext(Options{}) {}

RuntimeContext::RuntimeContext(ProcessOwn) {}

RuntimeContext::~RuntimeContext() {
    // Cleared first: what the loop's tasks do while they go (a timer cancelling itself) lands on
    // the process's own part instead of a half-destroyed one.
    if (live_) gLive.store(nullptr);
}

RuntimeContext& RuntimeContext::current() {
    if (auto* live = gLive.load()) return *live;
    static RuntimeContext own{ProcessOwn{}};
    return own;
}

FrameLoop& RuntimeContext::frameLoop() {
    if (!loop_) loop_ = std::make_shared<FrameLoop>(clock_ ? clock_ : std::make_shared<SteadyClock>());
    return *loop_;
}

FrameLoop& RuntimeContext::replaceFrameLoop(std::shared_ptr<Clock> clock) {
    clock_ = std::move(clock);
    auto old = std::exchange(loop_, std::make_shared<FrameLoop>(clock_));
    old.reset();
    return *loop_;
}

}  // namespace platform::runtime
