#pragma once

#include "platform/runtime/LivePart.hpp"
#include "platform/runtime/PartSlots.hpp"

namespace app {

// What the application and its screens keep for the whole program: the factories of the main
// class's views (ShellViews), the pop-ups the firewall list opens, the preferences' address
// lister. A part made by its owner (a test, the program's one context) is the live part from its
// constructor to its destructor; while none is, the process has a part of its own, made on first
// use and never destroyed (a static object may reach a factory while the process ends).
//
// Each object is a slot of the part, keyed by a type only its own file names, so that the screens
// above the main class keep theirs here too; a made part ends them in the reverse of the order
// they were made, while it is still live.
class AppContext {
public:
    // Becomes the live part. Throws std::logic_error while another made part lives.
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The live part, else the process's own.
    static AppContext& current() {
        return Live::currentOrLasting([] { return new AppContext(ProcessOwn{}); });
    }

    // The part's slot of type T, value-initialised the first time it is asked for.
    template <class T>
    T& slot() {
        return slots_.slot<T>();
    }

private:
    using Live = platform::runtime::LivePart<AppContext>;
    struct ProcessOwn {};
    explicit AppContext(ProcessOwn) {}

    platform::runtime::PartSlots slots_;
};

}  // namespace app
