/*
 * Builds the 64-byte echo request and parses received datagrams by a layout that depends on the
 * running system. Both directions store 16-bit fields low byte first and share the id text at the
 * start of the data: id 0x1A2B is sent as bytes 2B 1A and as "1A2B|", and embeddedIdOf reads
 * 0x1A2B back. The checksum function stands apart; a built request has zeros in its checksum and
 * sequence fields.
 */
#include "system/network/PingPacket.hpp"

#include <cstdio>

#include "system/process/SysTools.hpp"

namespace korvel::system::network {

PingPacket::Layout PingPacket::systemLayout() {
    using process::SysTools;
    if (SysTools::isLinux()) return Layout::IcmpFirst;
    if (SysTools::isWindows()) return Layout::WindowsIp;
    return Layout::IpHeaderFirst;
}

std::shared_ptr<PingPacket> PingPacket::fromBytes(const std::uint8_t* bytes, std::size_t size) {
    return fromBytes(bytes, size, systemLayout());
}

std::shared_ptr<PingPacket> PingPacket::fromBytes(const std::uint8_t* bytes, std::size_t size, Layout layout) {
    // The full 84 bytes are required for each layout, so a caller with a shorter datagram must
    // pass a padded buffer, as the engine does.
    if (bytes == nullptr || size < kReceiveSize) return nullptr;
    auto p = std::make_shared<PingPacket>();
    std::size_t o = 0;
    if (layout == Layout::IcmpFirst) {
        // No IPv4 header comes with this layout; an empty one keeps the pointer non-null for
        // readers of the packet.
        p->header = PingPacketHeader::createEmpty();
    } else {
        p->header = PingPacketHeader::fromBytes(bytes, 20, layout == Layout::WindowsIp);
        if (!p->header) return nullptr;
        o = 20;
    }
    p->type = bytes[o];
    p->code = bytes[o + 1];
    p->checksum = bytes[o + 2] + 256 * bytes[o + 3];
    p->identifier = bytes[o + 4] + 256 * bytes[o + 5];
    p->sequenceNumber = bytes[o + 6] + 256 * bytes[o + 7];
    const std::size_t dataSize = layout == Layout::WindowsIp ? 36 : 56;
    // o + 8 + dataSize never exceeds 84, the least size accepted above.
    p->data.assign(bytes + o + 8, bytes + o + 8 + dataSize);
    p->embeddedId = embeddedIdOf(p->data.data(), p->data.size());
    return p;
}

std::int32_t PingPacket::embeddedIdOf(const std::uint8_t* data, std::size_t size) {
    // Hex digits are ASCII and "|" never occurs inside a multi-byte UTF-8 sequence, so reading the
    // bytes gives what decoding the text would. Long digit runs wrap, as a 32-bit parse does.
    std::uint32_t value = 0;
    // The first byte that is no hex digit ends the number, not just "|": "1F|a" gives 31 and "|12"
    // gives 0.
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = data[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

std::vector<std::uint8_t> PingPacket::buildEchoRequest(std::int32_t id, const std::function<int()>& randomIndex) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRequestSize);
    // Holds the place of the ICMP header, which is filled in at the end, so that the id text
    // starts at byte 8.
    bytes.assign(8, '0');
    char idText[8];
    // The mask limits the text to exactly four digits, which puts the separator at byte 12, where
    // the engine looks for it on Linux.
    std::snprintf(idText, sizeof idText, "%04X", static_cast<unsigned>(id) & 0xFFFFu);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(idText[i]));
    bytes.push_back('|');
    // 51 filler characters bring the total to 8 + 4 + 1 + 51 = 64 bytes.
    for (int i = 0; i < kDefaultPacketSize - 5; ++i) {
        int index = randomIndex();
        // kChars has 63 characters; an index outside 0..62 falls back to the first one instead of
        // reading past the table.
        if (index < 0 || index > 62) index = 0;
        bytes.push_back(static_cast<std::uint8_t>(kChars[index]));
    }
    // Type 8 and code 0 mark an echo request.
    const std::uint8_t head[8] = {8, 0, 0, 0, static_cast<std::uint8_t>(id & 0xFF),
                                  static_cast<std::uint8_t>((id >> 8) & 0xFF), 0, 0};
    for (int i = 0; i < 8; ++i) bytes[i] = head[i];
    return bytes;
}

// Bytes 08 00 2B 1A give the words 0x0008 + 0x1A2B = 0x1A33, and the complement 0xE5CC is
// returned. To compute a message's checksum, its checksum field must be zero during the sum.
std::uint16_t icmpChecksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i < size) sum += bytes[i];
    // Adding the carries back can carry again, so one fold is not enough: 0x1FFFF becomes 0x10000,
    // then 0x0001.
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

}  // namespace korvel::system::network
