/*
 * These tests read JSON messages into positions and text edits and check either the exact record
 * or a refusal with LspParseError. Tables of cases go through expectParse, where an absent
 * expected record means that the message must be refused. The line drawn is that missing or null
 * numbers fall back to 0, while numbers of the wrong type or outside 32 bits are errors. The last
 * test fixes the wording of such an error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/lsp/LspParseError.hpp"
#include "editor/lsp/TextEdit.hpp"
#include "platform/runtime/Value.hpp"

using namespace editor::lsp;
using platform::runtime::Value;

namespace {

// The record the message gives, or a parse error where none is expected.
template <class Record, class Parse>
void expectParse(const char* story, const char* json, const std::optional<Record>& expected, Parse parse) {
    // The JSON is read outside EXPECT_THROW, so a typing mistake in a case cannot pass as the
    // expected refusal.
    const Value message = Value::parseJson(json);
    if (expected) {
        EXPECT_EQ(parse(message), *expected) << story;
    } else {
        // Only LspParseError counts; an exception of another type fails the case.
        EXPECT_THROW(parse(message), LspParseError) << story;
    }
}

}  // namespace

TEST(LspRecordsTest, PositionsReadTheirNumbersOrRefuseTheMessage) {
    struct Case {
        const char* story;
        const char* json;
        std::optional<Position> expected;  // absent: a parse error
    };
    // A fraction loses its decimals toward zero, so -2.9 becomes -2 and not -3. 2147483647 is the
    // largest 32-bit number and is kept; one more is refused instead of wrapping to a negative
    // line. Negative numbers within the range pass unchanged, so code that uses a position cannot
    // rely on it being zero or more.
    const std::vector<Case> cases{
        {"both numbers", R"({"line": 3, "character": 7})", Position(3, 7)},
        {"neither key gives the start", R"({})", Position(0, 0)},
        {"null counts as missing", R"({"line": null, "character": 4})", Position(0, 4)},
        {"a fraction is cut toward zero", R"({"line": 2.9, "character": -2.9})", Position(2, -2)},
        {"negative numbers are kept", R"({"line": -1, "character": -5})", Position(-1, -5)},
        {"the largest 32-bit line", R"({"line": 2147483647})", Position(2147483647, 0)},
        {"a line past the 32-bit range", R"({"line": 2147483648})", std::nullopt},
        {"a huge fraction", R"({"character": 1e300})", std::nullopt},
        {"a number in a text", R"({"line": "3"})", std::nullopt},
        {"a Boolean", R"({"character": true})", std::nullopt},
        {"an object for a number", R"({"line": {"value": 1}})", std::nullopt},
        {"not an object", R"([3, 7])", std::nullopt},
        {"null", R"(null)", std::nullopt},
    };
    // The record type is deduced from c.expected, so the same helper serves positions and edits;
    // the lambda only picks the parser.
    for (const auto& c : cases) expectParse(c.story, c.json, c.expected, [](const Value& v) { return Position::parse(v); });
}

TEST(LspRecordsTest, TextEditsNeedARangeOfTwoPositions) {
    struct Case {
        const char* story;
        const char* json;
        std::optional<TextEdit> expected;  // absent: a parse error
    };
    const Range oneLine(Position(3, 7), Position(3, 12));
    const char* range = R"({"start": {"line": 3, "character": 7}, "end": {"line": 3, "character": 12}})";
    // The rest goes directly behind the range, so it has to bring its own comma; an empty rest
    // gives an edit with nothing but a range.
    const auto with = [&](const std::string& rest) { return std::string(R"({"range": )") + range + rest + "}"; };
    // The cases below keep pointers into these strings, so the vector must outlive them and must
    // not change once they are built. Cases refer to the texts by index: a text inserted in the
    // middle shifts all later ones.
    const std::vector<std::string> texts{
        with(R"(, "newText": "abc")"),
        with(""),
        with(R"(, "newText": "")"),
        with(R"(, "newText": null)"),
        with(R"(, "newText": 42)"),
        R"({"range": {"start": {}, "end": {"line": 1}}, "newText": "x"})",
        R"({"newText": "x"})",
        R"({"range": null})",
        R"({"range": {"start": {"line": 1}}})",
        R"({"range": {"start": 1, "end": {"line": 1}}})",
        R"({"range": {"start": {"line": 1}, "end": {"line": 1e12}}})",
        R"("not an edit")",
    };
    const std::vector<Case> cases{
        {"a full edit", texts[0].c_str(), TextEdit(oneLine, "abc")},
        {"no new text is absent, not empty", texts[1].c_str(), TextEdit(oneLine, std::nullopt)},
        {"an empty new text deletes", texts[2].c_str(), TextEdit(oneLine, "")},
        {"a null new text is absent", texts[3].c_str(), TextEdit(oneLine, std::nullopt)},
        {"a number for the new text is taken as its text", texts[4].c_str(), TextEdit(oneLine, "42")},
        {"positions without numbers start at 0", texts[5].c_str(), TextEdit(Range(Position(0, 0), Position(1, 0)), "x")},
        {"no range", texts[6].c_str(), std::nullopt},
        {"a null range", texts[7].c_str(), std::nullopt},
        {"a range without an end", texts[8].c_str(), std::nullopt},
        {"a start that is no object", texts[9].c_str(), std::nullopt},
        {"an end past the 32-bit range", texts[10].c_str(), std::nullopt},
        {"a text for the whole edit", texts[11].c_str(), std::nullopt},
    };
    for (const auto& c : cases) expectParse(c.story, c.json, c.expected, [](const Value& v) { return TextEdit::parse(v); });
}

// The start is valid, so the error must come from the end. The message gives the path to the bad
// place and the kind of value found there, "a list", but not its content 1, 2, 3, so text from a
// message does not leak into errors.
TEST(LspRecordsTest, AParseErrorNamesThePlaceAndNotTheValue) {
    try {
        TextEdit::parse(Value::parseJson(R"({"range": {"start": {"line": 0}, "end": [1, 2, 3]}})"));
        // Reached only when parse returns normally; without it, an accepted list would let the
        // test pass with nothing checked.
        FAIL() << "an end that is a list is no position";
    } catch (const LspParseError& e) {
        EXPECT_STREQ(e.what(), "\"end\" of \"range\" of a text edit must be an object, but is a list");
    }
}
