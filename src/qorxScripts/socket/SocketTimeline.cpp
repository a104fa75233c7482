/*
 * Collects timestamped marks from several threads in one process-wide list behind a mutex.
 * Switching the recording on or off keeps what was collected; take hands the list over and leaves
 * an empty one.
 */
#include "qorxScripts/socket/SocketTimeline.hpp"

#include <chrono>
#include <mutex>

namespace qorxScripts::socket {

namespace {
std::mutex& lock() {
    // Never deleted, so a thread that still makes a mark during program exit finds the mutex
    // alive.
    static auto* m = new std::mutex();
    return *m;
}
std::vector<SocketTimeline::Entry>& entries() {
    static auto* e = new std::vector<SocketTimeline::Entry>();
    return *e;
}
}  // namespace

std::atomic<bool> SocketTimeline::on_{false};

void SocketTimeline::record(bool on) {
    std::lock_guard guard(lock());
    if (on && !on_) entries().reserve(1 << 16);
    on_.store(on, std::memory_order_relaxed);
}

void SocketTimeline::add(const void* socket, Mark mark) {
    // Read before the lock is taken, so that waiting for another thread does not shift the time.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::lock_guard guard(lock());
    entries().push_back({socket, mark, ms});
}

std::vector<SocketTimeline::Entry> SocketTimeline::take() {
    std::lock_guard guard(lock());
    std::vector<Entry> out;
    out.swap(entries());
    return out;
}

}  // namespace qorxScripts::socket
