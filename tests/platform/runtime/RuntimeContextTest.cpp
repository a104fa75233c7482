/*
 * Checks which RuntimeContext is current and what belongs to it. Making one puts it in the place
 * of the process's own context until it is destroyed, and FrameLoop::instance(), timers and the
 * uncaught handler follow that switch. The tests therefore use inner blocks to end a context and
 * then look at what came back.
 */
#include "platform/runtime/RuntimeContext.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime/Timer.hpp"

namespace {

using platform::runtime::FrameLoop;
using platform::runtime::RuntimeContext;
using platform::runtime::VirtualClock;

// Makes a new clock on every call, so no two contexts share their time.
RuntimeContext::Options virtualTime() { return {.clock = std::make_shared<VirtualClock>()}; }

TEST(RuntimeContext, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    RuntimeContext& own = RuntimeContext::current();
    {
        RuntimeContext part{virtualTime()};
        EXPECT_EQ(&RuntimeContext::current(), &part);
        EXPECT_EQ(&FrameLoop::instance(), &part.frameLoop());
        EXPECT_THROW(RuntimeContext{virtualTime()}, std::logic_error);
        // The refused one did not take the place of the first.
        EXPECT_EQ(&RuntimeContext::current(), &part);
    }
    EXPECT_EQ(&RuntimeContext::current(), &own);
    RuntimeContext next{virtualTime()};
    EXPECT_EQ(&RuntimeContext::current(), &next);
}

TEST(RuntimeContext, AFreshPartHasItsOwnLoopClockAndUncaughtHandler) {
    std::string reported;
    // The handler refers to a local, so the previous one has to be put back before this test
    // returns.
    auto previous = platform::runtime::setUncaughtHandler(
        [&](const std::string& where, const std::string& what) { reported = where + ": " + what; });
    FrameLoop& before = FrameLoop::instance();
    {
        auto clock = std::make_shared<VirtualClock>();
        RuntimeContext part{{.clock = clock}};
        EXPECT_NE(&FrameLoop::instance(), &before);
        EXPECT_EQ(FrameLoop::instance().clock(), clock);
        EXPECT_FALSE(part.uncaughtHandler()) << "a fresh part starts without the handler installed before it";
        bool ran = false;
        platform::runtime::setTimeout([&] { ran = true; }, 50);
        FrameLoop::instance().advance(50);
        EXPECT_TRUE(ran);
    }
    // What the process had before the part comes back with it gone.
    EXPECT_EQ(&FrameLoop::instance(), &before);
    // The loop catches what a task throws and hands it to the handler, which proves that the
    // handler installed before the part is in force again.
    FrameLoop::instance().post([] { throw std::runtime_error("late"); });
    FrameLoop::instance().runFrame();
    EXPECT_NE(reported.find("late"), std::string::npos) << reported;
    platform::runtime::setUncaughtHandler(std::move(previous));
}

TEST(RuntimeContext, ATimerThatOutlivesItsPartLeavesNothingInTheLoopThatFollows) {
    const auto before = FrameLoop::instance().scheduledTaskCount();
    std::unique_ptr<platform::runtime::Timer> timer;
    {
        RuntimeContext part{virtualTime()};
        timer = std::make_unique<platform::runtime::Timer>(100);
        timer->start();
    }
    // The timer was started in a loop that is no longer current; stopping it now must not change
    // the task count of the present loop.
    timer.reset();
    EXPECT_EQ(FrameLoop::instance().scheduledTaskCount(), before);
}

TEST(RuntimeContext, ResettingTheLoopKeepsThePartAndItsHandler) {
    RuntimeContext part{virtualTime()};
    part.uncaughtHandler() = [](const std::string&, const std::string&) {};
    FrameLoop& first = part.frameLoop();
    bool ran = false;
    platform::runtime::setTimeout([&] { ran = true; }, 10);
    // Only the loop is replaced: the handler lives in the part and stays, while the timeout
    // waiting in the old loop is dropped.
    FrameLoop& second = FrameLoop::resetForTests();
    EXPECT_EQ(&second, &part.frameLoop());
    EXPECT_NE(&second, &first);
    second.advance(10);
    EXPECT_FALSE(ran) << "a timer of the replaced loop fired";
    EXPECT_TRUE(part.uncaughtHandler());
}

}  // namespace
