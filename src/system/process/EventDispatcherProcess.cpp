/*
 * Polls a running child and turns its state into events dispatched on the runner itself. After a
 * threaded start, frameLoop() is driven either by the given dispatcher or, without one, by an own
 * timer. The exit event comes last and disables further ticks. Inline runs dispatch the same
 * events directly, after the child has ended.
 */
#include "system/process/EventDispatcherProcess.hpp"

#include "system/process/CallbackProcess.hpp"

namespace korvel::system::process {

using platform::runtime::Event;

EventDispatcherProcess::EventDispatcherProcess(std::string cmd, std::optional<std::vector<std::string>> args,
                                               std::optional<std::string> workingDirectory,
                                               std::optional<PerformanceSettings> settings,
                                               std::shared_ptr<platform::runtime::EventDispatcher> dispatcher)
    : BufferedProcess(std::move(cmd), std::move(args), std::move(workingDirectory), std::move(settings)),
      enterFrameEventDispatcher_(std::move(dispatcher)) {}

EventDispatcherProcess::~EventDispatcherProcess() {
    // Both tick sources hold listeners that capture this, so both are cut off here.
    if (enterFrameEventDispatcher_ && listener_) enterFrameEventDispatcher_->removeEventListener(listener_);
    if (eventHandler_) eventHandler_->stop();
}

void EventDispatcherProcess::dispatchProcessEvent(const std::string& type) {
    auto e = std::make_shared<ProcessEvent>(type);
    // A raw pointer: a listener that keeps the event must not use process after the runner is
    // gone.
    e->process = this;
    dispatchEvent(e);
}

void EventDispatcherProcess::start(bool inlineRun) {
    // Taken before the base start changes running, so a repeated call adds no second tick source.
    const bool fresh = !running() && !finished();
    BufferedProcess::start(inlineRun);
    if (inlineRun || !fresh || listener_ || eventHandler_) return;
    if (enterFrameEventDispatcher_) {
        listener_ = enterFrameEventDispatcher_->addEventListener(Event::ENTER_FRAME, [this](Event&) { frameLoop(); });
        return;
    }
    eventHandler_ = std::make_shared<platform::runtime::Timer>(
        CallbackProcess::tickIntervalMs(performanceSettings().eventsPerSecond.value_or(5)));
    eventHandler_->addEventListener(platform::runtime::TimerEvent::TIMER, [this](Event&) { frameLoop(); });
    eventHandler_->start();
}

void EventDispatcherProcess::frameLoop() {
    if (exitDispatched_) return;
    // Read before the buffers, so text that arrived before the end is announced ahead of the exit
    // event.
    const bool ended = finished();
    if (stdoutBuffer().length() > 0) {
        // The mutex is held while listeners run and is not recursive, so a data listener must not
        // call frameLoop().
        std::lock_guard lock(eventDispatcherMutex_);
        dispatchProcessEvent(ProcessEvent::STDOUT_DATA);
    }
    if (stderrBuffer().length() > 0) {
        std::lock_guard lock(eventDispatcherMutex_);
        dispatchProcessEvent(ProcessEvent::STDERR_DATA);
    }
    if (ended) {
        std::lock_guard lock(eventDispatcherMutex_);
        if (enterFrameEventDispatcher_ && listener_) {
            enterFrameEventDispatcher_->removeEventListener(listener_);
            listener_ = {};
            enterFrameEventDispatcher_.reset();
        }
        if (eventHandler_) eventHandler_->stop();
        // Set before the dispatch, so a frameLoop() call from an exit listener returns at its
        // first line.
        exitDispatched_ = true;
        dispatchProcessEvent(ProcessEvent::PROCESS_EXIT);
    }
}

void EventDispatcherProcess::startInline() {
    BufferedProcess::startInline();
    if (stdoutBuffer().length() > 0) dispatchProcessEvent(ProcessEvent::STDOUT_DATA);
    if (stderrBuffer().length() > 0) dispatchProcessEvent(ProcessEvent::STDERR_DATA);
    exitDispatched_ = true;
    dispatchProcessEvent(ProcessEvent::PROCESS_EXIT);
}

}  // namespace korvel::system::process
