/*
 * Sends copy, cut, paste requests to an editor and checks both ends, the general clipboard and the
 * editor's text. The clipboard outlives a single test, so the fixture resets it before and after.
 * Where a request should do nothing, a known text such as "kept" is put there first, so that an
 * unwanted write would show. Cut and paste are also watched as "textChange" events, because one
 * request has to arrive as one local edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "platform/display/Clipboard.hpp"
#include "support/ThrownMessage.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using korvel::testing::thrownMessage;
using platform::display::Clipboard;
using platform::display::ClipboardFormats;
using platform::runtime::Event;

class ClipboardTest : public EditorTest {
protected:
    // The base fixture goes up first and comes down last, so the clipboard is reset while the base
    // is in place.
    void SetUp() override {
        EditorTest::SetUp();
        Clipboard::resetForTests();
    }
    void TearDown() override {
        Clipboard::resetForTests();
        EditorTest::TearDown();
    }
    static std::optional<std::string> clipboard() {
        return Clipboard::generalClipboard()->getData(ClipboardFormats::TEXT_FORMAT);
    }
    static void putOnClipboard(const std::string& text) {
        Clipboard::generalClipboard()->setData(ClipboardFormats::TEXT_FORMAT, text);
    }

    // The "textChange" events an action raises, as (origin, number of changes).
    std::vector<std::pair<std::string, std::size_t>> changesOf(TextEditor& editor,
                                                               const std::function<void()>& action) {
        // The listener writes here through a reference, so it has to come off before the function
        // returns; otherwise the next edit would write to a vector that is gone.
        std::vector<std::pair<std::string, std::size_t>> seen;
        auto token = editor.addEventListener(
            events::TextEditorChangeEvent::TEXT_CHANGE,
            [&](events::TextEditorChangeEvent& e) { seen.emplace_back(e.origin(), e.changes().size()); });
        action();
        editor.removeEventListener(token);
        return seen;
    }
};

TEST_F(ClipboardTest, CopyAndCutTakeTheSelectionInDocumentOrder) {
    auto editor = makeEditor("zero\r\none\r\ntwo\r\nthree");
    putOnClipboard("before");
    request(*editor, Event::COPY);
    EXPECT_EQ(clipboard(), "before") << "nothing selected, nothing copied";
    EXPECT_TRUE(changesOf(*editor, [&] { request(*editor, Event::CUT); }).empty()) << "and nothing cut";

    editor->setSelection(1, 1, 3, 2);
    request(*editor, Event::COPY);
    EXPECT_EQ(clipboard(), "ne\r\ntwo\r\nth") << "lines joined with the text's own delimiter";

    editor->setSelection(3, 2, 1, 1);
    const auto events = changesOf(*editor, [&] { request(*editor, Event::CUT); });
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::size_t>>{{"local", 1}}));
    EXPECT_EQ(editor->text(), "zero\r\noree") << "a backwards selection cuts the same range";
    EXPECT_EQ(clipboard(), "ne\r\ntwo\r\nth");
    EXPECT_TRUE(editor->edited());
}

TEST_F(ClipboardTest, PasteReplacesTheSelectionOrInsertsAtTheCaretAsOneEdit) {
    auto editor = makeEditor("abc\ndef");
    putOnClipboard("X");
    editor->setSelection(0, 1, 0, 1);
    auto events = changesOf(*editor, [&] { request(*editor, Event::PASTE); });
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::size_t>>{{"local", 1}}));
    EXPECT_EQ(editor->text(), "aXbc\ndef");
    // The text is "aXbc\ndef" by now. The selection covers "aXbc", the break and the "d", so the
    // pasted X ends up in front of "ef".
    editor->setSelection(0, 0, 1, 1);
    request(*editor, Event::PASTE);
    EXPECT_EQ(editor->text(), "Xef");

    // The "\r\n" has to count as one break, or an empty line would appear. The last piece, "3",
    // joins the "ef" that stood behind the caret.
    putOnClipboard("1\r\n2\r3");
    editor->setSelection(0, 1, 0, 1);
    request(*editor, Event::PASTE);
    EXPECT_EQ(linesOf(*editor), (std::vector<std::string>{"X1", "2", "3ef"})) << "every kind of break starts a line";
    EXPECT_EQ(caretOf(*editor), "(2,1)") << "after the last character pasted";
    EXPECT_EQ(editor->lineDelimiter(), "\n") << "the text keeps its delimiter";

    Clipboard::generalClipboard()->clear();
    EXPECT_TRUE(changesOf(*editor, [&] { request(*editor, Event::PASTE); }).empty())
        << "an empty clipboard pastes nothing";
}

TEST_F(ClipboardTest, AReadOnlyEditorCopiesButNeitherCutsNorPastes) {
    auto editor = makeEditor("abc", true);
    editor->setSelection(0, 0, 0, 2);
    putOnClipboard("kept");
    request(*editor, Event::CUT);
    request(*editor, Event::PASTE);
    EXPECT_EQ(editor->text(), "abc") << "requests as events are ignored, without an error";
    EXPECT_EQ(clipboard(), "kept");
    request(*editor, Event::COPY);
    EXPECT_EQ(clipboard(), "ab");
}

TEST_F(ClipboardTest, ARequestAnotherListenerTookIsLeftAlone) {
    auto editor = makeEditor("abc");
    editor->setSelection(0, 0, 0, 2);
    putOnClipboard("kept");
    auto focus = focusOf(*editor);
    // A listener takes a request by calling preventDefault. The manager must then touch neither
    // the clipboard nor the text.
    focus->addEventListener(Event::COPY, [](Event& e) { e.preventDefault(); });
    focus->addEventListener(Event::PASTE, [](Event& e) { e.preventDefault(); });
    request(*editor, Event::COPY);
    request(*editor, Event::PASTE);
    EXPECT_EQ(clipboard(), "kept");
    EXPECT_EQ(editor->text(), "abc");
}
