#pragma once

#include <cstdint>
#include <string>

namespace korvel::system::network {

// The closed set of results the echo engine reports for a target; only Ping carries a value,
// the round-trip time in milliseconds.
enum class PingEventKind { HostError = 0, Ping = 1, PingError = 2, PingFailed = 3, PingStop = 4, PingTimeout = 5 };

struct PingEvent {
    PingEventKind kind = PingEventKind::HostError;
    std::int32_t value = 0;

    static PingEvent HostError() { return {PingEventKind::HostError, 0}; }
    static PingEvent Ping(std::int32_t rttMs) { return {PingEventKind::Ping, rttMs}; }
    static PingEvent PingError() { return {PingEventKind::PingError, 0}; }
    static PingEvent PingFailed() { return {PingEventKind::PingFailed, 0}; }
    static PingEvent PingStop() { return {PingEventKind::PingStop, 0}; }
    static PingEvent PingTimeout() { return {PingEventKind::PingTimeout, 0}; }

    friend bool operator==(const PingEvent&, const PingEvent&) = default;

    // "Ping(12)", "PingTimeout", …
    std::string toString() const;
};

}  // namespace korvel::system::network
