#include "platform/runtime/FrameLoop.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/runtime/MainThread.hpp"
#include "platform/runtime/RuntimeContext.hpp"

namespace platform::runtime {

namespace {
// Shared by every loop, so that an id held across a test reset can never name a new task.
std::atomic<std::uint64_t> gNextTaskId{1};

UncaughtHandler& uncaughtHandler() { return RuntimeContext::current().uncaughtHandler(); }
}  // namespace

UncaughtHandler setUncaughtHandler(UncaughtHandler handler) {
    return std::exchange(uncaughtHandler(), std::move(handler));
}

FrameLoop& FrameLoop::instance() { return RuntimeContext::current().frameLoop(); }

FrameLoop& FrameLoop::resetForTests(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<VirtualClock>();
    setMainThread();
    return RuntimeContext::current().replaceFrameLoop(std::move(clock));
}

FrameLoop::FrameLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    frameOrigin_ = nextFrameMs_ = clock_->nowMs();
}

void FrameLoop::scheduleNextFrame(double now) {
    ++framesSinceOrigin_;
    nextFrameMs_ = frameOrigin_ + static_cast<double>(framesSinceOrigin_) * 1000.0 / frameRate_;
    if (nextFrameMs_ < now) {
        // After a stall, resume the rhythm from now instead of running the missed frames.
        frameOrigin_ = nextFrameMs_ = now + 1000.0 / frameRate_;
        framesSinceOrigin_ = 0;
    }
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::setFrameRate(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("frame rate must be positive");
    frameRate_ = std::min(fps, 1000.0);
    frameOrigin_ = nextFrameMs_;
    framesSinceOrigin_ = 0;
}

FrameLoop::TaskId FrameLoop::schedule(double dueMs, Task task) {
    TaskId id = gNextTaskId++;
    auto key = std::make_pair(dueMs, id);
    queue_.emplace(key, id);
    tasks_.emplace(id, Scheduled{std::move(task), key});
    return id;
}

void FrameLoop::cancel(TaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    queue_.erase(it->second.key);
    tasks_.erase(it);
}

void FrameLoop::post(Task task) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(task));
}

FrameLoop::WakerId FrameLoop::addWaker(FrameWaker& waker) {
    const WakerId id = nextWaker_++;
    wakers_.emplace(id, Waker{&waker, 0});
    return id;
}

void FrameLoop::removeWaker(WakerId id) { wakers_.erase(id); }

void FrameLoop::wakeAt(WakerId id, std::uint64_t frame) {
    auto it = wakers_.find(id);
    if (it == wakers_.end()) return;
    frame = std::max(frame, wakersStarted_ == frameCount_ ? frameCount_ + 1 : frameCount_);
    if (it->second.dueFrame == frame) return;
    it->second.dueFrame = frame;
    wakeups_[frame].push_back(id);
}

void FrameLoop::runWakers() {
    wakersStarted_ = frameCount_;
    dueNow_.clear();
    while (!wakeups_.empty() && wakeups_.begin()->first <= frameCount_) {
        auto node = wakeups_.extract(wakeups_.begin());
        dueNow_.insert(dueNow_.end(), node.mapped().begin(), node.mapped().end());
    }
    if (dueNow_.empty()) return;
    // In the order the wakers were added, as frame listeners run in the order they were added.
    std::sort(dueNow_.begin(), dueNow_.end());
    std::vector<WakerId> due;
    due.swap(dueNow_);
    for (const WakerId id : due) {
        auto it = wakers_.find(id);
        // Gone, or moved to another frame (or already called, for an id listed twice).
        if (it == wakers_.end() || it->second.dueFrame == 0 || it->second.dueFrame > frameCount_) continue;
        it->second.dueFrame = 0;
        try {
            it->second.waker->frameDue();
        } catch (...) {
            reportUncaught("a frame listener");
        }
    }
    due.clear();
    if (dueNow_.capacity() < due.capacity()) dueNow_.swap(due);
}

void FrameLoop::reportUncaught(const char* where) {
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    if (auto& handler = uncaughtHandler()) {
        try {
            handler(where, what);
            return;
        } catch (...) {
            // The handler itself failed (the logger could not write): standard error below.
        }
    }
    std::fprintf(stderr, "Uncaught exception in %s: %s\n", where, what.c_str());
}

void FrameLoop::runDueTasks(double upTo) {
    while (!queue_.empty()) {
        auto first = queue_.begin();
        if (first->first.first > upTo) break;
        TaskId id = first->second;
        queue_.erase(first);
        auto node = tasks_.extract(id);
        if (node.empty()) continue;
        try {
            node.mapped().task();
        } catch (...) {
            reportUncaught("a timer");
        }
    }
}

void FrameLoop::drainPosted() {
    std::deque<Task> work;
    {
        std::lock_guard lock(postMutex_);
        // Most frames find nothing posted: no queue is made and freed for them.
        if (posted_.empty()) return;
        work.swap(posted_);
    }
    for (auto& task : work) {
        try {
            task();
        } catch (...) {
            reportUncaught("posted work");
        }
    }
}

void FrameLoop::frame() {
    ++frameCount_;
    drainPosted();
    try {
        dispatchEvent(std::make_shared<Event>(Event::ENTER_FRAME));
    } catch (...) {
        reportUncaught("a frame listener");
    }
    runWakers();
}

void FrameLoop::runFrame() { frame(); }

void FrameLoop::advance(double ms) {
    const double target = clock_->nowMs() + std::max(0.0, ms);
    for (;;) {
        double nextTask = queue_.empty() ? target + 1 : queue_.begin()->first.first;
        double next = std::min(nextTask, nextFrameMs_);
        if (next > target) break;
        clock_->sleepUntil(next);
        if (nextTask <= nextFrameMs_) {
            runDueTasks(next);
        } else {
            scheduleNextFrame(next);
            frame();
        }
    }
    clock_->sleepUntil(target);
}

int FrameLoop::run() {
    setMainThread();
    stopRequested_ = false;
    while (!stopRequested_) {
        const double now = clock_->nowMs();
        runDueTasks(now);
        if (stopRequested_) break;
        if (now >= nextFrameMs_) {
            scheduleNextFrame(now);
            frame();
            continue;
        }
        // A task due before the next frame waits for it (for at most kTaskSlackMs, should the
        // frame rate be low) instead of waking the thread by itself: a wake-up costs the main
        // thread more than most timers' work, and nothing they change shows before a frame. A
        // thousand keep-alive timers would otherwise double the wake-ups of an idle list.
        double wake = nextFrameMs_;
        if (!queue_.empty()) wake = std::min(wake, queue_.begin()->first.first + kTaskSlackMs);
        clock_->sleepUntil(wake);
    }
    return exitCode_;
}

void FrameLoop::stop(int exitCode) {
    exitCode_ = exitCode;
    stopRequested_ = true;
}

double getTimer() { return FrameLoop::instance().nowMs(); }

TimeoutId setTimeout(std::function<void()> task, double delayMs) {
    return FrameLoop::instance().scheduleAfter(std::max(0.0, delayMs), std::move(task));
}

void clearTimeout(TimeoutId id) { FrameLoop::instance().cancel(id); }

}  // namespace platform::runtime
