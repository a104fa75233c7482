#include "platform/runtime/Lifetime.hpp"

namespace platform::runtime {

LifeGuard::LifeGuard() : life_(std::make_shared<char>(0)) {}

TimeoutId callLater(const Object& owner, double delayMs, std::function<void()> fn) {
    return setTimeout(whileAlive(owner, std::move(fn)), delayMs);
}

TimeoutId callLater(const LifeGuard& owner, double delayMs, std::function<void()> fn) {
    return setTimeout(whileAlive(owner, std::move(fn)), delayMs);
}

void Delay::start(double delayMs, std::function<void()> fn) {
    cancel();
    // The call may destroy this delay (with its owner): nothing here is touched after it.
    task_ = setTimeout(
        [this, fn = std::move(fn)] {
            task_ = 0;
            fn();
        },
        delayMs);
}

void Delay::cancel() {
    if (!task_) return;
    clearTimeout(task_);
    task_ = 0;
}

}  // namespace platform::runtime
