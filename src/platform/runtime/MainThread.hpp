#pragma once

#include <string_view>

namespace platform::runtime {

// The main thread is the one that runs the frame loop: FrameLoop::run() and
// FrameLoop::resetForTests() name the calling thread, and the program names it first thing in
// main, before anything raises an event. Until a thread is named, every thread counts as main.
//
// Events that the UI or records see are raised on the main thread; worker threads post their
// results through FrameLoop::post. Builds with thread checks (debug builds and the test build)
// verify it where events are dispatched and listeners added: a call from another thread prints
// what was called and from where, and aborts.
void setMainThread();
bool isMainThread();
bool threadChecksEnabled();

// The check itself; the operation and its subject (an event type) name the call in the message.
void requireMainThread(std::string_view operation, std::string_view subject = {});

}  // namespace platform::runtime
