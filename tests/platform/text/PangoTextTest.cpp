// The Pango engine with the system's fonts: figures depend on the fonts installed, so these
// tests check relations (wider, taller, in order), not pixels; and they render a sample to PNG.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/TextFieldModel.hpp"

using namespace platform::text;

namespace {

// Each call measures in a new field, so no text or format carries over from an earlier
// measurement. The format is set as the default before the text goes in.
double widthOf(const std::string& text, const TextFormat& format = {}) {
    TextFieldModel f;
    f.setDefaultTextFormat(format);
    f.setText(text);
    return f.textWidth();
}

}  // namespace

TEST(PangoText, MeasuresGrowWithTextSizeAndWeight) {
    const double hello = widthOf("Hello");
    EXPECT_GT(hello, 0);
    EXPECT_GT(widthOf("Hello world"), hello);
    TextFormat bold;
    bold.bold = true;
    // Equal widths are allowed here, since some faces keep their advance widths when bold.
    EXPECT_GE(widthOf("Hello world", bold), widthOf("Hello world"));
    TextFormat big;
    big.size = 24;
    EXPECT_GT(widthOf("Hello", big), hello);

    TextFieldModel f;
    f.setText("");
    EXPECT_GT(f.textHeight(), 0);  // an empty field still has a line
    EXPECT_EQ(f.textWidth(), 0);
    const double one = f.textHeight();
    f.setText("a\nb");
    // A factor of 1.5 lies between one line and two, so the check proves a second line without
    // fixing the font's line spacing.
    EXPECT_GT(f.textHeight(), 1.5 * one);

    // The device fonts and Arial resolve to real faces; the fixed-width one is fixed-width.
    TextFormat mono;
    mono.font = "_typewriter";
    // In a proportional face "i" is much narrower than "M", so equal widths show that the face
    // really is fixed-width.
    EXPECT_NEAR(widthOf("iiii", mono), widthOf("MMMM", mono), 0.01);
    TextFormat arial;
    arial.font = "Arial";
    EXPECT_GT(widthOf("Hello", arial), 0);
}

TEST(PangoText, CharacterGeometryCountsCodePoints) {
    TextFieldModel f;
    // Ten code points: five letters, a space, the emoji, "x", "<" and "&". In UTF-8 that is 14
    // bytes, and the emoji alone is two UTF-16 units, so counting in either would fail. setText()
    // takes "<" and "&" as plain characters.
    f.setText("h\u00e9llo \U0001F600x<&");
    ASSERT_EQ(f.length(), 10);
    // Starts left of any character, so the first comparison holds; the loop leaves the last
    // character's x here for the check beyond the line's end.
    double lastX = -1;
    for (int i = 0; i < f.length(); ++i) {
        auto r = f.getCharBoundaries(i);
        ASSERT_TRUE(r) << i;
        EXPECT_GT(r->x, lastX) << i;
        EXPECT_GT(r->width, 0) << i;
        EXPECT_GT(r->height, 0) << i;
        lastX = r->x;
        EXPECT_EQ(f.getCharIndexAtPoint(r->x + r->width / 2, r->y + r->height / 2), i);
        // A point in the right part of a character gives the gap after it, one in the left part
        // the gap before it. For the last character, index 9, the first gives 10, which is the
        // text's length.
        EXPECT_EQ(f.getInsertionIndexAtPoint(r->x + r->width * 0.8, r->y + 1), i + 1);
        EXPECT_EQ(f.getInsertionIndexAtPoint(r->x + r->width * 0.2, r->y + 1), i);
    }
    // Valid indices run from 0 to 9; the length itself has no box.
    EXPECT_FALSE(f.getCharBoundaries(10));

    // A NUL from outside text keeps every later index where it was.
    TextFieldModel nul;
    // The explicit length is needed: built from the pointer alone, the string would end at the NUL
    // and hold just "a".
    nul.setText(std::string("a\0bc", 4));
    ASSERT_EQ(nul.length(), 4);
    auto last = nul.getCharBoundaries(3);
    ASSERT_TRUE(last);
    EXPECT_EQ(nul.getCharIndexAtPoint(last->x + last->width / 2, last->y + 2), 3);
    // Far to the right of the last character there is nothing to hit, and the answer is -1, not
    // the nearest character.
    EXPECT_EQ(f.getCharIndexAtPoint(lastX + 200, 5), -1);
    EXPECT_EQ(f.getLineLength(0), 10);
    const TextLineMetrics m = f.getLineMetrics(0);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_NEAR(m.ascent + m.descent, m.height, 0.01);
}

TEST(PangoText, WrappingAndAlignment) {
    TextFieldModel f;
    f.setWidth(120);
    f.setWordWrap(true);
    f.setText("The quick brown fox jumps over the lazy dog again and again");
    // The loop below proves something about wrapping only if there are several lines, so the test
    // stops here otherwise.
    ASSERT_GT(f.numLines(), 2);
    int previous = -1;
    for (int line = 0; line < f.numLines(); ++line) {
        // Line starts must strictly increase, so no two lines begin at the same character.
        EXPECT_GT(f.getLineOffset(line), previous);
        previous = f.getLineOffset(line);
        // The field is 120 wide with a gutter of 2 on both sides, which leaves 116; the half pixel
        // allows for rounding.
        EXPECT_LE(f.getLineMetrics(line).width, 116.5);
        EXPECT_EQ(f.getLineIndexOfChar(f.getLineOffset(line)), line);
    }
    int total = 0;
    for (int line = 0; line < f.numLines(); ++line) total += f.getLineLength(line);
    // The lengths add up to the whole text, so the spaces at the line breaks still belong to a
    // line and no character is lost or counted twice.
    EXPECT_EQ(total, f.length());

    TextFieldModel right;
    right.setWidth(200);
    right.setHtmlText("<p align=\"right\">x</p>");
    auto r = right.getCharBoundaries(0);
    ASSERT_TRUE(r);
    // The right edge of "x" meets the gutter: 200 - 2 = 198.
    EXPECT_NEAR(r->x + r->width, 198, 1.0);
}

TEST(PangoText, RendersFormattedLinesToPng) {
    const int w = 420, h = 260;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    TextFormat title("_sans", 16, 0x333333, true);
    TextFieldModel a;
    a.setDefaultTextFormat(title);
    a.setAutoSize(TextFieldAutoSize::Left);
    a.setText("Korvel \u2014 text sample");
    a.draw(cr, 10, 10);

    TextFieldModel b;
    b.setDefaultTextFormat(TextFormat("_sans", 13, 0x4F4F4F));
    b.setWidth(400);
    b.setHeight(24);
    // Raw "a<b &" stands beside real tags here. The sample shows the result to the eye; no check
    // in this test looks at it.
    b.setHtmlText("NYC (<font color=\"#008000\">Connected:</font> 3/5) a<b & <u>Copy to Clipboard</u> <b>bold</b> <i>italic</i>");
    b.draw(cr, 10, 40);

    TextFieldModel c;
    c.setDefaultTextFormat(TextFormat("_typewriter", 12, 0x000000));
    c.setWidth(400);
    c.setAutoSize(TextFieldAutoSize::Left);
    c.setWordWrap(true);
    c.setHtmlText("<p align=\"center\">centred monospace paragraph that wraps over more than one line of "
                  "the field, with &lt;markup&gt; &amp; entities shown as written</p>");
    c.draw(cr, 10, 70);

    TextFieldModel d;
    d.setType(TextFieldType::Input);
    d.setDisplayAsPassword(true);
    d.setWidth(200);
    d.setHeight(24);
    d.inputText("hunter2");
    d.draw(cr, 10, 130, {true, true});
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_rectangle(cr, 10.5, 130.5, 200, 24);
    cairo_stroke(cr);

    TextFieldModel e;
    e.setType(TextFieldType::Input);
    e.setWidth(200);
    e.setHeight(24);
    e.inputText("selected part");
    // Positions 0 to 8 cover the word "selected", with the end exclusive.
    e.setSelection(0, 8);
    e.draw(cr, 10, 165, {true, false});
    cairo_rectangle(cr, 10.5, 165.5, 200, 24);
    cairo_stroke(cr);

    TextFieldModel g;
    g.setDefaultTextFormat(TextFormat("_sans", 12, 0x000000));
    g.setWidth(400);
    g.setHeight(50);
    g.setText("Right aligned, with a 20 pixel right margin");
    TextFormat rightMargin;
    rightMargin.align = TextFormatAlign::Right;
    rightMargin.rightMargin = 20;
    // This formats characters that are already there, so it has to follow setText(); the default
    // format above is set before the text instead.
    g.setTextFormat(rightMargin);
    g.draw(cr, 10, 200);

    // The surface holds its own reference count, so it can still be written and read after the
    // context is gone.
    cairo_destroy(cr);
    const std::string path = std::string(KORVEL_BINARY_DIR) + "/platform-text-sample.png";
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    // Something was drawn: not every pixel is white.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A row can be longer than w * 4 bytes, so rows are stepped by the stride and not by the
    // width.
    const int stride = cairo_image_surface_get_stride(surface);
    // Byte 1 of a pixel is green on a little-endian machine. The 0.6 grey chosen for a frame comes
    // to 153 and is not counted as dark, while text colours such as 0x333333, which is 51, are.
    int dark = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[y * stride + x * 4 + 1] < 128) ++dark;
    EXPECT_GT(dark, 500);
    cairo_surface_destroy(surface);
}

TEST(PangoText, NonsenseSizesAndMarginsFromCodeStillLayOut) {
    TextFieldModel f;
    // The text comes first because setTextFormat() acts on existing characters; with an empty
    // field the bad values would have nothing to apply to.
    f.setText("abc");
    TextFormat bad;
    bad.size = std::nan("");
    bad.leftMargin = -5;
    bad.leading = INFINITY;
    bad.indent = std::nan("");
    f.setTextFormat(bad);
    EXPECT_GT(f.textWidth(), 0);
    auto r = f.getCharBoundaries(0);
    ASSERT_TRUE(r);
    // The margin of -5 and the NaN indent must not move the text left of the gutter, which ends at
    // 2.
    EXPECT_GE(r->x, 2);
    bad.size = 1e9;
    f.setTextFormat(bad);
    EXPECT_GT(f.textHeight(), 0);
    // A size of 1e9 taken literally would give a line of about that height, so a result under 2000
    // shows that the size is capped.
    EXPECT_LT(f.textHeight(), 2000);
}

TEST(PangoText, TextCutShortBreaksBetweenWordsAndStaysInsideItsBox) {
    // A column a little wider than its widest word, as the grid's narrow text columns are.
    const double column = std::ceil(widthOf("Connecting")) + 6 + 2 * TextFieldModel::GUTTER;
    struct Case {
        const char* story;
        const char* text;
        bool wrap;
        double height;
        bool truncated;
    };
    for (const Case& c : std::vector<Case>{
             {"short words wrap whole, none cut with a hyphen", "Connecting firewall in site", true, 400, false},
             {"a word wider than the column ends with an ellipsis", "Reconnecting firewall", true, 400, true},
             {"lines below the box give way to an ellipsis", "Connecting firewall in site north", true, 30, true},
             {"one line too long is cut at the width", "Connecting firewall", false, 30, true},
         }) {
        SCOPED_TRACE(c.story);
        TextFieldModel f;
        f.setEllipsize(true);
        f.setWordWrap(c.wrap);
        f.setWidth(column);
        f.setHeight(c.height);
        f.setText(c.text);
        EXPECT_EQ(f.isTruncated(), c.truncated);
        // Line offsets count code points and this string counts bytes. The two agree because the
        // case texts are plain ASCII.
        const std::string text = c.text;
        for (int line = 0; line < f.numLines(); ++line) {
            const int begin = f.getLineOffset(line);
            // The test for 0 comes first, so text[begin - 1] is not read before the start of the
            // string. Any other line has to follow a space.
            EXPECT_TRUE(begin == 0 || text[begin - 1] == ' ') << "line " << line << " starts inside a word";
            EXPECT_LE(f.getLineMetrics(line).width, column - 2 * TextFieldModel::GUTTER + 0.5) << "line " << line;
        }
        // The first line shows even when it is taller than the box, so the limit is the larger of
        // the two. With a height of 30 and gutters of 2 the box leaves 26.
        EXPECT_LE(f.textHeight(), std::max(c.height - 2 * TextFieldModel::GUTTER, f.getLineMetrics(0).height) + 0.5);
    }
}
