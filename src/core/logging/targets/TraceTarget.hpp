#pragma once

#include "core/logging/targets/AbstractLoggerTarget.hpp"

namespace core::logging::targets {

// Hands each accepted entry's line, without a line end, to the process's trace output. Never
// attach it to a logger that the trace output feeds: its lines would come back as entries.
class TraceTarget : public AbstractLoggerTarget {
public:
    explicit TraceTarget(std::int32_t logLevel = LogLevel::INFO, bool printTime = false,
                         bool machineReadable = false);

    void loggerFunction(LogEntry& entry) override;

    std::string className() const override { return "TraceTarget"; }
};

}  // namespace core::logging::targets
