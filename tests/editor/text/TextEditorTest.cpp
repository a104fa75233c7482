/*
 * Exercises the editor's model side: splitting and joining text, breakpoints, settings, selections
 * and the read-only rules. Many tests use an editor that was never put on the stage, which shows
 * that these parts work without layout; those that need typing, a parser or a line height go
 * through makeEditor, which runs a frame. Results are read back from the editor's state, and
 * listeners count the events, since a call that changes nothing must also stay silent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "editor/text/events/TextEditorEvent.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "editor/text/syntax/parser/PlainTextLineParser.hpp"
#include "support/ThrownMessage.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::thrownMessage;

namespace {

// Counts the events of one type raised on a dispatcher, keeping the line of line events.
struct Recorder {
    int count = 0;
    std::vector<int> lines;
    void listen(platform::runtime::EventDispatcher& d, const std::string& type) {
        // The listener holds the recorder's address, so a recorder must stay where it is, neither
        // moved nor gone, while the dispatcher can still raise events.
        d.addEventListener(type, [this](platform::runtime::Event& e) {
            ++count;
            // An event of another class is counted but adds no line, so lines can be shorter than
            // count.
            if (auto* line = dynamic_cast<events::TextEditorLineEvent*>(&e)) lines.push_back(line->lineIndex());
        });
    }
};

}  // namespace

TEST_F(EditorTest, ATextIsSplitAtEveryBreakAndReadBackWithOneDelimiter) {
    struct Case {
        const char* story;
        std::optional<std::string> text;
        std::vector<std::string> lines;
        std::string delimiter, readBack;
    };
    // A CR LF pair is one break but LF CR is two, which is why the fifth case has an empty line in
    // the middle. Where lone breaks and another kind are mixed, reading back writes one delimiter
    // everywhere, so the text returned can differ from the text given.
    const std::vector<Case> cases{
        {"the empty text is one empty line", "", {""}, "\n", ""},
        {"an absent text is the empty text", std::nullopt, {""}, "\n", ""},
        {"one CR LF anywhere wins over lone breaks", "a\r\nb\nc", {"a", "b", "c"}, "\r\n", "a\r\nb\r\nc"},
        {"a lone CR", "a\rb", {"a", "b"}, "\r", "a\rb"},
        {"LF then CR is two breaks and the delimiter is CR", "a\n\rb", {"a", "", "b"}, "\r", "a\r\rb"},
        {"a final break ends in an empty line", "a\n", {"a", ""}, "\n", "a\n"},
    };
    for (const auto& c : cases) {
        // Shared, as every display object is: the editor adds its list view to itself.
        auto owned = std::make_shared<TextEditor>(c.text);
        TextEditor& editor = *owned;
        EXPECT_EQ(linesOf(editor), c.lines) << c.story;
        EXPECT_EQ(editor.lineDelimiter(), c.delimiter) << c.story;
        EXPECT_EQ(editor.text(), c.readBack) << c.story;
        for (std::size_t i = 0; i < editor.lines()->length(); ++i)
            EXPECT_EQ(editor.lines()->get(i)->lineIndex, static_cast<int>(i)) << c.story;
    }

    // Shared, as every display object is: the editor adds its list view to itself.

    auto owned = std::make_shared<TextEditor>("ab");

    TextEditor& editor = *owned;
    // Changing the default leaves the present text alone. It is used by the next setText whose
    // text has no break to take a delimiter from, as "cd" below.
    editor.defaultLineDelimiter = "\r\n";
    EXPECT_EQ(editor.lineDelimiter(), "\n") << "the default counts at the next assignment only";
    editor.setText("cd");
    EXPECT_EQ(editor.lineDelimiter(), "\r\n") << "a text without breaks takes the default in force";
    // This text brings its own break, so its delimiter is LF despite the default; the explicit
    // call after it then changes the joining and leaves the two lines as they are.
    editor.setText("a\nb");
    editor.setLineDelimiter("\r\n");
    EXPECT_EQ(editor.text(), "a\r\nb") << "the delimiter only changes how the lines are joined";
    EXPECT_EQ(editor.lines()->length(), 2u);

    // The byte FF can occur nowhere in UTF-8. It is replaced by U+FFFD, which takes the three
    // bytes EF BF BD, so the stored line is longer in bytes than the input.
    TextEditor broken("a\xff");
    EXPECT_EQ(broken.lines()->get(0)->text, "a\xEF\xBF\xBD")
        << "a broken byte of outside text becomes what the line shows, so counts and searches agree";
}

TEST_F(EditorTest, ANewTextPutsCaretAndScrollBackAndForgetsUndoButKeepsMarks) {
    auto editor = makeEditor("one\ntwo\nthree");
    editor->setBreakpoints({1, 2});
    editor->setDebuggerLineIndex(2);
    editor->setSelection(1, 1, 1, 1);
    // Typing gives the history an entry; without it the later check that edited() is false would
    // prove nothing.
    type(*editor, "x");
    EXPECT_TRUE(editor->edited());
    auto oldLines = editor->lines();
    editor->setText("a\nb");
    EXPECT_NE(editor->lines(), oldLines) << "a new collection, not the old one refilled";
    EXPECT_EQ(caretOf(*editor), "(0,0)");
    EXPECT_EQ(editor->scrollX(), 0);
    EXPECT_EQ(editor->lineScrollY(), 0);
    EXPECT_FALSE(editor->edited()) << "the history of the old text is gone";
    EXPECT_EQ(editor->breakpoints(), (std::vector<int>{1, 2})) << "marks keep their indexes";
    EXPECT_EQ(editor->debuggerLineIndex(), 2);
}

TEST_F(EditorTest, BreakpointsMoveWithTheLinesAddedAndRemovedBeforeThem) {
    struct Case {
        const char* story;
        bool add;
        std::vector<int> events;
        std::vector<int> after;
    };
    const std::vector<Case> cases{
        {"a line inserted at 2 moves the breakpoint on 2 and the one below", true, {2, 5, 3, 6}, {1, 3, 6}},
        {"the line at 2 removed takes its breakpoint along", false, {2, 5, 4}, {1, 4}},
    };
    for (const auto& c : cases) {
        // Shared, as every display object is: the editor adds its list view to itself.
        auto owned = std::make_shared<TextEditor>("0\n1\n2\n3\n4\n5\n6");
        TextEditor& editor = *owned;
        // Set before the recorder listens, so that only the events of the line change are counted.
        editor.setBreakpoints({1, 2, 5});
        Recorder toggles;
        toggles.listen(editor, events::TextEditorLineEvent::TOGGLE_BREAKPOINT);
        // The collection is changed directly, without a call on the editor, so the editor has to
        // learn of it by watching its lines.
        if (c.add) editor.lines()->addAt(std::make_shared<lines::TextLineModel>("new", 2), 2);
        else editor.lines()->removeAt(2);
        EXPECT_EQ(toggles.lines, c.events) << c.story;
        EXPECT_EQ(editor.breakpoints(), c.after) << c.story;
    }
}

TEST_F(EditorTest, ToggleBreakpointFlipsOneLineAndRefusesALineOutsideTheText) {
    auto shared = std::make_shared<TextEditor>("0\n1\n2\n3\n4\n5\n6\n7");
    TextEditor& editor = *shared;
    // The order of the list is the order of setting, not of line numbers: taking 3 out and putting
    // it back turns {3, 7} into {7, 3}.
    editor.setBreakpoints({3, 7});
    Recorder toggles;
    toggles.listen(editor, events::TextEditorLineEvent::TOGGLE_BREAKPOINT);
    editor.toggleBreakpoint(3);
    EXPECT_EQ(editor.breakpoints(), (std::vector<int>{7}));
    editor.toggleBreakpoint(3);
    EXPECT_EQ(editor.breakpoints(), (std::vector<int>{7, 3})) << "an added breakpoint goes to the end";
    editor.setSelection(5, 0, 5, 0);
    editor.toggleBreakpoint();
    EXPECT_EQ(editor.breakpoints(), (std::vector<int>{7, 3, 5})) << "without a line, the caret's";
    EXPECT_EQ(toggles.lines, (std::vector<int>{3, 3, 5}));
    EXPECT_NE(thrownMessage([&] { editor.toggleBreakpoint(8); }), "(no error)");
    EXPECT_EQ(editor.breakpoints(), (std::vector<int>{7, 3, 5})) << "a refused toggle changes nothing";
    EXPECT_EQ(toggles.count, 3) << "and raises nothing";
    editor.setBreakpoints({});
    EXPECT_TRUE(editor.breakpoints().empty());
}

TEST_F(EditorTest, SettingsHaveTheirDefaultsAndRefuseWhatCannotWork) {
    // Shared, as every display object is: the editor adds its list view to itself.
    auto owned = std::make_shared<TextEditor>("a\nb\nc");
    TextEditor& editor = *owned;
    EXPECT_TRUE(editor.showLineNumbers());
    EXPECT_EQ(editor.tabWidth(), 4);
    EXPECT_FALSE(editor.wordWrap());
    EXPECT_FALSE(editor.allowToggleBreakpoints());
    EXPECT_EQ(editor.debuggerLineIndex(), -1);
    EXPECT_FALSE(editor.macHomeAndEndEnabled());
    EXPECT_EQ(editor.minLineNumberCharacters(), 3);
    EXPECT_FALSE(editor.lineNumberWidth());
    EXPECT_FALSE(editor.highlightAllFindResults());
    EXPECT_FALSE(editor.parser()) << "the plain parser comes with the first validation";
    EXPECT_FALSE(editor.textStyles());

    // A refused value throws before it is stored, which the unchanged width after it confirms.
    EXPECT_EQ(thrownMessage([&] { editor.setTabWidth(0); }), "Tab width must be at least 1, not 0");
    EXPECT_EQ(editor.tabWidth(), 4) << "the caret's column mapping divides by the width";
    EXPECT_EQ(thrownMessage([&] { editor.setTextLineModelFactory(nullptr); }),
              "Text line model factory must not be null");

    std::vector<std::pair<std::string, int>> calls;
    // The factory is held by shared pointer, and that pointer is what tells a new factory from the
    // same one. It adds a mark to the text to show that the line's content is what the factory's
    // model says.
    auto factory = std::make_shared<const TextEditor::TextLineModelFactory>([&](const std::string& text, int index) {
        calls.emplace_back(text, index);
        return std::make_shared<lines::TextLineModel>(text + "!", index);
    });
    // The old model is held here, so its address cannot be reused by a new one and make the
    // comparison below misleading.
    auto before = editor.lines()->get(1);
    editor.setTextLineModelFactory(factory);
    // One call for each line, in order, with the line's present text and index.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}, {"c", 2}}));
    EXPECT_NE(editor.lines()->get(1), before) << "each model is replaced in place";
    EXPECT_EQ(editor.text(), "a!\nb!\nc!");
    editor.setTextLineModelFactory(factory);
    EXPECT_EQ(calls.size(), 3u) << "the same factory again does nothing";
}

TEST_F(EditorTest, TheFirstValidationInstallsThePlainParserAndStyles) {
    auto editor = makeEditor("ab");
    EXPECT_TRUE(std::dynamic_pointer_cast<syntax::parser::PlainTextLineParser>(editor->parser()));
    ASSERT_TRUE(editor->textStyles());
    EXPECT_TRUE(editor->getDefaultTextStyle()) << "the plain styles hold the plain parser's context";
    EXPECT_FALSE(editor->getTextStyle(7));
    EXPECT_GT(editor->lineHeight(), 0);
    // The cast cuts off the fraction, so a line that is only partly in view does not count as
    // visible.
    EXPECT_EQ(editor->visibleLines(),
              static_cast<int>(editor->getViewPortVisibleBounds().height / editor->lineHeight()));
}

TEST_F(EditorTest, SelectionsAreClampedToTheLinesAndKeepTheirAnchor) {
    // Shared, as every display object is: the editor adds its list view to itself.
    auto owned = std::make_shared<TextEditor>("zero\none\n\t\tabc\nthree letters here\nfour");
    TextEditor& editor = *owned;
    int changes = 0;
    editor.addEventListener(events::TextEditorEvent::SELECTION_CHANGE, [&](platform::runtime::Event&) { ++changes; });

    // Character 5 is the end of the line "\t\tabc": each tab counts as one character here,
    // whatever its width on screen.
    editor.setSelection(2, 5, 2, 5);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.caretLineIndex(), 2);
    EXPECT_EQ(changes, 1);
    editor.setSelection(2, 5, 2, 5);
    EXPECT_EQ(changes, 1) << "a call that changes nothing raises nothing";

    struct Case {
        const char* story;
        int sl, sc, el, ec;
        std::string caret;
        int caretChar;
    };
    // Lines are clamped when the selection is set, but an end character is not: 40 on the line
    // "one" is stored as 40, and only the caret is read back as 3. Anchor and end are not swapped
    // for a backwards selection.
    const std::vector<Case> cases{
        {"an end line past the text is the last line", 0, 0, 99, 2, "(0,0)-(4,2)", 2},
        {"a negative start line is line 0", -3, 1, 1, 2, "(0,1)-(1,2)", 2},
        {"an end past its line is kept, and the caret reads the line's length", 1, 0, 1, 40, "(1,0)-(1,40)", 3},
        {"a backwards selection keeps its anchor after its end", 3, 10, 3, 2, "(3,10)-(3,2)", 2},
    };
    for (const auto& c : cases) {
        editor.setSelection(c.sl, c.sc, c.el, c.ec);
        EXPECT_EQ(caretOf(editor), c.caret) << c.story;
        EXPECT_EQ(editor.caretCharIndex(), c.caretChar) << c.story;
    }
    // Reads the selection left by the last case, (3,10)-(3,2), so that case has to stay last.
    EXPECT_EQ(editor.selectedText(), "ree lett") << "characters 2 to 9 of the line, whichever end is first";

    editor.setSelection(2, 1, 2, 1);
    EXPECT_EQ(editor.expandedCaretCharIndex(), 4) << "after one leading tab of width 4";
    EXPECT_EQ(editor.caretCharIndex(), 1);
    // The advanced call with false as its last argument takes screen columns instead of character
    // indexes. The two agree on a line without tabs.
    editor.setSelectionAdvanced(3, 4, 3, 4, false);
    EXPECT_EQ(editor.caretCharIndex(), 4) << "the column on a line without tabs is the character index";
    // Two tabs of width 4 take columns 0 to 7, so the caret after the "a" is at column 9.
    editor.setSelection(2, 3, 2, 3);
    EXPECT_EQ(editor.expandedCaretCharIndex(), 9);
    // Column 6 lies halfway between the tab stops 4 and 8 and goes up to 8, which is the place
    // after the second tab, character 2.
    editor.setSelectionAdvanced(2, 6, 2, 6, false);
    EXPECT_EQ(editor.caretCharIndex(), 2) << "a column inside the tabs rounds to the nearer tab, halves up";
}

TEST_F(EditorTest, SelectedTextRunsInDocumentOrderWithTheTextsDelimiter) {
    // Shared, as every display object is: the editor adds its list view to itself.
    auto owned = std::make_shared<TextEditor>("zero\r\none\r\ntwo\r\nthree\r\nfour");
    TextEditor& editor = *owned;
    // The anchor is below the end. The text still runs from (1,1) to (4,2), and the breaks come
    // out as the CR LF of the text.
    editor.setSelection(4, 2, 1, 1);
    EXPECT_EQ(editor.selectedText(), "ne\r\ntwo\r\nthree\r\nfo");
    editor.setSelection(1, 1, 1, 1);
    EXPECT_EQ(editor.selectedText(), "");
    editor.selectAll();
    EXPECT_EQ(editor.selectedText(), editor.text());

    TextEditor empty("");
    empty.selectAll();
    EXPECT_FALSE(empty.hasSelection()) << "select all of nothing is no selection";

    // The end is character 4 but screen column 10, two tabs of 4 and two letters. A mix-up of the
    // two would move the caret when the selection is removed.
    TextEditor tabbed("\t\tabc\nx");
    tabbed.setSelection(0, 0, 0, 4);
    int changes = 0;
    tabbed.addEventListener(events::TextEditorEvent::SELECTION_CHANGE, [&](platform::runtime::Event&) { ++changes; });
    tabbed.removeSelection();
    EXPECT_EQ(caretOf(tabbed), "(0,4)") << "the caret keeps its place, leading tabs or not";
    EXPECT_EQ(changes, 1);
    tabbed.removeSelection();
    EXPECT_EQ(changes, 1) << "nothing to remove raises nothing";
}

TEST_F(EditorTest, AReadOnlyEditorRefusesChangesBeforeAnyManagerReacts) {
    auto editor = makeEditor("one\ntwo", true);
    EXPECT_TRUE(editor->readOnly());
    EXPECT_FALSE(editor->edited());
    // No check follows: on a read-only editor the call just must not throw, as that would end the
    // test here.
    editor->save();
    // A range is selected first, so that a manager reacting to the refused change would show up as
    // a different selection.
    editor->setSelection(0, 1, 1, 2);
    EXPECT_EQ(thrownMessage([&] {
                  dispatchChanges(*editor, {{0, 0, 0, 0, "x"}});
              }),
              "Read-only text editor must not dispatch text change event");
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(caretOf(*editor), "(0,1)-(1,2)") << "the selection manager never saw the refused change";

    struct Call {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    // These calls throw, each naming the operation that was refused, whereas typed input at the
    // end of the test is ignored without an error.
    const std::vector<Call> calls{
        {"line comment", [&] { editor->toggleLineComment(); },
         "Toggle line comment not allowed on read-only text editor"},
        {"block comment", [&] { editor->toggleBlockComment(); },
         "Toggle block comment not allowed on read-only text editor"},
        {"replace one", [&] { editor->replaceOne("x"); }, "Replace not allowed on read-only text editor"},
        {"replace all", [&] { editor->replaceAll("x"); }, "Replace all not allowed on read-only text editor"},
    };
    for (const auto& c : calls) EXPECT_EQ(thrownMessage(c.call), c.message) << c.what;
    EXPECT_EQ(editor->text(), "one\ntwo");

    auto result = editor->find("two");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->results.size(), 1u) << "a read-only editor still searches";
    // Read-only binds the user's edits and the change events, not the owner's setText, which
    // replaces the content as a whole.
    editor->setText("new text");
    EXPECT_EQ(editor->text(), "new text") << "and its owner may still replace the whole text";
    type(*editor, "x");
    EXPECT_EQ(editor->text(), "new text") << "typing edits nothing";
}
