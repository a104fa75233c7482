#pragma once

#include <gtest/gtest.h>

#include "platform/runtime/FrameLoop.hpp"

namespace korvel::testing {

// A test whose frame loop runs on a virtual clock: advance() moves time and runs every timer,
// delay and frame that falls due, in order. Nothing sleeps.
class VirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override { loop_ = &platform::runtime::FrameLoop::resetForTests(); }
    void TearDown() override { platform::runtime::FrameLoop::resetForTests(); }

    platform::runtime::FrameLoop& loop() { return *loop_; }
    void advance(double ms) { loop_->advance(ms); }
    double now() const { return loop_->nowMs(); }

private:
    platform::runtime::FrameLoop* loop_ = nullptr;
};

}  // namespace korvel::testing
