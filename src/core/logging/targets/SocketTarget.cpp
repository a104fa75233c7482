#include "core/logging/targets/SocketTarget.hpp"

#include "core/logging/targets/TargetFailures.hpp"

namespace core::logging::targets {

SocketTarget::SocketTarget(std::shared_ptr<ILogSocket> socket, std::int32_t logLevel, bool printTime,
                           bool machineReadable)
    : AbstractLoggerTarget(logLevel, printTime, machineReadable), socket_(std::move(socket)) {}

void SocketTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    if (machineReadable()) {
        try {
            std::string line = machineLine(entry) + "\n";
            if (socket_) socket_->writeUTFBytes(line);
        } catch (...) {
            // A line that cannot be formed or sent is dropped; the next one tries again.
            reportTargetFailure("sending a machine-readable log line");
        }
        return;
    }
    std::string line = textLine(entry) + "\n";
    try {
        if (socket_) socket_->writeUTFBytes(line);
    } catch (...) {
        // A closed peer loses this entry; the next one tries again.
        reportTargetFailure("sending a log line");
    }
}

}  // namespace core::logging::targets
