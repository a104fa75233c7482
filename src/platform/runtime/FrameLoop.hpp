#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::runtime {

// The main thread's loop. Each frame it drains the queue that worker threads post to, then
// raises Event::ENTER_FRAME on itself; between frames it fires the scheduled tasks (timers and
// delays) in time order. Everything runs on the loop's clock, which tests replace with a
// VirtualClock and drive with advance(), so that no test sleeps.
class FrameLoop final : public EventDispatcher {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    // The loop of the live runtime part (RuntimeContext), made on first use with the part's
    // clock (a steady one unless the part was given another).
    static FrameLoop& instance();
    // Replaces that loop by a fresh one on the given clock (a VirtualClock when null); timers of
    // the old loop never fire again. The calling thread becomes the main thread. For fixtures
    // that do not make a part of their own yet.
    static FrameLoop& resetForTests(std::shared_ptr<Clock> clock = nullptr);

    double nowMs() const { return clock_->nowMs(); }
    const std::shared_ptr<Clock>& clock() const { return clock_; }

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    std::uint64_t frameCount() const { return frameCount_; }

    // Runs a task at (or after) the given time on the loop's clock; tasks due at the same time
    // run in the order they were scheduled.
    TaskId schedule(double dueMs, Task task);
    TaskId scheduleAfter(double delayMs, Task task) { return schedule(nowMs() + delayMs, std::move(task)); }
    TaskId scheduleAfter(std::chrono::milliseconds delay, Task task) {
        return scheduleAfter(static_cast<double>(delay.count()), std::move(task));
    }
    // Cancelling a task that ran or was cancelled already is harmless.
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const { return tasks_.contains(id); }
    // How many timers and delays wait; a leak check for long runs.
    std::size_t scheduledTaskCount() const { return tasks_.size(); }

    // Thread-safe: queues a task for the main thread, run at the start of the next frame.
    void post(Task task);

    // Calls due in a chosen frame, run after that frame's listeners in the order the wakers were
    // added: an object with work in one frame of ten (a socket polled on every tenth frame)
    // costs nothing in the other nine, where a frame listener would be called in every one.
    class FrameWaker {
    public:
        virtual void frameDue() = 0;

    protected:
        ~FrameWaker() = default;
    };
    using WakerId = std::uint64_t;
    WakerId addWaker(FrameWaker& waker);
    void removeWaker(WakerId id);
    // The waker's next call, in frame number `frame`; replaces the call it had. The earliest is
    // the current frame while its wakers have not run yet (from a frame listener), else the next.
    void wakeAt(WakerId id, std::uint64_t frame);
    std::size_t wakerCount() const { return wakers_.size(); }

    // Virtual time: moves the clock forward by ms, running every due task and frame in order.
    void advance(double ms);
    void advance(std::chrono::milliseconds by) { advance(static_cast<double>(by.count())); }
    // Runs the next frame now (draining posted work first), whatever the clock says.
    void runFrame();

    // Real time: runs until stop() is called on the calling thread, which becomes the main
    // thread; returns the code given to stop(). A task due between two frames runs when the
    // second one comes, before its listeners (at most kTaskSlackMs after its time).
    int run();
    static constexpr double kTaskSlackMs = 1000.0 / 30;
    void stop(int exitCode = 0);
    bool stopRequested() const { return stopRequested_; }

    std::string className() const override { return "FrameLoop"; }

    explicit FrameLoop(std::shared_ptr<Clock> clock);
    ~FrameLoop() override;

private:
    struct Scheduled {
        Task task;
        std::pair<double, std::uint64_t> key;
    };
    void runDueTasks(double upTo);
    void runWakers();
    void drainPosted();
    void frame();
    // Exceptions escaping a task or a listener end up here: logged, and the loop carries on.
    static void reportUncaught(const char* where);

    std::shared_ptr<Clock> clock_;
    double frameRate_ = 30;
    // Frame times are origin + n * (1000 / rate), computed afresh so that they do not drift.
    double frameOrigin_ = 0;
    std::uint64_t framesSinceOrigin_ = 0;
    double nextFrameMs_ = 0;
    void scheduleNextFrame(double now);
    std::uint64_t frameCount_ = 0;
    std::map<std::pair<double, std::uint64_t>, TaskId> queue_;
    std::unordered_map<TaskId, Scheduled> tasks_;
    struct Waker {
        FrameWaker* waker = nullptr;
        std::uint64_t dueFrame = 0;  // 0: no call scheduled
    };
    std::unordered_map<WakerId, Waker> wakers_;
    WakerId nextWaker_ = 1;
    // Waker ids by the frame they are due in; an id whose waker moved or went is skipped.
    std::map<std::uint64_t, std::vector<WakerId>> wakeups_;
    // The frame whose wakers have started: a wake for it comes too late.
    std::uint64_t wakersStarted_ = 0;
    std::vector<WakerId> dueNow_;
    std::mutex postMutex_;
    std::deque<Task> posted_;
    bool stopRequested_ = false;
    int exitCode_ = 0;
};

// Milliseconds since the loop started, on the loop's clock.
double getTimer();

// One-shot delays on the frame loop. An id of 0 is never returned.
using TimeoutId = FrameLoop::TaskId;
TimeoutId setTimeout(std::function<void()> task, double delayMs);
inline TimeoutId setTimeout(std::function<void()> task, std::chrono::milliseconds delay) {
    return setTimeout(std::move(task), static_cast<double>(delay.count()));
}
void clearTimeout(TimeoutId id);

// Where the loop reports exceptions that reached one of its boundaries. The logging subsystem
// installs its own handler; until then the text goes to standard error. Returns the handler it
// replaces, for an owner that puts it back when it goes.
using UncaughtHandler = std::function<void(const std::string& where, const std::string& what)>;
UncaughtHandler setUncaughtHandler(UncaughtHandler handler);

}  // namespace platform::runtime
