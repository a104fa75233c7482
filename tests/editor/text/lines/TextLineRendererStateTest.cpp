/*
 * Drives one line renderer through its state setters and reads the result back from the display
 * objects it builds: the background's fill, the text field's format at a character and the caret's
 * visibility. Each test hands the starting state to show as a callback; later changes are followed
 * by frame() before the outcome is read. The blink tests move time on with advance, so their calls
 * form one timeline, and a step added or changed shifts the ticks that come after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LineRendererTestSupport.hpp"
#include "editor/text/syntax/format/TextStyles.hpp"
#include "platform/display/Stage.hpp"

using editor::text::syntax::format::TextStyles;
using platform::text::TextFormat;

namespace {

// Three contexts in three colours; 0 is the default.
std::shared_ptr<TextStyles> threeStyles() {
    // There is no entry for context 7, so the case that names it falls back to entry 0 and shows
    // 0x111111.
    auto s = std::make_shared<TextStyles>();
    (*s)[0] = TextFormat("_typewriter", 14, 0x111111);
    (*s)[3] = TextFormat("_typewriter", 14, 0x333333);
    (*s)[5] = TextFormat("_typewriter", 14, 0x555555);
    return s;
}

}  // namespace

class TextLineRendererStateTest : public korvel::testing::LineRendererTest {};

TEST_F(TextLineRendererStateTest, TheLineBackgroundFollowsDebuggerCaretAndSelection) {
    // A caret of -1 means the caret is on another line, and a selection from -1 to -1 means
    // nothing is selected on this one. The last case sets focus, caret and debugger together, so
    // its colour settles which state wins.
    struct Case {
        const char* story;
        bool focused;
        int caret, selectionStart, selectionEnd;
        bool debugger;
        std::uint32_t background;
    };
    const std::vector<Case> cases{
        {"an unfocused editor", false, 1, -1, -1, false, 0xFFFFFE},
        {"the caret line of a focused editor", true, 1, -1, -1, false, 0xEDFBFB},
        {"a caret line that holds a selection", true, 1, 0, 2, false, 0xFFFFFE},
        {"another line of a focused editor", true, -1, -1, -1, false, 0xFFFFFE},
        {"the debugger line wins over the caret line", true, 1, -1, -1, true, 0xFFFFCC},
    };
    for (const auto& c : cases) {
        auto r = show("abc", [&](Renderer& r) {
            r.setTextEditorHasFocus(c.focused);
            r.setCaretIndex(c.caret);
            r.setSelectionStartIndex(c.selectionStart);
            r.setSelectionEndIndex(c.selectionEnd);
            r.setDebuggerStopped(c.debugger);
        });
        // Child 0 is the bottom of the line's display list, where the background for the current
        // state sits. The assertion below ends the test before an absent fill is dereferenced.
        const auto background = r->children().at(0);
        ASSERT_TRUE(fillOf(background)) << c.story;
        EXPECT_EQ(fillOf(background)->color, c.background) << c.story;
        EXPECT_EQ(boxOf(background), platform::display::Rectangle(kGutter, 0, r->width() - kGutter, 20))
            << c.story << ": beside the gutter, the line's full height";
    }
}

TEST_F(TextLineRendererStateTest, StyleRunsColourTheShownCharactersAndALinkIsUnderlinedInItsRun) {
    struct Case {
        const char* story;
        std::string text;
        // Start index and context by turns; a run lasts until the next start. For "ab\tcd" with 0,
        // 3, 3, 5 the second run starts at text index 3, the "c". The tab is shown as two
        // characters, so "c" is shown character 4 and the four before it take 0x333333.
        std::optional<std::vector<int>> ranges;
        // The end is exclusive: 2 to 6 underlines characters 2, 3, 4 and 5. With runs starting at
        // 0 and 3, a link from 1 to 5 stops at 3, so characters 1 and 2 are underlined.
        int linkStart, linkEnd;
        std::vector<std::uint32_t> colors;  // of each shown character
        std::vector<bool> underlined;       // of each shown character; empty: none
    };
    constexpr std::uint32_t D = 0x111111, C3 = 0x333333, C5 = 0x555555;
    const std::vector<Case> cases{
        {"no ranges: the default context", "abc", std::nullopt, -1, -1, {D, D, D}, {}},
        {"runs by text index land on the shown text after a tab", "ab\tcd", std::vector<int>{0, 3, 3, 5}, -1, -1,
         {C3, C3, C3, C3, C5, C5}, {}},
        {"a context without a format takes the default one", "abc", std::vector<int>{0, 7}, -1, -1, {D, D, D}, {}},
        {"a lone trailing start runs in the default context", "abcd", std::vector<int>{0, 5, 2}, -1, -1, {C5, C5, D, D},
         {}},
        {"a run starting before the text is skipped", "abcd", std::vector<int>{-1, 3, 2, 5}, -1, -1, {D, D, C5, C5}, {}},
        {"a link inside a run", "abcdefgh", std::vector<int>{0, 3}, 2, 6, {C3, C3, C3, C3, C3, C3, C3, C3},
         {false, false, true, true, true, true, false, false}},
        {"a link is underlined only in the run it starts in", "abcdef", std::vector<int>{0, 3, 3, 5}, 1, 5,
         {C3, C3, C3, C5, C5, C5}, {false, true, true, false, false, false}},
        {"a link ending before it starts is not drawn", "abcdef", std::nullopt, 5, 2, {D, D, D, D, D, D},
         {false, false, false, false, false, false}},
        {"a link without an end is not drawn", "abcdef", std::nullopt, 2, -1, {D, D, D, D, D, D},
         {false, false, false, false, false, false}},
        {"an empty line's placeholder takes the default format", "", std::nullopt, -1, -1, {D}, {}},
    };
    for (const auto& c : cases) {
        auto r = show(c.text, [&](Renderer& r) {
            r.setTextStyles(threeStyles());
            r.setStyleRanges(c.ranges);
            r.setLinkStartChar(c.linkStart);
            r.setLinkEndChar(c.linkEnd);
        });
        auto field = mainField(*r);
        // A differing length must end the test here, before c.colors is indexed past its end. The
        // empty line still has length 1, for its placeholder.
        ASSERT_EQ(field->length(), int(c.colors.size())) << c.story;
        for (int i = 0; i < field->length(); ++i) {
            EXPECT_EQ(field->getTextFormat(i, i + 1).color, c.colors[i]) << c.story << ", shown character " << i;
            if (!c.underlined.empty()) {
                EXPECT_EQ(field->getTextFormat(i, i + 1).underline.value_or(false), c.underlined[i])
                    << c.story << ", shown character " << i;
            }
        }
    }
}

TEST_F(TextLineRendererStateTest, TheDefaultFormatColoursCaretAndLineNumber) {
    auto r = show("abc", [](Renderer& r) {
        r.setTextStyles(threeStyles());
        r.setTextEditorHasFocus(true);
        r.setCaretIndex(0);
    });
    EXPECT_EQ(fillOf(caretOf(*r))->color, 0x111111u);
    EXPECT_EQ(numberField(*r)->getTextFormat().color, 0x111111u);
    // The styles stay the same; the entry looked up changes from 0 to 5.
    r->setDefaultTextStyleContext(5);
    frame();
    EXPECT_EQ(fillOf(caretOf(*r))->color, 0x555555u) << "the caret follows the default context";
    r->setLineNumberTextFormat(TextFormat("_sans", 10, 0x999999));
    frame();
    EXPECT_EQ(numberField(*r)->getTextFormat().color, 0x999999u) << "an own number format wins";
    r->setTextStyles(nullptr);
    r->setLineNumberTextFormat(std::nullopt);
    frame();
    EXPECT_EQ(fillOf(caretOf(*r))->color, 0u) << "without styles the caret is black";
}

TEST_F(TextLineRendererStateTest, TheCaretBlinksOnlyWhileItCanBeSeen) {
    auto r = show("abc", [](Renderer& r) {
        r.setTextEditorHasFocus(true);
        r.setCaretIndex(1);
    });
    auto caret = caretOf(*r);
    EXPECT_TRUE(caret->visible());
    advance(600);
    EXPECT_FALSE(caret->visible()) << "hidden after one blink";
    advance(600);
    EXPECT_TRUE(caret->visible());

    // The move comes halfway through a blink of 600 ms. A timer that simply ran on would hide the
    // caret 300 ms after the move; the steps of 599 and 1 show that the full 600 is counted from
    // the move.
    advance(300);
    r->setCaretIndex(2);
    frame();
    EXPECT_TRUE(caret->visible()) << "shown at once after a move";
    advance(599);
    EXPECT_TRUE(caret->visible()) << "the blink starts over from the move";
    advance(1);
    EXPECT_FALSE(caret->visible());

    // The local pointers keep the renderer and its caret alive off the stage. The caret is hidden
    // by now and 3000 ms is five blinks, an odd number, so a timer still running would leave it
    // visible. The same holds for the wait without focus at the end.
    stage->removeChild(r);
    const bool before = caret->visible();
    advance(3000);
    EXPECT_EQ(caret->visible(), before) << "no timer runs for a line off the stage";
    stage->addChild(r);
    frame();
    EXPECT_TRUE(caret->visible());
    advance(600);
    EXPECT_FALSE(caret->visible()) << "it blinks again once back";

    r->setTextEditorHasFocus(false);
    frame();
    EXPECT_FALSE(caret->visible());
    advance(3000);
    EXPECT_FALSE(caret->visible()) << "no blinking without focus";
}

TEST_F(TextLineRendererStateTest, ARendererDestroyedWithItsCaretBlinkingLeavesNothingBehind) {
    // Watches the renderer without owning it. Once the block has ended and the stage is gone, a
    // strong reference held by the timer's listener would still keep it from expiring.
    std::weak_ptr<Renderer> weak;
    {
        auto r = show("abc", [](Renderer& r) {
            r.setTextEditorHasFocus(true);
            r.setCaretIndex(1);
        });
        weak = r;
        advance(300);
    }
    // The whole display goes at once, as when a window closes: no removal events on the way.
    stage.reset();
    EXPECT_TRUE(weak.expired()) << "the timer's listener did not keep the renderer alive";
    advance(3000);  // a tick that still fired would touch a dead renderer

    stage = platform::display::Stage::create(800, 600);

    auto disposed = show("abc", [](Renderer& r) {
        r.setTextEditorHasFocus(true);
        r.setCaretIndex(1);
    });
    // This renderer is still referenced by the test, so the timer has to be stopped by dispose
    // itself and not by the destructor.
    disposed->dispose();
    auto caret = caretOf(*disposed);
    const bool shown = caret->visible();
    advance(3000);
    EXPECT_EQ(caret->visible(), shown) << "a disposed renderer's caret is stopped";
}
