/*
 * Repeats the index, hit-test, caret and selection checks with the real text engine, on text whose
 * characters take one to four bytes. Font metrics are not fixed here, so the tests compare the
 * renderer's answers with each other, mostly against getCharBoundaries(), instead of with known
 * pixel numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineRendererTestSupport.hpp"
#include "editor/text/syntax/format/TextStyles.hpp"
#include "platform/runtime/Utf8.hpp"

using platform::display::Rectangle;

// The real text engine, where a character's bytes, its code point and its place on screen all
// differ: every index the renderer takes and gives must stay a code-point index of the line.
class TextLineRendererPangoTest : public korvel::testing::LineRendererTest {
protected:
    // The engine is reset after the base set-up, so that the fixed-advance one is no longer in
    // force when a test starts.
    void SetUp() override {
        LineRendererTest::SetUp();
        platform::ui::setTextLayoutEngineForTests(nullptr);
    }
    // The caller's setup runs after the styles are set, so a test can still replace them.
    RendererPtr showInMonospace(const std::string& text, const std::function<void(Renderer&)>& setup = {}) {
        auto styles = std::make_shared<editor::text::syntax::format::TextStyles>();
        (*styles)[0] = platform::text::TextFormat("_typewriter", 14, 0x111111);
        return show(text, [&](Renderer& r) {
            r.setTextStyles(styles);
            if (setup) setup(r);
        });
    }
};

// The accent at index 8 shares the box of the e at index 7, so the loops treat it apart. The tab
// is at column 1 and becomes a single space, which is why the c can follow directly on the tab's
// box.
TEST_F(TextLineRendererPangoTest, NonAsciiCharactersKeepTheirCodePointIndices) {
    // A tab, a precomposed accent (2 bytes), a base letter with a combining accent (1 + 2 bytes),
    // two CJK ideographs (3 bytes each) and an emoji (4 bytes), each followed by more text.
    const std::string text = "a\tcaf\u00e9 e\u0301x \u6f22\u5b57 \U0001F600x";
    const int length = static_cast<int>(platform::runtime::decodeUtf8(text).size());
    ASSERT_EQ(length, 16);
    constexpr int kBase = 7, kMark = 8;
    auto r = showInMonospace(text);

    std::vector<Rectangle> boxes;
    for (int i = 0; i < length; ++i) {
        auto b = r->getCharBoundaries(i);
        ASSERT_TRUE(b) << "character " << i;
        boxes.push_back(*b);
    }
    // Starts at 1 because each box is compared with the one before it. The x after the accent
    // still fits, since the accent's box ends where its base does.
    for (int i = 1; i < length; ++i) {
        if (i == kMark) {
            EXPECT_EQ(boxes[i], boxes[kBase]) << "a combining mark is drawn in its base's box";
            continue;
        }
        EXPECT_NEAR(boxes[i].x, boxes[i - 1].right(), 0.01) << "character " << i << " follows the one before";
        EXPECT_GT(boxes[i].width, 0) << "character " << i;
    }
    EXPECT_GT(boxes[11].width, boxes[0].width) << "an ideograph is wider than a letter of the monospace font";
    // The index equal to the length is allowed and gives the end position, with no width.
    auto end = r->getCharBoundaries(length);
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->x, boxes.back().right(), 0.01) << "the end of the text is after its last character";
    EXPECT_EQ(end->width, 0);

    // Turns the boxes back into indices: the middle must hit the character itself, and a point one
    // pixel inside either edge must give the caret position on that side. For the accented e the
    // right side is 9, past both of its code points.
    for (int i = 0; i < length; ++i) {
        const Rectangle& b = boxes[i];
        const double y = b.y + b.height / 2;
        const int hit = r->getCharIndexAtPoint(b.x + b.width / 2, y);
        EXPECT_EQ(hit, i == kMark ? kBase : i) << "the character under the middle of character " << i;
        if (i == kMark) continue;
        EXPECT_EQ(r->getSelectionCharIndexAtPoint(b.x + 1, y), i) << "left half of character " << i;
        EXPECT_EQ(r->getSelectionCharIndexAtPoint(b.right() - 1, y), i == kBase ? kMark + 1 : i + 1)
            << "right half of character " << i << (i == kBase ? ": after its accent, never between the two" : "");
    }
    EXPECT_EQ(r->getSelectionCharIndexAtPoint(end->x + 50, end->y + 5), length);
}

// Indices are 0 and 1 for the ideographs, 2 for the space, 3 for the emoji and 4 for the x. Byte
// offsets would be far larger, so a mix-up of the two would move the caret or the highlight.
TEST_F(TextLineRendererPangoTest, CaretAndSelectionLandOnTheRightCharactersAfterWideOnes) {
    const std::string text = "\u6f22\u5b57 \U0001F600x";  // 漢字, a space, an emoji, x
    auto r = showInMonospace(text, [](Renderer& r) {
        r.setTextEditorHasFocus(true);
        r.setCaretIndex(4);
        r.setSelectionStartIndex(0);
        r.setSelectionEndIndex(2);
    });
    auto first = r->getCharBoundaries(0);
    auto second = r->getCharBoundaries(1);
    auto emoji = r->getCharBoundaries(3);
    ASSERT_TRUE(first && second && emoji);
    EXPECT_NEAR(r->caretX(), emoji->right(), 0.01) << "the caret before x sits after the emoji";
    const auto highlights = boxesOfFill(*r, 0xCFE1F7);
    // Neighbouring characters on one visual line share a single highlight.
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_NEAR(highlights[0].x, first->x, 0.01);
    EXPECT_NEAR(highlights[0].right(), second->right(), 0.01) << "the selection covers exactly the two ideographs";
}
