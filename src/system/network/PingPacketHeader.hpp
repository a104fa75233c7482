#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace korvel::system::network {

// Dotted decimal text of a 32-bit IPv4 address. With littleEndian the numbers are bits 0-7,
// 8-15, 16-23, 24-31 in that order (the in-memory order of an address read low byte first);
// otherwise the reverse.
std::string intToIPAddress(std::int32_t ip, bool littleEndian = true);

// The IPv4 header in front of a received ICMP message where the socket delivers it. Every
// multi-byte field is read low byte first, as the reply parser has always done.
struct PingPacketHeader {
    std::int32_t ipVersion = 0;
    std::int32_t headerLength = 0;  // the header-length nibble (32-bit words)
    std::int32_t totalLength = 0;
    std::int32_t identification = 0;
    std::int32_t flags = 0;
    std::int32_t timeToLive = 0;
    std::int32_t protocol = 0;
    std::int32_t headerChecksum = 0;
    std::int32_t sourceAddress = 0;
    std::int32_t destinationAddress = 0;

    // Parsed from the first 20 bytes (bytes past `size` read as 0); null when the header-length
    // nibble is 0. With windowsLayout the total length is shifted right by 8 bits.
    static std::shared_ptr<PingPacketHeader> fromBytes(const std::uint8_t* bytes, std::size_t size,
                                                       bool windowsLayout = false);
    static std::shared_ptr<PingPacketHeader> createEmpty() { return std::make_shared<PingPacketHeader>(); }

    std::string getSourceIP() const { return intToIPAddress(sourceAddress, true); }
    std::string getDestinationIP() const { return intToIPAddress(destinationAddress, true); }
};

}  // namespace korvel::system::network
