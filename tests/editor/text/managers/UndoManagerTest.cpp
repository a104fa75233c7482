/*
 * Drives a text editor through key presses and checks its undo history: what counts as one step,
 * what undo and redo bring back, and when the editor counts as edited. Each test makes its own
 * editor, types or presses keys in it and compares the whole text. The history is reached only
 * through the keyboard, so the key handling is tested along with it. Steps are counted by watching
 * the text change, not by asking the history for a number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::Keys;
using platform::display::Keyboard;

class UndoTest : public EditorTest {
public:
    // Undoes until nothing changes, counting the steps.
    int undoAll(TextEditor& editor) {
        int steps = 0;
        // The text is compared with what it was just before the press, so the last press is one
        // that changes nothing and is not counted. With "textabc" typed as one step, the first
        // press gives "text", the second leaves it alone, and 1 is returned. A step that did not
        // alter the text would end the count early.
        for (std::string before = editor.text();; before = editor.text()) {
            press(editor, Keyboard::Z, {.ctrl = true});
            if (editor.text() == before) return steps;
            ++steps;
        }
    }
    void caretAt(TextEditor& editor, int line, int character) { editor.setSelection(line, character, line, character); }
};

TEST_F(UndoTest, TypingOnOneLineIsOneStepAndEverythingElseIsAStepOfItsOwn) {
    struct Case {
        const char* story;
        std::function<void(UndoTest&, TextEditor&)> edit;
        int steps;
    };
    const std::vector<Case> cases{
        {"letters typed one after another",
         [](UndoTest& t, TextEditor& e) {
             t.type(e, "a");
             t.type(e, "b");
             t.type(e, "c");
         },
         1},
        {"typing elsewhere starts a new step",
         [](UndoTest& t, TextEditor& e) {
             t.type(e, "a");
             t.type(e, "b");
             t.caretAt(e, 0, 0);
             t.type(e, "c");
         },
         2},
        {"a line break is a step, and the letter after it another",
         [](UndoTest& t, TextEditor& e) {
             t.type(e, "a");
             t.press(e, Keyboard::ENTER);
             t.type(e, "b");
         },
         3},
        {"typing over a selection is one step and the letters after it another",
         [](UndoTest& t, TextEditor& e) {
             // Replacing "te" gives "xxt" and the next letter "xyxt", so undo passes through "xxt"
             // on its way back.
             e.setSelection(0, 0, 0, 2);
             t.type(e, "x");
             t.type(e, "y");
         },
         2},
        {"removals never merge",
         [](UndoTest& t, TextEditor& e) {
             t.press(e, Keyboard::BACKSPACE);
             t.press(e, Keyboard::BACKSPACE);
         },
         2},
        {"a change list of several lines is one step",
         [](UndoTest& t, TextEditor& e) {
             // The selection runs from the first line into the second, so a single key press edits
             // both.
             e.setSelection(0, 0, 1, 2);
             t.press(e, Keyboard::TAB);
         },
         1},
        {"the owner's own changes are not in the history",
         [](UndoTest& t, TextEditor& e) {
             t.type(e, "a");
             // The insertion comes after the typed letter, yet the next undo has to take back "a"
             // and leave "remote " in place.
             t.dispatchChanges(e, {{1, 0, 1, 0, "remote "}}, events::TextEditorChangeEvent::ORIGIN_REMOTE);
         },
         1},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor("text\nmore");
        caretAt(*editor, 0, 4);
        c.edit(*this, *editor);
        const std::string edited = editor->text();
        // Undo does not take the remote text back, so such a case returns to a different start. It
        // must still count as not edited there.
        const bool remote = editor->text().find("remote") != std::string::npos;
        EXPECT_EQ(undoAll(*editor), c.steps) << c.story;
        EXPECT_EQ(editor->text(), remote ? "text\nremote more" : "text\nmore") << c.story << ": back to the start";
        EXPECT_FALSE(editor->edited()) << c.story;
        // undoAll has left the history at its beginning, so exactly as many redos as there were
        // steps must lead back to the edited text.
        for (int i = 0; i < c.steps; ++i) press(*editor, Keyboard::Y, {.ctrl = true});
        EXPECT_EQ(editor->text(), edited) << c.story << ": redone step by step";
    }
}

TEST_F(UndoTest, UndoRestoresTheTextAndTheCaretFollows) {
    auto editor = makeEditor("ab\r\ncd\r\nef");
    // The selection runs from after "a" to after "e" across both line breaks, which leaves "a" and
    // "f".
    editor->setSelection(0, 1, 2, 1);
    press(*editor, Keyboard::DELETE);
    EXPECT_EQ(editor->text(), "af");
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_EQ(editor->text(), "ab\r\ncd\r\nef") << "the removed lines come back, with the text's own delimiter";
    EXPECT_EQ(caretOf(*editor), "(2,1)") << "the caret after the restored text";
    press(*editor, Keyboard::Z, {.shift = true, .ctrl = true});
    EXPECT_EQ(editor->text(), "af");

    editor = makeEditor("hello");
    editor->setSelection(0, 0, 0, 5);
    type(*editor, "x");
    type(*editor, "y");
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_EQ(editor->text(), "x");
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_EQ(editor->text(), "hello") << "the second undo gives back the text typed over";
}

TEST_F(UndoTest, TheSavedMarkFollowsTheHistory) {
    auto editor = makeEditor("ab");
    caretAt(*editor, 0, 2);
    EXPECT_FALSE(editor->edited());
    type(*editor, "c");
    EXPECT_TRUE(editor->edited());
    // Saving marks "abc" as the unedited state and also closes the typing step. Were "d" merged
    // into the step of "c", one undo would skip past the saved text to "ab".
    editor->save();
    EXPECT_FALSE(editor->edited());
    type(*editor, "d");
    EXPECT_TRUE(editor->edited());
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_EQ(editor->text(), "abc") << "after a save, typing on starts a new step";
    EXPECT_FALSE(editor->edited()) << "back at the saved state";
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_TRUE(editor->edited()) << "before the saved state";
    press(*editor, Keyboard::Y, {.ctrl = true});
    EXPECT_FALSE(editor->edited());

    // Back at "ab", the saved "abc" can be reached only by redo. Typing "z" drops that redo, so no
    // step leads to the saved state any more.
    press(*editor, Keyboard::Z, {.ctrl = true});
    type(*editor, "z");
    EXPECT_TRUE(editor->edited()) << "the saved state was in the redo history a new edit cut off";
    press(*editor, Keyboard::Y, {.ctrl = true});
    EXPECT_EQ(editor->text(), "abz") << "nothing to redo after a new edit";
}

TEST_F(UndoTest, OnlyCtrlZAndCtrlYWithoutAltAreTaken) {
    auto editor = makeEditor("ab");
    // The result of press tells whether the editor took the key, which is separate from whether
    // the text changed.
    EXPECT_TRUE(press(*editor, Keyboard::Z, {.ctrl = true})) << "taken even with nothing to undo";
    caretAt(*editor, 0, 2);
    type(*editor, "c");
    EXPECT_FALSE(press(*editor, Keyboard::Z, {.ctrl = true, .alt = true}));
    EXPECT_FALSE(press(*editor, Keyboard::Z));
    EXPECT_EQ(editor->text(), "abc");
}
