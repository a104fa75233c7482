#include "platform/runtime/MainThread.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform::runtime {

namespace {
// A default-constructed id names no thread: then every thread counts as main.
std::atomic<std::thread::id> gMainThread{};
}  // namespace

void setMainThread() { gMainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

bool isMainThread() {
    const auto main = gMainThread.load(std::memory_order_relaxed);
    return main == std::thread::id() || main == std::this_thread::get_id();
}

bool threadChecksEnabled() {
#if KORVEL_THREAD_CHECKS
    return true;
#else
    return false;
#endif
}

void requireMainThread([[maybe_unused]] std::string_view operation, [[maybe_unused]] std::string_view subject) {
#if KORVEL_THREAD_CHECKS
    if (isMainThread()) return;
    // Not an exception: a worker thread's catch-all would turn it into a log line nobody reads.
    std::fprintf(stderr, "%.*s(\"%.*s\") called off the main thread; post the work to the frame loop instead\n",
                 static_cast<int>(operation.size()), operation.data(), static_cast<int>(subject.size()),
                 subject.data());
    std::abort();
#endif
}

}  // namespace platform::runtime
