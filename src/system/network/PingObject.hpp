#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/network/IcmpSocketLayer.hpp"

namespace korvel::system::network {

// One host that the echo engine pings: its resolved address, the request built once, and the
// counters and times of the request in flight. The engine owns its targets and changes them only
// under its lock; a target without host name is the engine's stop marker.
class PingObject {
public:
    // A target for a resolved host. The request bytes are built from the id at once.
    PingObject(std::int32_t id, std::string hostname, IcmpAddress address, std::int32_t count, std::int32_t timeout,
               std::int32_t delay, IcmpSocketHandle socket, const std::function<int()>& randomIndex);
    // The marker takes its identifier from the engine's counter, as every target does.
    static std::shared_ptr<PingObject> createStopMarker(std::int32_t id);

    bool isStopMarker() const { return !hostname.has_value(); }

    // One completed request: currentCount + 1, and the sequence number on (65535 wraps to 0).
    void bumpPingCount();
    bool canPing(double nowMs) const { return !written && !shutdown && writeTime + delay < nowMs; }
    bool isTimedOut(double nowMs) const { return written && writeTime + timeout < nowMs; }
    bool pingFinished() const;
    void setDelay(std::int32_t value) { delay = value; }
    // The round-trip time of the last answer, cut towards zero.
    std::int32_t roundTripMs() const { return static_cast<std::int32_t>(readTime - writeTime); }
    std::string toString() const { return "[PingObject:" + hostname.value_or("null") + "]"; }

    std::int32_t id = 0;
    std::optional<std::string> hostname;
    IcmpAddress address;
    std::int32_t count = 0;
    std::int32_t currentCount = 0;
    std::int32_t timeout = 0;
    std::int32_t delay = 0;
    std::int32_t pingId = 0;
    std::vector<std::uint8_t> byteData;
    IcmpSocketHandle socket;
    double writeTime = 0;
    double readTime = 0;
    bool written = false;
    bool shutdown = false;

private:
    PingObject() = default;
};

using PingObjectPtr = std::shared_ptr<PingObject>;

}  // namespace korvel::system::network
