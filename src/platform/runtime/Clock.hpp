#pragma once

#include <chrono>
#include <memory>

namespace platform::runtime {

// The time source of the frame loop and of every timer: milliseconds on a monotonic scale.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
    // Blocks until the clock reads at least the deadline (a virtual clock returns at once).
    virtual void sleepUntil(double deadlineMs) = 0;
    virtual bool isVirtual() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double nowMs() const override;
    void sleepUntil(double deadlineMs) override;
    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time that moves only when a test advances it.
class VirtualClock final : public Clock {
public:
    double nowMs() const override { return now_; }
    void sleepUntil(double deadlineMs) override {
        if (deadlineMs > now_) now_ = deadlineMs;
    }
    bool isVirtual() const override { return true; }
    void set(double ms) { now_ = ms; }

private:
    double now_ = 0;
};

}  // namespace platform::runtime
