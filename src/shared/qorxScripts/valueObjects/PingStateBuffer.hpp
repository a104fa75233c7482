#pragma once

#include <cstdint>
#include <vector>

namespace shared::qorxScripts::valueObjects {

// The most recent ping results of one connection, newest first: 1 for a failure, 0 for an
// answered ping, at most maxSize entries. A few bytes in a vector that never grows past maxSize:
// every firewall of a list of ten thousand holds one.
class PingStateBuffer {
public:
    explicit PingStateBuffer(std::int32_t maxSize) : maxSize_(maxSize) {}

    // Records one result repeatCount times (at most maxSize); a count below 1 records nothing.
    void update(bool success, std::int32_t repeatCount = 1);
    // Failures among the kept results, in percent; 0 while nothing is kept.
    double getUnsuccessfulPingPercentage() const;

    const std::vector<std::uint8_t>& buf() const { return buf_; }
    std::int32_t maxSize() const { return maxSize_; }

private:
    std::vector<std::uint8_t> buf_;
    std::int32_t maxSize_;
};

}  // namespace shared::qorxScripts::valueObjects
