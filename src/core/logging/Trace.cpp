/*
 * Hands traced values to one replaceable hook, or to a console printer while none is set. The hook
 * and its level limit are changed together under the state's mutex. The limit is also mirrored in
 * an atomic, so reads() can answer without that lock.
 */
#include "core/logging/Trace.hpp"

#include <memory>
#include <mutex>

#include "core/logging/ConsoleWrite.hpp"
#include "core/logging/CoreContext.hpp"

namespace core::logging {

namespace {
// The process's own part is never destroyed: threads may still trace while the process ends.
core::CoreContext::TraceState& hookState() { return core::CoreContext::current().trace(); }
}  // namespace

void Trace::trace(const platform::runtime::Value& value, CallerPosition position) {
    std::shared_ptr<const Hook> hook;
    {
        // Only the pointer is copied under the lock. The hook runs after its release, so it may
        // itself call setHook, and the copy keeps a hook replaced meanwhile alive until the call
        // ends.
        std::lock_guard lock(hookState().mutex);
        hook = hookState().hook;
    }
    if (hook) {
        (*hook)(value, position);
    } else {
        defaultHook(value, position);
    }
}

void Trace::setHook(Hook hook, std::int32_t readsThrough) {
    auto& state = hookState();
    std::lock_guard lock(state.mutex);
    // The default hook prints every line.
    state.readsThrough = hook ? readsThrough : std::numeric_limits<std::int32_t>::max();
    readsThrough_.store(state.readsThrough, std::memory_order_relaxed);
    state.hook = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
}

void Trace::defaultHook(const platform::runtime::Value& value, CallerPosition& position) {
    std::string line = position.fileName + ":" + std::to_string(position.lineNumber) + ": " + value.toString();
    if (position.customParams) {
        for (const auto& extra : *position.customParams) line += "," + extra.toString();
    }
    line += '\n';
    consoleWrite(ConsoleStream::Out, line);
}

}  // namespace core::logging
