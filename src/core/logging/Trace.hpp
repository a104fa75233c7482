#pragma once

#include <functional>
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

    // Replaces the hook; an empty hook restores the default one.
    static void setHook(Hook hook);
    static void defaultHook(const platform::runtime::Value& value, CallerPosition& position);
};

}  // namespace core::logging
