#pragma once

#include <chrono>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace platform::runtime {

class TimerEvent : public Event {
public:
    static inline const EventType<TimerEvent> TIMER{"timer"};
    static inline const EventType<TimerEvent> TIMER_COMPLETE{"timerComplete"};
    using Event::Event;
    std::shared_ptr<Event> clone() const override { return std::make_shared<TimerEvent>(type(), bubbles(), cancelable()); }
    std::string className() const override { return "TimerEvent"; }
};

// A repeating timer on the frame loop's clock: "timer" every delay milliseconds, and after
// repeatCount ticks (0 = endless) "timerComplete", after which it stops. Ticks keep their rhythm
// from start(): a late tick does not push the following ones back.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    explicit Timer(std::chrono::milliseconds delay, int repeatCount = 0)
        : Timer(static_cast<double>(delay.count()), repeatCount) {}
    ~Timer() override;

    double delay() const { return delay_; }
    // Throws std::range_error for a negative or non-finite delay. A running timer restarts its
    // current interval with the new delay.
    void setDelay(double delayMs);
    void setDelay(std::chrono::milliseconds delay) { setDelay(static_cast<double>(delay.count())); }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count) { repeatCount_ = count < 0 ? 0 : count; }
    int currentCount() const { return currentCount_; }
    bool running() const { return task_ != 0; }

    void start();
    void stop();
    // Stops and sets currentCount back to 0.
    void reset();

    std::string className() const override { return "Timer"; }

private:
    void scheduleNext(double dueMs);
    void tick();

    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    double dueMs_ = 0;
    FrameLoop::TaskId task_ = 0;
};

}  // namespace platform::runtime
