/*
 * Forms the line of an accepted entry, as JSON or plain text by the machine-readable setting, and
 * passes it to the trace output on the caller's thread.
 */
#include "core/logging/targets/TraceTarget.hpp"

#include "core/logging/Trace.hpp"

namespace core::logging::targets {

TraceTarget::TraceTarget(std::int32_t logLevel, bool printTime, bool machineReadable)
    : AbstractLoggerTarget(logLevel, printTime, machineReadable) {}

void TraceTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    std::string text = machineReadable() ? machineLine(entry) : textLine(entry);
    core::logging::Trace::trace(text);
}

}  // namespace core::logging::targets
