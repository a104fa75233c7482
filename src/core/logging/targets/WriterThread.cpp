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
std::vector<std::weak_ptr<WriterThread>>& registry() {
    static auto* writers = new std::vector<std::weak_ptr<WriterThread>>;
    return *writers;
}
void drainAllAtExit() {
    std::vector<std::weak_ptr<WriterThread>> writers;
    {
        std::lock_guard lock(registryMutex());
        writers = registry();
    }
    for (auto& weak : writers) {
        if (auto writer = weak.lock()) writer->drain();
    }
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
        // Looked at before writers that have gone are let go: once one has started the list is
        // never empty here again, so the exit hook is installed once.
        if (registry().empty()) std::atexit(drainAllAtExit);
        std::erase_if(registry(), [](const auto& w) { return w.expired(); });
        registry().push_back(weak_from_this());
    }
    std::thread([self = shared_from_this()] { self->run(); }).detach();
}

bool WriterThread::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void WriterThread::push(std::shared_ptr<QueuedPrinter> target, LogEntry entry) {
    bool idle;
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(target), std::move(entry));
        // A target started the writer of the part it was made under; this may be another's.
        idle = !started_ && !stopping_;
    }
    changed_.notify_all();
    if (idle) start();
}

void WriterThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return (!queue_.empty() && !printing_) || (stopping_ && queue_.empty()); });
        if (queue_.empty()) return;
        printNext(lock);
    }
}

void WriterThread::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void WriterThread::printNext(std::unique_lock<std::mutex>& lock) {
    auto item = std::move(queue_.front());
    queue_.pop_front();
    printing_ = true;
    lock.unlock();
    try {
        if (item.first) item.first->printQueued(item.second);
    } catch (...) {
        // No caller to report to: the entry is lost, the writer goes on.
        reportTargetFailure("writing a queued log line");
    }
    item.first.reset();
    lock.lock();
    printing_ = false;
    changed_.notify_all();
}

void WriterThread::drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A write stuck on a blocked stream must not hold up the end of the process.
        if (!changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return !printing_; })) return;
        if (queue_.empty()) return;
        printNext(lock);
    }
}

}  // namespace core::logging::targets
