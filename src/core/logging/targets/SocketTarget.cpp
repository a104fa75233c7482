#include "core/logging/targets/SocketTarget.hpp"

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
        }
        return;
    }
    std::string line = textLine(entry) + "\n";
    try {
        if (socket_) socket_->writeUTFBytes(line);
    } catch (...) {
        // A closed peer loses this entry; the next one tries again.
    }
}

}  // namespace core::logging::targets
