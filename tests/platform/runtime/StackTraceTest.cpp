/*
 * Captures a stack through two nested functions of internal linkage and checks that both are named
 * with their file and line, then checks the text of frames filled in by hand. Neither helper may
 * be inlined or turned into a tail call, or its frame would vanish from the trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/StackTrace.hpp"

namespace {

using platform::runtime::captureStack;
using platform::runtime::StackFrame;

// Internal linkage: no dynamic symbol names these, only the object file's own table.
__attribute__((noinline)) std::vector<StackFrame> innermostHelper() {
    auto frames = captureStack();
    asm volatile("" ::: "memory");  // keeps the call from being a tail call
    return frames;
}
__attribute__((noinline)) static std::vector<StackFrame> staticCaller() {
    auto frames = innermostHelper();
    asm volatile("" ::: "memory");
    return frames;
}

TEST(StackTrace, EveryFrameOfTheProgramIsNamedWithItsSourceLineAlsoWithoutAnExportedSymbol) {
    const auto frames = staticCaller();
    // The two helpers and the test body make at least three frames; stopping here also keeps the
    // indexing below in range.
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Frame 0 is the function that called captureStack, and higher indexes lead outwards to
        // the callers.
        const char* wanted = i == 0 ? "innermostHelper" : "staticCaller";
        EXPECT_NE(frames[i].function.find(wanted), std::string::npos)
            << "frame " << i << " is " << frames[i].text() << ", a function of internal linkage";
        EXPECT_TRUE(frames[i].file.ends_with("StackTraceTest.cpp")) << frames[i].text();
        EXPECT_GT(frames[i].line, 0) << frames[i].text();
        EXPECT_NE(frames[i].text().find("StackTraceTest.cpp:" + std::to_string(frames[i].line) + ")"),
                  std::string::npos)
            << frames[i].text();
    }
    // This relies on innermostHelper standing above staticCaller in the source.
    EXPECT_LT(frames[0].line, frames[1].line) << "each frame has its own line";
}

TEST(StackTrace, AFrameWithoutNameOrLineShowsItsModuleAndOffset) {
    StackFrame frame;
    frame.module = "/usr/lib/libx.so";
    frame.offset = 0x1f;
    EXPECT_EQ(frame.text(), "/usr/lib/libx.so+0x1f");
    // A name replaces the module and offset, even though both are still set.
    frame.function = "f()";
    EXPECT_EQ(frame.text(), "f()");
}

}  // namespace
