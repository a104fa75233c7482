#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/RuntimeContext.hpp"

namespace korvel::testing {

// A test whose frame loop runs on a virtual clock: advance() moves time and runs every timer,
// delay and frame that falls due, in order. Nothing sleeps. The runtime part is the test's own,
// made in SetUp and gone with the fixture, after the members of derived fixtures that may still
// cancel their timers as they go.
class VirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_.emplace(
            platform::runtime::RuntimeContext::Options{.clock = std::make_shared<platform::runtime::VirtualClock>()});
        loop_ = &runtime_->frameLoop();
    }
    void TearDown() override {}

    platform::runtime::FrameLoop& loop() { return *loop_; }
    void advance(double ms) { loop_->advance(ms); }
    double now() const { return loop_->nowMs(); }

private:
    std::optional<platform::runtime::RuntimeContext> runtime_;
    platform::runtime::FrameLoop* loop_ = nullptr;
};

}  // namespace korvel::testing
