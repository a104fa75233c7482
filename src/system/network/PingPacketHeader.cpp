/*
 * Reads the fixed 20 bytes of an IPv4 header into plain integers and prints addresses as dotted
 * text. Addresses are packed with their first received byte in bits 0-7, which is the order the
 * littleEndian form of the text function expects.
 */
#include "system/network/PingPacketHeader.hpp"

namespace korvel::system::network {

std::string intToIPAddress(std::int32_t ip, bool littleEndian) {
    const auto u = static_cast<std::uint32_t>(ip);
    unsigned parts[4] = {u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF, (u >> 24) & 0xFF};
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (i) out += '.';
        out += std::to_string(parts[littleEndian ? i : 3 - i]);
    }
    return out;
}

std::shared_ptr<PingPacketHeader> PingPacketHeader::fromBytes(const std::uint8_t* bytes, std::size_t size,
                                                              bool windowsLayout) {
    auto at = [&](std::size_t i) -> std::int32_t { return i < size ? bytes[i] : 0; };
    auto h = std::make_shared<PingPacketHeader>();
    h->ipVersion = at(0) >> 4;
    h->headerLength = at(0) & 0x0F;
    // Empty input ends here too, because byte 0 then reads as 0.
    if (h->headerLength == 0) return nullptr;
    h->totalLength = at(2) + 256 * at(3);
    // The shift leaves just byte 3: bytes 00 54 read as 0x5400 and become 84.
    if (windowsLayout) h->totalLength >>= 8;
    h->identification = at(4) + 256 * at(5);
    h->flags = at(6);
    h->timeToLive = at(8);
    h->protocol = at(9);
    h->headerChecksum = at(10) + 256 * at(11);
    auto word = [&](std::size_t i) {
        // The bytes are joined as unsigned, since a byte of 128 or more shifted by 24 would not
        // fit a signed int.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(at(i)) | static_cast<std::uint32_t>(at(i + 1)) << 8 |
                                         static_cast<std::uint32_t>(at(i + 2)) << 16 |
                                         static_cast<std::uint32_t>(at(i + 3)) << 24);
    };
    h->sourceAddress = word(12);
    h->destinationAddress = word(16);
    return h;
}

}  // namespace korvel::system::network
