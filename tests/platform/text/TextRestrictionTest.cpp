/*
 * Runs typed text through one restriction pattern per row: the text is decoded to code points,
 * filtered, encoded back and compared with what should remain.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Utf8.hpp"
#include "platform/text/TextRestriction.hpp"

using platform::runtime::decodeUtf8;
using platform::runtime::encodeUtf8;
using platform::text::TextRestriction;

TEST(TextRestriction, PatternsAdmitTheirCharacters) {
    // A caret switches from admitting to excluding, so a-z^m-n turns "lmno" into "lo". A lone
    // caret lets the whole text through, while an empty pattern keeps nothing of it.
    struct Case {
        const char* pattern;
        const char* typed;
        const char* kept;
    } cases[] = {
        // The file-name field: A to z (with [\]^_` between), space, digits, escaped hyphen.
        {"A-z 0-9_\\-", "My file-2 [x]^`\\.txt!@", "My file-2 [x]^`\\txt"},
        {"0-9.", "192.168.0.1:80a", "192.168.0.180"},
        {"0-9", "40 076x", "40076"},
        {"0-9a-zA-Z\\-", "fw-01_main.lab", "fw-01mainlab"},
        {"^0-9", "a1b2", "ab"},
        {"a-z^m-n", "lmno", "lo"},
        {"\\^\\\\", "^\\a", "^\\"},
        {"a-", "a-b", "a-"},
        {"z-a", "za", ""},
        {"", "anything", ""},
        {"^", "all of it", "all of it"},
        {"\u00e4-\u00f6x", "\u00e4\u00f6\u00fcx", "\u00e4\u00f6x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeUtf8(TextRestriction(c.pattern).filter(decodeUtf8(c.typed))), c.kept) << c.pattern;
}
