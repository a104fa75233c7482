#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/LifeGuard.hpp"
#include "platform/runtime/Object.hpp"

namespace platform::runtime {

namespace detail {
template <class F>
auto whileAlive(std::weak_ptr<void> life, F fn) {
    return [life = std::move(life), fn = std::move(fn)](auto&&... args) mutable {
        using Result = std::invoke_result_t<F&, decltype(args)...>;
        if (life.expired()) {
            if constexpr (std::is_void_v<Result>) return;
            else return Result{};
        }
        return std::invoke(fn, std::forward<decltype(args)>(args)...);
    };
}
}  // namespace detail

// `fn` as a callable that does nothing (and returns a default value) once its owner has died or
// ended, for callbacks handed to objects that may outlive the owner (workers, sockets, alerts).
template <class F>
auto whileAlive(const Object& owner, F fn) {
    return detail::whileAlive(owner.lifeToken(), std::move(fn));
}
template <class F>
auto whileAlive(const LifeGuard& owner, F fn) {
    return detail::whileAlive(owner.token(), std::move(fn));
}

// A one-shot delay on the frame loop that never runs once its owner has died or ended; the id
// cancels it with clearTimeout like any other delay.
TimeoutId callLater(const Object& owner, double delayMs, std::function<void()> fn);
TimeoutId callLater(const LifeGuard& owner, double delayMs, std::function<void()> fn);

// A one-shot delay owned by the member that holds it: destroying the member cancels the call, so
// it needs no life token. Starting it again replaces the pending call. A repeating timer owned
// the same way is a Timer held by value (or by unique_ptr): it stops when it is destroyed.
class Delay {
public:
    Delay() = default;
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay() { cancel(); }

    void start(double delayMs, std::function<void()> fn);
    void cancel();
    bool pending() const { return task_ != 0; }

private:
    FrameLoop::TaskId task_ = 0;
};

}  // namespace platform::runtime
