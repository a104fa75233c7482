#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "core/logging/LogEntry.hpp"

namespace core::logging::targets {

// A target whose entries a writer thread can print.
class QueuedPrinter {
public:
    virtual ~QueuedPrinter() = default;
    virtual void printQueued(const LogEntry& entry) = 0;
};

// One class-wide writer thread fed by a queue (one per core part). Each queued entry carries the
// target that accepted it, so every target with the thread option writes with its own settings.
// The thread is detached, so it never holds up the end of the process; at exit the queue is
// drained on the exiting thread (waiting at most briefly for the entry being written). The
// thread holds its writer, so a writer whose part has gone lives until its thread ends. A caller
// that queues an entry never waits for a write: the one lock is never held while printing.
class WriterThread : public std::enable_shared_from_this<WriterThread> {
public:
    // Starts the thread on first use; later calls return the same running writer.
    void start();
    bool started() const;
    void push(std::shared_ptr<QueuedPrinter> target, LogEntry entry);
    // Writes every queued entry on the calling thread.
    void drain();
    // The thread ends once nothing is queued; entries queued later wait for a drain.
    void stop();

private:
    void run();
    // Takes the next entry and prints it with `lock` released. Called with the lock held, an entry
    // queued and none being printed.
    void printNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    // An entry was queued, or the one being printed is done.
    std::condition_variable changed_;
    std::deque<std::pair<std::shared_ptr<QueuedPrinter>, LogEntry>> queue_;
    bool started_ = false;
    bool stopping_ = false;
    // An entry is being printed, by the writer thread or by a drain: the other waits for it, so
    // that the entries are written one at a time and in queue order.
    bool printing_ = false;
};

}  // namespace core::logging::targets
