/*
 * Checks the byte buffer and the dynamic value type by what they give back. Buffer tests write a
 * run of fields, rewind with setPosition(0) and read them in the same order, since reads share one
 * moving position. Value tests compare, print and parse tables of cases, then send a nested value
 * through JSON and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Value.hpp"

using namespace platform::runtime;

TEST(ByteArray, BigEndianByDefaultWithSignedReads) {
    ByteArray b;
    b.writeInt(-2);
    b.writeShort(0xFFFE);
    b.writeByte(0x80);
    b.writeUnsignedInt(0xDEADBEEF);
    b.writeDouble(1.5);
    b.writeUTFBytes("RMC1");
    // The sum is int, short, byte, unsigned int, double and four text bytes, 23 in all. The text
    // adds no length of its own, which is why the read below has to be told 4.
    EXPECT_EQ(b.length(), 4u + 2 + 1 + 4 + 8 + 4);
    // In 32 bits -2 is FF FF FF FE, so FF at index 0 and FE at index 3 put the highest byte first.
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[3], 0xFE);
    b.setPosition(0);
    EXPECT_EQ(b.readInt(), -2);
    EXPECT_EQ(b.readShort(), -2);
    EXPECT_EQ(b.readByte(), -128);
    EXPECT_EQ(b.readUnsignedInt(), 0xDEADBEEFu);
    EXPECT_EQ(b.readDouble(), 1.5);
    EXPECT_EQ(b.readUTFBytes(4), "RMC1");
    EXPECT_EQ(b.bytesAvailable(), 0u);
}

TEST(ByteArray, LittleEndianWhenSet) {
    ByteArray b;
    b.setEndian(Endian::LittleEndian);
    b.writeInt(0x01020304);
    EXPECT_EQ(b[0], 0x04);
    b.setPosition(0);
    EXPECT_EQ(b.readInt(), 0x01020304);
}

TEST(ByteArray, ReadPastTheEndConsumesNothing) {
    ByteArray b;
    b.writeShort(7);
    b.writeByte(1);
    b.setPosition(0);
    EXPECT_EQ(b.readShort(), 7);
    // One byte is left and an int needs four. The position has to stay at 2, or the last byte
    // could not be read below.
    EXPECT_THROW(b.readInt(), EOFError);
    EXPECT_EQ(b.position(), 2u);
    EXPECT_THROW(b.readUTFBytes(2), EOFError);
    EXPECT_EQ(b.bytesAvailable(), 1u);
    EXPECT_EQ(b.readUnsignedByte(), 1);
}

TEST(Value, LooseEqualityAndTextForms) {
    struct Case {
        Value a, b;
        bool equal;
    };
    auto obj = std::make_shared<Object>();
    const Case cases[] = {
        {Value(), Value(), true},        {Value(1), Value(1.0), true},    {Value(1), Value(2), false},
        {Value("a"), Value("a"), true},  {Value("1"), Value(1), false},   {Value(true), Value(1), false},
        {Value(obj), Value(obj), true},  {Value(obj), Value(std::make_shared<Object>()), false},
        {Value(), Value(""), false},     {Value::list({1, "x"}), Value::list({1.0, "x"}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a.looseEquals(c.b), c.equal) << c.a.toString() << " vs " << c.b.toString();

    EXPECT_EQ(Value().toString(), "null");
    EXPECT_EQ(Value(3.0).toString(), "3");
    EXPECT_EQ(Value(-0.5).toString(), "-0.5");
    EXPECT_EQ(Value(std::nan("")).toString(), "NaN");
    EXPECT_EQ(Value(true).toString(), "true");
    EXPECT_EQ(Value(std::optional<std::string>()).isNull(), true);
}

TEST(Value, StandardIntegerParse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Leading spaces and trailing letters are passed over, so "  -17abc" gives -17, but a bare
    // "0x" or a number beyond 64 bits gives no value.
    const Case cases[] = {{"42", 42},   {"  -17abc", -17}, {"0x1F", 31}, {"+8", 8}, {"", std::nullopt},
                          {"abc", std::nullopt}, {"0x", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << c.text;
}

TEST(Value, MapsListsAndJsonRoundTrip) {
    Value v;
    v["name"] = "korvel";
    v["count"] = 3;
    v["ratio"] = 0.25;
    v["items"].push(1);
    v["items"].push("two");
    EXPECT_EQ(v.get("missing").isNull(), true);
    EXPECT_EQ(v.at(0).isNull(), true);
    Value back = Value::parseJson(v.stringifyJson());
    EXPECT_TRUE(back.looseEquals(v));
    EXPECT_EQ(back.get("count").asInt(), 3);
    EXPECT_THROW(Value::parseJson("{broken"), std::invalid_argument);
}
