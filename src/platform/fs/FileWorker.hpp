#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/runtime/FrameLoop.hpp"

namespace platform::fs {

// Hands work done on the file worker back to the main thread: posts to the frame loop that was
// current when the job was submitted (nothing happens once that loop is gone).
class MainThreadPoster {
public:
    explicit MainThreadPoster(std::weak_ptr<platform::runtime::FrameLoop> loop) : loop_(std::move(loop)) {}
    void post(platform::runtime::FrameLoop::Task task) const {
        if (auto loop = loop_.lock()) loop->post(std::move(task));
    }

private:
    std::weak_ptr<platform::runtime::FrameLoop> loop_;
};

// The one background thread that does the I/O of asynchronous file operations, one job at a
// time in submission order, so that the events of one stream arrive in the order of its work.
// Jobs touch no record: they read and write files and post their results.
class FileWorker {
public:
    using Job = std::function<void(const MainThreadPoster&)>;

    static FileWorker& instance();

    // Queues the job; its poster targets the current frame loop. Call on the main thread.
    void submit(Job job);
    // Waits at most the timeout until every submitted job has finished (and so has posted its
    // results); true when that point was reached. Tests call it before the next frame.
    bool waitUntilIdle(double timeoutMs);
    bool waitUntilIdle(std::chrono::milliseconds timeout) {
        return waitUntilIdle(static_cast<double>(timeout.count()));
    }

    ~FileWorker();

private:
    FileWorker() = default;
    void runLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<Job, MainThreadPoster>> jobs_;
    int unfinished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::fs
