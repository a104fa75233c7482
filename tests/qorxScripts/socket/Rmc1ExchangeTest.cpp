// The bytes of the firewall exchange: the requests the socket writes and the replies it reads,
// whatever pieces they arrive in.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/socket/ReplyReader.hpp"
#include "qorxScripts/socket/Rmc1Frames.hpp"

namespace {

using qorxScripts::socket::FieldTooLongError;
using qorxScripts::socket::KorvelSocket;
using qorxScripts::socket::ReplyReader;
using Bytes = std::vector<std::uint8_t>;
using korvel::testing::rmc1::authReply;
using korvel::testing::rmc1::replyFrame;
using korvel::testing::rmc1::verifyReply;

// The comparisons in these tests work on plain vectors, so the socket's byte array is unpacked
// once here.
Bytes bytesOf(const platform::runtime::ByteArray& a) { return a.bytes(); }

// Network order, first byte highest: 00 00 01 8C gives 396. The bytes are widened before the shift
// because a byte promotes to a signed int, and one of 0x80 or more shifted by 24 would land in the
// sign bit. Indexing is unchecked, so `at + 3` has to lie inside the buffer.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}
// The first byte is the high one: 01 90 reads as 400.
std::uint16_t u16(const Bytes& b, std::size_t at) { return std::uint16_t((b[at] << 8) | b[at + 1]); }
std::string field(const Bytes& b, std::size_t at, std::size_t size) {
    return std::string(b.begin() + at, b.begin() + at + size);
}
// The range is half open: (6, 8) looks at bytes 6 and 7, and an empty range counts as zero.
bool allZero(const Bytes& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (b[i] != 0) return false;
    return true;
}

// Both commands share one layout, so one loop checks them. After the 104 header bytes come three
// text fields of 128 bytes (user at 104, "default" at 232, password at 360), 8 reserved bytes at
// 488 and the address at 496: 384 + 8 + 4 = 396.
TEST(Rmc1Request, AuthenticationAndVerifyRequestsCarryTheTabledFields) {
    for (std::int16_t command : {std::int16_t(400), std::int16_t(401)}) {
        const Bytes b = bytesOf(KorvelSocket::encodeRequest(command, "alice", "pw", std::string("192.168.1.10")));
        // A shorter buffer has to end the test here, since the reads below index up to byte 499
        // without a check.
        ASSERT_EQ(b.size(), 500u) << command;
        EXPECT_EQ(field(b, 0, 4), "RMC1");
        EXPECT_EQ(u16(b, 4), std::uint16_t(command));
        EXPECT_EQ(u32(b, 8), 396u) << "the body length announces exactly the body that follows";
        EXPECT_TRUE(allZero(b, 6, 8) && allZero(b, 12, 104)) << "every reserved header field is zero";
        EXPECT_EQ(field(b, 104, 5), "alice");
        // Zeros up to 232 show that the rest of the 128-byte user field is padded, not left with
        // stray memory: "alice" takes 104 to 108.
        EXPECT_TRUE(allZero(b, 109, 232));
        EXPECT_EQ(field(b, 232, 7), "default");
        EXPECT_TRUE(allZero(b, 239, 360));
        EXPECT_EQ(field(b, 360, 2), "pw");
        EXPECT_TRUE(allZero(b, 362, 496)) << "password padding and the two reserved words";
        EXPECT_EQ(Bytes(b.begin() + 496, b.end()), (Bytes{0x0A, 0x01, 0xA8, 0xC0}))
            << "client address, last octet first";
    }
}

TEST(Rmc1Request, KeepAliveIsTheHeaderAlone) {
    const Bytes b = bytesOf(KorvelSocket::encodeRequest(302, "alice", "pw", std::string("10.0.0.1")));
    ASSERT_EQ(b.size(), 104u);
    EXPECT_EQ(field(b, 0, 4), "RMC1");
    EXPECT_EQ(u16(b, 4), 302);
    // The range takes in bytes 8 to 11, where the other requests carry their body length, so this
    // also proves that the announced length is 0.
    EXPECT_TRUE(allZero(b, 6, 104)) << "body length 0 and nothing of the credentials";
}

TEST(Rmc1Request, TextFieldsAreExactlyTheirSizeOrRefused) {
    // 128 is the largest length that fits, the edge between a full field and a refusal.
    const std::string full(128, 'u');
    const Bytes b = bytesOf(KorvelSocket::encodeRequest(400, full, "", std::nullopt));
    EXPECT_EQ(field(b, 104, 128), full) << "128 bytes fill the field with no terminating zero";
    EXPECT_EQ(field(b, 232, 7), "default") << "the next field starts right after";
    EXPECT_TRUE(allZero(b, 360, 488)) << "an empty password is 128 zero bytes";
    EXPECT_TRUE(allZero(b, 496, 500)) << "no client address: four zero bytes";

    // Cutting a long password would send a different one: the record is refused instead.
    EXPECT_THROW(KorvelSocket::encodeRequest(400, std::string(130, 'u'), "pw", std::nullopt), FieldTooLongError);
    // One byte over the limit is enough to be refused, and the password is held to the same limit
    // as the user name.
    EXPECT_THROW(KorvelSocket::encodeRequest(401, "alice", std::string(129, 'p'), std::nullopt), FieldTooLongError);
}

TEST(Rmc1Request, ClientAddressBytes) {
    struct Row {
        const char* story;
        std::optional<std::string> localIp;
        Bytes expected;
    } rows[] = {
        {"a full address, last octet first", "192.168.1.10", {0x0A, 0x01, 0xA8, 0xC0}},
        {"a missing fourth part counts as 0", "10.0.0", {0x00, 0x00, 0x00, 0x0A}},
        {"only the low 8 bits of a large part", "300.1.1.1", {0x01, 0x01, 0x01, 0x2C}},
        {"no address at all", std::nullopt, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        const Bytes b = bytesOf(KorvelSocket::encodeRequest(400, "u", "p", row.localIp));
        EXPECT_EQ(Bytes(b.begin() + 496, b.end()), row.expected) << row.story;
    }
}

// The result holds 32-bit integers in text order, not finished bytes: -1 stays -1 here. Reversing
// the parts and cutting them to 8 bits belongs to the request encoding, so a caller that needs
// bytes has to narrow these values itself.
TEST(Rmc1Request, IpStringToBytesParsesEachPartLikeTheStandardIntegerParse) {
    struct Row {
        const char* text;
        std::array<std::int32_t, 4> expected;
        const char* why;
    } rows[] = {
        {"192.168.1.20", {192, 168, 1, 20}, "text order, first octet first"},
        {"10.1", {10, 1, 0, 0}, "missing parts are 0"},
        {" 7.0x10.-1.9x", {7, 16, -1, 9}, "blanks, hexadecimal, a sign; what follows the digits is ignored"},
        {"a.b.c.d", {0, 0, 0, 0}, "a part without digits is 0"},
        {"", {0, 0, 0, 0}, "nothing at all"},
        {"1.2.3.4.5", {1, 2, 3, 4}, "only the first four parts count"},
    };
    for (const auto& row : rows) EXPECT_EQ(KorvelSocket::ipStringToBytes(row.text), row.expected) << row.why;
}

// The values include negative ones because the sign must survive the big-endian read: a status of
// -1 travels as FF FF and must not come back as 65535.
TEST(Rmc1Reply, DecisionValuesAreReadAtTheirOffsets) {
    for (std::int16_t status : {std::int16_t(-1), std::int16_t(0), std::int16_t(1), std::int16_t(32767)}) {
        // A new reader for each value keeps bytes left from one reply out of the next.
        ReplyReader r;
        const Bytes frame = authReply(status);
        r.append(frame.data(), frame.size());
        auto reply = r.takeAuthenticationReply();
        ASSERT_TRUE(reply) << status;
        EXPECT_EQ(reply->status, status);
    }
    // The verify code is four bytes wide and sits directly behind the 104-byte header, which makes
    // the whole reply 108 bytes.
    for (std::int32_t code : {-1, 0, 1}) {
        ReplyReader r;
        const Bytes frame = verifyReply(code);
        r.append(frame.data(), frame.size());
        auto reply = r.takeVerifyReply();
        ASSERT_TRUE(reply) << code;
        EXPECT_EQ(reply->code, code);
    }
}

// The reader hands out the authentication reply once 498 bytes are there, though the frame is 500
// or more. What remains of the announced length must be skipped when it arrives, or the verify
// reply would be read from a shifted position.
TEST(Rmc1Reply, PiecesAreKeptUntilTheReplyIsWholeAndItsTailIsNeverTheNextReply) {
    struct Row {
        const char* story;
        std::vector<std::size_t> authPieces;  // how the authentication frame arrives
        std::size_t authFrameSize;
        bool verifyAfterTail;  // the verify reply arrives right behind
    } rows[] = {
        {"all at once", {500}, 500, true},
        {"300 bytes, then the rest", {300, 200}, 500, true},
        {"one byte at a time", std::vector<std::size_t>(500, 1), 500, true},
        {"498 bytes read, the frame's last 2 arrive with the verify reply", {498, 2}, 500, true},
        {"a longer frame than read: 600 bytes of which 102 are dropped", {600}, 600, true},
    };
    for (const auto& row : rows) {
        ReplyReader r;
        // The long frame announces 496 body bytes, which with the 104 of the header make the 600
        // that are sent.
        Bytes frame = row.authFrameSize == 500 ? authReply(0) : replyFrame(496, row.authFrameSize, 18, 0, 2);
        std::size_t at = 0;
        std::optional<qorxScripts::socket::AuthenticationReply> reply;
        std::size_t piece = 0;
        // Feeding stops at the first complete reply, so `at` tells how much of the frame went in.
        // With single bytes that is 498, and the last two pieces are left for the step below.
        for (; piece < row.authPieces.size() && !reply; ++piece) {
            r.append(frame.data() + at, row.authPieces[piece]);
            at += row.authPieces[piece];
            reply = r.takeAuthenticationReply();
            if (!reply) {
                EXPECT_EQ(r.pending(), at) << row.story << ": an incomplete reply consumes nothing";
            }
        }
        ASSERT_TRUE(reply) << row.story;
        // Whatever the loop did not feed is put in front of the verify reply: 2 bytes when it
        // stopped at 498, none when the whole frame was already in.
        Bytes rest(frame.begin() + at, frame.end());
        const Bytes verify = verifyReply(7);
        rest.insert(rest.end(), verify.begin(), verify.end());
        r.append(rest.data(), rest.size());
        auto v = r.takeVerifyReply();
        ASSERT_TRUE(v) << row.story;
        EXPECT_EQ(v->code, 7) << row.story << ": the verify reply is read from its own first byte";
    }
}

// The header announces 396 body bytes, so the frame ends at 500 and the 50 bytes of 0xEE lie
// outside it. They must not stay pending, where they would be taken for the start of the next
// reply.
TEST(Rmc1Reply, BytesBeyondTheReplyAlreadyReceivedAreDropped) {
    ReplyReader r;
    Bytes frame = authReply(0);
    const Bytes junk(50, 0xEE);
    frame.insert(frame.end(), junk.begin(), junk.end());
    r.append(frame.data(), frame.size());
    ASSERT_TRUE(r.takeAuthenticationReply());
    EXPECT_EQ(r.pending(), 0u);
    EXPECT_EQ(r.owed(), 0u);
}

TEST(Rmc1Reply, AnImplausibleBodyLengthOwesNothing) {
    // A header announcing a huge body must not make the reader swallow the next replies.
    for (std::int32_t bodyLength : {-5, 100000}) {
        ReplyReader r;
        // The frame stops at 498 bytes on purpose: with a true length of 396 two bytes would still
        // be owed, so a result of 0 shows that the announced length was rejected.
        const Bytes frame = replyFrame(bodyLength, 498, 18, 0, 2);
        r.append(frame.data(), frame.size());
        ASSERT_TRUE(r.takeAuthenticationReply());
        EXPECT_EQ(r.owed(), 0u) << bodyLength;
    }
}

TEST(Rmc1Reply, DiagnosticTextShowsPrintableAsciiOnly) {
    const std::uint8_t block[] = {'o', 'k', 0x07, 0xC3, 0xA9, ' ', '!', 0, 'x'};
    // Each byte is judged alone, so the two-byte letter C3 A9 gives two dots, and 07 gives the
    // third. The size passed includes the 'x' behind the zero, which proves that the cut comes
    // from the zero and not from the length.
    EXPECT_EQ(ReplyReader::printable(block, sizeof block), "ok... !")
        << "control and non-ASCII bytes as dots, cut at zero";
}

}  // namespace
