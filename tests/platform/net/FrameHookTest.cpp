#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/FrameHook.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "support/VirtualTime.hpp"

namespace {

using platform::net::FrameHook;
using platform::runtime::Event;

class FrameHookTest : public korvel::testing::VirtualTimeTest {
protected:
    std::string calls;
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            calls += "|";
            loop().runFrame();
        }
    }
};

// Hooks run after the frame's listeners, in the order they were attached; one that sleeps is not
// called in the frames between, one attached during a frame starts with the next, and one
// detached or ended meanwhile is not called again.
TEST_F(FrameHookTest, SleepingHooksSkipFramesAndKeepTheirOrder) {
    loop().addEventListener(Event::ENTER_FRAME, [&](Event&) { calls += "L"; });
    std::unique_ptr<FrameHook> late, doomed;
    int aCalls = 0;
    FrameHook a([&] {
        calls += "a";
        ++aCalls;
        if (aCalls == 2) late->attach();
        if (aCalls == 5) doomed->detach();
    });
    FrameHook b([&] {
        calls += "b";
        b.sleepFrames(3);
    });
    late = std::make_unique<FrameHook>([&] { calls += "d"; });
    doomed = std::make_unique<FrameHook>([&] { calls += "e"; });
    FrameHook c([&] { calls += "c"; });
    a.attach();
    b.attach();
    doomed->attach();
    c.attach();
    frames(6);
    EXPECT_EQ(calls, "|Labec|Laec|Laecd|Labecd|Lacd|Lacd") << "frame by frame: listener, then hooks in order";

    // A hook put to sleep from outside its call, and one ended by another's call before its turn.
    calls.clear();
    a.detach();
    c.detach();
    late->sleepFrames(2);
    std::unique_ptr<FrameHook> victim;
    FrameHook killer([&] {
        calls += "k";
        victim.reset();
    });
    victim = std::make_unique<FrameHook>([&] { calls += "v"; });
    killer.attach();
    victim->attach();
    frames(3);
    EXPECT_EQ(calls, "|Lbk|Ldk|Ldk") << "d slept through frame 7; v went before its turn";
}

}  // namespace
