// The writer thread and a drain on another thread share one queue: the entries are written one at
// a time and in queue order, whichever of the two writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/targets/WriterThread.hpp"

namespace core::logging::targets {
namespace {

// Records what it prints; every print waits until the test opens the gate, so that the writer
// thread is caught in the middle of one.
class GatedPrinter : public QueuedPrinter {
public:
    void printQueued(const LogEntry& entry) override {
        std::unique_lock lock(mutex_);
        ++inside_;
        mostInside_ = std::max(mostInside_, inside_);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        printed_.push_back(entry.message);
        --inside_;
        changed_.notify_all();
    }
    void waitUntilPrinting() {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [this] { return inside_ > 0; }))
            << "the writer thread never took the first entry";
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> waitForPrinted(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return printed_.size() >= count; });
        return printed_;
    }
    int mostInside() {
        std::lock_guard lock(mutex_);
        return mostInside_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int inside_ = 0;
    int mostInside_ = 0;
    std::vector<std::string> printed_;
};

LogEntry entry(const std::string& message) {
    LogEntry e;
    e.message = message;
    return e;
}

TEST(WriterThreadTest, ADrainBesideTheWriterKeepsOneWriteAtATimeInQueueOrder) {
    // Its detached thread holds it as long as it runs.
    static auto writer = std::make_shared<WriterThread>();
    writer->start();
    auto printer = std::make_shared<GatedPrinter>();
    writer->push(printer, entry("first"));
    printer->waitUntilPrinting();
    for (const char* message : {"second", "third", "fourth"}) writer->push(printer, entry(message));

    std::thread drainer([] { writer->drain(); });
    printer->open();
    drainer.join();

    EXPECT_EQ(printer->waitForPrinted(4), (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_EQ(printer->mostInside(), 1) << "the drain wrote while the writer thread was writing";
}

}  // namespace
}  // namespace core::logging::targets
