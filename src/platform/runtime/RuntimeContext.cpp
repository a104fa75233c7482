#include "platform/runtime/RuntimeContext.hpp"

#include <utility>

#include "platform/runtime/LivePart.hpp"
#include "platform/runtime/MainThread.hpp"

namespace platform::runtime {

using Live = LivePart<RuntimeContext>;

RuntimeContext::RuntimeContext(Options options) : clock_(std::move(options.clock)) {
    Live::claim(*this, "A runtime context is live already");
    setMainThread();
}

RuntimeContext::RuntimeContext() : RuntimeContext(Options{}) {}

RuntimeContext::RuntimeContext(ProcessOwn) {}

RuntimeContext::~RuntimeContext() {
    // Cleared first: what the loop's tasks do while they go (a timer cancelling itself) lands on
    // the process's own part instead of a half-destroyed one.
    Live::release(*this);
}

RuntimeContext& RuntimeContext::current() {
    return Live::currentOr([] { return RuntimeContext{ProcessOwn{}}; });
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
