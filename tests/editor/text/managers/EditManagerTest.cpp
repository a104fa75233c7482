/*
 * Tests how a change list, a request or a key ends up in the editor's text, line models and caret.
 * An ordinary list is ordered from the end of the text to its start, rid of empty changes, merged
 * and checked, and then applied; an undo list is neither ordered nor merged. The keyboard tests
 * put an editor in a known state, press a key or type, and compare text and caret, written
 * "(line,character)" or as two such places for a selection. Later steps build on the text and
 * caret left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "support/ThrownMessage.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::Keys;
using korvel::testing::thrownMessage;
using platform::display::Keyboard;

namespace {

// The change list as the listeners after the edit manager's ordering see it.
std::vector<std::string> describe(const changes::TextEditorChanges& list) {
    // A change is written as its range and then its new text: "(0,1)-(0,1)i" is an insertion,
    // "(0,0)-(0,1)" a removal.
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back("(" + std::to_string(c.startLine()) + "," + std::to_string(c.startChar()) + ")-(" +
                      std::to_string(c.endLine()) + "," + std::to_string(c.endChar()) + ")" + c.newText());
    return out;
}

}  // namespace

class ChangeListTest : public EditorTest {
protected:
    // The list after ordering, merging and checking, caught between the edit manager's two
    // listeners.
    std::vector<std::string> ordered(TextEditor& editor, Changes changes) {
        // Filled while the event is on its way, by a listener at priority 50. It stays empty when
        // the whole list was dropped.
        std::vector<std::string> seen;
        auto token = editor.addEventListener(
            events::TextEditorChangeEvent::TEXT_CHANGE,
            [&](platform::runtime::Event& e) {
                seen = describe(static_cast<events::TextEditorChangeEvent&>(e).changes());
            },
            false, 50);
        dispatchChanges(editor, std::move(changes));
        editor.removeEventListener(token);
        return seen;
    }
};

TEST_F(ChangeListTest, ListsAreOrderedLastFirstEmptyChangesDroppedAndInsertionsAtOnePlaceMerged) {
    struct Case {
        const char* story;
        // Each entry is start line, start character, end line, end character and new text; without
        // a text the range is removed.
        Changes changes;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"given in text order, applied from the end",
         {{0, 1, 0, 1, "i"}, {2, 0, 2, 3, "r"}},
         {"(2,0)-(2,3)r", "(0,1)-(0,1)i"}},
        {"an empty change disappears before anyone sees it", {{1, 1, 1, 1}, {0, 0, 0, 1}}, {"(0,0)-(0,1)"}},
        {"an empty change is dropped even with numbers that would be invalid", {{-1, -1, -1, -1}}, {}},
        {"two insertions at one place become one, in the order given",
         {{3, 4, 3, 4, "x"}, {3, 4, 3, 4, "y"}},
         {"(3,4)-(3,4)xy"}},
        {"an insertion and a replacement from its place join",
         {{3, 4, 3, 4, "x"}, {3, 4, 3, 6, "y"}},
         {"(3,4)-(3,6)xy"}},
        {"ranges that only touch are no overlap",
         {{1, 0, 1, 5, "a"}, {1, 5, 1, 7, "b"}},
         {"(1,5)-(1,7)b", "(1,0)-(1,5)a"}},
        {"a range ending where an insertion on the next line starts only touches it",
         {{1, 0, 2, 0}, {2, 0, 2, 0, "z"}},
         {"(2,0)-(2,0)z", "(1,0)-(2,0)"}},
    };
    for (const auto& c : cases) {
        // Shared, as every display object is: the editor adds its list view to itself.
        auto owned = std::make_shared<TextEditor>("line zero\nline one\nline two\nline three");
        TextEditor& editor = *owned;
        EXPECT_EQ(ordered(editor, c.changes), c.expected) << c.story;
    }
}

TEST_F(ChangeListTest, InvalidAndOverlappingListsAreRefusedBeforeAnythingIsRecordedOrApplied) {
    struct Case {
        const char* story;
        Changes changes;
        std::string message;
    };
    const std::vector<Case> cases{
        {"an end before the start", {{0, 5, 0, 2}}, "Invalid text editor change. Start: (0, 5), End: (0, 2)"},
        {"a negative character", {{0, -1, 0, 2}}, "Invalid text editor change. Start: (0, -1), End: (0, 2)"},
        {"a replacement given before an insertion at its start cannot merge",
         {{3, 4, 3, 6, "r"}, {3, 4, 3, 4, "i"}},
         "TextEditorChanges must not overlap. { startLine: 3, startChar: 4, endLine: 3, endChar: 6 } overlaps with "
         "{ startLine: 3, startChar: 4, endLine: 3, endChar: 4}."},
        {"ranges that share characters",
         {{1, 0, 1, 6}, {1, 5, 1, 7}},
         "TextEditorChanges must not overlap. { startLine: 1, startChar: 5, endLine: 1, endChar: 7 } overlaps with "
         "{ startLine: 1, startChar: 0, endLine: 1, endChar: 6}."},
        {"a line the text does not have",
         {{0, 0, 0, 1, "a"}, {4, 0, 4, 0, "b"}},
         "Invalid text editor change. Start: (4, 0), End: (4, 0)"},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor("line zero\nline one\nline two\nline three");
        EXPECT_EQ(thrownMessage([&] { dispatchChanges(*editor, c.changes); }), c.message) << c.story;
        EXPECT_EQ(editor->text(), "line zero\nline one\nline two\nline three") << c.story << ": nothing applied";
        EXPECT_FALSE(editor->edited()) << c.story << ": nothing recorded";
    }
}

TEST_F(ChangeListTest, ChangesAreAppliedToTheLineModelsKeepingTheFirstModelAndRenumberingTheRest) {
    // Shared, as every display object is: the editor adds its list view to itself.
    auto owned = std::make_shared<TextEditor>("xyz\nnext\nlast");
    TextEditor& editor = *owned;
    // Held so that the models can be compared by identity after the edit, not by their text.
    const auto first = editor.lines()->get(0);
    const auto last = editor.lines()->get(2);
    // "xyz" is split at 2: "xy" takes the "a", "b" becomes a line of its own and "z" goes behind
    // "c". The two lines added move "last" from index 2 to 4.
    dispatchChanges(editor, {{0, 2, 0, 2, "a\r\nb\nc"}});
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"xya", "b", "cz", "next", "last"}));
    EXPECT_EQ(editor.lines()->get(0), first) << "the line changed keeps its model";
    EXPECT_EQ(editor.lines()->get(4), last);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(editor.lines()->get(static_cast<std::size_t>(i))->lineIndex, i);

    dispatchChanges(editor, {{4, 4, 4, 4, "\n"}});
    EXPECT_EQ(linesOf(editor).back(), "") << "a text ending in a break adds one empty line";

    auto ownedJoined = std::make_shared<TextEditor>("0\n1\nabcdef\n3\n4\nXYZ\n6");
    TextEditor& joined = *ownedJoined;
    dispatchChanges(joined, {{2, 3, 5, 1}});
    EXPECT_EQ(linesOf(joined), (std::vector<std::string>{"0", "1", "abcYZ", "6"}));
    EXPECT_EQ(joined.lines()->get(3)->lineIndex, 3) << "the lines after a removal move up";
}

TEST_F(ChangeListTest, UndoListsAreAppliedInTheirOwnOrder) {
    // Shared, as every display object is: the editor adds its list view to itself.
    auto owned = std::make_shared<TextEditor>("line");
    TextEditor& editor = *owned;
    // As an ordinary edit the two insertions would be merged into "ab" and give "abline". Here b
    // goes in at 0 of the text that a has already changed.
    dispatchChanges(editor, {{0, 0, 0, 0, "a"}, {0, 0, 0, 0, "b"}}, events::TextEditorChangeEvent::ORIGIN_UNDO);
    EXPECT_EQ(editor.text(), "baline") << "neither sorted nor merged: a, then b before it";
}

TEST_F(ChangeListTest, TheClearRequestRemovesTheSelection) {
    auto editor = makeEditor("zero\none\ntwo\nthree");
    request(*editor, platform::runtime::Event::CLEAR);
    EXPECT_EQ(editor->text(), "zero\none\ntwo\nthree") << "nothing selected, nothing cleared";
    // The range ends at the very start of "three", so the break before it is removed too and "on"
    // shares a line with "three".
    editor->setSelection(1, 2, 3, 0);
    request(*editor, platform::runtime::Event::CLEAR);
    EXPECT_EQ(editor->text(), "zero\nonthree");
    EXPECT_TRUE(editor->edited()) << "an edit like any other";
}

class KeyboardEditingTest : public EditorTest {
protected:
    std::shared_ptr<TextEditor> editorWith(const std::string& text, int line, int character,
                                           const std::function<void(TextEditor&)>& setup = {}) {
        // An empty setup is skipped. Otherwise it runs before the caret is placed; the caret is a
        // selection whose two ends are the same place.
        auto editor = makeEditor(text);
        if (setup) setup(*editor);
        editor->setSelection(line, character, line, character);
        return editor;
    }
    static void parentheses(TextEditor& e) { e.autoClosingPairs = std::vector<utils::AutoClosingPair>{{"(", ")"}}; }
};

TEST_F(KeyboardEditingTest, AutoClosingPairsCloseStepOverAndGoAwayTogether) {
    auto editor = editorWith("ab", 0, 2, parentheses);
    // One typed character inserts both halves of the pair. The ")" typed next finds a ")" right
    // behind the caret at 3, so the caret moves to 4 and nothing is inserted.
    type(*editor, "(");
    EXPECT_EQ(editor->text(), "ab()");
    EXPECT_EQ(caretOf(*editor), "(0,3)") << "between the two";
    type(*editor, ")");
    EXPECT_EQ(editor->text(), "ab()") << "typing the closing text steps over it";
    EXPECT_EQ(caretOf(*editor), "(0,4)");

    editor = editorWith("ab", 0, 2, parentheses);
    type(*editor, "(");
    press(*editor, Keyboard::BACKSPACE);
    EXPECT_EQ(editor->text(), "ab") << "Backspace right after the opening takes the closing along";

    editor = editorWith("ab", 0, 2, parentheses);
    // With "x" typed the text is "ab(x)", and the character before the caret is no longer the
    // opening one. Once the first Backspace has taken the "x", the caret is between the two halves
    // again and the next one takes both.
    type(*editor, "(");
    type(*editor, "x");
    press(*editor, Keyboard::BACKSPACE);
    EXPECT_EQ(editor->text(), "ab()") << "Backspace after typed text removes that text only";
    press(*editor, Keyboard::BACKSPACE);
    EXPECT_EQ(editor->text(), "ab") << "and then the pair";

    struct Case {
        const char* story;
        std::string line;
        std::function<void(TextEditor&)> setup;
        std::string typed, expected;
    };
    const auto commentsAndPairs = [](TextEditor& e) {
        e.autoClosingPairs = std::vector<utils::AutoClosingPair>{{"(", ")"}, {"/*", "*/"}};
        e.blockComment = std::vector<std::string>{"/*", "*/"};
    };
    // For "aab" with the marker "ab", the first "a" matches, the second breaks the match, and
    // matching starts over at "b", which begins no marker. So no comment is found and the "(" gets
    // its closing half.
    const std::vector<Case> cases{
        {"not after an unclosed string", "say \"", parentheses, "(", "say \"("},
        {"the last character of a two-character opening completes it", "/", commentsAndPairs, "*", "/**/"},
        {"after a closed block comment it closes", "/**/ ", commentsAndPairs, "(", "/**/ ()"},
        {"not inside an open block comment", "/* ", commentsAndPairs, "(", "/* ("},
        {"a mismatch restarts the line comment's match after it, not on it", "aab",
         [](TextEditor& e) {
             parentheses(e);
             e.lineComment = "ab";
         },
         "(", "aab()"},
        {"after a line comment it does not close", "x // ",
         [](TextEditor& e) {
             parentheses(e);
             e.lineComment = "//";
         },
         "(", "x // ("},
    };
    for (const auto& c : cases) {
        // The lines are plain ASCII, so the string's size is also the caret's place at the end of
        // the line.
        auto e = editorWith(c.line, 0, static_cast<int>(c.line.size()), c.setup);
        type(*e, c.typed);
        EXPECT_EQ(e->text(), c.expected) << c.story;
    }
    auto star = editorWith("/", 0, 1, commentsAndPairs);
    type(*star, "*");
    EXPECT_EQ(caretOf(*star), "(0,2)") << "between the two asterisks";
}

TEST_F(KeyboardEditingTest, TypingAClosingBracketOnABlankLineOutdentsIt) {
    const auto braces = [](TextEditor& e) { e.brackets = std::vector<TextEditor::BracketPair>{{"{", "}"}}; };
    auto editor = editorWith("{\n    ", 1, 4, braces);
    type(*editor, "}");
    EXPECT_EQ(linesOf(*editor)[1], "}") << "the indentation unit is replaced by the bracket";
    // Eight spaces are two units of four: one is taken away and the bracket lands at 4. With a
    // single unit, as above, nothing is left in front of it.
    editor = editorWith("{\n        ", 1, 8, braces);
    type(*editor, "}");
    EXPECT_EQ(linesOf(*editor)[1], "    }") << "one unit less, then the bracket at the caret";
}

TEST_F(KeyboardEditingTest, EnterIndentsTheNewLineFromTheLinesAbove) {
    const auto braces = [](TextEditor& e) { e.brackets = std::vector<TextEditor::BracketPair>{{"{", "}"}}; };
    struct Case {
        const char* story;
        std::string text;
        int line, character;
        std::vector<std::string> lines;
        std::string caret;
    };
    // The new line repeats the indentation before the text and adds a unit when a bracket is open.
    // In "\tif {}" the caret at 5 is between the braces, so "\t\t" is made for it and the "}" gets
    // a line with the old "\t". Two spaces are repeated as they are and the unit added to them is
    // a tab, which puts the caret at 3. A blank line has no indentation to repeat, so the "\t"
    // comes from further up.
    const std::vector<Case> cases{
        {"between brackets the closing one moves down and the caret waits indented between",
         "\tif {}",
         0,
         5,
         {"\tif {", "\t\t", "\t}"},
         "(1,2)"},
        {"after an unclosed bracket one unit more", "  a {", 0, 5, {"  a {", "  \t"}, "(1,3)"},
        {"after a closed pair no more", "  {}x", 0, 5, {"  {}x", "  "}, "(1,2)"},
        {"a blank line takes the indentation of the line above it", "\tx\n", 1, 0, {"\tx", "", "\t"}, "(2,1)"},
    };
    for (const auto& c : cases) {
        auto editor = editorWith(c.text, c.line, c.character, braces);
        press(*editor, Keyboard::ENTER);
        EXPECT_EQ(linesOf(*editor), c.lines) << c.story;
        EXPECT_EQ(caretOf(*editor), c.caret) << c.story;
    }
}

TEST_F(KeyboardEditingTest, TabIndentsAndShiftTabOutdents) {
    // The result of press tells whether the editor took the key. By default a tab character goes
    // in at the caret; with insertSpacesForTabs it is four spaces.
    auto editor = editorWith("ab", 0, 1);
    EXPECT_TRUE(press(*editor, Keyboard::TAB)) << "Tab is taken, so the focus stays";
    EXPECT_EQ(editor->text(), "a\tb");
    editor = editorWith("ab", 0, 1, [](TextEditor& e) { e.insertSpacesForTabs = true; });
    press(*editor, Keyboard::TAB);
    EXPECT_EQ(editor->text(), "a    b");

    editor = editorWith("\tab", 0, 2);
    press(*editor, Keyboard::TAB, {.shift = true});
    EXPECT_EQ(editor->text(), "ab");
    EXPECT_EQ(caretOf(*editor), "(0,1)");
    // With the caret at 0, moving it back by the removed tab would give -1.
    editor = editorWith("\tab", 0, 0);
    press(*editor, Keyboard::TAB, {.shift = true});
    EXPECT_EQ(caretOf(*editor), "(0,0)") << "never below the line's start";
    editor = editorWith("  ab", 0, 3);
    press(*editor, Keyboard::TAB, {.shift = true});
    EXPECT_EQ(editor->text(), "  ab") << "two spaces are no whole unit on their own line";

    editor = makeEditor("0\n1\n  two\nthree\n\tfour\nfive");
    editor->setSelection(2, 0, 5, 0);
    press(*editor, Keyboard::TAB);
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"0", "1", "\ttwo", "\tthree", "\t\tfour", "five"}))
        << "whole units of the current kind: the partial run of spaces goes; the line where the selection "
           "ends at character 0 is left out";
    EXPECT_EQ(caretOf(*editor), "(2,1)-(4,2)");

    editor = makeEditor("  a\n  b\nc");
    editor->setSelection(0, 0, 1, 3);
    press(*editor, Keyboard::TAB, {.shift = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"a", "b", "c"}))
        << "over several lines a partial run is a unit";
}

TEST_F(KeyboardEditingTest, BackspaceAndDeleteByCharacterWordAndLine) {
    struct Case {
        const char* story;
        std::string text;
        int line, character;
        std::uint32_t key;
        Keys keys;
        std::string expected;
    };
    // Alt+Backspace stops at the space before the word, while Alt+Delete also takes the space
    // after it. The "ñ" is two bytes in UTF-8 but one place for the caret, so 2 is the place
    // behind it and both bytes have to go together.
    const std::vector<Case> cases{
        {"Alt+Backspace takes the word", "foo bar", 0, 7, Keyboard::BACKSPACE, {.alt = true}, "foo "},
        {"Backspace at a line's start joins it to the line above", "ab\ncd", 1, 0, Keyboard::BACKSPACE, {}, "abcd"},
        {"Backspace at the very start does nothing", "ab", 0, 0, Keyboard::BACKSPACE, {}, "ab"},
        {"Delete at a line's end joins the next line", "ab\ncd", 0, 2, Keyboard::DELETE, {}, "abcd"},
        {"Delete at the end of the last line does nothing", "ab", 0, 2, Keyboard::DELETE, {}, "ab"},
        {"Alt+Delete takes the word and its spaces", "foo bar", 0, 0, Keyboard::DELETE, {.alt = true}, "bar"},
        {"one character is one code point", "añb", 0, 2, Keyboard::BACKSPACE, {}, "ab"},
    };
    for (const auto& c : cases) {
        auto editor = editorWith(c.text, c.line, c.character);
        press(*editor, c.key, c.keys);
        EXPECT_EQ(editor->text(), c.expected) << c.story;
    }
    auto editor = makeEditor("abcd");
    // Made from 3 back to 1. The key removes "bc" and not just the one character after the caret.
    editor->setSelection(0, 3, 0, 1);
    press(*editor, Keyboard::DELETE);
    EXPECT_EQ(editor->text(), "ad") << "with a selection, the selection";
}

TEST_F(KeyboardEditingTest, TypedTextReplacesTheSelectionAndControlCharactersAreIgnored) {
    auto editor = editorWith("abc", 0, 1);
    type(*editor, "\t");
    type(*editor, "\n");
    EXPECT_EQ(editor->text(), "abc") << "Tab and Enter come as keys; as typed text they are no typing";
    type(*editor, "x\ty");
    EXPECT_EQ(editor->text(), "ax\tybc") << "text with control characters among others is typed whole";
    editor->setSelection(0, 0, 0, 2);
    type(*editor, "Z");
    EXPECT_EQ(editor->text(), "Z\tybc");

    EXPECT_TRUE(press(*editor, 25)) << "key code 25 is always taken";
    EXPECT_FALSE(press(*editor, Keyboard::SLASH)) << "a slash without Ctrl is left alone";
}

TEST_F(KeyboardEditingTest, LineCommentsLineUpAtTheLeastIndentationAndComeOffAgain) {
    const auto slashes = [](TextEditor& e) { e.lineComment = "//"; };
    auto editor = makeEditor("    a\n        b");
    slashes(*editor);
    // Both markers go in at 4, the smaller of the indentations 4 and 8, so they stand in one
    // column. "// " is three characters, which moves the ends from 5 to 8 and from 9 to 12; taking
    // it off again leads back to 5 and 9.
    editor->setSelection(0, 5, 1, 9);
    EXPECT_TRUE(press(*editor, Keyboard::SLASH, {.ctrl = true}));
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"    // a", "    //     b"}));
    EXPECT_EQ(caretOf(*editor), "(0,8)-(1,12)");
    press(*editor, Keyboard::SLASH, {.ctrl = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"    a", "        b"})) << "the marker and its space go";
    EXPECT_EQ(caretOf(*editor), "(0,5)-(1,9)");

    editor = makeEditor("\n    x");
    slashes(*editor);
    editor->setSelection(0, 0, 1, 5);
    // The divide key of the number pad does the same as the slash. With an indentation of 0 the
    // marker stands in front of the four spaces of the second line.
    press(*editor, Keyboard::NUMPAD_DIVIDE, {.ctrl = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"// ", "//     x"}))
        << "an empty line sets the least indentation to 0";

    const auto blocks = [](TextEditor& e) { e.blockComment = std::vector<std::string>{"/*", "*/"}; };
    editor = makeEditor("a\nb");
    blocks(*editor);
    // Each line is wrapped by itself, not the selection as a whole. On the way back the opening
    // marker takes its space along and the closing one does not, so the round trip ends in "a "
    // and not in the original "a".
    editor->setSelection(0, 0, 1, 1);
    press(*editor, Keyboard::SLASH, {.ctrl = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"/* a */", "/* b */"}))
        << "without a line comment, block markers";
    press(*editor, Keyboard::SLASH, {.ctrl = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"a ", "b "})) << "the space before the closing marker stays";

    editor = makeEditor("/*/");
    blocks(*editor);
    EXPECT_EQ(thrownMessage([&] { press(*editor, Keyboard::SLASH, {.ctrl = true}); }), "(no error)")
        << "a start marker is never taken for the end marker";
    EXPECT_EQ(editor->text(), "/* /*/ */") << "a line whose only end marker overlaps its start marker is not commented";
}

TEST_F(KeyboardEditingTest, BlockCommentsWrapAndUnwrapTheSelection) {
    const auto blocks = [](TextEditor& e) { e.blockComment = std::vector<std::string>{"/*", "*/"}; };
    auto editor = editorWith("ab", 0, 1, blocks);
    EXPECT_TRUE(press(*editor, Keyboard::SLASH, {.ctrl = true, .alt = true}));
    EXPECT_EQ(editor->text(), "a/*  */b");
    EXPECT_EQ(caretOf(*editor), "(0,4)") << "between the two spaces";

    editor = editorWith("x /* a */ y", 0, 6, blocks);
    press(*editor, Keyboard::SLASH, {.ctrl = true, .alt = true});
    EXPECT_EQ(editor->text(), "x a y") << "both markers and the spaces next to them";

    // If both markers claimed the single space, the ranges 0 to 3 and 2 to 5 would share character
    // 2 and the list would be refused as overlapping.
    editor = editorWith("/* */", 0, 2, blocks);
    EXPECT_EQ(thrownMessage([&] { press(*editor, Keyboard::SLASH, {.ctrl = true, .alt = true}); }), "(no error)")
        << "one space between the markers belongs to one of them only";
    EXPECT_EQ(editor->text(), "");

    editor = makeEditor("zero\none one\ntwo\nthree three");
    blocks(*editor);
    editor->setSelection(3, 4, 1, 2);
    press(*editor, Keyboard::SLASH, {.ctrl = true, .alt = true});
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"zero", "on/* e one", "two", "thre */e three"}));
    EXPECT_EQ(caretOf(*editor), "(1,5)-(3,4)") << "the caret ends at the later end, however the selection was made";
}
