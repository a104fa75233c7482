/*
 * Turns a ping result into short text by a switch over its kind.
 */
#include "system/network/PingEvent.hpp"

namespace korvel::system::network {

std::string PingEvent::toString() const {
    switch (kind) {
        case PingEventKind::HostError: return "HostError";
        case PingEventKind::Ping: return "Ping(" + std::to_string(value) + ")";
        case PingEventKind::PingError: return "PingError";
        case PingEventKind::PingFailed: return "PingFailed";
        case PingEventKind::PingStop: return "PingStop";
        case PingEventKind::PingTimeout: return "PingTimeout";
    }
    // Reached only when kind holds a number outside the enumerators, since each of them returns
    // above.
    return "Unknown";
}

}  // namespace korvel::system::network
