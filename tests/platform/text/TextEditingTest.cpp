// Typing, pasting, keys and pointer on an input field, on the fixed-advance engine (10 pixels a
// character, 16 a line, 2-pixel gutter).
#include <gtest/gtest.h>

#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/text/TextFieldModel.hpp"

using namespace platform::text;

namespace {

constexpr int BACKSPACE = 8, ENTER = 13, END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, DEL = 46, KEY_A = 65;
constexpr KeyModifiers NONE{};
// KeyModifiers is filled by position: the first flag is Shift, the second Ctrl. Reordering its
// members would still compile and silently change which keys these tests press.
constexpr KeyModifiers SHIFT{true, false, false};
constexpr KeyModifiers CTRL{false, true, false};
constexpr KeyModifiers CTRL_SHIFT{true, true, false};

class TextEditing : public ::testing::Test {
protected:
    // Less the 2-pixel gutters, 204 by 20 leaves 200 by 16 pixels: twenty characters on one line.
    TextEditing() {
        field.setType(TextFieldType::Input);
        field.setWidth(204);
        field.setHeight(20);
    }
    void expectSelection(int anchor, int caret) {
        EXPECT_EQ(field.selectionAnchorIndex(), anchor);
        EXPECT_EQ(field.caretIndex(), caret);
    }
    TextFieldModel field{std::make_shared<FixedAdvanceTextLayoutEngine>()};
};

}  // namespace

TEST_F(TextEditing, RestrictionAndMaxCharsApplyToTypingAndPasting) {
    field.setRestrict("0-9");
    field.setMaxChars(5);
    EXPECT_TRUE(field.inputText("1"));
    EXPECT_TRUE(field.inputText("2a3"));  // a paste: only digits stay
    EXPECT_FALSE(field.inputText("x"));
    EXPECT_EQ(field.text(), "123");
    EXPECT_TRUE(field.inputText("4567"));  // cut to the two characters that fit
    EXPECT_EQ(field.text(), "12345");
    EXPECT_EQ(field.caretIndex(), 5);
    EXPECT_FALSE(field.inputText("6"));
    // Replacing "23" leaves three characters and room for two: "98" goes in, "7" is dropped, and
    // the caret lands at 1 + 2 = 3.
    field.setSelection(1, 3);  // a selection makes room for what replaces it
    EXPECT_TRUE(field.inputText("987"));
    EXPECT_EQ(field.text(), "19845");
    expectSelection(3, 3);

    // The program's own text is not restricted.
    field.setText("abc-123456");
    EXPECT_EQ(field.text(), "abc-123456");
    field.replaceText(0, 3, "xyz!");
    EXPECT_EQ(field.text(), "xyz!-123456");

    // A single-line field drops pasted line breaks and control characters.
    TextFieldModel line{std::make_shared<FixedAdvanceTextLayoutEngine>()};
    line.setType(TextFieldType::Input);
    // The literal is split before "d" because a hex escape takes in every hex digit that follows
    // it, and d is one.
    EXPECT_TRUE(line.inputText("a\r\nb\tc\x01\x7f" "d"));
    EXPECT_EQ(line.text(), "ab\tcd");
    EXPECT_EQ(line.keyDown(ENTER, NONE).handled, false);

    // Nothing is typed into a field that is not an input field.
    line.setType(TextFieldType::Dynamic);
    EXPECT_FALSE(line.inputText("z"));
    EXPECT_FALSE(line.keyDown(BACKSPACE, NONE).textChanged);
}

TEST_F(TextEditing, KeysMoveTheCaretAndExtendTheSelection) {
    field.setText("one two  three");
    field.setSelection(14, 14);
    struct Step {
        int key;
        KeyModifiers mods;
        int anchor, caret;
    } steps[] = {
        {LEFT, NONE, 13, 13},
        {LEFT, SHIFT, 13, 12},
        {LEFT, SHIFT, 13, 11},
        {LEFT, NONE, 11, 11},       // collapses to the selection's start
        {LEFT, CTRL, 9, 9},         // start of "three"
        {LEFT, CTRL, 4, 4},         // over the two spaces to the start of "two"
        {RIGHT, CTRL_SHIFT, 4, 7},  // end of "two"
        {RIGHT, NONE, 7, 7},        // collapses to the selection's end
        {HOME, SHIFT, 7, 0},
        {END, NONE, 14, 14},
        {RIGHT, NONE, 14, 14},
        {HOME, NONE, 0, 0},
        {LEFT, NONE, 0, 0},
        {KEY_A, CTRL, 0, 14},
    };
    // The steps share one field and each starts from the selection the last one left, so a changed
    // step shifts the expectations after it. With 11 to 13 selected, a plain Left lands on 11, not
    // 10. A key that cannot move the caret further is still handled.
    for (const auto& s : steps) {
        const EditResult r = field.keyDown(s.key, s.mods);
        EXPECT_TRUE(r.handled);
        EXPECT_FALSE(r.textChanged);
        expectSelection(s.anchor, s.caret);
    }
    EXPECT_EQ(field.selectedText(), "one two  three");
}

TEST_F(TextEditing, BackspaceAndDeleteRemoveCharactersWordsOrTheSelection) {
    struct Case {
        const char* text;
        int anchor, caret;
        int key;
        KeyModifiers mods;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"hello", 5, 5, BACKSPACE, NONE, "hell", 4},
        {"hello", 0, 0, BACKSPACE, NONE, "hello", 0},
        {"hello", 1, 4, BACKSPACE, NONE, "ho", 1},
        {"hello", 4, 1, DEL, NONE, "ho", 1},
        {"hello", 0, 0, DEL, NONE, "ello", 0},
        {"hello", 5, 5, DEL, NONE, "hello", 5},
        {"one two", 7, 7, BACKSPACE, CTRL, "one ", 4},
        {"one two", 3, 3, DEL, CTRL, "one", 3},
        {"h\u00e9\U0001F600", 3, 3, BACKSPACE, NONE, "h\u00e9", 2},  // one code point at a time
    };
    for (const auto& c : cases) {
        field.setText(c.text);
        field.setSelection(c.anchor, c.caret);
        const EditResult r = field.keyDown(c.key, c.mods);
        EXPECT_TRUE(r.handled);
        // A key with nothing to remove is handled but reports no change, so the flag is expected
        // from comparing the texts before and after.
        EXPECT_EQ(r.textChanged, std::string(c.text) != c.after) << c.text;
        EXPECT_EQ(field.text(), c.after) << c.text;
        // Indices count code points, not bytes: the last text is seven bytes in UTF-8 but ends at
        // index 3, and Backspace takes the four-byte emoji in one step.
        EXPECT_EQ(field.caretIndex(), c.caretAfter) << c.text;
    }
}

TEST_F(TextEditing, MultilineFieldsTakeEnterAndMoveByLines) {
    field.setMultiline(true);
    field.setHeight(100);
    field.setText("abc\ndefgh\nij");
    field.setSelection(2, 2);
    // The lines start at 0, 4 and 10. Down keeps column 2, giving 4 + 2 = 6, and Up from the end
    // of "ij" returns to the same column.
    EXPECT_TRUE(field.keyDown(DOWN, NONE).handled);
    EXPECT_EQ(field.caretIndex(), 6);
    field.keyDown(DOWN, NONE);
    EXPECT_EQ(field.caretIndex(), 12);  // "ij" is shorter: its end
    field.keyDown(UP, SHIFT);
    expectSelection(12, 6);
    field.setSelection(7, 7);
    field.keyDown(HOME, NONE);
    EXPECT_EQ(field.caretIndex(), 4);
    field.keyDown(END, NONE);
    EXPECT_EQ(field.caretIndex(), 9);
    field.keyDown(END, CTRL);
    EXPECT_EQ(field.caretIndex(), 12);
    field.keyDown(DOWN, NONE);
    EXPECT_EQ(field.caretIndex(), 12);
    const EditResult r = field.keyDown(ENTER, NONE);
    EXPECT_TRUE(r.textChanged);
    EXPECT_EQ(field.text(), "abc\ndefgh\nij\n");
    EXPECT_EQ(field.numLines(), 4);
}

TEST_F(TextEditing, TypedTextContinuesTheFormatItJoins) {
    TextFormat red;
    red.color = 0xFF0000;
    field.setDefaultTextFormat(red);
    field.setText("ab");
    EXPECT_EQ(field.getTextFormat().color, 0xFF0000u);
    // This format sets bold and nothing else, so applying it from index 1 leaves the red of "b"
    // alone; "c" then takes both bold and red from the character before it.
    TextFormat bold;
    bold.bold = true;
    field.setTextFormat(bold, 1);
    field.setSelection(2, 2);
    field.inputText("c");
    EXPECT_EQ(field.getTextFormat(2).bold, true);
    // A range reports a property when its characters agree: "a" is plain and "bc" bold, so bold
    // comes back empty, while the shared colour is returned.
    EXPECT_FALSE(field.getTextFormat(0, 3).bold);  // mixed
    EXPECT_EQ(field.getTextFormat(0, 3).color, 0xFF0000u);
}

TEST_F(TextEditing, PasswordFieldsHideWordsAndNeverCopy) {
    field.setDisplayAsPassword(true);
    field.inputText("my secret");
    field.keyDown(LEFT, CTRL);
    // Stopping at 3, the start of "secret", would give away where the space is, so the whole text
    // counts as one word.
    EXPECT_EQ(field.caretIndex(), 0);
    field.selectAll();
    EXPECT_FALSE(field.canCopy());
    EXPECT_FALSE(field.cutSelection());
    EXPECT_EQ(field.text(), "my secret");

    field.setDisplayAsPassword(false);
    field.setSelection(2, 9);
    EXPECT_EQ(field.cutSelection(), " secret");
    EXPECT_EQ(field.text(), "my");
}

TEST_F(TextEditing, PointerPressDragAndShiftSelect) {
    field.setText("abcdef");
    // The caret goes to the nearest gap between characters: 21 pixels into the text is 2.1
    // characters, giving 2, and 44 gives 4.
    field.pointerDown(2 + 21, 10, false);  // between b and c
    expectSelection(2, 2);
    field.pointerMove(2 + 44, 10);
    expectSelection(2, 4);
    field.pointerMove(500, 10);  // beyond the end: the end
    expectSelection(2, 6);
    field.pointerUp();
    field.pointerMove(2, 10);  // no drag any more
    expectSelection(2, 6);
    // The last argument is Shift: the anchor stays at 2 while the caret moves to 1.
    field.pointerDown(2 + 8, 50, true);  // below the line: still that line
    expectSelection(2, 1);

    field.setText("one two, three");
    field.pointerDoubleClick(2 + 45, 10);  // in "two"
    expectSelection(4, 7);
    field.pointerDoubleClick(2 + 75, 10);  // on ", "
    expectSelection(7, 9);
    field.pointerDoubleClick(500, 10);  // beyond the end: the last word
    expectSelection(9, 14);

    field.setSelectable(false);
    field.pointerDown(2, 10, false);
    field.pointerDoubleClick(2, 10);
    expectSelection(9, 14);
}

TEST_F(TextEditing, TheCaretStaysInView) {
    field.setWidth(54);  // five characters show
    field.inputText("abcdefghij");
    // The text is 100 pixels wide and 50 show, so the field scrolls by 50. The last character then
    // sits at 2 + 90 - 50 = 42.
    EXPECT_EQ(field.scrollH(), 50);
    auto caretChar = field.getCharBoundaries(9);
    ASSERT_TRUE(caretChar);
    EXPECT_EQ(caretChar->x, 42);
    field.keyDown(HOME, NONE);
    EXPECT_EQ(field.scrollH(), 0);

    field.setMultiline(true);
    field.setWidth(200);
    field.setHeight(36);  // two lines show
    field.setText("1\n2\n3\n4");
    field.setSelection(0, 0);
    field.keyDown(END, CTRL);
    EXPECT_EQ(field.scrollV(), 3);
    field.keyDown(HOME, CTRL);
    EXPECT_EQ(field.scrollV(), 1);
}
