/*
 * Tests of moving the caret, selecting and scrolling by keyboard, and of where the caret lands
 * when the text changes under it. Most tests are tables: a fresh editor gets a text and a
 * selection, one key press or edit is applied, and the caret or the scroll position is compared. A
 * selection is given as its fixed end followed by its caret end, so a backwards one has the later
 * position first. The paging tests share a helper that fixes the number of visible lines, because
 * their expected numbers depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::Keys;
using platform::display::Keyboard;

class SelectionKeysTest : public EditorTest {
protected:
    // 100 numbered lines in a view of `visible` whole lines, scrolled to `top`, the caret on `caret`.
    std::shared_ptr<TextEditor> longText(int visible, int top, int caret) {
        std::string text;
        // The break goes before each line but the first, so there are exactly 100 lines and no
        // empty one at the end. The largest line index is therefore 99.
        for (int i = 0; i < 100; ++i) text += (i ? "\nline " : "line ") + std::to_string(i);
        auto editor = makeEditor(text);
        // The list view's border takes the difference between the control and its view port.
        const double border = editor->height() - editor->getViewPortVisibleBounds().height;
        editor->setHeight(visible * editor->lineHeight() + border);
        // The new height gets a frame to take effect before the number of visible lines is read.
        frame();
        // The paging tables are worked out for this number of lines, so a wrong height shows up
        // here and not as a puzzling caret position.
        EXPECT_EQ(editor->visibleLines(), visible);
        editor->setSelection(caret, 0, caret, 0);
        // Scrolling comes last, so that `top` holds whatever placing the caret did to the view.
        editor->setLineScrollY(top);
        return editor;
    }
};

TEST_F(SelectionKeysTest, ArrowsMoveByCharacterWordAndLineAndCollapseSelections) {
    struct Case {
        const char* story;
        std::string text;
        // Start line and character, then end line and character. The end is where the caret is, so
        // an end before the start makes a backwards selection.
        int sl, sc, el, ec;
        std::uint32_t key;
        Keys keys;
        std::string after;
    };
    // An arrow without Shift over a selection only collapses it to an edge and does not step a
    // character further: with (5,2) and (3,7) selected in either direction, Left gives (3,7) and
    // Right gives (5,2). Alt+Right in "abc  def" crosses three letters and two spaces to reach 5.
    const std::vector<Case> cases{
        {"Left at a line's start goes to the end of the line above",
         "abc\nde",
         1,
         0,
         1,
         0,
         Keyboard::LEFT,
         {},
         "(0,3)"},
        {"Left at the very start stays", "abc", 0, 0, 0, 0, Keyboard::LEFT, {}, "(0,0)"},
        {"Right at a line's end goes to the next line's start", "abc\nde", 0, 3, 0, 3, Keyboard::RIGHT, {}, "(1,0)"},
        {"Right at the very end stays", "abc", 0, 3, 0, 3, Keyboard::RIGHT, {}, "(0,3)"},
        {"Alt+Left goes back over a word and the spaces after it",
         "abc  ",
         0,
         5,
         0,
         5,
         Keyboard::LEFT,
         {.alt = true},
         "(0,0)"},
        {"Alt+Right goes over a word and its spaces", "abc  def", 0, 0, 0, 0, Keyboard::RIGHT, {.alt = true}, "(0,5)"},
        {"Left over a backwards selection goes to its earlier edge",
         "l0\nl1\nl2\nl3 and more\nl4\nl5 x",
         5,
         2,
         3,
         7,
         Keyboard::LEFT,
         {},
         "(3,7)"},
        {"Right over a backwards selection goes to its later edge",
         "l0\nl1\nl2\nl3 and more\nl4\nl5 x",
         5,
         2,
         3,
         7,
         Keyboard::RIGHT,
         {},
         "(5,2)"},
        {"Left over a forward selection goes to its earlier edge",
         "l0\nl1\nl2\nl3 and more\nl4\nl5 x",
         3,
         7,
         5,
         2,
         Keyboard::LEFT,
         {},
         "(3,7)"},
        {"Right over a forward selection goes to its later edge",
         "l0\nl1\nl2\nl3 and more\nl4\nl5 x",
         3,
         7,
         5,
         2,
         Keyboard::RIGHT,
         {},
         "(5,2)"},
        {"Shift+Right at a line's end takes the line break",
         "ab\ncd",
         0,
         1,
         0,
         2,
         Keyboard::RIGHT,
         {.shift = true},
         "(0,1)-(1,0)"},
        {"Up on the first line goes to the start", "abc\nd", 0, 2, 0, 2, Keyboard::UP, {}, "(0,0)"},
        {"Down on the last line goes to the end", "a\nbcd", 1, 1, 1, 1, Keyboard::DOWN, {}, "(1,3)"},
        {"Command+Left is the smart line start", "\tabc", 0, 3, 0, 3, Keyboard::LEFT, {.command = true}, "(0,1)"},
        {"Command+Down is the end of the text", "a\nbcd", 0, 0, 0, 0, Keyboard::DOWN, {.command = true}, "(1,3)"},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor(c.text);
        editor->setSelection(c.sl, c.sc, c.el, c.ec);
        // The key counts as taken even in the rows where the caret cannot move, such as Left at
        // the very start.
        EXPECT_TRUE(press(*editor, c.key, c.keys)) << c.story << ": a navigation key is always taken";
        EXPECT_EQ(caretOf(*editor), c.after) << c.story;
    }
}

TEST_F(SelectionKeysTest, UpAndDownKeepTheColumnButShiftTakesTheCharacterOfTheLineLeft) {
    auto editor = makeEditor("abcdefghijklmnop\nabc\nabcdefghijklmnopqrstuvwx");
    // Column 12 exists on the first and third lines but not on the middle one, which has three
    // characters. The caret stops at 3 there, yet the wanted column must survive for the next
    // step.
    editor->setSelection(0, 12, 0, 12);
    press(*editor, Keyboard::DOWN);
    EXPECT_EQ(caretOf(*editor), "(1,3)");
    press(*editor, Keyboard::DOWN);
    EXPECT_EQ(caretOf(*editor), "(2,12)") << "the column came through the short line";

    // Setting the selection again starts a new run. With Shift each step begins from the character
    // actually reached, so after (1,3) the next line gives (2,3) and not (2,12).
    editor->setSelection(0, 12, 0, 12);
    press(*editor, Keyboard::DOWN, {.shift = true});
    press(*editor, Keyboard::DOWN, {.shift = true});
    EXPECT_EQ(caretOf(*editor), "(0,12)-(2,3)");

    auto tabs = makeEditor("\t\tab\nabcdefgh");
    // The caret stands behind one of the two tabs, which is character 1 but column 4. The line
    // below has no tabs, so there column 4 is also character 4.
    tabs->setSelection(0, 1, 0, 1);
    press(*tabs, Keyboard::DOWN);
    EXPECT_EQ(caretOf(*tabs), "(1,4)") << "one tab is four columns";
}

TEST_F(SelectionKeysTest, HomeAlternatesBetweenTheIndentationAndTheLineStart) {
    auto editor = makeEditor("\t\tabc\n    abc\nlast line");
    editor->setSelection(0, 5, 0, 5);
    std::vector<std::string> seen;
    // The two leading tabs end at character 2. From 5 the key goes to 2, from 2 to 0, and from 0
    // back to 2, so three presses show the whole cycle.
    for (int i = 0; i < 3; ++i) {
        press(*editor, Keyboard::HOME);
        seen.push_back(caretOf(*editor));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"(0,2)", "(0,0)", "(0,2)"}));
    // Setting the caret anew makes 5 the fixed end, and Shift+Home then moves only the caret end
    // to the indentation.
    editor->setSelection(0, 5, 0, 5);
    press(*editor, Keyboard::HOME, {.shift = true});
    EXPECT_EQ(caretOf(*editor), "(0,5)-(0,2)");
    // Only tabs count as indentation here, so on a line that starts with four spaces Home goes
    // straight to 0 and does not stop at 4.
    editor->setSelection(1, 5, 1, 5);
    press(*editor, Keyboard::HOME);
    EXPECT_EQ(caretOf(*editor), "(1,0)") << "spaces are no leading tabs";
    press(*editor, Keyboard::END);
    EXPECT_EQ(caretOf(*editor), "(1,7)");
    press(*editor, Keyboard::END, {.ctrl = true});
    EXPECT_EQ(caretOf(*editor), "(2,9)");
    // The fixed end is where Ctrl+End left the caret, at (2,9), which is why the selection runs
    // backwards.
    press(*editor, Keyboard::HOME, {.shift = true, .ctrl = true});
    EXPECT_EQ(caretOf(*editor), "(2,9)-(0,0)") << "the whole text, backwards";
    editor->setMacHomeAndEndEnabled(true);
    // The caret end of that selection is at (0,0), so End works on the first line and stops after
    // its two tabs and three letters.
    press(*editor, Keyboard::END);
    EXPECT_EQ(caretOf(*editor), "(0,5)") << "off a Mac keyboard End still moves the caret (from the selection's caret)";
}

TEST_F(SelectionKeysTest, PagingMovesByAPageAndKeepsTheViewInsideItsLimits) {
    struct Case {
        const char* story;
        int top, caret;
        std::uint32_t key;
        Keys keys;
        int caretAfter, topAfter;
    };
    const std::vector<Case> cases{
        {"Page Down moves caret and view a page", 5, 10, Keyboard::PAGE_DOWN, {}, 30, 25},
        {"Page Up near the top stops the view at the first line", 5, 10, Keyboard::PAGE_UP, {}, 0, 0},
        {"Page Down near the end stops the view at its last place", 75, 90, Keyboard::PAGE_DOWN, {}, 99, 80},
        {"Ctrl+Page Down goes to the last-but-one line in view", 5, 10, Keyboard::PAGE_DOWN, {.ctrl = true}, 23, 5},
        {"Ctrl+Page Up goes to the first line in view", 5, 10, Keyboard::PAGE_UP, {.ctrl = true}, 5, 5},
        {"Ctrl+Up scrolls a line and pulls the caret up to stay in view", 10, 29, Keyboard::UP, {.ctrl = true}, 27, 9},
        {"Ctrl+Up leaves a caret well inside the view", 10, 15, Keyboard::UP, {.ctrl = true}, 15, 9},
        {"Ctrl+Down pulls a caret on the top line down", 10, 10, Keyboard::DOWN, {.ctrl = true}, 11, 11},
        {"Ctrl+Up at the top does nothing", 0, 5, Keyboard::UP, {.ctrl = true}, 5, 0},
    };
    for (const auto& c : cases) {
        auto editor = longText(20, c.top, c.caret);
        press(*editor, c.key, c.keys);
        // Caret and view are checked apart, because the Ctrl keys can move one and leave the
        // other.
        EXPECT_EQ(editor->caretLineIndex(), c.caretAfter) << c.story;
        EXPECT_EQ(editor->lineScrollY(), c.topAfter) << c.story;
    }
    auto editor = longText(20, 0, 0);
    press(*editor, Keyboard::END, {.ctrl = true});
    EXPECT_EQ(editor->lineScrollY(), editor->maxLineScrollY());
    // The literal backs up the line before it, which would also pass if the view and its limit
    // were wrong by the same amount: 100 lines less 20 in view is 80.
    EXPECT_EQ(editor->maxLineScrollY(), 80);
}

TEST_F(SelectionKeysTest, SelectAllByKeyAndByRequest) {
    auto editor = makeEditor("ab\ncde");
    EXPECT_TRUE(press(*editor, Keyboard::A, {.ctrl = true}));
    EXPECT_EQ(caretOf(*editor), "(0,0)-(1,3)");
    // The selection is undone first, so that a wrongly accepted Ctrl+Alt+A would show as a
    // selected text.
    editor->setSelection(0, 0, 0, 0);
    EXPECT_FALSE(press(*editor, Keyboard::A, {.ctrl = true, .alt = true}));
    EXPECT_EQ(caretOf(*editor), "(0,0)");
    // The same selection must come from the event alone, without a key press.
    request(*editor, platform::runtime::Event::SELECT_ALL);
    EXPECT_EQ(caretOf(*editor), "(0,0)-(1,3)");
}

TEST_F(SelectionKeysTest, TheCaretKeepsItsPlaceInTheTextAcrossEdits) {
    struct Case {
        const char* story;
        int caretLine, caretChar;
        Change change;
        // No value means an edit made here; the remote origin marks one that came from the owner
        // of the text.
        std::optional<std::string> origin;
        std::string after;
    };
    const std::vector<Case> cases{
        {"a letter typed at the caret", 3, 5, {3, 5, 3, 5, "x"}, std::nullopt, "(3,6)"},
        {"a removal up to the caret", 4, 1, {2, 3, 4, 1}, std::nullopt, "(2,3)"},
        {"a line break and a tab at the caret", 3, 5, {3, 5, 3, 5, "\n\t"}, std::nullopt, "(4,1)"},
        {"a removal before the caret on its line", 5, 7, {5, 2, 5, 4}, std::nullopt, "(5,5)"},
        {"two lines inserted before the caret on its line", 1, 6, {1, 2, 1, 2, "a\nb"}, std::nullopt, "(2,5)"},
        {"an insertion after the caret leaves it", 1, 2, {1, 4, 1, 4, "a\nb"}, std::nullopt, "(1,2)"},
        {"lines added above by the owner leave the caret's numbers alone",
         3,
         1,
         {0, 0, 0, 0, "a\nb\n"},
         events::TextEditorChangeEvent::ORIGIN_REMOTE,
         "(3,1)"},
        {"the same lines added here move it down", 3, 1, {0, 0, 0, 0, "a\nb\n"}, std::nullopt, "(5,1)"},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor("line zero\nline one\nline two\nline three\nline four\nline five six");
        editor->setSelection(c.caretLine, c.caretChar, c.caretLine, c.caretChar);
        dispatchChanges(*editor, {c.change}, c.origin);
        EXPECT_EQ(caretOf(*editor), c.after) << c.story;
    }
    auto editor = makeEditor("line zero\nline one");
    // The letter replaces characters 2 to 6, so the caret must end at 2 + 1 = 3 and not keep its
    // old place at 6.
    editor->setSelection(0, 2, 0, 6);
    type(*editor, "X");
    EXPECT_EQ(caretOf(*editor), "(0,3)") << "typing over a forward selection leaves the caret after the letter";
}
