#pragma once

#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace core::logging::targets {

// The browser-console target of the library: there is no browser console here, so it accepts
// every entry and outputs nothing.
class ConsoleTarget : public AbstractLoggerTarget {
public:
    explicit ConsoleTarget(std::int32_t logLevel = LogLevel::INFO, bool printTime = false)
        : AbstractLoggerTarget(logLevel, printTime, false) {}

    void loggerFunction(LogEntry&) override {}
    void clear() override {}

    std::string className() const override { return "ConsoleTarget"; }
};

}  // namespace core::logging::targets
