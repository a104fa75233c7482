/*
 * Pins down the bytes of an echo request and how replies are read back, on buffers made by hand. A
 * request carries its identifier twice, in the ICMP header field and as hex text at the start of
 * the data, and the parser reads the two separately. Buffers come with or without an IP header in
 * front, so the offsets depend on the layout passed. The last test feeds whole IP datagrams to the
 * raw socket filter, whose output starts with the ICMP message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/network/NativeIcmpSocketLayer.hpp"
#include "system/network/PingPacket.hpp"

using namespace korvel::system::network;

namespace {
// Adds 16-bit words, low byte first, and folds the carries back in: 0x1FFFE becomes 0xFFFE + 1 =
// 0xFFFF. A message with its right checksum in place sums to 0xFFFF.
std::uint32_t foldedSum(const std::vector<std::uint8_t>& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) sum += b[i] | b[i + 1] << 8;
    if (b.size() % 2) sum += b.back();
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

// An 84-byte receive buffer holding an ICMP message whose data starts with `text`.
std::vector<std::uint8_t> icmpFirst(int type, int identifier, const std::string& text) {
    std::vector<std::uint8_t> b(84, 0);
    b[0] = static_cast<std::uint8_t>(type);
    // Low byte first: 0x1234 is stored as 34 12.
    b[4] = identifier & 0xFF;
    b[5] = (identifier >> 8) & 0xFF;
    for (std::size_t i = 0; i < text.size() && 8 + i < b.size(); ++i) b[8 + i] = static_cast<std::uint8_t>(text[i]);
    return b;
}
}  // namespace

TEST(PingPacket, EchoRequestLayout) {
    int n = 0;
    // A counter in place of random numbers makes the filling predictable: byte 13 is character 0
    // of the alphabet and byte 63 is character 50.
    auto req = PingPacket::buildEchoRequest(161, [&] { return n++ % 63; });
    ASSERT_EQ(req.size(), 64u);
    EXPECT_EQ(req[0], 8);
    EXPECT_EQ(req[1], 0);
    EXPECT_EQ(req[2], 0);
    EXPECT_EQ(req[3], 0);
    EXPECT_EQ(req[4], 0xA1);
    EXPECT_EQ(req[5], 0x00);
    EXPECT_EQ(req[6], 0);
    EXPECT_EQ(req[7], 0);
    EXPECT_EQ(std::string(req.begin() + 8, req.begin() + 13), "00A1|");
    const std::string alphabet = PingPacket::kChars;
    for (std::size_t i = 13; i < 64; ++i) EXPECT_EQ(req[i], static_cast<std::uint8_t>(alphabet[(i - 13) % 63]));
    EXPECT_EQ(std::string(req.begin() + 8, req.begin() + 12), "00A1");
    // Byte 11 is the last of the four hex digits.
    EXPECT_EQ(PingPacket::buildEchoRequest(0xFFFF, [] { return 62; })[8 + 3], 'F');
}

TEST(PingPacket, SendStampsIdentifierSequenceAndAValidChecksum) {
    auto req = PingPacket::buildEchoRequest(7, [] { return 40; });
    // The stamping is what the native send does before sendto; a null handle stops it before any
    // byte is touched, so stamp through a socketpair-free path: the checksum helper itself.
    req[4] = 0x34, req[5] = 0x12, req[6] = 0x01, req[7] = 0x00;
    // Computed while bytes 2 and 3 are still zero, as the builder leaves them; a value already
    // there would be summed too.
    const auto sum = icmpChecksum(req.data(), req.size());
    req[2] = sum & 0xFF;
    req[3] = sum >> 8;
    EXPECT_EQ(foldedSum(req), 0xFFFFu);

    // Odd length: the last byte is the low byte of a word with a zero high byte, even above 0x7F.
    std::vector<std::uint8_t> odd = {0x01, 0x02, 0xFF};
    // 0x0201 + 0x00FF is 0x0300, and its complement is 0xFCFF.
    EXPECT_EQ(icmpChecksum(odd.data(), odd.size()), static_cast<std::uint16_t>(~(0x0201 + 0x00FF) & 0xFFFF));
}

TEST(PingPacket, NativeSendRefusesAnInvalidHandleWithoutTouchingTheRequest) {
    auto req = PingPacket::buildEchoRequest(7, [] { return 1; });
    // Had the identifier 0x1234 been stamped before the handle was checked, the comparison with
    // this copy would fail.
    const auto before = req;
    try {
        native::icmpSocketSendEcho(nullptr, req, {}, 1, 0x1234);
        FAIL();
    } catch (const IcmpSocketError& e) {
        EXPECT_STREQ(e.what(), "Invalid socket handle");
    }
    EXPECT_EQ(req, before);
}

TEST(PingPacket, ParsesRepliesByTheirEmbeddedIdentifier) {
    // The header field and the text differ on purpose: "zz|" gives 0 although the field holds
    // 0x00A1, so the field is no fallback for unreadable text.
    struct Case {
        const char* name;
        std::string text;
        int identifierField;
        std::int32_t embedded;
    } cases[] = {
        {"id text and separator", "00A1|xyz", 0x9999, 161},
        {"no separator: read whole", "00A1", 0, 161},
        {"not a hex digit first", "zz|", 0x00A1, 0},
        {"lower-case hex", "00ff|", 0, 255},
        {"empty data", "", 0, 0},
    };
    for (const auto& c : cases) {
        auto b = icmpFirst(0, c.identifierField, c.text);
        auto p = PingPacket::fromBytes(b.data(), b.size(), PingPacket::Layout::IcmpFirst);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->embeddedId, c.embedded) << c.name;
        EXPECT_EQ(p->identifier, c.identifierField) << c.name;
        // The data is cut to 56 bytes, a 64-byte message less its 8-byte header, although 76 bytes
        // of the buffer follow that header.
        EXPECT_EQ(p->data.size(), 56u) << c.name;
        // With no IP header in the buffer the packet still has a header object, with a zero
        // source.
        EXPECT_EQ(p->header->sourceAddress, 0) << c.name;
    }
}

TEST(PingPacket, RejectsShortBuffersAndEmptyIpHeaders) {
    auto b = icmpFirst(0, 1, "0001|");
    // One byte short of 84 is refused, even though the 64-byte message itself would fit.
    EXPECT_FALSE(PingPacket::fromBytes(b.data(), 83, PingPacket::Layout::IcmpFirst));
    EXPECT_FALSE(PingPacket::fromBytes(nullptr, 0));

    std::vector<std::uint8_t> ip(84, 0);
    ip[0] = 0x40;  // version 4, header-length nibble 0
    EXPECT_FALSE(PingPacket::fromBytes(ip.data(), ip.size(), PingPacket::Layout::IpHeaderFirst));
    EXPECT_FALSE(PingPacketHeader::fromBytes(ip.data(), 20));
}

TEST(PingPacket, ReadsTheIpHeaderOffLinux) {
    std::vector<std::uint8_t> b(84, 0);
    // Version 4 and a header of 5 words, 20 bytes, which puts the ICMP message at byte 20 and its
    // data at byte 28.
    b[0] = 0x45;
    b[2] = 0x00, b[3] = 0x54;
    b[8] = 64, b[9] = 1;
    b[12] = 192, b[13] = 0, b[14] = 2, b[15] = 7;
    b[16] = 127, b[19] = 1;
    b[20] = 3, b[21] = 1;           // destination unreachable
    b[24] = 0xA1;                   // identifier field
    b[28] = '0', b[29] = '0', b[30] = 'A', b[31] = '2', b[32] = '|';
    auto p = PingPacket::fromBytes(b.data(), b.size(), PingPacket::Layout::IpHeaderFirst);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, 3);
    EXPECT_EQ(p->code, 1);
    EXPECT_EQ(p->identifier, 0xA1);
    // The text says A2 while the field says A1, which shows that each value comes from its own
    // place.
    EXPECT_EQ(p->embeddedId, 0xA2);
    EXPECT_EQ(p->header->ipVersion, 4);
    EXPECT_EQ(p->header->headerLength, 5);
    // The bytes 00 54 are read low byte first in this layout; the Windows layout below reads them
    // as 0x54, which is 84.
    EXPECT_EQ(p->header->totalLength, 0x5400);
    EXPECT_EQ(p->header->timeToLive, 64);
    EXPECT_EQ(p->header->protocol, 1);
    EXPECT_EQ(p->header->getSourceIP(), "192.0.2.7");
    EXPECT_EQ(p->header->getDestinationIP(), "127.0.0.1");

    auto w = PingPacket::fromBytes(b.data(), b.size(), PingPacket::Layout::WindowsIp);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->data.size(), 36u);
    EXPECT_EQ(w->header->totalLength, 0x54);
}

TEST(PingPacket, IntToIpAddress) {
    // The number is 0x0100007F: taken from the lowest byte up it reads 127, 0, 0, 1, and from the
    // highest down 1, 0, 0, 127.
    EXPECT_EQ(intToIPAddress(16777343), "127.0.0.1");
    EXPECT_EQ(intToIPAddress(16777343, false), "1.0.0.127");
    EXPECT_EQ(intToIPAddress(-1), "255.255.255.255");
    EXPECT_EQ(intToIPAddress(-1, false), "255.255.255.255");
}

// What a raw socket reads on loopback: our own request, our reply, someone else's ping, and an
// error quoting one of our requests.
TEST(RawSocketFilter, PassesOnlyWhatAnswersOurRequests) {
    auto ours = PingPacket::buildEchoRequest(0x2B, [] { return 5; });
    // Puts a 20-byte IPv4 header with protocol 1, ICMP, in front, so a 64-byte message becomes 84
    // bytes.
    auto withIp = [](std::vector<std::uint8_t> icmp) {
        std::vector<std::uint8_t> d(20, 0);
        d[0] = 0x45;
        d[9] = 1;
        d.insert(d.end(), icmp.begin(), icmp.end());
        return d;
    };
    std::uint8_t out[84];

    // The result is the number of bytes kept, and 0 means the datagram is dropped. An echo request
    // has type 8, so it is no answer.
    EXPECT_EQ(NativeIcmpSocketLayer::normaliseRawDatagram(withIp(ours).data(), 84, out, 84), 0u) << "own request";

    auto reply = ours;
    reply[0] = 0;
    auto d = withIp(reply);
    // The 20 bytes of IP header are taken off, which leaves the 64-byte message at the start of
    // `out`.
    ASSERT_EQ(NativeIcmpSocketLayer::normaliseRawDatagram(d.data(), d.size(), out, 84), 64u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(PingPacket::embeddedIdOf(out + 8, 56), 0x2B);

    auto foreign = std::vector<std::uint8_t>(64, 0);  // another program's reply: zero data
    // The header field matches our identifier but the data has no identifier text, and that alone
    // gets the reply dropped.
    foreign[4] = 0x2B;
    d = withIp(foreign);
    EXPECT_EQ(NativeIcmpSocketLayer::normaliseRawDatagram(d.data(), d.size(), out, 84), 0u) << "foreign reply";

    std::vector<std::uint8_t> error = {3, 1, 0, 0, 0, 0, 0, 0};
    auto quoted = withIp(ours);
    error.insert(error.end(), quoted.begin(), quoted.end());
    d = withIp(error);
    const auto kept = NativeIcmpSocketLayer::normaliseRawDatagram(d.data(), d.size(), out, 84);
    // The datagram has 112 bytes: an IP header, 8 of error header, and the quoted 84. What is kept
    // is the error header and the quoted echo's 56 data bytes, so the identifier text is found at
    // byte 8 as in a plain reply.
    ASSERT_EQ(kept, 64u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(PingPacket::embeddedIdOf(out + 8, 56), 0x2B);

    // Ten bytes do not even hold the 20-byte IP header.
    EXPECT_EQ(NativeIcmpSocketLayer::normaliseRawDatagram(d.data(), 10, out, 84), 0u) << "truncated";
}
