/*
 * Drives timers, delays and the frame loop on a virtual clock, so minutes pass without waiting and
 * firing times can be compared exactly. Most tests register callbacks, advance the clock and then
 * compare what was recorded. One test instead builds loops of its own and lets run() move their
 * clocks, because a running loop handles tasks between frames differently.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Timer.hpp"

#include <optional>
#include <vector>

#include "support/VirtualTime.hpp"

using namespace platform::runtime;

class TimerTest : public korvel::testing::VirtualTimeTest {};

TEST_F(TimerTest, TicksOnTheVirtualClockAndCompletes) {
    // One tick every 100 ms, three in all. The clock first stops at 99 ms, just short of the first
    // tick, then goes on to 1099 ms, well past the last one at 300 ms.
    Timer t(100, 3);
    std::vector<double> ticks;
    int completes = 0;
    t.addEventListener(TimerEvent::TIMER, [&](Event&) { ticks.push_back(now()); });
    t.addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { ++completes; });
    t.start();
    EXPECT_TRUE(t.running());
    advance(99);
    EXPECT_TRUE(ticks.empty());
    advance(1000);
    EXPECT_EQ(ticks, (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 3);
    // The count stays at 3 after completion and returns to 0 only with the reset.
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
}

TEST_F(TimerTest, StopFromListenerAndEndlessRepeat) {
    // Without a repeat count the timer goes on until stopped; 10,000 ms would have room for 200
    // ticks.
    Timer t(50);
    int ticks = 0;
    t.addEventListener(TimerEvent::TIMER, [&](Event&) {
        if (++ticks == 4) t.stop();
    });
    t.start();
    advance(10'000);
    EXPECT_EQ(ticks, 4);
    EXPECT_THROW(t.setDelay(-1), std::range_error);
}

TEST_F(TimerTest, TimerDestroyedByItsListenerIsSafe) {
    // The listener destroys the timer while that timer is still dispatching to it. The repeat
    // count of 2 leaves a second tick outstanding, so a timer that lived on in the loop would show
    // up as ticks == 2.
    auto t = std::make_unique<Timer>(10, 2);
    int ticks = 0;
    t->addEventListener(TimerEvent::TIMER, [&](Event&) {
        ++ticks;
        t.reset();
    });
    t->start();
    advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, DelaysFireOnceAndCanBeCleared) {
    std::vector<std::string> fired;
    setTimeout([&] { fired.push_back("b"); }, 200);
    setTimeout([&] { fired.push_back("a"); }, 100);
    auto cancelled = setTimeout([&] { fired.push_back("x"); }, 150);
    // Due at the same time as "a" but set later, so it must come second: equal times keep the
    // order in which they were set.
    setTimeout([&] { fired.push_back("a2"); }, 100);
    clearTimeout(cancelled);
    // Clearing the same delay again must do nothing.
    clearTimeout(cancelled);
    advance(500);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "a2", "b"}));
}

// A duration given in another unit must come out in milliseconds: a count taken as it stands
// would fire a minute's delay after 1 ms.
TEST_F(TimerTest, DurationsInAnyUnitRunOnTheMillisecondClock) {
    using namespace std::chrono_literals;
    std::vector<std::pair<std::string, double>> fired;
    // Builds a callback that records its label with the virtual time at which it runs.
    auto at = [&](std::string what) { return [&fired, this, what] { fired.emplace_back(what, now()); }; };
    setTimeout(at("minute"), 1min);
    setTimeout(at("seconds"), 2s);
    FrameLoop::instance().scheduleAfter(1500ms, at("scheduled"));
    Timer t(250ms, 6);
    t.addEventListener(TimerEvent::TIMER, [&](Event&) { fired.emplace_back("tick", now()); });
    t.start();
    FrameLoop::instance().advance(900ms);
    // At 900 ms three ticks have fired and the fourth was due at 1000 ms. The restart moves it to
    // 900 + 3000 = 3900 ms, and the last two of the six follow at 6900 and 9900 ms.
    t.setDelay(3s);  // restarts the current interval
    FrameLoop::instance().advance(2min);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"tick", 250},
                                                                  {"tick", 500},
                                                                  {"tick", 750},
                                                                  {"scheduled", 1500},
                                                                  {"seconds", 2000},
                                                                  {"tick", 3900},
                                                                  {"tick", 6900},
                                                                  {"tick", 9900},
                                                                  {"minute", 60000}}));
}

TEST_F(TimerTest, FramesRunAtTheFrameRateAndDrainPostedWork) {
    int frames = 0;
    // Starts at -1 so that posted work which never ran cannot pass for work that ran before the
    // first frame, which records 0.
    int postedSeenAtFrame = -1;
    loop().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    loop().post([&] { postedSeenAtFrame = frames; });
    advance(1000);
    // A frame at 0 ms, then every 1000/30 ms: 31 frames within the first second inclusive.
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(postedSeenAtFrame, 0);
    loop().setFrameRate(10);
    frames = 0;
    advance(1000);
    // The tolerance of one allows for where the first frame falls after the rate changes.
    EXPECT_NEAR(frames, 10, 1);
}

// The running loop does not wake between frames for a task: the task runs when the next frame
// comes, ahead of that frame's listeners, and never before its time; at a low frame rate it
// waits no longer than the loop's slack.
TEST_F(TimerTest, TheRunningLoopRunsATaskDueBetweenFramesWithTheNextFrame) {
    struct Case {
        const char* story;
        double fps, dueMs, expectedMs;
    };
    const double frame = 1000.0 / 30;
    // At 30 frames a second, frames come about 33.3 ms apart: a task due at 5 ms runs at 33.3 ms,
    // and one due at 65.7 ms runs at 66.7 ms. At 2 frames a second the next frame would be at 500
    // ms, so the slack decides instead.
    const std::vector<Case> cases = {
        {"due just after a frame", 30, 5, frame},
        {"due on a frame's time", 30, frame, frame},
        {"due just before a frame", 30, 2 * frame - 1, 2 * frame},
        {"a low frame rate bounds the wait", 2, 100, 100 + FrameLoop::kTaskSlackMs},
    };
    for (const auto& c : cases) {
        FrameLoop loop(std::make_shared<VirtualClock>());
        loop.setFrameRate(c.fps);
        std::optional<double> ranAt;
        bool frameBeforeTask = false;
        loop.addEventListener(Event::ENTER_FRAME, [&](Event&) {
            // Notes a frame at or after the expected time whose listeners ran while the task was
            // still waiting.
            if (!ranAt && loop.nowMs() >= c.expectedMs) frameBeforeTask = true;
        });
        loop.schedule(c.dueMs, [&] { ranAt = loop.nowMs(); });
        // Ends run(), which would otherwise not return; the extra second leaves room for the task
        // to run first.
        loop.schedule(c.dueMs + 1000, [&] { loop.stop(); });
        loop.run();
        ASSERT_TRUE(ranAt) << c.story;
        EXPECT_NEAR(*ranAt, c.expectedMs, 1e-6) << c.story;
        EXPECT_FALSE(frameBeforeTask) << c.story;
    }
}

TEST_F(TimerTest, AnExceptionInATimerDoesNotStopTheLoop) {
    int after = 0;
    setTimeout([] { throw std::runtime_error("boom"); }, 10);
    // Due after the delay that throws, so it runs only if the loop survives the exception.
    setTimeout([&] { ++after; }, 20);
    testing::internal::CaptureStderr();
    advance(100);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(after, 1);
    EXPECT_NE(err.find("boom"), std::string::npos);
}
