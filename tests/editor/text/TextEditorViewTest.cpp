// The editor on its list view: which lines have renderers and what each is bound with, scrolling
// the caret into view, points and positions in both directions, and selection by the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "editor/text/TextEditorListView.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/Stage.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using platform::display::Point;

namespace {

// Breaks go between lines and none follows the last, so count lines are really count lines; a
// final break would add an empty one.
std::string numberedLines(int count, const std::string& body = "") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "\n";
        text += "line " + std::to_string(i) + body;
    }
    return text;
}

// Adds the mouse side to the editor fixture. Presses go through the stage in stage coordinates, so
// hit testing, focus and the counting of repeated presses take part as they would for a user.
// Points are worked out from the editor's own character bounds, so the tests do not depend on font
// measurements.
class EditorViewTest : public EditorTest {
protected:
    // Null when the editor's focus target is not a list view, which callers that depend on it
    // check first.
    static std::shared_ptr<TextEditorListView> listOf(TextEditor& editor) {
        return std::dynamic_pointer_cast<TextEditorListView>(editor.stageFocusTarget());
    }

    // A press (and release) at a point of the editor, on the stage as a user's would arrive.
    void click(TextEditor& editor, Point local, platform::display::InputModifiers mods = {}) {
        // No time passes between calls, so clicks at one point add up to a double and a triple
        // press until the test advances the clock.
        const Point p = editor.localToGlobal(local);
        stage->handleMouseDown(p.x, p.y, platform::display::MouseButton::Left, mods);
        stage->handleMouseUp(p.x, p.y, platform::display::MouseButton::Left, mods);
    }

    // A point in the left part of the character at the position (a press there puts the caret
    // before it), in the editor's coordinates.
    static Point pointAt(TextEditor& editor, TextEditorPosition position) {
        auto bounds = editor.getTextEditorPositionBoundaries(position);
        EXPECT_TRUE(bounds) << "no boundary for " << position.line << "," << position.character;
        // A quarter of the width is nearer the left edge than the right: a character at x 40 and 8
        // wide gives 42. Without bounds the failure is recorded and a default point returned, so
        // the test runs on.
        return bounds ? Point(bounds->x + bounds->width / 4, bounds->y + bounds->height / 2) : Point();
    }
};

TEST_F(EditorViewTest, OnlyTheShownLinesHaveRenderersAndScrollingRebindsThem) {
    auto editor = makeEditor(numberedLines(1000));
    auto list = listOf(*editor);
    ASSERT_TRUE(list) << "the list view holds the editor's focus";
    ASSERT_GT(editor->lineHeight(), 0);
    EXPECT_EQ(editor->visibleLines(), int(editor->getViewPortVisibleBounds().height / editor->lineHeight()));
    EXPECT_EQ(editor->maxLineScrollY(), 1000 - editor->visibleLines());
    // Two more than the whole lines, because the view can cut one line at its top and another at
    // its bottom. A view of 200 with lines of 18 holds 11 whole lines and can touch 13.
    EXPECT_LE(list->itemRendererCount(), std::size_t(editor->visibleLines() + 2))
        << "a long text costs one renderer per shown line";
    ASSERT_TRUE(editor->getTextLineRendererAtIndex(0));
    EXPECT_EQ(editor->getTextLineRendererAtIndex(0)->text(), "line 0");
    EXPECT_FALSE(editor->getTextLineRendererAtIndex(500)) << "a line out of view has no renderer";

    // The control has its new position at once, but the renderers are bound to other lines only by
    // the frame that follows.
    editor->setLineScrollY(500);
    frame();
    EXPECT_EQ(editor->scrollY(), 500 * editor->lineHeight());
    EXPECT_NEAR(list->scrollY(), 500 * editor->lineHeight(), 0.5) << "the list view follows the control";
    auto shown = editor->getTextLineRendererAtIndex(500);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), "line 500");
    EXPECT_EQ(shown->lineIndex(), 500);
    EXPECT_FALSE(editor->getTextLineRendererAtIndex(0));
    EXPECT_LE(list->itemRendererCount(), std::size_t(editor->visibleLines() + 2)) << "renderers were reused";

    // The other direction, from list view to control. No frame runs before the check, so the
    // position has to be passed on during the call itself.
    list->setScrollY(100 * editor->lineHeight());
    EXPECT_EQ(editor->lineScrollY(), 100) << "a scroll of the list view reaches the control at once";
}

TEST_F(EditorViewTest, EachLineIsBoundWithItsPartOfTheSelection) {
    struct Case {
        const char* story;
        int startLine, startChar, endLine, endChar;
        // (start, end) of lines 0 to 6; every line is "0123456789".
        std::vector<std::pair<int, int>> expected;
    };
    // A pair of -1 means nothing selected on that line, and 10 is the length of each line. The
    // first two cases expect the same table: over several lines a renderer gets its part from left
    // to right whichever end is the anchor. Within one line the pair keeps the anchor first, so 7
    // to 2 stays {7, 2}.
    const std::vector<Case> cases = {
        {"downwards: the anchor line from the anchor, the caret line up to the caret",
         2,
         1,
         5,
         3,
         {{-1, -1}, {-1, -1}, {1, 10}, {0, 10}, {0, 10}, {0, 3}, {-1, -1}}},
        {"upwards: the anchor line up to the anchor, the caret line from the caret",
         5,
         3,
         2,
         1,
         {{-1, -1}, {-1, -1}, {1, 10}, {0, 10}, {0, 10}, {0, 3}, {-1, -1}}},
        {"within one line both ends go to that line only",
         4,
         7,
         4,
         2,
         {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {7, 2}, {-1, -1}, {-1, -1}}},
        {"a caret alone marks no selection",
         3,
         4,
         3,
         4,
         {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}},
    };
    std::string text;
    // The break goes before each line but the first, which keeps the text at exactly seven lines.
    for (int i = 0; i < 7; ++i) text += (i ? "\n" : "") + std::string("0123456789");
    auto editor = makeEditor(text);
    for (const auto& c : cases) {
        editor->setSelection(c.startLine, c.startChar, c.endLine, c.endChar);
        frame();
        for (int line = 0; line < 7; ++line) {
            auto r = editor->getTextLineRendererAtIndex(line);
            ASSERT_TRUE(r) << c.story;
            EXPECT_EQ(std::make_pair(r->selectionStartIndex(), r->selectionEndIndex()), c.expected[line])
                << c.story << ", line " << line;
            // The caret belongs to the end of the selection, so only that line's renderer gets it,
            // also when the end lies above the anchor.
            EXPECT_EQ(r->caretIndex(), line == c.endLine ? c.endChar : -1) << c.story << ", line " << line;
        }
    }
}

TEST_F(EditorViewTest, AReadOnlyEditorShowsNoCaretAndALongCaretStopsAtTheLineEnd) {
    auto readOnly = makeEditor("abc\ndef", true);
    readOnly->setSelection(1, 2, 1, 2);
    frame();
    EXPECT_EQ(readOnly->getTextLineRendererAtIndex(1)->caretIndex(), -1);

    auto editable = makeEditor("abc\ndef");
    // Column 9 is past the end of "def", so the renderer must be given 3, the place after its last
    // character.
    editable->setSelectionAdvanced(1, 9, 1, 9, false);
    frame();
    EXPECT_EQ(editable->getTextLineRendererAtIndex(1)->caretIndex(), 3);
}

TEST_F(EditorViewTest, ScrollToCaretKeepsTheCaretOnTheLastButOneWholeLine) {
    auto editor = makeEditor(numberedLines(200));
    const int v = editor->visibleLines();
    // With fewer than three whole lines the last-but-one would be the first line, and the cases
    // below would no longer differ.
    ASSERT_GE(v, 3);
    struct Case {
        const char* story;
        int caretLine;
        int expected;
    };
    const int s = 20;
    // Whole lines in view are s to s + v - 1. To put line L on the last-but-one of them, the first
    // line has to be L - (v - 2): for s + v - 1 that is s + 1, and for s + v + 30 it is s + 32. A
    // caret above the view needs no such margin and becomes the first line.
    const std::vector<Case> cases = {
        {"the caret on the last whole line moves one line up", s + v - 1, s + 1},
        {"the caret on the last-but-one whole line does not scroll", s + v - 2, s},
        {"a caret above the view becomes the first line", s - 5, s - 5},
        {"far below: the caret ends on the last-but-one whole line", s + v + 30, s + 32},
    };
    for (const auto& c : cases) {
        // Each case starts from the same scroll position, as the one before it has moved the view.
        editor->setLineScrollY(s);
        frame();
        editor->setSelection(c.caretLine, 0, c.caretLine, 0);
        editor->scrollToCaret();
        EXPECT_EQ(editor->lineScrollY(), c.expected) << c.story;
    }
    editor->setSelection(199, 0, 199, 0);
    editor->scrollToCaret();
    EXPECT_DOUBLE_EQ(editor->scrollY(), editor->maxScrollY()) << "the last line of the text is the last one shown";
    EXPECT_EQ(editor->lineScrollY(), editor->calculateLineScrollY());
}

TEST_F(EditorViewTest, PointsAndPositionsMapBothWays) {
    auto editor = makeEditor("alpha beta\ngamma\ndelta epsilon");
    const double h = editor->lineHeight();

    const auto point = editor->textEditorPositionToLocal(TextEditorPosition(2, 6));
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->y, 2 * h + editor->getViewPortVisibleBounds().y);
    // One pixel right and half a line down, to be clearly inside the character and not on an edge
    // shared with its neighbor.
    auto back = editor->localToTextEditorPosition(Point(point->x + 1, point->y + h / 2));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, TextEditorPosition(2, 6)) << "a character's own point maps back to it";

    struct Case {
        const char* story;
        Point at;
        bool forSelection;
        std::optional<TextEditorPosition> expected;
    };
    const std::vector<Case> cases = {
        {"above the first line, a press selects from the start", {50, -3}, true, TextEditorPosition(0, 0)},
        {"below the last line, a press selects to the end", {50, 6 * h}, true, TextEditorPosition(2, 13)},
        {"below the last line there is no character", {50, 6 * h}, false, std::nullopt},
        {"right of a short line is its end", {390, 1.5 * h}, true, TextEditorPosition(1, 5)},
        {"right of a short line without selecting is also its end", {390, 1.5 * h}, false, TextEditorPosition(1, 5)},
    };
    for (const auto& c : cases) {
        const auto got = editor->localToTextEditorPosition(c.at, c.forSelection);
        // Stops the test on a mismatch, so the expected value is read below only when there is
        // one.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.story;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.story;
        }
    }

    EXPECT_EQ(editor->localToTextLineIndex(Point(0, -h - 1)), -1) << "more than a line above the text";
    EXPECT_EQ(editor->localToTextLineIndex(Point(0, -h / 2)), 0) << "truncation toward zero";
    EXPECT_FALSE(editor->textEditorPositionToLocal(TextEditorPosition(3, 0)));
    // A line past the end yields no point from the call above, but a negative line is refused with
    // an exception.
    EXPECT_THROW(editor->getTextEditorPositionBoundaries(TextEditorPosition(-1, 0)), platform::display::RangeError);
}

TEST_F(EditorViewTest, BeforeAnyMeasurementAPointMapsToTheFirstLineOrToNone) {
    // Never validated: no line height yet to divide by.
    auto editor = std::make_shared<TextEditor>("one\ntwo");
    // The premise of the test: with a height of 0 the usual division has no meaning, so the answer
    // depends on the flag alone.
    ASSERT_EQ(editor->lineHeight(), 0);
    EXPECT_EQ(editor->localToTextLineIndex(Point(5, 30), true), 0) << "a press maps to the first line";
    EXPECT_EQ(editor->localToTextLineIndex(Point(5, 30), false), -1) << "otherwise to no line";
}

TEST_F(EditorViewTest, ALineOutOfViewStillMapsToAPoint) {
    auto editor = makeEditor(numberedLines(1000));
    // Confirms that the line has no renderer, for otherwise the test would measure a shown one and
    // prove nothing.
    ASSERT_FALSE(editor->getTextLineRendererAtIndex(800));
    const auto shownPoint = editor->textEditorPositionToLocal(TextEditorPosition(1, 2));
    // Both lines begin with "li", so character 2 has the same x on each, and the y values differ
    // by the 799 lines between 1 and 800.
    const auto farPoint = editor->textEditorPositionToLocal(TextEditorPosition(800, 2));
    ASSERT_TRUE(shownPoint && farPoint);
    EXPECT_DOUBLE_EQ(farPoint->x, shownPoint->x) << "a temporary renderer measures as a shown one";
    EXPECT_DOUBLE_EQ(farPoint->y, shownPoint->y + 799 * editor->lineHeight());
}

TEST_F(EditorViewTest, PressesPlaceTheCaretAndSelectAWordOrALine) {
    auto editor = makeEditor("first line here\nsecond words line\nthird");
    // Character 9 is inside "words", which covers 7 to 12 on a line of 17 characters, so the
    // caret, the word and the line give three different results. The point can be used again
    // because nothing scrolls.
    const Point inWords = pointAt(*editor, TextEditorPosition(1, 9));

    click(*editor, inWords);
    EXPECT_EQ(caretOf(*editor), "(1,9)") << "one press puts the caret between characters";
    click(*editor, inWords);
    EXPECT_EQ(caretOf(*editor), "(1,7)-(1,12)") << "a double press selects the word";
    click(*editor, inWords);
    EXPECT_EQ(caretOf(*editor), "(1,0)-(1,17)") << "a triple press selects the line";

    // Lets the time for repeated presses run out, so the next press counts as a first one.
    advance(1000);
    click(*editor, inWords);
    EXPECT_EQ(caretOf(*editor), "(1,9)") << "a press long after the last starts again";
}

TEST_F(EditorViewTest, ADragSelectsAndAShiftDragKeepsItsAnchor) {
    auto editor = makeEditor("0123456789\n0123456789\n0123456789");
    const auto global = [&](TextEditorPosition at) { return editor->localToGlobal(pointAt(*editor, at)); };

    Point from = global(TextEditorPosition(0, 2)), to = global(TextEditorPosition(2, 5));
    stage->handleMouseDown(from.x, from.y);
    stage->handleMouseMove(to.x, to.y);
    stage->handleMouseUp(to.x, to.y);
    EXPECT_EQ(caretOf(*editor), "(0,2)-(2,5)");

    // Without the pause the next press could be taken for the second of a double press and select
    // a word.
    advance(1000);
    // Sets the caret without the mouse, so the anchor of the shift-press must come from the
    // editor's selection and not from an earlier press.
    editor->setSelection(0, 1, 0, 1);
    Point shifted = global(TextEditorPosition(2, 3)), back = global(TextEditorPosition(1, 4));
    stage->handleMouseDown(shifted.x, shifted.y, platform::display::MouseButton::Left, {.shift = true});
    EXPECT_EQ(caretOf(*editor), "(0,1)-(2,3)") << "a shift-press extends from the caret";
    // Moving back shortens the selection: its end goes from (2,3) to (1,4) and the anchor stays at
    // (0,1).
    stage->handleMouseMove(back.x, back.y, {.shift = true});
    stage->handleMouseUp(back.x, back.y, platform::display::MouseButton::Left, {.shift = true});
    EXPECT_EQ(caretOf(*editor), "(0,1)-(1,4)") << "the drag after it keeps the same anchor";
}

TEST_F(EditorViewTest, AnEditorThatGoesMidDragLeavesNoTimerOrStageListenerBehind) {
    auto editor = makeEditor(numberedLines(1000));
    const Point from = editor->localToGlobal(pointAt(*editor, TextEditorPosition(0, 1)));
    stage->handleMouseDown(from.x, from.y);
    // Below the view: the drag scrolls on a timer and follows the pointer on the stage.
    stage->handleMouseMove(from.x, from.y + 400);
    // A weak pointer watches the editor without keeping it alive. Once the stage and the local
    // pointer have let go, it expires only if no timer or listener of the drag owns the editor.
    const std::weak_ptr<TextEditor> gone = editor;
    stage->removeChild(editor);
    editor.reset();
    ASSERT_TRUE(gone.expired());
    // Gives a scroll timer left running the time to fire, and the events after it would reach any
    // listener left on the stage; either would then work on an editor that is gone.
    advance(1000);
    stage->handleMouseMove(from.x, from.y + 450);
    stage->handleMouseUp(from.x, from.y + 450);
    frame();
    EXPECT_FALSE(stage->hasEventListener(platform::display::MouseEvent::MOUSE_UP))
        << "the drag's stage listeners went with the editor";
}

TEST_F(EditorViewTest, FocusGoesToTheListViewAndTypedTextReachesTheEditor) {
    auto editor = makeEditor("abc");
    stage->setFocus(editor);
    EXPECT_EQ(stage->focus(), editor->stageFocusTarget()) << "the editor hands its focus to its list view";
    // The focus changes at once, but a renderer learns of it when the next frame binds it again.
    frame();
    EXPECT_TRUE(editor->getTextLineRendererAtIndex(0)->textEditorHasFocus());
    editor->setSelection(0, 3, 0, 3);
    // Text enters at the stage, which has to find the focused object itself. The caret is at the
    // end of "abc", so the letter is appended.
    stage->handleTextInput("d");
    EXPECT_EQ(editor->text(), "abcd");
    stage->setFocus(nullptr);
    frame();
    EXPECT_FALSE(editor->getTextLineRendererAtIndex(0)->textEditorHasFocus());
}

TEST_F(EditorViewTest, APressFocusesTheEditorSoThatCtrlACtrlCCopyTheWholeText) {
    // The clipboard is shared by the whole process, and a text left there by another test could
    // make the last check pass.
    platform::display::Clipboard::resetForTests();
    // Read-only on purpose: selecting and copying must work where editing is refused.
    auto editor = makeEditor("alpha beta\ngamma", true);
    click(*editor, pointAt(*editor, TextEditorPosition(1, 2)));
    auto focus = stage->focus();
    ASSERT_TRUE(focus);
    // Either the list view or something within it may hold the focus, since key events bubble from
    // there to the editor in both cases.
    EXPECT_TRUE(focus == editor->stageFocusTarget() || listOf(*editor)->contains(focus.get()))
        << "the press leaves the keyboard focus inside the editor";
    stage->handleKeyDown(platform::display::Keyboard::A, 'a', {.ctrl = true});
    EXPECT_EQ(caretOf(*editor), "(0,0)-(1,5)");
    stage->handleKeyDown(platform::display::Keyboard::C, 'c', {.ctrl = true});
    EXPECT_EQ(
        platform::display::Clipboard::generalClipboard()->getData(platform::display::ClipboardFormats::TEXT_FORMAT),
        "alpha beta\ngamma");
}

TEST_F(EditorViewTest, RendererRequestsToggleABreakpointOnlyWhenAllowedAndSelectALine) {
    auto editor = makeEditor("one\ntwo\nthree");
    auto renderer = editor->getTextLineRendererAtIndex(1);
    ASSERT_TRUE(renderer);
    using events::TextEditorLineEvent;
    // Raised on the renderer and not on the editor, as a request the editor has to hear and may
    // turn down.
    renderer->dispatchEvent(std::make_shared<TextEditorLineEvent>(TextEditorLineEvent::TOGGLE_BREAKPOINT, 1));
    EXPECT_TRUE(editor->breakpoints().empty()) << "not allowed by default";
    editor->setAllowToggleBreakpoints(true);
    renderer->dispatchEvent(std::make_shared<TextEditorLineEvent>(TextEditorLineEvent::TOGGLE_BREAKPOINT, 1));
    EXPECT_EQ(editor->breakpoints(), std::vector<int>{1});
    // The editor's list is changed at once, but the mark on the renderer comes with the next
    // binding.
    frame();
    EXPECT_TRUE(editor->getTextLineRendererAtIndex(1)->breakpoint());

    editor->getTextLineRendererAtIndex(2)->dispatchEvent(
        std::make_shared<TextEditorLineEvent>(TextEditorLineEvent::SELECT_LINE, 2));
    EXPECT_EQ(caretOf(*editor), "(2,0)-(2,5)");
}

TEST_F(EditorViewTest, ARendererFactoryMakesTheRenderersAndTakesBackTheMeasuringOne) {
    auto editor = makeEditor(numberedLines(50));
    // Shared with the factory, which outlives the test's body inside the editor on the stage.
    auto made = std::make_shared<int>(0), discarded = std::make_shared<int>(0);
    auto factory = std::make_shared<TextEditor::TextLineRendererFactory>();
    factory->create = [made] {
        ++*made;
        return std::make_shared<lines::TextLineRenderer>();
    };
    factory->destroy = [discarded](lines::TextLineRenderer&) { ++*discarded; };
    editor->setTextLineRendererFactory(factory);
    // No frame has run since the factory was set, so the one renderer counted is the measuring one
    // and not one for a shown line.
    EXPECT_EQ(*made, 1) << "a new measuring renderer at once";
    // The factory's destroy also receives a renderer that its own create did not make, so it must
    // not count on knowing the renderer it is given.
    EXPECT_EQ(*discarded, 1) << "the old measuring renderer goes to the new factory";
    editor->setTextLineRendererFactory(factory);
    EXPECT_EQ(*made, 1) << "the same factory again changes nothing";
}

TEST_F(EditorViewTest, AReadOnlyWrappedTextScrollsToItsLastWrappedLine) {
    std::string text;
    // The run of 80 letters is too long for the editor's width of 400. The 60 long lines have
    // indexes 0 to 59, and each ends in a break, so the last line is number 60.
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " " + std::string(80, 'w') + " end\n";
    text += "the very last line";
    auto editor = makeEditor(text, true);
    editor->setWordWrap(true);
    editor->setShowLineNumbers(false);
    frame();
    auto first = editor->getTextLineRendererAtIndex(0);
    ASSERT_TRUE(first);
    EXPECT_GT(first->height(), 1.5 * editor->lineHeight()) << "a long line wraps";
    EXPECT_DOUBLE_EQ(editor->maxScrollX(), 0) << "wrapped lines never scroll sideways";

    const Point wheelAt = editor->localToGlobal(Point(100, 100));
    // No scroll position is -1, so the loop gets started. It ends when a turn of the wheel no
    // longer moves the view, and the bound of 500 keeps a fault from running forever.
    double before = -1;
    for (int i = 0; i < 500 && editor->scrollY() != before; ++i) {
        before = editor->scrollY();
        stage->handleMouseWheel(wheelAt.x, wheelAt.y, -3);
        frame();
    }
    auto last = editor->getTextLineRendererAtIndex(60);
    ASSERT_TRUE(last) << "the wheel reached the last line";
    EXPECT_EQ(last->text(), "the very last line");
    const auto& port = editor->getViewPortVisibleBounds();
    // The renderer's lower edge is taken through stage coordinates into the editor's, because the
    // two have different origins.
    const Point bottom = editor->globalToLocal(last->localToGlobal(Point(0, last->height())));
    // Together the two checks place that edge within one line height above the bottom of the view,
    // with half a pixel allowed below it for rounding.
    EXPECT_LE(bottom.y, port.y + port.height + 0.5) << "the last line shows whole";
    EXPECT_GE(bottom.y, port.y + port.height - editor->lineHeight()) << "and nothing is left below it";
}

}  // namespace
