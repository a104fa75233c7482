#pragma once

#include "platform/runtime/PartSlots.hpp"

namespace shared::qorxScripts {

// What the shared library keeps for the whole program: its buses and locators, the interface
// provider and the native connection manager, the tracer, the crash report's configuration and
// run markers, the error console and its indicator, the critical alert, the What's New check,
// the global settings store, the busy overlay's host, the update notification's views and the
// values the program changes while it runs. A part made by its owner (a test, later the program's
// one context) is the live part from its constructor to its destructor; while none is, the
// process has a part of its own, made on first use. The system's names (getInstance(),
// installed(), busyOverlayHost(), the classes' static state) go to the live part.
//
// Each of those is a slot of the part, keyed by a type only its own file names (the singleton's
// shared_ptr, or a state struct of the file), so that this header knows none of them and every
// layer of the library can keep its state here. A slot is made the first time it is asked for,
// so objects come into being in the order they always did.
class SharedContext {
public:
    // Becomes the live part. Throws std::logic_error while another made part lives.
    SharedContext();
    // What the part made goes in the reverse of the order it was made, as statics go at exit,
    // while the part is still live: a destructor that reaches for another object finds this
    // part's.
    ~SharedContext();
    SharedContext(const SharedContext&) = delete;
    SharedContext& operator=(const SharedContext&) = delete;

    // The live part, else the process's own.
    static SharedContext& current();

    // The part's slot of type T, value-initialised the first time it is asked for. The reference
    // holds until the slot is forgotten or the part goes.
    template <class T>
    T& slot() {
        return slots_.slot<T>();
    }

    // Drops the slot, so that the next slot<T>() makes a fresh one.
    template <class T>
    void forget() {
        slots_.forget<T>();
    }

private:
    struct ProcessOwn {};
    explicit SharedContext(ProcessOwn);

    platform::runtime::PartSlots slots_;
};

}  // namespace shared::qorxScripts
