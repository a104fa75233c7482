// Layout and character geometry of text fields on the fixed-advance engine: every character is
// 10 wide, every line 16 high (ascent 12, descent 4), inside the field's 2-pixel gutter.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/text/TextFieldModel.hpp"

using namespace platform::text;

namespace {

class TextGeometry : public ::testing::Test {
protected:
    TextFieldModel field{std::make_shared<FixedAdvanceTextLayoutEngine>(10, 12, 4)};

    // The ASSERT guards the dereferences below, but it returns from this helper alone: the calling
    // test goes on after a failure here.
    void expectRect(int index, double x, double y, double w, double h) {
        auto r = field.getCharBoundaries(index);
        ASSERT_TRUE(r) << "index " << index;
        EXPECT_EQ(*r, (TextRect{x, y, w, h})) << "index " << index << " got " << r->x << "," << r->y << ","
                                               << r->width << "," << r->height;
    }
};

}  // namespace

TEST_F(TextGeometry, OneLineCharactersAndPoints) {
    field.setWidth(104);
    field.setText("abc");
    EXPECT_EQ(field.numLines(), 1);
    EXPECT_EQ(field.textWidth(), 30);
    EXPECT_EQ(field.textHeight(), 16);
    expectRect(0, 2, 2, 10, 16);
    expectRect(2, 22, 2, 10, 16);
    EXPECT_FALSE(field.getCharBoundaries(3));
    EXPECT_FALSE(field.getCharBoundaries(-1));

    // The right and bottom edges of a character's box lie outside it: 31.9 is in "c" (22 to 32),
    // 32 is past it, and y = 18 is below the line.
    struct Point {
        double x, y;
        int index;
    } points[] = {{2, 2, 0}, {31.9, 10, 2}, {32, 10, -1}, {1, 10, -1}, {12, 18, -1}, {12, 1, -1}};
    for (const auto& p : points) EXPECT_EQ(field.getCharIndexAtPoint(p.x, p.y), p.index) << p.x << "," << p.y;

    EXPECT_EQ(field.getLineOffset(0), 0);
    EXPECT_EQ(field.getLineLength(0), 3);
    const TextLineMetrics m = field.getLineMetrics(0);
    // Line metrics leave the gutter out, so x is 0 here where the first character's rectangle
    // starts at 2.
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.width, 30);
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.ascent, 12);
    EXPECT_EQ(m.descent, 4);
    EXPECT_THROW(field.getLineOffset(1), std::out_of_range);
    EXPECT_THROW(field.getLineMetrics(-1), std::out_of_range);
}

TEST_F(TextGeometry, WordWrapBreaksAtSpacesAndLineBreaksCount) {
    field.setWidth(104);  // ten characters per line
    field.setWordWrap(true);
    field.setText("hello world again\nx");
    ASSERT_EQ(field.numLines(), 4);
    // "hello world" needs 110 pixels and has 100, so the line breaks after the space, which stays
    // on the line it ends: 5 letters + 1 = 6. The lengths add up to the text's 19 characters, with
    // none lost between lines.
    const int offsets[] = {0, 6, 12, 18};
    const int lengths[] = {6, 6, 6, 1};  // the third line holds its line break
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(field.getLineOffset(i), offsets[i]);
        EXPECT_EQ(field.getLineLength(i), lengths[i]);
    }
    EXPECT_EQ(field.getLineText(2), "again\n");
    EXPECT_EQ(field.getLineIndexOfChar(5), 0);
    EXPECT_EQ(field.getLineIndexOfChar(17), 2);
    EXPECT_EQ(field.getLineIndexOfChar(18), 3);
    EXPECT_EQ(field.getLineIndexOfChar(19), -1);
    expectRect(12, 2, 34, 10, 16);
    expectRect(17, 52, 34, 0, 16);  // the line break has no width
    EXPECT_EQ(field.getLineIndexAtPoint(0, 2 + 16 * 3 + 1), 3);
    EXPECT_EQ(field.getCharIndexAtPoint(13, 2 + 16 + 1), 7);
    EXPECT_EQ(field.textHeight(), 64);
    EXPECT_EQ(field.textWidth(), 60);

    // A word longer than the line is cut.
    field.setText("abcdefghijklm");
    EXPECT_EQ(field.numLines(), 2);
    EXPECT_EQ(field.getLineOffset(1), 10);

    // Leading opens the lines apart; the last line has none below it.
    field.setText("a\nb\nc");
    TextFormat leading;
    leading.leading = 4;
    field.setTextFormat(leading);
    // The third line starts at 2 + 2 * (16 + 4) = 42, and the height is 3 * 16 + 2 * 4 = 56.
    expectRect(4, 2, 42, 10, 16);
    EXPECT_EQ(field.textHeight(), 56);
}

TEST_F(TextGeometry, AlignmentAndMarginsPlaceLines) {
    field.setWidth(104);
    // With 20 pixels of text in 100, x is 2 + (100 - 20) / 2 = 42 when centred and 2 + 80 = 82 on
    // the right; a right margin of 6 makes that 76. Equal margins cancel out when centred: 2 + 10
    // + (80 - 20) / 2 = 42.
    struct Case {
        TextFormatAlign align;
        double left, right;
        double x;
    } cases[] = {
        {TextFormatAlign::Left, 0, 0, 2},    {TextFormatAlign::Center, 0, 0, 42}, {TextFormatAlign::Right, 0, 0, 82},
        {TextFormatAlign::Left, 5, 0, 7},    {TextFormatAlign::Right, 0, 6, 76}, {TextFormatAlign::Center, 10, 10, 42},
    };
    for (const auto& c : cases) {
        field.setText("ab");
        TextFormat f;
        f.align = c.align;
        f.leftMargin = c.left;
        f.rightMargin = c.right;
        field.setTextFormat(f);
        expectRect(0, c.x, 2, 10, 16);
    }

    // Alignment is per paragraph; margins narrow the wrap width.
    field.setHtmlText("<p align=\"right\">ab</p>cd");
    expectRect(0, 82, 2, 10, 16);
    // The end of the paragraph adds a line break at index 2, so "c" is character 3.
    expectRect(3, 2, 18, 10, 16);
    field.setWordWrap(true);
    field.setText("aaaaaaaaaaaa");
    TextFormat margins;
    margins.leftMargin = 5;
    margins.rightMargin = 5;
    field.setTextFormat(margins);
    // The margins leave 90 pixels, nine characters, and the wrapped line starts at 2 + 5 = 7.
    EXPECT_EQ(field.getLineOffset(1), 9);
    expectRect(9, 7, 18, 10, 16);
}

TEST_F(TextGeometry, AutoSizeFollowsTheTextAndKeepsItsAnchor) {
    field.setText("abcd");
    field.setAutoSize(TextFieldAutoSize::Left);
    EXPECT_EQ(field.width(), 44);
    EXPECT_EQ(field.height(), 20);
    EXPECT_EQ(field.consumeAutoSizeShiftX(), 0);

    TextFieldModel right{std::make_shared<FixedAdvanceTextLayoutEngine>()};
    right.setText("abcd");
    right.setAutoSize(TextFieldAutoSize::Right);
    EXPECT_EQ(right.width(), 44);
    // The right edge holds still while the width shrinks from 100 to 44, so the field has to move
    // by 56. Reading the shift clears it, so a caller has to apply it at the first read.
    EXPECT_EQ(right.consumeAutoSizeShiftX(), 56);
    EXPECT_EQ(right.consumeAutoSizeShiftX(), 0);
    right.setText("ab");
    EXPECT_EQ(right.consumeAutoSizeShiftX(), 20);
    right.setAutoSize(TextFieldAutoSize::Center);
    right.setText("abcd");
    // Growing from 24 to 44 around the centre puts half of the 20 pixels on the left side.
    EXPECT_EQ(right.consumeAutoSizeShiftX(), -10);

    // With word wrap only the height follows.
    field.setWordWrap(true);
    field.setWidth(104);
    field.setText("hello world again");
    EXPECT_EQ(field.width(), 104);
    EXPECT_EQ(field.height(), 52);

    // An empty field has one empty line of the default format's height.
    field.setText("");
    EXPECT_EQ(field.numLines(), 1);
    EXPECT_EQ(field.getLineLength(0), 0);
    EXPECT_EQ(field.textHeight(), 16);
    EXPECT_FALSE(field.getCharBoundaries(0));
}

TEST_F(TextGeometry, ScrollingMovesGeometryAndHasLimits) {
    field.setWidth(104);
    field.setHeight(36);  // two lines show
    field.setText("a\nb\nc\nd\ne");
    EXPECT_EQ(field.maxScrollV(), 4);
    EXPECT_EQ(field.bottomScrollV(), 2);
    field.setScrollV(3);
    EXPECT_EQ(field.scrollV(), 3);
    EXPECT_EQ(field.bottomScrollV(), 4);
    // Index 4 is "c", the third line, which scrolling has brought to the top; rectangles and hit
    // tests both use the scrolled position.
    expectRect(4, 2, 2, 10, 16);
    EXPECT_EQ(field.getCharIndexAtPoint(3, 3), 4);
    field.setScrollV(99);
    EXPECT_EQ(field.scrollV(), 4);
    field.setScrollV(-2);
    EXPECT_EQ(field.scrollV(), 1);

    field.setText("abcdefghijklmno");
    EXPECT_EQ(field.maxScrollV(), 1);
    // Fifteen characters take 150 pixels and 100 show, so 50 is the limit. Scrolling by 20 puts
    // character 2 at the left edge: 2 + 20 - 20 = 2.
    EXPECT_EQ(field.maxScrollH(), 50);
    field.setScrollH(20);
    expectRect(2, 2, 2, 10, 16);
    field.setScrollH(500);
    EXPECT_EQ(field.scrollH(), 50);
}

TEST_F(TextGeometry, PasswordFieldsKeepTheirTextAndItsGeometry) {
    field.setDisplayAsPassword(true);
    field.setText("s\u00e9cret");
    EXPECT_EQ(field.text(), "s\u00e9cret");
    EXPECT_EQ(field.length(), 6);
    EXPECT_EQ(field.textWidth(), 60);
    expectRect(5, 52, 2, 10, 16);
}

TEST_F(TextGeometry, TextThatDoesNotFitEndsWithAnEllipsisAndWrapsOnlyBetweenWords) {
    // Ten characters to a line (100 of the 104 pixels are the text's); the ellipsis takes one.
    struct Case {
        const char* story;
        const char* text;
        bool wrap;
        double height;  // of the field; the lines that fit it are kept when it wraps
        bool truncated;
        // Characters cut from view still belong to a line: getLineText returns what was assigned
        // to the line, not what is drawn, so the lines of a case join up to its whole text.
        std::vector<std::string> lines;  // each line's characters as laid out
        double textWidth;
    };
    // A cut line keeps nine characters and the ellipsis, 100 pixels. At height 38 the gutters
    // leave 34, room for two lines, so the second takes in all the remaining text, "world again",
    // and is cut.
    for (const Case& c : std::vector<Case>{
             {"a line that fits is left whole", "short", false, 20, false, {"short"}, 50},
             {"a line too long is cut to leave room for the ellipsis",
              "abcdefghijklmno",
              false,
              20,
              true,
              {"abcdefghijklmno"},
              100},
             {"each paragraph is cut on its own line",
              "abcdefghijklmno\nxy",
              false,
              40,
              true,
              {"abcdefghijklmno\n", "xy"},
              100},
             {"short words wrap whole", "hello world", true, 100, false, {"hello ", "world"}, 60},
             {"a word too long for its line ends the text, never split in two",
              "abcdefghijklm more",
              true,
              100,
              true,
              {"abcdefghijklm more"},
              100},
             {"lines below the field's height give way to an ellipsis",
              "hello world again",
              true,
              38,
              true,
              {"hello ", "world again"},
              100},
             {"a field lower than one line still shows one", "hello world", true, 5, true, {"hello world"}, 100},
         }) {
        SCOPED_TRACE(c.story);
        TextFieldModel f{std::make_shared<FixedAdvanceTextLayoutEngine>(10, 12, 4)};
        f.setEllipsize(true);
        f.setWordWrap(c.wrap);
        f.setWidth(104);
        f.setHeight(c.height);
        f.setText(c.text);
        EXPECT_EQ(f.isTruncated(), c.truncated);
        std::vector<std::string> lines;
        for (int i = 0; i < f.numLines(); ++i) lines.push_back(f.getLineText(i));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(f.textWidth(), c.textWidth) << "never wider than the field";
    }

    // Without the ellipsis a word too long for its line is cut across lines, as before.
    field.setWidth(104);
    field.setWordWrap(true);
    field.setText("abcdefghijklm");
    EXPECT_EQ(field.numLines(), 2);
    EXPECT_FALSE(field.isTruncated());
}
