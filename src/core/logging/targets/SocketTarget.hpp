#pragma once

#include <memory>

#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "core/logging/targets/ILogSocket.hpp"

namespace core::logging::targets {

// Writes one line per accepted entry to a socket it is given (JSON unless told otherwise). It
// never connects, closes or replaces the socket; a missing or failing socket drops the entry.
class SocketTarget : public AbstractLoggerTarget {
public:
    explicit SocketTarget(std::shared_ptr<ILogSocket> socket, std::int32_t logLevel = LogLevel::INFO,
                          bool printTime = false, bool machineReadable = true);

    const std::shared_ptr<ILogSocket>& socket() const { return socket_; }

    void loggerFunction(LogEntry& entry) override;

    std::string className() const override { return "SocketTarget"; }

private:
    std::shared_ptr<ILogSocket> socket_;
};

}  // namespace core::logging::targets
