#pragma once

#include <memory>

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"

namespace platform::runtime {

// What the runtime keeps for the whole program: the frame loop with its clock, and the handler
// of exceptions that reach the loop. A part made by its owner (a test, later the program's one
// context) is the live part from its constructor to its destructor; while none is, the process
// has a part of its own, made on first use, so that code reaching for the loop before anyone
// made a part finds one. FrameLoop::instance() and setUncaughtHandler() go to the live part.
class RuntimeContext {
public:
    struct Options {
        // The frame loop's clock; a steady clock when null.
        std::shared_ptr<Clock> clock = nullptr;
    };

    // Becomes the live part; the calling thread becomes the main thread. Throws std::logic_error
    // while another made part lives: two would each believe they own the loop.
    RuntimeContext();
    explicit RuntimeContext(Options options);
    ~RuntimeContext();
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;

    // The live part, else the process's own.
    static RuntimeContext& current();

    // Made on first use, as the loop always was, on the part's clock.
    FrameLoop& frameLoop();
    // A fresh loop on the given clock in place of the one there; the old loop's timers never
    // fire again. Whatever runs while the old loop goes already finds the new one.
    FrameLoop& replaceFrameLoop(std::shared_ptr<Clock> clock);

    UncaughtHandler& uncaughtHandler() { return uncaughtHandler_; }

private:
    struct ProcessOwn {};
    explicit RuntimeContext(ProcessOwn);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<FrameLoop> loop_;
    UncaughtHandler uncaughtHandler_;
};

}  // namespace platform::runtime
