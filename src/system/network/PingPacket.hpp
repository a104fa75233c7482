#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "system/network/PingPacketHeader.hpp"

namespace korvel::system::network {

// One received ICMP datagram, and the bytes of the echo request this program sends.
//
// The request is an ordinary echo message whose identifier and sequence number are stored low
// byte first, and whose data carries the identifier again as four hex digits and a "|": on
// Linux the kernel rewrites the identifier field of datagram-socket pings, so the copy in the
// data is what finds the request again.
struct PingPacket {
    // Where the ICMP message starts in a received datagram: at byte 0 (Linux), or after a 20-byte
    // IPv4 header (other systems; WindowsIp also keeps only 36 bytes of data).
    enum class Layout { IcmpFirst, IpHeaderFirst, WindowsIp };

    static constexpr std::size_t kReceiveSize = 84;
    static constexpr std::size_t kRequestSize = 64;
    static constexpr int kDefaultPacketSize = 56;
    static constexpr const char* kChars = "01234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

    std::int32_t type = 0;
    std::int32_t code = 0;
    std::int32_t checksum = 0;
    std::int32_t identifier = 0;
    std::int32_t sequenceNumber = 0;
    std::vector<std::uint8_t> data;
    std::int32_t embeddedId = 0;
    std::shared_ptr<PingPacketHeader> header;

    // The parsed datagram, or null: fewer than 84 bytes, or (off Linux) an IPv4 header whose
    // length nibble is 0. The layout defaults to the running system's.
    static std::shared_ptr<PingPacket> fromBytes(const std::uint8_t* bytes, std::size_t size);
    static std::shared_ptr<PingPacket> fromBytes(const std::uint8_t* bytes, std::size_t size, Layout layout);
    static Layout systemLayout();

    // The id read back from data text: the hex digits before the first "|" (0 when none).
    static std::int32_t embeddedIdOf(const std::uint8_t* data, std::size_t size);

    // The 64-byte echo request of a target; `randomIndex` returns a uniform index 0..62 per
    // filler character.
    static std::vector<std::uint8_t> buildEchoRequest(std::int32_t id, const std::function<int()>& randomIndex);
};

// Internet checksum (RFC 1071) over bytes read as 16-bit words first byte low; an odd last byte
// counts as that byte followed by zero. Stored low byte first, it is valid in network terms.
std::uint16_t icmpChecksum(const std::uint8_t* bytes, std::size_t size);

}  // namespace korvel::system::network
