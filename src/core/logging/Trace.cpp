#include "core/logging/Trace.hpp"

#include <mutex>

#include "core/logging/ConsoleWrite.hpp"

namespace core::logging {

namespace {
struct HookState {
    std::mutex mutex;
    Trace::Hook hook;
};
// Never destroyed: threads may still trace while the process ends.
HookState& hookState() {
    static auto* state = new HookState;
    return *state;
}
}  // namespace

void Trace::trace(const platform::runtime::Value& value, CallerPosition position) {
    Hook hook;
    {
        std::lock_guard lock(hookState().mutex);
        hook = hookState().hook;
    }
    if (hook) {
        hook(value, position);
    } else {
        defaultHook(value, position);
    }
}

void Trace::setHook(Hook hook) {
    std::lock_guard lock(hookState().mutex);
    hookState().hook = std::move(hook);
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
