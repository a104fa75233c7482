/*
 * Replaces the timer of the base class with a dispatcher's ENTER_FRAME events. start() registers
 * the listener and sets cancelEventLoop_ before calling the base, which then creates no timer;
 * inline runs and runs without a dispatcher pass straight through.
 */
#include "system/process/EnterFrameCallbackProcess.hpp"

namespace korvel::system::process {

using platform::runtime::Event;

EnterFrameCallbackProcess::EnterFrameCallbackProcess(
    std::string cmd, std::optional<std::vector<std::string>> args, std::optional<std::string> workingDirectory,
    std::optional<PerformanceSettings> settings,
    std::shared_ptr<platform::runtime::EventDispatcher> enterFrameEventDispatcher)
    : CallbackProcess(std::move(cmd), std::move(args), std::move(workingDirectory), std::move(settings)),
      enterFrameEventDispatcher_(std::move(enterFrameEventDispatcher)) {}

EnterFrameCallbackProcess::~EnterFrameCallbackProcess() {
    // The listener captures this and must not outlive it.
    if (enterFrameEventDispatcher_ && listener_) enterFrameEventDispatcher_->removeEventListener(listener_);
}

void EnterFrameCallbackProcess::start(bool inlineRun) {
    if (!inlineRun && enterFrameEventDispatcher_ && !listener_ && !running() && !finished()) {
        listener_ = enterFrameEventDispatcher_->addEventListener(Event::ENTER_FRAME, [this](Event&) { frameLoop(); });
        cancelEventLoop_ = true;
    }
    CallbackProcess::start(inlineRun);
}

void EnterFrameCallbackProcess::frameLoop() {
    // Read before the base tick: if true here, it is true there as well, so the listener is
    // removed only after onStop has had its call.
    const bool ended = finished();
    CallbackProcess::frameLoop();
    if (ended && enterFrameEventDispatcher_ && listener_) {
        enterFrameEventDispatcher_->removeEventListener(listener_);
        listener_ = {};
    }
}

}  // namespace korvel::system::process
