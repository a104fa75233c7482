/*
 * Checks the RMC1 byte layout from both ends: requests are encoded and read back through
 * Rmc1FrameReader, and replies are encoded and decoded by their own helpers. The reader is a
 * buffer that takes bytes in pieces of any size through append and gives out whole frames through
 * next, which is empty while a frame is incomplete and throws when the bytes cannot be one.
 * Several cases alter single bytes at fixed offsets, so they depend on the exact field positions.
 */
#include <gtest/gtest.h>

#include "sim/FirewallSession.hpp"
#include "sim/Rmc1Frame.hpp"

namespace tools::sim {
namespace {

TEST(Rmc1Frame, RequestRoundTripsThroughTheReader) {
    const Bytes auth = encodeRequest(rmc1::COMMAND_AUTH, "alice", "pw", std::array<std::uint8_t, 4>{192, 168, 1, 10});
    ASSERT_EQ(auth.size(), 500u);
    // Address bytes go last octet first: 0A 01 A8 C0.
    EXPECT_EQ(auth[496], 0x0A);
    EXPECT_EQ(auth[499], 0xC0);

    Rmc1FrameReader reader;
    reader.append(auth.data(), auth.size());
    auto r = reader.next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->command, 400);
    // The body is what follows the 104-byte header: 500 - 104 = 396, made of three fields of 128,
    // 8 reserved bytes and 4 address bytes.
    EXPECT_EQ(r->bodyLength, 396);
    EXPECT_EQ(r->userName, "alice");
    EXPECT_EQ(r->secondField, "default");
    EXPECT_EQ(r->password, "pw");
    EXPECT_EQ(r->clientAddress(), "192.168.1.10");
    EXPECT_TRUE(r->reservedZero);
    EXPECT_FALSE(reader.next());
}

TEST(Rmc1Frame, FieldOfExactly128BytesHasNoTerminator) {
    const std::string name(128, 'n');
    // The name is 131 characters, so the encoder must cut it to 128. No zero byte is left in the
    // field, and the reader has to stop at its width instead of running into the next one.
    const Bytes auth = encodeRequest(rmc1::COMMAND_VERIFY, name + "cut", "");
    Rmc1FrameReader reader;
    reader.append(auth.data(), auth.size());
    auto r = reader.next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->userName, name);
    EXPECT_EQ(r->password, "");
}

TEST(Rmc1Frame, EveryReservedByteIsCheckedThePaddingOfTheTextFieldsIncluded) {
    // Offsets in the 500-byte authentication request: fields at 104, 232 and 360 (128 bytes each),
    // then 8 reserved bytes and the address.
    struct Case {
        const char* story;
        std::size_t offset;
        bool reservedZero;
    };
    // Offset 0 stands for no change. For the user name, "alice" fills 104 to 108 and its end is at
    // 109, so 110 is the first padding byte.
    for (const Case& row : {
             Case{"a clean request", 0, true},
             Case{"header reserved at 6", 6, false},
             Case{"header reserved at 100", 100, false},
             Case{"the byte right after the user name's end", 104 + 5 + 1, false},
             Case{"the last byte of the user name field", 104 + 127, false},
             Case{"a byte after \"default\"", 232 + 7 + 3, false},
             Case{"the last byte of the password field", 360 + 127, false},
             Case{"reserved after the fields", 488, false},
         }) {
        Bytes auth = encodeRequest(rmc1::COMMAND_AUTH, "alice", "pw");
        // The zero byte that ends each text stays; what follows it is meant to be padding.
        if (row.offset) auth[row.offset] = 0x41;
        Rmc1FrameReader reader;
        reader.append(auth.data(), auth.size());
        auto r = reader.next();
        ASSERT_TRUE(r) << row.story;
        EXPECT_EQ(r->reservedZero, row.reservedZero) << row.story;
        EXPECT_EQ(r->userName, "alice") << row.story << ": the text itself ends at its first zero byte";
    }
}

TEST(Rmc1Frame, ByteByByteAndBackToBackFramesAreBothWhole) {
    Bytes stream = encodeRequest(rmc1::COMMAND_AUTH, "u", "p");
    const Bytes keepAlive = encodeRequest(rmc1::COMMAND_KEEP_ALIVE, "", "");
    stream.insert(stream.end(), keepAlive.begin(), keepAlive.end());
    stream.insert(stream.end(), keepAlive.begin(), keepAlive.end());

    Rmc1FrameReader reader;
    std::vector<std::int16_t> commands;
    // The inner loop asks for a frame after every byte, so a frame given out too early or held
    // back until the next one would show in the list of commands.
    for (std::uint8_t b : stream) {
        reader.append(&b, 1);
        while (auto r = reader.next()) commands.push_back(r->command);
    }
    EXPECT_EQ(commands, (std::vector<std::int16_t>{400, 302, 302}));
    EXPECT_EQ(reader.buffered(), 0u);
}

TEST(Rmc1Frame, BadBytesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Offset 8 is the high byte of the body length, which carries the sign: 0x7F makes it huge and
    // 0xFF negative. Only the 104 header bytes are given, so the reader must refuse the length
    // itself and not wait for a body.
    Bytes hugeBody = encodeKeepAliveAnswer();
    hugeBody[8] = 0x7F;  // body length far beyond any request
    Bytes negative = encodeKeepAliveAnswer();
    negative[8] = 0xFF;
    const Case cases[] = {
        {"http instead of RMC1", Bytes{'G', 'E', 'T', ' '}},
        {"huge body", hugeBody},
        {"negative body", negative},
    };
    for (const auto& c : cases) {
        Rmc1FrameReader reader;
        reader.append(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(reader.next(), Rmc1FrameError) << c.name;
    }
}

TEST(Rmc1Frame, RepliesCarryTheDecisionWhereTheClientReadsIt) {
    const Bytes auth = encodeAuthReply(-1);
    EXPECT_EQ(auth.size(), 500u);  // the client reads 498 and discards the rest
    EXPECT_EQ(authReplyStatus(auth), -1);
    EXPECT_EQ(auth[0], 'R');
    EXPECT_EQ(auth[3], '1');
    const Bytes verify = encodeVerifyReply(7);
    // The verify reply is the 104-byte header and a 4-byte code.
    EXPECT_EQ(verify.size(), 108u);
    EXPECT_EQ(verifyReplyCode(verify), 7);
    EXPECT_EQ(encodeKeepAliveAnswer().size(), 104u);
}

}  // namespace
}  // namespace tools::sim
