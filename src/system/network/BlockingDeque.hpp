#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace korvel::system::network {

// A double-ended queue that a thread can wait on. close() wakes every waiter and makes pops on
// an empty queue return at once until reopen().
template <class T>
class BlockingDeque {
public:
    void pushBack(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(value));
        }
        cv_.notify_one();
    }
    void pushFront(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_front(std::move(value));
        }
        cv_.notify_one();
    }
    // The front item; with wait, blocks until there is one (or the queue is closed).
    std::optional<T> popFront(bool wait) {
        std::unique_lock lock(mutex_);
        if (wait) cv_.wait(lock, [&] { return !items_.empty() || closed_; });
        if (items_.empty()) return std::nullopt;
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        cv_.notify_all();
    }
    void reopen() {
        std::lock_guard lock(mutex_);
        closed_ = false;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<T> items_;
    bool closed_ = false;
};

}  // namespace korvel::system::network
