#include <gtest/gtest.h>

#include "platform/text/FormattedText.hpp"

using namespace platform::text;

TEST(FormattedText, RangesSplitMergeAndShiftWithEdits) {
    const TextFormat plain = TextFormat().resolved();
    FormattedText t(U"abcdef", plain);
    TextFormat bold;
    bold.bold = true;
    t.applyFormat(bold, 2, 4);
    ASSERT_EQ(t.runs().size(), 3u);
    EXPECT_EQ(t.runs()[1].begin, 2);
    EXPECT_EQ(t.runs()[1].end, 4);
    EXPECT_EQ(t.formatOf(3)->bold, true);
    EXPECT_EQ(t.formatOf(4)->bold, false);
    EXPECT_FALSE(t.formatOf(6));

    // Common attributes of a mixed range leave bold unset.
    EXPECT_FALSE(t.commonFormat(1, 3).bold);
    EXPECT_EQ(t.commonFormat(1, 3).size, 12.0);
    EXPECT_EQ(t.commonFormat(2, 4).bold, true);

    // Replacing across the bold run shifts the rest; equal neighbours merge again.
    t.replace(3, 5, U"XYZ", plain);
    EXPECT_EQ(t.text(), U"abcXYZf");
    ASSERT_EQ(t.runs().size(), 3u);
    EXPECT_EQ(t.runs()[1].begin, 2);
    EXPECT_EQ(t.runs()[1].end, 3);
    EXPECT_EQ(t.runs()[2].begin, 3);
    EXPECT_EQ(t.runs()[2].end, 7);

    t.applyFormat(TextFormat{}.mergedWith(plain), 0, 7);
    EXPECT_EQ(t.runs().size(), 1u);
    t.replace(0, 7, U"", plain);
    EXPECT_TRUE(t.runs().empty());
    EXPECT_EQ(t.length(), 0);

    // Out-of-range indices are clamped, never a fault.
    t.replace(5, 99, U"ok", plain);
    EXPECT_EQ(t.text(), U"ok");
    t.applyFormat(bold, -3, 99);
    EXPECT_EQ(t.formatOf(1)->bold, true);
}
