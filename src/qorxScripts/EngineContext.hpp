#pragma once

#include <cstdint>
#include <optional>

#include "platform/runtime/LivePart.hpp"
#include "platform/runtime/PartSlots.hpp"

namespace qorxScripts {

// What the connection engine keeps for the whole program: the connection manager with its
// socket pool, list files and ping supervision, the list updater, the handshake pacer, the
// hand-over of ping results, the product's settings store, the source of the sockets' random
// intervals, the product's values that change while it runs (ConstantsKorvelVO and the
// endpoints of URLDescriptorKRVVO), the start-at-login entry, the bridge's screen factories and
// name lookup, and the updater's screen time-out hook. A part made by its owner (a test, the
// program's one context) is the live part from its constructor to its destructor; while none
// is, the process has a part of its own, made on first use and never destroyed: the pinger's
// event thread and sockets held by static objects may still reach it while the process ends.
// The system's names (getInstance(), instance(), the classes' static state) go to the live part.
//
// Each object is a slot of the part, keyed by a type only its own file names, so that the layers
// below the engine (its utilities) and above it (the bridge) keep theirs here too. A slot is made
// the first time it is asked for, so objects come into being in the order they always did.
class EngineContext {
public:
    struct Options {
        // Makes the sockets' random intervals repeatable; drawn from the system when absent.
        std::optional<std::uint32_t> randomSeed;
    };

    // Becomes the live part. Throws std::logic_error while another made part lives.
    EngineContext();
    explicit EngineContext(Options options);
    // While still live: the connection manager is disposed first (its sockets closed, their
    // frame hooks and delays dropped) and goes with the list updater, then the rest of the slots
    // in the reverse of the order they were made, the pacer's queues with them; so nothing of
    // the engine is left for the network part beneath it when that goes.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The live part, else the process's own.
    static EngineContext& current() {
        return Live::currentOrLasting([] { return new EngineContext(ProcessOwn{}); });
    }

    const Options& options() const { return options_; }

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
    using Live = platform::runtime::LivePart<EngineContext>;
    struct ProcessOwn {};
    explicit EngineContext(ProcessOwn) {}

    Options options_;
    platform::runtime::PartSlots slots_;
};

}  // namespace qorxScripts
