#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "core/logging/CallerPosition.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Value.hpp"

namespace core::logging {

// The process-wide trace output: a replaceable hook that receives a value and its caller's
// position (whose customParams carry any extra values). The default hook prints
// "file:line: value" (and ",extra" for each extra value) on standard output; Logger::init with
// redirect trace routes it into the default logger.
class Trace {
public:
    using Hook = std::function<void(const platform::runtime::Value&, CallerPosition&)>;

    static void trace(const platform::runtime::Value& value, CallerPosition position);
    static void trace(const platform::runtime::Value& value,
                      platform::runtime::SourceLocation location = platform::runtime::SourceLocation::current()) {
        trace(value, CallerPosition::from(location));
    }
    // A trace with extra values, as the trace path of the logger reads them (level, custom data).
    static void trace(const platform::runtime::Value& value, platform::runtime::ValueList extra,
                      platform::runtime::SourceLocation location = platform::runtime::SourceLocation::current()) {
        trace(value, CallerPosition::from(location, std::move(extra)));
    }

    // Replaces the hook; an empty hook restores the default one, which prints every line.
    // `readsThrough` is the most detailed level the hook passes on (LogLevel's numbers; 0 none):
    // a hook that feeds a logger drops what that logger's level does not take.
    static void setHook(Hook hook, std::int32_t readsThrough = std::numeric_limits<std::int32_t>::max());
    // Whether a line at the level would reach anyone. A caller whose line costs something to
    // make asks first; a line nobody reads is then never made.
    static bool reads(std::int32_t level = 4) {
        const std::int32_t through = readsThrough_.load(std::memory_order_relaxed);
        return through != 0 && level <= through;
    }
    static void defaultHook(const platform::runtime::Value& value, CallerPosition& position);

private:
    static inline std::atomic<std::int32_t> readsThrough_{std::numeric_limits<std::int32_t>::max()};
};

}  // namespace core::logging
