#include "platform/runtime/Timer.hpp"

#include <cmath>
#include <stdexcept>

namespace platform::runtime {

namespace {
// The shortest interval a timer ticks at; a zero delay would otherwise never let time move on.
constexpr double kMinimumDelayMs = 1.0;

double checkedDelay(double delayMs) {
    if (!(delayMs >= 0) || !std::isfinite(delayMs)) throw std::range_error("The timer delay must be a finite, non-negative number");
    return delayMs;
}
}  // namespace

Timer::Timer(double delayMs, int repeatCount) : delay_(checkedDelay(delayMs)), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {}

Timer::~Timer() {
    if (task_) FrameLoop::instance().cancel(task_);
}

void Timer::setDelay(double delayMs) {
    delay_ = checkedDelay(delayMs);
    if (running()) {
        stop();
        start();
    }
}

void Timer::start() {
    if (running()) return;
    scheduleNext(FrameLoop::instance().nowMs() + std::max(delay_, kMinimumDelayMs));
}

void Timer::stop() {
    if (!task_) return;
    FrameLoop::instance().cancel(task_);
    task_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::scheduleNext(double dueMs) {
    dueMs_ = dueMs;
    task_ = FrameLoop::instance().schedule(dueMs, [this] { tick(); });
}

void Timer::tick() {
    task_ = 0;
    ++currentCount_;
    const bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    if (!last) {
        const double now = FrameLoop::instance().nowMs();
        double next = dueMs_ + std::max(delay_, kMinimumDelayMs);
        if (next <= now) next = now + std::max(delay_, kMinimumDelayMs);
        scheduleNext(next);
    }
    // A listener may stop, restart or destroy this timer; the life token tells whether it is safe
    // to go on touching it.
    auto life = lifeToken();
    dispatchEvent(std::make_shared<TimerEvent>(TimerEvent::TIMER));
    if (life.expired()) return;
    if (last) dispatchEvent(std::make_shared<TimerEvent>(TimerEvent::TIMER_COMPLETE));
}

}  // namespace platform::runtime
