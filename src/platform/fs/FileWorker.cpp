/*
 * Runs queued jobs one after another on a single background thread. Each job is queued with a
 * poster for its results, taken out under the mutex and run with the mutex released, so submitters
 * need not wait for its I/O. The queue, the unfinished count and the stop flag are shared under
 * that mutex.
 */
#include "platform/fs/FileWorker.hpp"

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/fs/FsContext.hpp"

namespace platform::fs {

FileWorker& FileWorker::instance() { return FsContext::current().fileWorker(); }

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        // Stopping does not drop the queue: runLoop() returns only once it is empty, so the join
        // waits for every queued job.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FileWorker::submit(Job job) {
    MainThreadPoster poster(platform::runtime::FrameLoop::instance().sharedAs<platform::runtime::FrameLoop>());
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back(std::move(job), std::move(poster));
        // Counts queued and running jobs, because an empty queue alone does not mean idle.
        ++unfinished_;
        if (!thread_.joinable()) thread_ = std::thread([this] { runLoop(); });
    }
    wake_.notify_one();
}

bool FileWorker::waitUntilIdle(double timeoutMs) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double, std::milli>(timeoutMs), [this] { return unfinished_ == 0; });
}

void FileWorker::runLoop() {
    for (;;) {
        std::pair<Job, MainThreadPoster> next{nullptr, MainThreadPoster({})};
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            next = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            next.first(next.second);
        } catch (const std::exception& e) {
            // Jobs report their own failures as events; this is the thread's last line.
            std::fprintf(stderr, "Uncaught exception in the file worker: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Uncaught exception in the file worker\n");
        }
        {
            std::lock_guard lock(mutex_);
            // Reached after a throwing job too; otherwise waitUntilIdle() would run into its
            // timeout.
            --unfinished_;
        }
        idle_.notify_all();
    }
}

}  // namespace platform::fs
