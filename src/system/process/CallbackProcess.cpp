/*
 * Polls a running child and passes its progress to callbacks. A threaded start sets up a repeating
 * timer whose ticks run frameLoop(), which offers waiting text first and reports the stop after
 * it. An inline start needs no timer: the callbacks run on the caller's thread after the child has
 * ended.
 */
#include "system/process/CallbackProcess.hpp"

#include <cstdint>

namespace korvel::system::process {

CallbackProcess::CallbackProcess(std::string cmd, std::optional<std::vector<std::string>> args,
                                 std::optional<std::string> workingDirectory,
                                 std::optional<PerformanceSettings> settings)
    : BufferedProcess(std::move(cmd), std::move(args), std::move(workingDirectory), std::move(settings)) {}

CallbackProcess::~CallbackProcess() {
    // The timer's listener captures this, so it must not tick after destruction.
    if (eventHandler_) eventHandler_->stop();
}

double CallbackProcess::tickIntervalMs(int eventsPerSecond) {
    if (eventsPerSecond == 0) eventsPerSecond = 5;
    const auto rate = static_cast<std::uint32_t>(eventsPerSecond);
    // 5 gives 200 and 3 gives 333; 2000 gives 0.5, cut to 0 and raised to 1 below.
    const auto ms = static_cast<std::uint64_t>(1000.0 / rate);
    // A repeating tick of 0 ms would never let the loop go on.
    return ms < 1 ? 1.0 : static_cast<double>(ms);
}

void CallbackProcess::start(bool inlineRun) {
    // Read before the base start, which sets running. cancelEventLoop_, when a subclass has set it
    // beforehand, suppresses the timer.
    const bool fresh = !running() && !finished();
    BufferedProcess::start(inlineRun);
    if (inlineRun || !fresh || cancelEventLoop_ || eventHandler_) return;
    eventHandler_ = std::make_shared<platform::runtime::Timer>(
        tickIntervalMs(performanceSettings().eventsPerSecond.value_or(5)));
    eventHandler_->addEventListener(platform::runtime::TimerEvent::TIMER,
                                    [this](platform::runtime::Event&) { frameLoop(); });
    eventHandler_->start();
}

void CallbackProcess::startInline() {
    BufferedProcess::startInline();
    if (onStdOut_ && stdoutBuffer().length() > 0) onStdOut_(*this);
    if (onStdErr_ && stderrBuffer().length() > 0) onStdErr_(*this);
    if (onStop_) onStop_(*this);
}

void CallbackProcess::frameLoop() {
    // Read before the buffers: once finished, nothing more can arrive after this tick's look.
    const bool ended = finished();
    if (onStdOut_ && stdoutBuffer().length() > 0) onStdOut_(*this);
    if (onStdErr_ && stderrBuffer().length() > 0) onStdErr_(*this);
    if (ended) {
        cancelEventLoop_ = true;
        if (onStop_) onStop_(*this);
    }
    if (cancelEventLoop_ && eventHandler_) eventHandler_->stop();
}

}  // namespace korvel::system::process
