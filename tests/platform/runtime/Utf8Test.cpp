/*
 * Checks decoding of valid, broken and zero-containing UTF-8, then the byte offsets reported when
 * encoding.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Utf8.hpp"

using namespace platform::runtime;

TEST(Utf8, BrokenSequencesBecomeOneReplacementPerBadByte) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    } cases[] = {
        {"a\u00e9\u20ac\U0001F600", U"a\u00e9\u20ac\U0001F600"},
        {"\xc0\xaf", U"\uFFFD\uFFFD"},          // overlong "/"
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xe2\x82", U"\uFFFD\uFFFD"},          // cut short at the end
        {"\xe2(x", U"\uFFFD(x"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.decoded) << c.bytes;

    std::vector<int> offsets;
    EXPECT_EQ(encodeUtf8WithOffsets(U"a\u00e9\U0001F600", offsets), "a\u00e9\U0001F600");
    // The characters take 1, 2 and 4 bytes, so they start at 0, 1 and 3; the final 7 is the total
    // length, giving one entry more than there are characters.
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 7}));
}
