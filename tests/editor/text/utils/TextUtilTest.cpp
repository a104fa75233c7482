/*
 * Checks the text helpers beneath the editor: word lookup, word boundaries, indentation,
 * conversion between flat and line positions, applying a change to lines, and splitting and
 * repairing text. All tests but the last run a table of cases whose story is printed when a row
 * fails. The helpers are called directly on strings, without an editor, and share no state between
 * tests. Positions count code points, not bytes, which the rows with "é" and "ñ" pin down.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/utils/LineText.hpp"
#include "editor/text/utils/TextEditorUtil.hpp"
#include "editor/text/utils/TextUtil.hpp"
#include "support/ThrownMessage.hpp"

using editor::text::changes::TextEditorChange;
using editor::text::utils::TextEditorUtil;
using editor::text::utils::TextUtil;
using korvel::testing::thrownMessage;

TEST(TextUtilTest, WordCharactersAndTheWordAroundAnIndex) {
    EXPECT_TRUE(TextUtil::isWordCharacter("a"));
    EXPECT_TRUE(TextUtil::isWordCharacter("_"));
    EXPECT_TRUE(TextUtil::isWordCharacter("\"")) << "the default list has no quotes";
    EXPECT_TRUE(TextUtil::isWordCharacter("é")) << "one character is one code point, not one byte";
    EXPECT_FALSE(TextUtil::isWordCharacter(" "));
    EXPECT_FALSE(TextUtil::isWordCharacter("."));
    // The second argument lists separators and takes the place of the default list, so "a", a word
    // character above, is one no longer.
    EXPECT_FALSE(TextUtil::isWordCharacter("a", std::vector<std::string>{"a"})) << "a list of the caller's own";
    // Exactly one character is demanded: longer and empty texts both throw instead of returning
    // false.
    EXPECT_EQ(thrownMessage([] { TextUtil::isWordCharacter("ab"); }), "Length of character must be 1");
    EXPECT_EQ(thrownMessage([] { TextUtil::isWordCharacter(""); }), "Length of character must be 1");

    struct Case {
        const char* story;
        std::string line;
        int index, start, end;
    };
    // The start is inclusive and the end exclusive: index 5 of "abc def" lies in "def", which
    // gives 4 and 7. In "añb cd" the first word ends at 3, where a count of bytes would give 4. An
    // index outside the line still yields a range and is no error.
    const std::vector<Case> cases{
        {"inside the second word", "abc def", 5, 4, 7},
        {"on the space: a word of its own", "abc def", 3, 3, 4},
        {"inside the first word", "abc def", 1, 0, 3},
        {"past the end: the empty character is no separator, so the scan reaches the start", "abc", 3, 0, 3},
        {"a negative index: the start, and the first word's end", "abc", -1, 0, 3},
        {"words of other scripts count code points", "añb cd", 2, 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtil::startOfWord(c.line, c.index), c.start) << c.story;
        EXPECT_EQ(TextUtil::endOfWord(c.line, c.index), c.end) << c.story;
    }
}

TEST(TextUtilTest, WordBoundariesTakeARunAndTheWhitespaceAfterIt) {
    struct Case {
        const char* story;
        std::string text;
        // Both numbers are lengths: forward counts from the start of the text, backward from its
        // end. For "abc  def" forward is 5, the word with its two spaces, and backward is 3, the
        // length of "def", not the index 5 where it begins.
        int forward, backward;
    };
    // The last row differs from isWordCharacter on purpose of the rules: there a quote is a word
    // character, here it ends a run, so the two functions cannot stand in for each other.
    const std::vector<Case> cases{
        {"the empty text", "", 0, 0},
        {"whitespace alone forwards; backwards a word takes the spaces after it", "  ab", 2, 2},
        {"a word and the spaces after it", "abc  def", 5, 3},
        {"punctuation is a run of its own", "==  x", 4, 1},
        {"an opening parenthesis", "(x", 1, 1},
        {"backwards over a word and two spaces", "abc  ", 5, 5},
        {"a full stop ends a word backwards", "a.b", 1, 1},
        {"punctuation with its space", "a = ", 2, 2},
        {"whitespace only", "   ", 3, 3},
        {"quotes are punctuation for the boundaries", "\"ab", 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtil::wordBoundaryForward(c.text), c.forward) << c.story;
        EXPECT_EQ(TextUtil::wordBoundaryBackward(c.text), c.backward) << c.story;
    }
}

TEST(TextUtilTest, IndentationAtTheStartOfALine) {
    EXPECT_EQ(TextUtil::indentAmount("\t\ta"), 2);
    EXPECT_EQ(TextUtil::indentAmount("  \ta"), 0) << "spaces before the tabs stop the count";
    EXPECT_EQ(TextUtil::indentAmount(""), 0);
    // Spaces come first in the count and tabs second, taken over the whole leading run in whatever
    // order they stand: " \t a" has two spaces and one tab.
    EXPECT_EQ(TextUtil::indentAmountBySpaceAndTab(" \t a"), (TextUtil::SpaceAndTabCount{2, 1}));
    EXPECT_EQ(TextUtil::indentAmountBySpaceAndTab("a b"), (TextUtil::SpaceAndTabCount{0, 0}));

    struct Case {
        const char* story;
        std::string line;
        int tabSize;
        // The first two fields expect only the leading unit of indentation, the next two the whole
        // run of units. The partial ones are for calls with true as last argument, where spaces
        // too few to fill the tab size still count as a unit.
        std::string first, firstPartial, all, allPartial;
        int count, countPartial;
    };
    // With a tab size of 4, "\t    \t  a" divides into a tab, four spaces and a tab, which makes
    // 3. The two spaces left over become a fourth unit only in partial mode. With a tab size of 0
    // the first-unit call returns the space even without partial mode, while the whole-run call
    // returns nothing and counts 0.
    const std::vector<Case> cases{
        {"one whole unit of spaces", "    a", 4, "    ", "    ", "    ", "    ", 1, 1},
        {"two spaces are only a partial unit", "  a", 4, "", "  ", "", "  ", 0, 1},
        {"spaces before a tab belong to the tab's unit", "  \ta", 4, "  \t", "  \t", "  \t", "  \t", 1, 1},
        {"no indentation", "a", 4, "", "", "", "", 0, 0},
        {"tabs, a whole run of spaces and a partial one", "\t    \t  a", 4, "\t", "\t", "\t    \t", "\t    \t  ", 3, 4},
        {"a tab size below 1 completes no run of spaces", " a", 0, " ", " ", "", " ", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextUtil::getFirstIndentAtStartOfLine(c.line, c.tabSize), c.first) << c.story;
        EXPECT_EQ(TextUtil::getFirstIndentAtStartOfLine(c.line, c.tabSize, true), c.firstPartial) << c.story;
        EXPECT_EQ(TextUtil::getIndentAtStartOfLine(c.line, c.tabSize), c.all) << c.story;
        EXPECT_EQ(TextUtil::getIndentAtStartOfLine(c.line, c.tabSize, true), c.allPartial) << c.story;
        EXPECT_EQ(TextUtil::getIndentCountAtStartOfLine(c.line, c.tabSize), c.count) << c.story;
        EXPECT_EQ(TextUtil::getIndentCountAtStartOfLine(c.line, c.tabSize, true), c.countPartial) << c.story;
    }
    EXPECT_EQ(TextUtil::repeatStr("ab", 3), "ababab");
    EXPECT_EQ(TextUtil::repeatStr(" ", 4), "    ");
    EXPECT_EQ(TextUtil::repeatStr("ab", 0), "");
}

TEST(TextUtilTest, FlatIndicesAndLinePositionsCountADelimiterOfTwoAsTwo) {
    const std::string text = "ab\r\ncd";
    struct Case {
        const char* story;
        int index, line, character;
    };
    // The delimiter takes indices 2 and 3, so "c" is at 4. Index 9 is not pulled back into the
    // text: 9 - 4 gives character 5 on the last line, although that line has only two characters.
    const std::vector<Case> cases{
        {"the start", 0, 0, 0},
        {"the end of the first line", 2, 0, 2},
        {"the start of the second line, after both delimiter characters", 4, 1, 0},
        {"inside the second line", 5, 1, 1},
        {"past the end: the last line and a character past its end", 9, 1, 5},
    };
    for (const auto& c : cases) {
        const auto p = TextUtil::charIdx2LineCharIdx(text, c.index, "\r\n");
        EXPECT_EQ(p.line, c.line) << c.story;
        EXPECT_EQ(p.character, c.character) << c.story;
    }
    // The first line's 2 characters, its 2 delimiter characters and 1 more make 5.
    EXPECT_EQ(TextUtil::lineCharIdx2charIdx(text, 1, 1, "\r\n"), 5);
    // Character 3 lies past the end of "ab", between the two delimiter characters, and is added up
    // as it is.
    EXPECT_EQ(TextUtil::lineCharIdx2charIdx(text, 0, 3, "\r\n"), 3);
    EXPECT_EQ(TextUtil::lineCharIdx2charIdx("é\nb", 1, 0, "\n"), 2) << "code points, not bytes";
    EXPECT_EQ(TextUtil::charIdx2LineCharIdx("é\nb", 2, "\n").line, 1);
}

TEST(TextUtilTest, ApplyingAChangeToLineTexts) {
    struct Case {
        const char* story;
        std::vector<std::string> lines;
        // The numbers are start line, start character, end line and end character. A change
        // without a text is a plain removal.
        TextEditorChange change;
        std::vector<std::string> expected;
    };
    // What stands before the start joins the first line of the new text, and what follows the end
    // joins its last: "a" with "X", "Y" with "d". Character 9 of "ab" is taken as 2, which keeps
    // all of "ab" and gives "ab-cd".
    const std::vector<Case> cases{
        {"a replacement across lines with a line break in its text", {"ab", "cd"}, {0, 1, 1, 1, "X\nY"}, {"aX", "Yd"}},
        {"an insertion with a line break splits its line", {"abc", "def"}, {0, 1, 0, 1, "X\nY"}, {"aX", "Ybc", "def"}},
        {"a removal across lines joins them", {"ab", "cd"}, {0, 1, 1, 1}, {"ad"}},
        {"a text ending in a break adds an empty last line", {"ab"}, {0, 2, 0, 2, "\r\n"}, {"ab", ""}},
        {"a lone carriage return breaks too", {"ab"}, {0, 1, 0, 1, "\r"}, {"a", "b"}},
        {"a character index past the line's end is the end", {"ab", "cd"}, {0, 9, 1, 0, "-"}, {"ab-cd"}},
    };
    for (const auto& c : cases) {
        const auto before = c.lines;
        EXPECT_EQ(TextEditorUtil::applyTextChangeToLines(c.lines, c.change), c.expected) << c.story;
        EXPECT_EQ(c.lines, before) << c.story << ": the lines given are not changed";
    }
    // Unlike a character index, a line index is not pulled back into range. Comparing against "(no
    // error)" asks only that something is thrown and leaves the wording open.
    EXPECT_NE(thrownMessage([] { TextEditorUtil::applyTextChangeToLines({"a"}, TextEditorChange(0, 0, 1, 0)); }),
              "(no error)")
        << "a change naming a line that is not there is refused, not read past the end";
}

TEST(TextUtilTest, LineTextHelpers) {
    using editor::text::utils::splitLines;
    // Empty text is one empty line, not an empty list.
    EXPECT_EQ(splitLines(""), (std::vector<std::string>{""}));
    // CR LF counts as one break, so no empty line appears between "a" and "b"; a lone LF or CR
    // breaks as well.
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\n\rb"), (std::vector<std::string>{"a", "", "b"})) << "LF then CR is two breaks";
    EXPECT_EQ(splitLines("a\n"), (std::vector<std::string>{"a", ""}));
    // The literals are split because a hexadecimal escape takes in every hex digit that follows:
    // written together, the letter b would become part of the escape. The three expected bytes are
    // U+FFFD in UTF-8.
    EXPECT_EQ(editor::text::utils::wellFormedUtf8("a\xff"
                                                  "b"),
              "a\xEF\xBF\xBD"
              "b")
        << "a broken byte becomes U+FFFD, as the line renderer shows it";
    EXPECT_EQ(editor::text::utils::wellFormedUtf8("añ"), "añ");
}
