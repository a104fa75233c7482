/*
 * Tests of searching and replacing in a text editor, run through its own find, findNext,
 * replaceOne, replaceAll and clearFind. Results are turned into short strings, so that offsets,
 * line positions and the selected match can be compared with literals. The editor keeps the search
 * between calls, and the order of steps matters: the caret is placed before a find, because the
 * current match is chosen from it, and edits come between a find and a later findNext to show that
 * the kept search follows the text. Where many edits are tried, the expected matches come from a
 * second editor searching the same text anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/text/EditorTestSupport.hpp"
#include "platform/runtime/Regex.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using platform::display::Keyboard;
using platform::runtime::Regex;

namespace {

// A find given one of these matches it as an expression with its own case rule, while a find given
// a std::string takes the characters literally and in either case. With no flags the pattern "ab"
// skips the "Ab" of "Ab ab".
std::shared_ptr<const Regex> pattern(const std::string& source, const std::string& flags = "") {
    return std::make_shared<const Regex>(source, flags);
}

// Each match as "index+length (startLine,startChar)-(endLine,endChar)".
std::vector<std::string> matchesOf(const TextEditorSearchResult& result) {
    // The strings are copies, so a list taken before an edit can still be compared after it,
    // whatever became of the record. A record without matches gives an empty list.
    std::vector<std::string> out;
    for (const auto& m : result.results)
        out.push_back(std::to_string(m.index()) + "+" + std::to_string(m.length()) + " (" +
                      std::to_string(m.startLine()) + "," + std::to_string(m.startChar()) + ")-(" +
                      std::to_string(m.endLine()) + "," + std::to_string(m.endChar()) + ")");
    return out;
}

}  // namespace

class FindTest : public EditorTest {};

TEST_F(FindTest, TextIsFoundLiterallyWithoutCaseAndPatternsAsTheyAre) {
    struct Case {
        const char* story;
        std::string text;
        // The call is part of the row, since literal text and patterns go to find as different
        // argument types.
        std::function<TextEditorSearchResultPtr(TextEditor&)> find;
        std::vector<std::string> matches;
    };
    // Offsets run over the whole text and line positions start again on each line. In "one\r\ntwo"
    // the word starts at 3 + 2 = 5 but at (1,0). In "ñx ñx" the offsets are 1 and 4, where UTF-8
    // bytes would give 2 and 6. The empty pattern on "a\r\nb" yields 0, 1, 3 and 4, because offset
    // 2 lies between CR and LF.
    const std::vector<Case> cases{
        {"a full stop stands for itself and letters match in either case",
         "a.b axb A.B",
         [](TextEditor& e) { return e.find(std::string("a.b")); },
         {"0+3 (0,0)-(0,3)", "8+3 (0,8)-(0,11)"}},
        {"parentheses stand for themselves",
         "(x) x",
         [](TextEditor& e) { return e.find(std::string("(x)")); },
         {"0+3 (0,0)-(0,3)"}},
        {"a pattern without the caseless option keeps case",
         "Ab ab",
         [](TextEditor& e) { return e.find(pattern("ab")); },
         {"3+2 (0,3)-(0,5)"}},
        {"a CR LF counts two characters of the offset",
         "one\r\ntwo",
         [](TextEditor& e) { return e.find(std::string("two")); },
         {"5+3 (1,0)-(1,3)"}},
        {"offsets count code points",
         "ñx ñx",
         [](TextEditor& e) { return e.find(std::string("x")); },
         {"1+1 (0,1)-(0,2)", "4+1 (0,4)-(0,5)"}},
        {"a match across a line break ends where it really ends",
         "xa\r\nby",
         [](TextEditor& e) { return e.find(pattern("a\\r\\nb")); },
         {"1+4 (0,1)-(1,1)"}},
        {"matches of nothing are kept, one character apart and never inside a CR LF",
         "a\r\nb",
         [](TextEditor& e) { return e.find(pattern("")); },
         {"0+0 (0,0)-(0,0)", "1+0 (0,1)-(0,1)", "3+0 (1,0)-(1,0)", "4+0 (1,1)-(1,1)"}},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor(c.text);
        auto result = c.find(*editor);
        // An assertion rather than an expectation, as the next line dereferences the result. It
        // ends the whole test, so later rows do not run after a null result.
        ASSERT_TRUE(result) << c.story;
        EXPECT_EQ(matchesOf(*result), c.matches) << c.story;
    }

    auto editor = makeEditor("abc");
    // Something has to be selected first, or the check below that the selection goes would hold
    // without find doing anything.
    editor->setSelection(0, 0, 0, 2);
    // An absent string and an empty one must behave alike: a result object still comes back, with
    // no search in it and no matches. An empty pattern differs, as it is a real search that
    // matches between characters.
    for (const std::optional<std::string>& nothing : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto result = editor->find(nothing);
        EXPECT_FALSE(result->search) << "nothing to search for";
        EXPECT_TRUE(result->results.empty());
        EXPECT_FALSE(editor->hasSelection()) << "and the selection goes";
    }
}

TEST_F(FindTest, TheCurrentMatchIsChosenFromTheCaretInTheSearchsDirection) {
    // "ab" at 0, 5 and 10.
    const std::string text = "ab . ab . ab";
    struct Case {
        const char* story;
        int caret;
        std::function<void(TextEditor&)> steps;
        std::string selected;
    };
    // The selected range tells which match is current. With the caret at 8 in the last row, the
    // matches at 0 and 5 lie before it and the one at 10 after it, so a backwards search must take
    // 5; picking the last of the list would give 10.
    const std::vector<Case> cases{
        {"a match at the caret is taken by a new search", 5, [](TextEditor& e) { e.find(std::string("ab")); },
         "(0,5)-(0,7)"},
        {"the next one follows it", 5,
         [](TextEditor& e) {
             e.find(std::string("ab"));
             e.findNext();
         },
         "(0,10)-(0,12)"},
        {"after the last, the first again with wrapping", 10,
         [](TextEditor& e) {
             e.find(std::string("ab"));
             e.findNext();
         },
         "(0,0)-(0,2)"},
        {"without wrapping the last stays", 10,
         [](TextEditor& e) {
             e.find(std::string("ab"));
             // The second argument switches wrapping off, so the step from the last match has
             // nowhere to go and the selection stays at 10.
             e.findNext(false, false);
         },
         "(0,10)-(0,12)"},
        {"backwards from the first, the last with wrapping", 0,
         [](TextEditor& e) {
             e.find(std::string("ab"));
             e.findNext(true);
         },
         "(0,10)-(0,12)"},
        {"a backwards search takes the match before the caret, not the last one", 8,
         [](TextEditor& e) { e.find(std::string("ab"), true, false); }, "(0,5)-(0,7)"},
    };
    for (const auto& c : cases) {
        auto editor = makeEditor(text);
        // The caret must stand in place before the steps run, because the first find picks its
        // match from there.
        editor->setSelection(0, c.caret, 0, c.caret);
        c.steps(*editor);
        EXPECT_EQ(caretOf(*editor), c.selected) << c.story;
    }

    auto single = makeEditor("one match here");
    single->find(std::string("match"));
    // The only match is already current, so the step wraps round to the same one and index 0 stays
    // selected.
    auto result = single->findNext();
    EXPECT_EQ(result->selectedIndex, 0) << "one match is found again";
    EXPECT_EQ(caretOf(*single), "(0,4)-(0,9)");

    auto none = makeEditor("abc\ndef");
    // The caret starts away from the origin so that its move to (0,0) can be seen.
    none->setSelection(1, 2, 1, 2);
    none->find(std::string("zzz"));
    none->findNext();
    EXPECT_EQ(caretOf(*none), "(0,0)") << "a step with no match at all puts the caret at the start";
    EXPECT_FALSE(none->findNext()->current);
}

TEST_F(FindTest, ASearchKeptUpToDateAfterAnEditFindsWhatANewSearchWould) {
    // The manager rescans only the lines an edit rewrote when its search cannot match a line
    // break; every case must give the matches of a search over the new text from scratch.
    const std::string text = "ab one ab\r\nnone\r\nxab\r\nAB ab ab\r\nlast ab";
    struct Case {
        const char* story;
        Changes edit;
    };
    const std::vector<Case> cases{
        {"a letter completes a match", {{1, 1, 1, 1, "ab"}}},
        {"a letter breaks a match", {{0, 1, 0, 1, "-"}}},
        {"a removal joins two lines into a match", {{2, 3, 3, 0, "a"}}},
        {"a paste of several lines with matches", {{1, 2, 1, 2, "ab\nab ab\r\n\nab"}}},
        {"lines with matches removed", {{0, 4, 3, 2}}},
        {"the first line", {{0, 0, 0, 0, "ab"}}},
        {"the end of the last line", {{4, 7, 4, 7, "ab\n"}}},
        {"several changes at once", {{0, 0, 0, 0, "ab"}, {3, 0, 3, 0, "\t"}, {4, 0, 4, 4}}},
        {"characters of other scripts before a match", {{3, 0, 3, 0, "ñé"}}},
    };
    for (const auto& c : cases) {
        auto edited = makeEditor(text);
        // The search must exist before the edit, otherwise there would be no matches to bring up
        // to date.
        edited->find(std::string("ab"));
        dispatchChanges(*edited, c.edit);
        const auto kept = matchesOf(*edited->findNext());
        // Built from the edited text, so the expected matches need not be written out by hand for
        // each edit.
        auto fresh = makeEditor(edited->text());
        EXPECT_EQ(kept, matchesOf(*fresh->find(std::string("ab")))) << c.story;
    }
}

// After an edit the current record's matches are taken over when nobody else holds it, and copied
// when an owner (or the view) still does: what an owner holds never changes under it.
TEST_F(FindTest, ARecordAnOwnerHoldsKeepsItsMatchesWhileEditsGoOn) {
    auto editor = makeEditor("ab ab\nx ab");
    auto held = editor->find(std::string("ab"));
    // Taken as strings before the edits. The text has three matches now and six after three
    // insertions of "ab ", so a held record changed in place would differ from this list.
    const auto before = matchesOf(*held);
    for (int i = 0; i < 3; ++i) dispatchChanges(*editor, {{1, 0, 1, 0, "ab "}});
    EXPECT_EQ(matchesOf(*held), before) << "the record of the find, held by its owner";
    auto fresh = makeEditor(editor->text());
    EXPECT_EQ(matchesOf(*editor->findNext()), matchesOf(*fresh->find(std::string("ab"))))
        << "three edits in a row, the later ones on a record only the manager held";
}

TEST_F(FindTest, ReplacingIsOneEditAndTheSearchGoesOnInTheNewText) {
    auto editor = makeEditor("cat, cat\nand cat");
    auto result = editor->find(std::string("cat"));
    ASSERT_EQ(result->results.size(), 3u);
    int edits = 0;
    editor->addEventListener(events::TextEditorChangeEvent::TEXT_CHANGE, [&](platform::runtime::Event&) { ++edits; });
    // The returned record replaces the earlier one and is about the text after the edit. As "dog"
    // contains no "cat", it has no matches and no current one.
    result = editor->replaceAll("dog");
    EXPECT_EQ(edits, 1) << "all three in one list";
    EXPECT_EQ(editor->text(), "dog, dog\nand dog");
    EXPECT_TRUE(result->results.empty()) << "the result describes the new text";
    EXPECT_FALSE(result->current);
    EXPECT_EQ(caretOf(*editor), "(0,0)");
    press(*editor, Keyboard::Z, {.ctrl = true});
    EXPECT_EQ(editor->text(), "cat, cat\nand cat") << "one undo takes back every replacement";

    // The caret sits inside the first "cat", which starts before it, so the find takes the second
    // one at 5.
    editor->setSelection(0, 2, 0, 2);
    result = editor->find(std::string("cat"));
    EXPECT_EQ(caretOf(*editor), "(0,5)-(0,8)");
    result = editor->replaceOne("cow");
    EXPECT_EQ(editor->text(), "cat, cow\nand cat") << "only the current match";
    EXPECT_EQ(caretOf(*editor), "(1,4)-(1,7)") << "then the first match at or after the caret";
    EXPECT_EQ(result->results.size(), 2u);

    // The match at (1,4) is still selected after the replacement, so the letter overwrites it.
    // Only the "cat" at the start is left for the next step, which wraps back to it.
    type(*editor, "x");
    result = editor->findNext();
    EXPECT_EQ(matchesOf(*result), (std::vector<std::string>{"0+3 (0,0)-(0,3)"}))
        << "after typing over the match the search describes the new text";

    auto across = makeEditor("xa\r\nby");
    across->find(pattern("a\\r\\nb"));
    across->replaceOne("Z");
    EXPECT_EQ(across->text(), "xZy") << "a match over a line break is replaced to its real end";

    auto noCurrent = makeEditor("ab . ab");
    // The caret is behind both matches and wrapping is off, so the search has two results but no
    // current one. Both facts are asserted, as the replacement below proves nothing without them.
    noCurrent->setSelection(0, 7, 0, 7);
    result = noCurrent->find(std::string("ab"), false, false);
    ASSERT_EQ(result->results.size(), 2u);
    ASSERT_EQ(result->selectedIndex, -1);
    noCurrent->replaceOne("zz");
    EXPECT_EQ(noCurrent->text(), "ab . ab") << "without a current match nothing is replaced";

    auto cleared = makeEditor("ab ab");
    cleared->find(std::string("ab"));
    cleared->clearFind();
    // A bare caret at the end makes the typing append a third "ab" instead of overwriting a
    // selection.
    cleared->setSelection(0, 5, 0, 5);
    type(*cleared, " ab");
    EXPECT_EQ(cleared->findNext()->results.size(), 3u) << "clearing what is shown keeps the search itself going";
}
