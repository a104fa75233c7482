/*
 * Pins down where an editor line puts its characters, caret, highlights and gutter, and how text
 * indices, shown indices and points convert into one another. Most tests walk a table: a callback
 * configures a renderer, show() adds it to the stage and runs one frame, and the boxes or answers
 * are compared with exact numbers. Those numbers rest on the 10 by 16 character cell, the 2-pixel
 * inset and the theme's gutter paddings, so a change to one of these shifts them. The scroll and
 * press tests drive a live line through a fake owner and the stage's mouse input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LineRendererTestSupport.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "platform/display/Handle.hpp"

using platform::display::Rectangle;

namespace {

// One line with its expected expansion and both index maps. Each map has one entry more than its
// text has characters, since the position after the last character must convert too.
struct TabCase {
    const char* story;
    std::string text;
    int tabWidth;
    std::string rendered;
    std::vector<int> textToRendered;  // for text indices 0 … length
    std::vector<int> renderedToText;  // for shown indices 0 … shown length
};

}  // namespace

class TextLineRendererGeometryTest : public korvel::testing::LineRendererTest {};

// The shown text and both maps can be read straight after setText, so a bare renderer without
// stage or frame is enough.
TEST_F(TextLineRendererGeometryTest, TabsExpandByTheLineRuleAndIndicesMapBothWays) {
    // In these rows a tab gives as many spaces as its column leaves over when divided by the tab
    // width, and 4 when nothing is left over; it does not fill up to the next stop. In the first
    // row the tabs stand at columns 1 and 2 of width 4, so they give 1 and 2 spaces.
    const std::vector<TabCase> cases{
        {"two tabs after one character: 1 space, then 2", "a\t\tb", 4, "a   b", {0, 1, 2, 4, 5}, {0, 1, 2, 2, 3, 4}},
        {"a tab at the start becomes 4 spaces", "\tx", 4, "    x", {0, 4, 5}, {0, 0, 0, 0, 1, 2}},
        {"a zero remainder is 4 spaces whatever the width", "\tx", 8, "    x", {0, 4, 5}, {0, 0, 0, 0, 1, 2}},
        {"width 3, tab at column 1: 1 space", "a\tb", 3, "a b", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"no tab: the text itself", "abc", 4, "abc", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"an empty line shows one space to measure", "", 4, " ", {0}, {0, 1}},
        {"tabs after non-ASCII count code points", "é\t漢", 4, "é 漢", {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Renderer r;
        // The width goes in first because a text is expanded with the width in force when it is
        // set.
        r.setTabWidth(c.tabWidth);
        r.setText(c.text);
        EXPECT_EQ(r.renderedText(), c.rendered) << c.story;
        // A tab maps to its first space, and whatever follows it is shifted by the extra spaces:
        // in the first row the b at text index 3 is shown at index 4.
        for (std::size_t i = 0; i < c.textToRendered.size(); ++i)
            EXPECT_EQ(r.textIndexToRenderedIndex(int(i)), c.textToRendered[i]) << c.story << ", text index " << i;
        // All spaces of a tab lead back to that one tab, so in the first row shown indices 2 and 3
        // both give text index 2. The two maps are therefore not exact inverses.
        for (std::size_t i = 0; i < c.renderedToText.size(); ++i)
            EXPECT_EQ(r.renderedIndexToTextIndex(int(i)), c.renderedToText[i]) << c.story << ", shown index " << i;
    }
}

TEST_F(TextLineRendererGeometryTest, ATabWidthBelowOneIsRefusedAndANewWidthWaitsForTheNextText) {
    Renderer r;
    r.setText("\tx");
    // Zero and a negative width are both ignored, leaving the 4 the renderer started with.
    for (int refused : {0, -3}) {
        r.setTabWidth(refused);
        EXPECT_EQ(r.tabWidth(), 4) << "a width of " << refused << " has no stops to expand to";
    }
    r.setText("a\tb");
    EXPECT_EQ(r.renderedText(), "a b") << "a refused width never reached the expansion";
    // Changing the width alone does not expand the current text again; a caller who wants the new
    // width to show has to set a text afterwards.
    r.setTabWidth(2);
    EXPECT_EQ(r.renderedText(), "a b") << "the shown text keeps the width it was built with";
    r.setText("a\tbc");
    EXPECT_EQ(r.renderedText(), "a bc") << "a tab at column 1 of width 2: 1 space";
    // The tab is at column 0, so nothing is left over and it becomes 4 spaces even though the
    // width is now 2.
    r.setText("\tb");
    EXPECT_EQ(r.renderedText(), "    b");
}

// The index counts characters of the stored text, while the rectangle is where that character is
// drawn. In "ab\tc" the c has index 3 but is shown at position 4, so its box starts at 30 + 40 =
// 70. The index equal to the length is valid and gives a box of width 0, which marks the end; an
// empty line gives its placeholder's full box instead.
TEST_F(TextLineRendererGeometryTest, CharacterRectanglesFollowTheShownText) {
    struct Case {
        const char* story;
        std::string text;
        int index;
        std::optional<Rectangle> expected;
    };
    // "ab\tc" shows as "ab  c": the tab at column 2 is two spaces.
    const std::vector<Case> cases{
        {"the first character", "ab\tc", 0, Rectangle(charX(0), 2, 10, 16)},
        {"a tab is its first space", "ab\tc", 2, Rectangle(charX(2), 2, 10, 16)},
        {"after a tab, the character where it is drawn", "ab\tc", 3, Rectangle(charX(4), 2, 10, 16)},
        {"the end of the text is the last character's right edge", "ab\tc", 4, Rectangle(charX(5), 2, 0, 16)},
        {"past the end there is no character", "ab\tc", 5, std::nullopt},
        {"before the start neither", "ab\tc", -1, std::nullopt},
        {"an empty line's index 0 is its placeholder space", "", 0, Rectangle(charX(0), 2, 10, 16)},
        {"an empty line has nothing past 0", "", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = show(c.text);
        // Both sides are optionals, so a row expecting no rectangle fails if the renderer answers
        // with an empty one.
        EXPECT_EQ(r->getCharBoundaries(c.index), c.expected) << c.story;
    }
}

// The two queries differ on a miss: the character query answers -1, while the caret query still
// settles on a position from 0 to the text's length. Halves are judged on the single drawn space,
// not on the whole tab: x = 62 is past the middle of the tab's 50 to 70 but in the left half of
// the space at 60 to 70, so the caret goes before the tab.
TEST_F(TextLineRendererGeometryTest, PointsMapToCharactersAndCaretPositions) {
    struct Case {
        const char* story;
        std::string text;
        double x, y;
        bool round;
        int character;  // getCharIndexAtPoint
        int caret;      // getSelectionCharIndexAtPoint
    };
    // "ab\tc": a 30-40, b 40-50, the tab's spaces 50-70, c 70-80; the field ends at 82.
    const std::vector<Case> cases{
        {"in the gutter", "ab\tc", 10, 10, true, -1, 0},
        {"left half of a character: before it", "ab\tc", 33, 10, true, 0, 0},
        {"right half: after it", "ab\tc", 37, 10, true, 0, 1},
        {"without rounding: always before it", "ab\tc", 37, 10, false, 0, 0},
        {"the tab's second space, left half: before the tab", "ab\tc", 62, 10, true, 2, 2},
        {"its right half: after the tab", "ab\tc", 66, 10, true, 2, 3},
        {"above the line is taken 2 pixels inside it", "ab\tc", 37, -30, true, -1, 1},
        {"inside the field right of the last character", "ab\tc", 81, 10, true, -1, 4},
        {"right of the text: its length", "ab\tc", 200, 10, true, -1, 4},
        {"an empty line has no character and one position", "", 35, 10, true, -1, 0},
        {"right of an empty line: 0, not past the text", "", 200, 10, true, -1, 0},
    };
    // The rounding flag concerns the caret query only. A y outside the line is brought inside for
    // that query too, whereas the character query takes the point as it is, hence -1 for y = -30.
    for (const auto& c : cases) {
        auto r = show(c.text);
        EXPECT_EQ(r->getCharIndexAtPoint(c.x, c.y), c.character) << c.story;
        EXPECT_EQ(r->getSelectionCharIndexAtPoint(c.x, c.y, c.round), c.caret) << c.story;
    }
}

// A caret index of -1 means the caret is not on this line. An index above the length is brought
// down to it, so 7 in "abc" lands at 30 + 3 * 10 = 60, the right edge of the c.
TEST_F(TextLineRendererGeometryTest, TheCaretSitsBeforeItsCharacterOrAfterTheLastOne) {
    struct Case {
        const char* story;
        std::string text;
        int caret;
        bool focused;
        std::optional<double> x;  // absent: no caret shown
    };
    const std::vector<Case> cases{
        {"at the start", "abc", 0, true, charX(0)},
        {"between characters", "abc", 1, true, charX(1)},
        {"at the end: the right edge of the last character", "abc", 3, true, charX(3)},
        {"an index past the end is the end", "abc", 7, true, charX(3)},
        {"at a tab: before its first space", "ab\tc", 2, true, charX(2)},
        {"after a tab: before what follows its spaces", "ab\tc", 3, true, charX(4)},
        {"after a trailing tab: the end of its drawn spaces, not a tab width past the first", "ab\t", 3, true,
         charX(4)},
        {"on an empty line: the left edge of its placeholder", "", 0, true, charX(0)},
        {"an editor without focus shows no caret", "abc", 1, false, std::nullopt},
        {"a caret on another line", "abc", -1, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = show(c.text, [&](Renderer& r) {
            r.setTextEditorHasFocus(c.focused);
            r.setCaretIndex(c.caret);
        });
        // The caret object is there even when no caret is shown, so presence is asserted for each
        // row and only its visible flag tells the two states apart.
        auto caret = caretOf(*r);
        ASSERT_TRUE(caret) << c.story;
        EXPECT_EQ(caret->visible(), c.x.has_value()) << c.story;
        // A line that shows no caret reports 0 as its caret position, a value inside the gutter
        // that no shown caret here has.
        EXPECT_EQ(r->caretX(), c.x.value_or(0)) << c.story;
        if (c.x) {
            EXPECT_EQ(boxOf(caret), Rectangle(*c.x, 2, 2, 16)) << c.story << ": as high as the character";
        }
    }
}

// A wrap width of 76 less the 28 gutter and two 2-pixel insets leaves 44, room for four characters
// a line. Selecting 1 to 9 of "abc def ghi" then covers "bc " (30 wide), all of "def " (40) and
// the g (10), at y = 2, 18 and 34. The empty line's 14 is its 10-wide placeholder plus both
// insets.
TEST_F(TextLineRendererGeometryTest, SelectionHighlightsCoverTheSelectedCharactersOfEachVisualLine) {
    // The unfocused highlight has this colour too and differs in its alpha, so a search by colour
    // alone does not tell which state made a box.
    constexpr std::uint32_t kFocused = 0xCFE1F7;  // the fallback theme's selection colour
    struct Case {
        const char* story;
        std::string text;
        int start, end;
        std::optional<double> wrapWidth;
        std::vector<Rectangle> highlights;
    };
    // "abc def ghi" wrapped in 76: a text area of 44 holds "abc ", "def ", "ghi".
    const std::vector<Case> cases{
        {"from the smaller index to the larger", "abcdef", 2, 5, std::nullopt, {{charX(2), 2, 30, 16}}},
        {"the ends in the other order mark the same", "abcdef", 5, 2, std::nullopt, {{charX(2), 2, 30, 16}}},
        {"an end past the text counts as its length", "abc", 1, 9, std::nullopt, {{charX(1), 2, 20, 16}}},
        {"a selected tab covers all of its spaces", "ab\tc", 1, 3, std::nullopt, {{charX(1), 2, 30, 16}}},
        {"an empty line inside a selection is marked across the text area",
         "",
         0,
         0,
         std::nullopt,
         {{charX(0), 2, 14, 16}}},
        {"either end -1: nothing selected", "abc", -1, 2, std::nullopt, {}},
        {"three visual lines: the first two to their right edge, the last to the end's left edge",
         "abc def ghi",
         1,
         9,
         76.0,
         {{charX(1), 2, 30, 16}, {charX(0), 18, 40, 16}, {charX(0), 34, 10, 16}}},
    };
    for (const auto& c : cases) {
        auto r = show(c.text, [&](Renderer& r) {
            if (c.wrapWidth) {
                r.setWordWrap(true);
                r.setWidth(*c.wrapWidth);
            }
            r.setTextEditorHasFocus(true);
            r.setSelectionStartIndex(c.start);
            r.setSelectionEndIndex(c.end);
        });
        // The comparison includes the order, so the highlights must lie among the children in the
        // order of the visual lines.
        EXPECT_EQ(boxesOfFill(*r, kFocused), c.highlights) << c.story;
    }
}

// The first half takes away the skin factory and leaves one skin object, which can be in only one
// place although the selection spans three visual lines. The second half keeps the factories and
// checks that a change of focus exchanges the highlight for one made by the other factory.
TEST_F(TextLineRendererGeometryTest, OneSkinMarksOneVisualLineAndFocusSwapsTheHighlights) {
    auto single = std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(0x00FF00));
    auto r = show("abc def ghi", [&](Renderer& r) {
        r.setWordWrap(true);
        r.setWidth(76);
        // The factory has to be cleared for the single skin set next to be the one in use.
        r.setSelectedTextBackgroundSkinFactory(nullptr);
        r.setSelectedTextBackgroundSkin(single);
        r.setTextEditorHasFocus(true);
        r.setSelectionStartIndex(1);
        r.setSelectionEndIndex(9);
    });
    EXPECT_EQ(boxesOfFill(*r, 0x00FF00), (std::vector<Rectangle>{{charX(1), 2, 30, 16}}))
        << "without a factory only the first visual line can be marked";

    auto factoryLine = show("abcdef", [](Renderer& r) {
        r.setTextEditorHasFocus(true);
        r.setSelectionStartIndex(0);
        r.setSelectionEndIndex(3);
    });
    // The highlight is the child at index 1 before and after the change of focus; a different
    // stacking order would break both lookups.
    auto focusedFill = fillOf(factoryLine->children().at(1));
    ASSERT_TRUE(focusedFill);
    EXPECT_DOUBLE_EQ(focusedFill->alpha, 0.85);
    factoryLine->setTextEditorHasFocus(false);
    // The highlight is looked at again only after a frame, once the renderer has laid itself out
    // for the new focus state.
    frame();
    const auto boxes = boxesOfFill(*factoryLine, 0xCFE1F7);
    ASSERT_EQ(boxes.size(), 1u) << "the focused highlight is replaced, not added to";
    EXPECT_DOUBLE_EQ(fillOf(factoryLine->children().at(1))->alpha, 0.75) << "made by the unfocused factory";
}

TEST_F(TextLineRendererGeometryTest, FindHighlightsMarkEachMatchWhereItIsDrawnOnEveryLineItTouches) {
    constexpr std::uint32_t kMatch = 0xF9E9B2;
    using editor::text::SearchResultItem;
    struct Case {
        const char* story;
        std::string text;
        int lineIndex;
        std::vector<SearchResultItem> matches;
        bool highlightAll;
        std::vector<Rectangle> highlights;
    };
    const std::vector<Case> cases{
        {"a match after a tab is marked where its characters are drawn",
         "ab\tcd",
         0,
         {{3, 2, 0, 3, 0, 5}},
         true,
         {{charX(4), 2, 20, 16}}},
        {"the first line of a match: from its start to the line's end",
         "abcd",
         0,
         {{2, 6, 0, 2, 2, 1}},
         true,
         {{charX(2), 2, 20, 16}}},
        {"a line inside a match is marked whole", "xyz", 1, {{2, 6, 0, 2, 2, 1}}, true, {{charX(0), 2, 30, 16}}},
        {"its last line: from the start to its end", "pq", 2, {{2, 6, 0, 2, 2, 1}}, true, {{charX(0), 2, 10, 16}}},
        {"two matches on a line, in order",
         "abab",
         0,
         {{0, 1, 0, 0, 0, 1}, {2, 1, 0, 2, 0, 3}},
         true,
         {{charX(0), 2, 10, 16}, {charX(2), 2, 10, 16}}},
        {"a match that only touches the line's end cannot be placed and is not shown",
         "abcd",
         0,
         {{4, 2, 0, 4, 1, 1}},
         true,
         {}},
        {"a match on another line", "abcd", 3, {{0, 2, 0, 0, 0, 2}}, true, {}},
        {"not highlighting all matches shows none, not even the current one",
         "abcd",
         0,
         {{0, 2, 0, 0, 0, 2}},
         false,
         {}},
    };
    for (const auto& c : cases) {
        auto result = std::make_shared<editor::text::TextEditorSearchResult>(nullptr, false, true, c.matches);
        // The first match is also made the current one. The row with highlighting off thereby
        // shows that the current match gets no mark of its own, and the other rows that it shares
        // the common colour.
        result->selectedIndex = 0;
        result->current = c.matches.front();
        auto r = show(c.text, [&](Renderer& r) {
            // This replaces the line index 0 that show() sets, because the setup callback runs
            // after it.
            r.setLineIndex(c.lineIndex);
            r.setSearchResult(result);
            r.setHighlightAllFindResults(c.highlightAll);
        });
        // The one-digit line numbers of lines 0 to 3 keep the gutter at 28.
        EXPECT_EQ(boxesOfFill(*r, kMatch), c.highlights) << c.story;
    }
}

TEST_F(TextLineRendererGeometryTest, FindHighlightsLieUnderTheTextUnlessASelectionIsDrawnThere) {
    // The match covers characters 0 and 1 and the selection characters 1 and 2, so the two overlap
    // on one character.
    auto result = std::make_shared<editor::text::TextEditorSearchResult>(
        nullptr, false, true, std::vector<editor::text::SearchResultItem>{{0, 2, 0, 0, 0, 2}});
    for (bool selected : {false, true}) {
        auto r = show("abcd", [&](Renderer& r) {
            r.setSearchResult(result);
            r.setHighlightAllFindResults(true);
            r.setTextEditorHasFocus(true);
            if (selected) {
                r.setSelectionStartIndex(1);
                r.setSelectionEndIndex(3);
            }
        });
        const auto& kids = r->children();
        // A child with a higher index is drawn later and so lies on top, which lets plain index
        // comparison decide what is over what.
        const int text = r->getChildIndex(mainField(*r));
        int match = -1;
        for (int i = 0; i < int(kids.size()); ++i)
            if (auto f = fillOf(kids[i]); f && f->color == 0xF9E9B2) match = i;
        // Without this check a missing highlight would keep its -1, compare as below the text and
        // pass the unselected round.
        ASSERT_GE(match, 0);
        EXPECT_EQ(match < text, !selected) << (selected ? "above the text, over the selection" : "under the text");
    }
}

// Widths add up from the left: 6 padding, 10 for the mark and a gap of 2 if there is a breakpoint
// column, the number field (10 per character plus 4), then 8 padding. With both parts this is 6 +
// 10 + 2 + 14 + 8 = 40, and without numbers 6 + 10 + 8 = 24. The capped row has 32 characters: 324
// + 14 = 338.
TEST_F(TextLineRendererGeometryTest, TheGutterHoldsTheMarkAndTheRightAlignedNumber) {
    struct Case {
        const char* story;
        std::function<void(Renderer&)> setup;
        double gutterWidth;
        std::string number;
        bool markShown;
    };
    const std::vector<Case> cases{
        {"a number alone: padding, number, padding", [](Renderer&) {}, 28, "1", false},
        {"a breakpoint column and the gap count although this line has no breakpoint",
         [](Renderer& r) { r.setAllowToggleBreakpoints(true); }, 40, "1", false},
        {"a breakpoint shows its mark",
         [](Renderer& r) {
             r.setAllowToggleBreakpoints(true);
             r.setBreakpoint(true);
         },
         40, "1", true},
        {"a breakpoint without the column shows nothing", [](Renderer& r) { r.setBreakpoint(true); }, 28, "1", false},
        {"no numbers: no gap either",
         [](Renderer& r) {
             r.setAllowToggleBreakpoints(true);
             r.setShowLineNumbers(false);
         },
         24, "1", false},
        {"a fixed number width", [](Renderer& r) { r.setLineNumberWidth(40.0); }, 54, "1", false},
        {"the number is padded to the digits of the line count",
         [](Renderer& r) {
             // The index counts from 0 but the number shown from 1, so index 8 reads 9, and 120
             // lines pad it to three characters.
             r.setLineIndex(8);
             r.setNumLines(120);
         },
         48, "  9", false},
        {"or to the minimum", [](Renderer& r) { r.setMinLineNumberCharacters(4); }, 58, "   1", false},
        {"a huge minimum is capped, never a huge allocation",
         [](Renderer& r) { r.setMinLineNumberCharacters(1 << 30); }, 14 + 32 * 10 + 4, std::string(31, ' ') + "1",
         false},
    };
    for (const auto& c : cases) {
        auto r = show("abc", c.setup);
        EXPECT_EQ(r->gutterWidth(), c.gutterWidth) << c.story;
        EXPECT_EQ(numberField(*r)->text(), c.number) << c.story;
        EXPECT_EQ(r->breakpointSkin()->visible(), c.markShown) << c.story;
        EXPECT_EQ(mainField(*r)->x(), c.gutterWidth) << c.story << ": the text begins where the gutter ends";
        // With numbers off the field still holds its text, which is why that row expects "1", but
        // its position no longer matters.
        if (r->showLineNumbers()) {
            EXPECT_EQ(numberField(*r)->x() + numberField(*r)->width(), c.gutterWidth - 8)
                << c.story << ": the number ends the right padding before the text";
        }
        if (c.markShown) {
            // The line is 16 + 4 = 20 high and the mark 10, which leaves 5 above it.
            EXPECT_EQ(boxOf(r->breakpointSkin()), Rectangle(6, 5, 10, 10)) << c.story << ": centred";
        }
    }
}

namespace {

// An editor as far as its line renderers see it.
class FakeOwner : public platform::runtime::EventDispatcher, public editor::text::lines::ITextLineRendererOwner {
public:
    double scrollX() const override { return x; }
    // The fake is its own event source, so the position and the event that announces it come from
    // one object.
    platform::runtime::EventDispatcher& scrollEventSource() override { return *this; }
    void scrollTo(double v) {
        // The position is stored before the event goes out, so a listener that reads scrollX()
        // already gets the new value.
        x = v;
        dispatchEvent(platform::runtime::Event::SCROLL);
    }
    double x = 0;
};

}  // namespace

// The gutter's parts move right by the scroll offset and so stay at the left edge of the view,
// while the text keeps its place.
TEST_F(TextLineRendererGeometryTest, AScrolledLineKeepsItsGutterInView) {
    auto owner = std::make_shared<FakeOwner>();
    auto r = show("abc", [&](Renderer& r) {
        r.setAllowToggleBreakpoints(true);
        r.setBreakpoint(true);
        r.setTextEditorOwner(owner);
    });
    const double numberX = numberField(*r)->x();
    owner->scrollTo(40);
    // The flag has to be read before the next frame, since validation clears it.
    EXPECT_TRUE(r->isInvalid(platform::ui::InvalidationFlag::Scroll)) << "the owner's scroll lays the line out again";
    frame();
    EXPECT_EQ(r->gutterBackgroundSkin()->x(), 40);
    EXPECT_EQ(r->breakpointSkin()->x(), 46);
    EXPECT_EQ(numberField(*r)->x(), numberX + 40);
    // This 40 is the gutter's width with a breakpoint column, not the scroll offset, which merely
    // has the same value here.
    EXPECT_EQ(mainField(*r)->x(), 40) << "the text stays put; the editor's view port scrolls it";

    r->setTextEditorOwner(nullptr);
    // This frame uses up the layout caused by dropping the owner; otherwise it would run after the
    // count is taken and look like a reaction to the scroll.
    frame();
    const auto validations = r->validationCount();
    owner->scrollTo(80);
    frame();
    EXPECT_EQ(r->validationCount(), validations) << "a renderer let go of no longer follows the editor";
    EXPECT_EQ(numberField(*r)->x(), numberX) << "without an owner the gutter is at 0";
}

// The owner outlives the line and holds a listener that refers to it. Once the last reference to
// the line is gone, that listener must neither be reported nor be run by a later scroll.
TEST_F(TextLineRendererGeometryTest, ALineThatDiesWithoutDisposeLeavesItsOwnerNothingToCall) {
    auto owner = std::make_shared<FakeOwner>();
    auto r = show("abc", [&](Renderer& r) { r.setTextEditorOwner(owner); });
    // Makes sure the line did listen at first; without this the later check for no listener would
    // prove nothing.
    ASSERT_TRUE(owner->hasEventListener(platform::runtime::Event::SCROLL));
    // The handle does not keep the line alive and turns false when it dies, which is how the test
    // can tell that the line is gone.
    const platform::display::Handle<Renderer> line = *r;
    stage->removeChild(r);
    r.reset();
    ASSERT_FALSE(line) << "the stage held the last other reference";
    EXPECT_FALSE(owner->hasEventListener(platform::runtime::Event::SCROLL))
        << "the dead line's scroll listener must not count as one";
    owner->scrollTo(40);
    frame();
}

// The part of the gutter under the pointer decides the request, and the event carries the line's
// index counted from 0. Without the breakpoint column the number field moves left to 6 to 20, so x
// = 12 hits the number and x = 3 only the padding.
TEST_F(TextLineRendererGeometryTest, PressesInTheGutterAskForABreakpointOrTheLine) {
    using editor::text::events::TextEditorLineEvent;
    struct Case {
        const char* story;
        bool allowToggle;
        double x;
        std::vector<std::string> events;
    };
    // With the breakpoint column the gutter is 40: mark at 6-16, number at 18-32.
    const std::vector<Case> cases{
        {"left of the number asks to toggle the breakpoint", true, 3, {"toggleBreakpoint 4"}},
        {"on the number asks to select the line, once", true, 25, {"selectLine 4"}},
        {"on the text asks nothing", true, 60, {}},
        {"without the column the gutter asks nothing", false, 3, {}},
        {"the number still selects the line", false, 12, {"selectLine 4"}},
    };
    for (const auto& c : cases) {
        auto r = show("abc", [&](Renderer& r) {
            r.setLineIndex(4);
            r.setAllowToggleBreakpoints(c.allowToggle);
        });
        std::vector<std::string> seen;
        // Both event types go into one list, so a press that sends the wrong request, both
        // requests or the same one twice fails the comparison.
        for (const auto* type : {&TextEditorLineEvent::TOGGLE_BREAKPOINT, &TextEditorLineEvent::SELECT_LINE})
            r->addEventListener(
                *type, [&](TextEditorLineEvent& e) { seen.push_back(e.type() + " " + std::to_string(e.lineIndex())); });
        stage->handleMouseDown(c.x, 10);
        stage->handleMouseUp(c.x, 10);
        EXPECT_EQ(seen, c.events) << c.story;
        // The next case puts its line in the same place on the same stage. This one has to go
        // first, also because its listeners refer to the list that ends with this round.
        stage->removeChild(r);
    }
}

// Wrapping needs both the flag and an explicit width. Unwrapped, the 11 characters take 110 plus 4
// for the insets, and one line is 16 + 4 = 20 high; at width 76 three lines make 48 + 4 = 52.
// Clearing the flag restores the single line although the width stays set.
TEST_F(TextLineRendererGeometryTest, WrappingFollowsTheExplicitWidthAndSetsTheHeight) {
    auto r = show("abc def ghi", [](Renderer& r) { r.setWordWrap(true); });
    EXPECT_EQ(r->height(), 20) << "without an explicit width nothing wraps";
    EXPECT_EQ(r->width(), kGutter + 114) << "gutter and the text's own width";
    r->setWidth(76);
    frame();
    EXPECT_EQ(r->height(), 52) << "three lines of 16 and the field's insets";
    r->setWordWrap(false);
    frame();
    EXPECT_EQ(r->height(), 20);
}
