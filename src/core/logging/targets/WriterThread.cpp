#include "core/logging/targets/WriterThread.hpp"

#include <chrono>
#include <cstdlib>
#include <vector>

#include "core/logging/targets/TargetFailures.hpp"

namespace core::logging::targets {

namespace {
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<WriterThread*>& registry() {
    static auto* writers = new std::vector<WriterThread*>;
    return *writers;
}
void drainAllAtExit() {
    std::vector<WriterThread*> writers;
    {
        std::lock_guard lock(registryMutex());
        writers = registry();
    }
    for (auto* writer : writers) writer->drain();
}
}  // namespace

void WriterThread::start() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    {
        std::lock_guard lock(registryMutex());
        if (registry().empty()) std::atexit(drainAllAtExit);
        registry().push_back(this);
    }
    std::thread([this] { run(); }).detach();
}

bool WriterThread::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void WriterThread::push(std::shared_ptr<QueuedPrinter> target, LogEntry entry) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(target), std::move(entry));
    }
    ready_.notify_one();
}

void WriterThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return !queue_.empty(); });
        printNext(lock);
    }
}

bool WriterThread::printNext(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    // Take the print lock before the item, so that a drain at exit never overtakes it.
    lock.unlock();
    std::unique_lock printing(printing_);
    lock.lock();
    if (queue_.empty()) return false;
    auto item = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
        if (item.first) item.first->printQueued(item.second);
    } catch (...) {
        // A writer thread has no caller to report to: the entry is lost, the thread goes on.
        reportTargetFailure("writing a queued log line");
    }
    item.first.reset();
    printing.unlock();
    lock.lock();
    return true;
}

void WriterThread::drain() {
    std::unique_lock printing(printing_, std::defer_lock);
    // A write stuck on a blocked stream must not hold up the end of the process.
    if (!printing.try_lock_for(std::chrono::milliseconds(500))) return;
    for (;;) {
        std::pair<std::shared_ptr<QueuedPrinter>, LogEntry> item;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            if (item.first) item.first->printQueued(item.second);
        } catch (...) {
            // The end of the process goes on without this entry.
            reportTargetFailure("writing a queued log line at exit");
        }
    }
}

}  // namespace core::logging::targets
