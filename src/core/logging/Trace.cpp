#include "core/logging/Trace.hpp"

#include <memory>
#include <mutex>

#include "core/logging/ConsoleWrite.hpp"

namespace core::logging {

namespace {
struct HookState {
    std::mutex mutex;
    // Shared rather than copied per line: a copy of the function would allocate at every trace.
    std::shared_ptr<const Trace::Hook> hook;
};
// Never destroyed: threads may still trace while the process ends.
HookState& hookState() {
    static auto* state = new HookState;
    return *state;
}
}  // namespace

void Trace::trace(const platform::runtime::Value& value, CallerPosition position) {
    std::shared_ptr<const Hook> hook;
    {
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
    std::lock_guard lock(hookState().mutex);
    // The default hook prints every line.
    readsThrough_.store(hook ? readsThrough : std::numeric_limits<std::int32_t>::max(), std::memory_order_relaxed);
    hookState().hook = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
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
