/*
 * Checks how the output and the end of a child process are reported, whether to callbacks or as
 * dispatched events. An inline start() has reported everything by the time it returns. Otherwise
 * the reports wait for a tick, which comes from a timer or, when a stage is given, from its
 * ENTER_FRAME event. Most tests therefore start the child, wait for it to finish, and then cause
 * the tick themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualTime.hpp"
#include "system/process/CallbackProcess.hpp"
#include "system/process/EnterFrameCallbackProcess.hpp"
#include "system/process/EventDispatcherProcess.hpp"

using namespace korvel::system::process;
using platform::runtime::Event;
using platform::runtime::EventDispatcher;

namespace {
const std::vector<std::string> bothStreams = {"-c", "printf out; printf err >&2"};
}

// The child runs in real time; the ticks that report it run on the virtual clock, so each test
// first lets the runner finish and then moves time to see what the ticks do.
class CallbackProcessTest : public korvel::testing::VirtualTimeTest {};

TEST(CallbackProcessInterval, FollowsTheRate) {
    struct Case {
        int rate;
        double ms;
    } cases[] = {{5, 200}, {3, 333}, {1000, 1}, {1001, 1}, {-1, 1}, {0, 200}};
    // The interval is 1000 / rate in whole milliseconds, so 3 gives 333. A rate above 1000 or
    // below zero is held at 1 ms, and 0, which cannot be divided by, gives 200 like a rate of 5.
    for (const auto& c : cases) EXPECT_EQ(CallbackProcess::tickIntervalMs(c.rate), c.ms) << c.rate;
}

TEST_F(CallbackProcessTest, InlineRunCallsEachCallbackOnceInOrder) {
    std::vector<std::string> calls;
    CallbackProcess p("sh", bothStreams);
    p.setOnStdOut([&](CallbackProcess& cp) { calls.push_back("out:" + cp.stdoutBuffer().getAll()); });
    p.setOnStdErr([&](CallbackProcess& cp) { calls.push_back("err:" + cp.stderrBuffer().getAll()); });
    p.setOnStop([&](CallbackProcess& cp) { calls.push_back("stop:" + std::to_string(cp.exitCode())); });
    p.start(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"out:out", "err:err", "stop:0"}));
    // An inline run must leave no timer behind that would report a second time.
    advance(1000);
    EXPECT_EQ(calls.size(), 3u);

    // This command prints nothing: an empty stream gets no callback, but the stop is reported all
    // the same.
    CallbackProcess silent("true");
    int outs = 0, stops = 0;
    silent.setOnStdOut([&](CallbackProcess&) { ++outs; });
    silent.setOnStop([&](CallbackProcess&) { ++stops; });
    silent.start(true);
    EXPECT_EQ(outs, 0);
    EXPECT_EQ(stops, 1);
}

TEST_F(CallbackProcessTest, TicksReportOutputThenStopOnce) {
    std::vector<std::string> calls;
    CallbackProcess p("sh", bothStreams);
    int outCalls = 0;
    p.setOnStdOut([&](CallbackProcess&) { ++outCalls; });  // leaves the text in place
    p.setOnStdErr([&](CallbackProcess& cp) { calls.push_back("err:" + cp.stderrBuffer().getAll()); });
    p.setOnStop([&](CallbackProcess&) { calls.push_back("stop"); });
    p.start();
    ASSERT_TRUE(p.waitFinished(20));
    // The default of five ticks a second puts the first tick at 200 ms. That one tick reports both
    // streams and then the stop, although the child finished earlier.
    advance(199);
    EXPECT_TRUE(calls.empty());
    advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"err:err", "stop"}));
    EXPECT_EQ(outCalls, 1);
    advance(2000);
    EXPECT_EQ(calls.size(), 2u) << "the tick was cancelled with the stop";
    EXPECT_EQ(p.stdoutBuffer().getAll(), "out");
}

TEST_F(CallbackProcessTest, EnterFrameVariantRunsOnFramesAndLetsGo) {
    auto stage = std::make_shared<EventDispatcher>();
    EnterFrameCallbackProcess p("sh", bothStreams, std::nullopt, std::nullopt, stage);
    std::string out;
    int stops = 0;
    p.setOnStdOut([&](CallbackProcess& cp) { out += cp.stdoutBuffer().getAll(); });
    p.setOnStop([&](CallbackProcess&) { ++stops; });
    p.start();
    EXPECT_TRUE(stage->hasEventListener(Event::ENTER_FRAME));
    ASSERT_TRUE(p.waitFinished(20));
    advance(5000);  // no timer of its own
    EXPECT_EQ(stops, 0);
    stage->dispatchEvent(Event::ENTER_FRAME);
    // A single frame brings the output and the stop, and the listener is gone from the stage after
    // it.
    EXPECT_EQ(out, "out");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(stage->hasEventListener(Event::ENTER_FRAME));
}

TEST_F(CallbackProcessTest, EventDispatcherProcessDispatchesInOrder) {
    // The same order must hold when the events come from within start() and when a tick sends
    // them.
    for (bool inlineRun : {true, false}) {
        auto p = std::make_shared<EventDispatcherProcess>("sh", bothStreams);
        std::vector<std::string> seen;
        for (const auto& type : {ProcessEvent::STDOUT_DATA, ProcessEvent::STDERR_DATA, ProcessEvent::PROCESS_EXIT}) {
            // The listener is stored in the process it listens to, so it captures a raw pointer; a
            // shared_ptr captured here would keep the process alive through itself.
            p->addEventListener(type, [&, raw = p.get()](ProcessEvent& e) {
                EXPECT_EQ(e.process, raw);
                EXPECT_FALSE(e.bubbles());
                seen.push_back(e.type());
                if (e.type() == ProcessEvent::STDOUT_DATA) e.process->stdoutBuffer().getAll();
                if (e.type() == ProcessEvent::STDERR_DATA) e.process->stderrBuffer().getAll();
            });
        }
        p->start(inlineRun);
        if (!inlineRun) {
            ASSERT_TRUE(p->waitFinished(20));
            EXPECT_TRUE(seen.empty());
            advance(200);
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"stdout-data", "stderr-data", "process-exit"}))
            << (inlineRun ? "inline" : "ticked");
        advance(1000);
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(CallbackProcessTest, EventDispatcherProcessOnFrames) {
    auto stage = std::make_shared<EventDispatcher>();
    auto p = std::make_shared<EventDispatcherProcess>("true", std::nullopt, std::nullopt, std::nullopt, stage);
    int exits = 0;
    p->addEventListener(ProcessEvent::PROCESS_EXIT, [&](Event&) { ++exits; });
    p->start();
    ASSERT_TRUE(p->waitFinished(20));
    stage->dispatchEvent(Event::ENTER_FRAME);
    // The second frame finds no listener left, so the exit is not dispatched again.
    stage->dispatchEvent(Event::ENTER_FRAME);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(stage->hasEventListener(Event::ENTER_FRAME));
}
