/*
 * Pins down how a CoreContext takes over the current logging state and gives it back. Constructing
 * one makes it the result of CoreContext::current(), with its own default logger, trace hook and
 * writer threads; its destruction brings the previous ones back. The last test follows queued
 * lines through a writer thread to a recording printer and checks that they are written before the
 * part is gone, while the thread itself may end later.
 */
#include "core/logging/CoreContext.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/LogLevel.hpp"
#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "core/logging/targets/WriterThread.hpp"
#include "support/VirtualTime.hpp"

namespace {

using core::CoreContext;
using core::logging::Logger;
using core::logging::LogLevel;
using core::logging::Trace;
using core::logging::targets::WriterThread;

class CoreContextTest : public korvel::testing::VirtualTimeTest {};

// printQueued may run on a writer thread while the test's thread asks for the count, so both take
// the mutex.
class RecordingPrinter : public core::logging::targets::QueuedPrinter {
public:
    void printQueued(const core::logging::LogEntry& entry) override {
        std::lock_guard lock(mutex);
        printed.push_back(entry.message);
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return printed.size();
    }
    std::mutex mutex;
    std::vector<std::string> printed;
};

TEST_F(CoreContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    CoreContext& own = CoreContext::current();
    {
        CoreContext part;
        EXPECT_EQ(&CoreContext::current(), &part);
        // The refused attempt throws from the constructor and must leave the first part current.
        EXPECT_THROW(CoreContext{}, std::logic_error);
        EXPECT_EQ(&CoreContext::current(), &part);
    }
    EXPECT_EQ(&CoreContext::current(), &own);
}

TEST_F(CoreContextTest, WhatAPartHoldsIsItsOwnAndWhatWasThereBeforeComesBack) {
    Logger::init(LogLevel::WARNING, true);
    const auto logger = Logger::global();
    ASSERT_TRUE(logger);
    ASSERT_FALSE(Trace::reads(LogLevel::INFO)) << "the logger's level filters the trace";
    WriterThread* fileWriter = &CoreContext::current().fileWriter();
    WriterThread* consoleWriter = &CoreContext::current().sysPrintWriter();
    {
        CoreContext part;
        EXPECT_FALSE(Logger::initialized());
        EXPECT_EQ(Logger::global(), nullptr);
        EXPECT_TRUE(Trace::reads(LogLevel::VERBOSE)) << "a fresh part traces through the default hook";
        EXPECT_NE(&CoreContext::current().fileWriter(), fileWriter);
        EXPECT_NE(&CoreContext::current().sysPrintWriter(), consoleWriter);
        Logger::init(LogLevel::DEBUG, true);
        EXPECT_NE(Logger::global(), logger);
    }
    EXPECT_EQ(Logger::global(), logger);
    EXPECT_FALSE(Trace::reads(LogLevel::INFO)) << "the outer part's filter is back";
    EXPECT_EQ(&CoreContext::current().fileWriter(), fileWriter);
    EXPECT_EQ(&CoreContext::current().sysPrintWriter(), consoleWriter);
    // The logger sits in the outer part, which this test did not make and does not take down, so
    // it is removed by hand.
    Logger::resetForTests();
}

// The lines queued for a part's writer threads are written by the time the part has gone, and
// the threads end after it: each holds its writer, which goes with the last of them.
TEST_F(CoreContextTest, APartWritesWhatItsWritersHoldAndItsThreadsEndAfterIt) {
    auto printer = std::make_shared<RecordingPrinter>();
    constexpr std::size_t lines = 2000;
    std::weak_ptr<WriterThread> writer;
    {
        CoreContext part;
        auto& w = CoreContext::current().fileWriter();
        // A weak pointer watches the writer without extending its life; a shared one would keep it
        // from ever expiring.
        writer = w.weak_from_this();
        for (std::size_t i = 0; i < lines; ++i) {
            core::logging::LogEntry entry;
            entry.message = std::to_string(i);
            w.push(printer, std::move(entry));
        }
    }
    // There is no wait before this check: leaving the scope must already have written the 2000
    // lines, in the order they were pushed.
    ASSERT_EQ(printer->count(), lines);
    for (std::size_t i = 0; i < lines; ++i) ASSERT_EQ(printer->printed[i], std::to_string(i));
    // The thread's end comes at no fixed moment, so it is polled for, with a limit of 10 seconds.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!writer.expired() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    EXPECT_TRUE(writer.expired()) << "the writer's thread ended and let go of it";
}

}  // namespace
