#pragma once

#include <mutex>

namespace core::logging {

// The one lock of logging, process-wide: a dispatch and the file targets it writes through run
// under it, so that a line takes one lock, and the entries of different threads reach the
// targets one whole entry at a time. Taken again by the thread that holds it (a target that logs
// or changes a logger's targets, a flush from inside a dispatch), it is not locked twice.
class DispatchLock {
public:
    DispatchLock() : owns_(!held_) {
        if (owns_) {
            mutex().lock();
            held_ = true;
        }
    }
    ~DispatchLock() {
        if (owns_) {
            held_ = false;
            mutex().unlock();
        }
    }
    DispatchLock(const DispatchLock&) = delete;
    DispatchLock& operator=(const DispatchLock&) = delete;

    static bool heldHere() { return held_; }

private:
    static std::mutex& mutex();
    static inline thread_local bool held_ = false;
    const bool owns_;
};

}  // namespace core::logging
