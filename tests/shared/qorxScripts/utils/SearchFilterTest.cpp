/*
 * Checks how typed search text becomes a filter over items, read either as a pattern or as plain
 * characters. The filter gets an item's text from a function given to it, which returns a copy for
 * search and a pointer for searchIn; both must decide alike. When there is nothing to filter by,
 * the result is an empty filter that callers must test before calling. The plain comparison is
 * also tested on bare strings through buildMatcher.
 */
#include "shared/qorxScripts/utils/SearchFilter.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/Regex.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::SearchFilter;
using Text = SearchFilter::Text;

Text titleOf(const Value& item) { return item.get("title").toOptionalString(); }

// The titles the filter lets through, in order; every title when there is no filter.
std::vector<std::string> shown(const std::vector<Text>& titles, const Text& typed, bool isRegex = true) {
    auto filter = SearchFilter::search(titleOf, typed, isRegex);
    std::vector<std::string> out;
    for (const auto& t : titles) {
        Value item = Value::map({{"title", t ? Value(*t) : Value()}});
        // The test for an empty filter has to come first, because an empty one cannot be called.
        if (!filter || filter(item)) out.push_back(t.value_or("<null>"));
    }
    return out;
}

// Chosen so that the modes differ: "xa-cx" fits "a.c" only as a pattern, "(draft)" holds a
// character that is no valid pattern alone, one title has two lines, and the last item has no
// text.
const std::vector<Text> kTitles = {"abc", "ABC", "xa-cx", "a.c", "(draft)", " ab", "xaby", "l1\nab", std::nullopt};

TEST(SearchFilter, RegexAndPlainModes) {
    EXPECT_EQ(shown(kTitles, "a.c"), (std::vector<std::string>{"abc", "ABC", "xa-cx", "a.c"}));
    EXPECT_EQ(shown(kTitles, "a.c", false), (std::vector<std::string>{"a.c"}));
    EXPECT_EQ(shown(kTitles, "AB"), (std::vector<std::string>{"abc", "ABC", " ab", "xaby", "l1\nab"}));
    // Text without pattern characters must give the same titles in both modes.
    EXPECT_EQ(shown(kTitles, "AB", false), shown(kTitles, "AB"));
    // Multi-line: ^ matches at the start of the second line.
    EXPECT_EQ(shown(kTitles, "^ab"), (std::vector<std::string>{"abc", "ABC", "l1\nab"}));
    // Blanks inside a non-blank text take part in matching.
    EXPECT_EQ(shown(kTitles, " ab"), (std::vector<std::string>{" ab"}));
    EXPECT_EQ(shown(kTitles, " ab", false), (std::vector<std::string>{" ab"}));
}

// Reading the text in place must let through exactly what a copy of it would.
TEST(SearchFilter, TextReadInPlaceFiltersAsItsCopy) {
    // Points at the string held by the item instead of copying it, and gives null when the title
    // is not a string.
    const auto titleIn = [](const Value& item) -> const std::string* {
        const Value& title = item.get("title");
        return title.isString() ? &title.asString() : nullptr;
    };
    EXPECT_FALSE(SearchFilter::searchIn(titleIn, std::nullopt));
    EXPECT_FALSE(SearchFilter::searchIn(titleIn, " \t"));
    EXPECT_FALSE(SearchFilter::searchIn(nullptr, "abc"));
    // Covers ordinary patterns, texts that do not compile as patterns, one that backtracks heavily
    // and one with a line break.
    for (const Text typed : {"a.c", "AB", "^ab", " ab", "(", "*a", "(a+)+$", "l1\nab"}) {
        for (const bool isRegex : {true, false}) {
            auto copied = SearchFilter::search(titleOf, typed, isRegex);
            auto inPlace = SearchFilter::searchIn(titleIn, typed, isRegex);
            ASSERT_TRUE(copied && inPlace) << *typed;
            for (const auto& t : kTitles) {
                Value item = Value::map({{"title", t ? Value(*t) : Value()}});
                EXPECT_EQ(inPlace(item), copied(item))
                    << *typed << (isRegex ? " (pattern) " : " (plain) ") << t.value_or("<null>");
            }
        }
    }
}

TEST(SearchFilter, InvalidPatternFallsBackToTheTypedCharacters) {
    EXPECT_EQ(shown(kTitles, "("), (std::vector<std::string>{"(draft)"}));
    // "*a" does not compile either, and no title contains those two characters, so nothing is
    // shown.
    EXPECT_EQ(shown(kTitles, "*a"), std::vector<std::string>{});
}

TEST(SearchFilter, BlankOrAbsentTextOrNoTextFunctionMeansNoFilter) {
    EXPECT_FALSE(SearchFilter::search(titleOf, std::nullopt));
    EXPECT_FALSE(SearchFilter::search(titleOf, " \t\r\n"));
    EXPECT_FALSE(SearchFilter::search(nullptr, "abc"));
    // All nine titles remain, even the item without text, which the filters above leave out.
    EXPECT_EQ(shown(kTitles, "  ").size(), kTitles.size());
}

TEST(SearchFilter, PathologicalPatternCountsAsNoMatchInsteadOfThrowing) {
    auto filter = SearchFilter::search(titleOf, "(a+)+$");
    ASSERT_TRUE(filter);
    // The nested repeats can split 40 letters in exponentially many ways, and the final "!" makes
    // each of them fail at the "$".
    Value hostile = Value::map({{"title", std::string(40, 'a') + "!"}});
    Value plain = Value::map({{"title", "aaa"}});
    // The engine gives up on this input within the filter's limits ...
    platform::runtime::Regex raw("(a+)+$", "im");
    raw.setLimits(SearchFilter::kMatchLimit, SearchFilter::kDepthLimit);
    EXPECT_THROW(raw.test(hostile.get("title").asString()), platform::runtime::RegexMatchError);
    // ... and the filter counts that as no match.
    EXPECT_NO_THROW(EXPECT_FALSE(filter(hostile)));
    // Giving up on one item must not spoil the filter for the next.
    EXPECT_TRUE(filter(plain));
    // Invalid UTF-8 in an item is not a match either.
    EXPECT_FALSE(filter(Value::map({{"title", std::string("\xFF\xFE")}})));
}

TEST(SearchFilter, PlainModeIgnoresCaseBeyondAscii) {
    // The capital and small letters differ in their second byte, 89 against A9, so lower-casing
    // ASCII alone would miss this match.
    EXPECT_TRUE(SearchFilter::buildMatcher("\xC3\x89T\xC3\x89", false)("un \xC3\xA9t\xC3\xA9 chaud"));
    EXPECT_TRUE(SearchFilter::buildMatcher("", false)("anything"));
}

// Plain ASCII items are compared as they are read; each answer must be the one lower-casing the
// item would give.
TEST(SearchFilter, PlainModeOnAsciiItemsAnswersAsLowerCasingThem) {
    struct Case {
        const char* story;
        std::string typed, item;
        bool shown;
    };
    // In the near miss, "aab" fails on the third letter of "AAAB" and the comparison must resume
    // at the second, where it fits. The Kelvin sign takes three bytes as typed but one once
    // lowered, so lengths only make sense after lower-casing.
    const std::vector<Case> cases = {
        {"case ignored both ways", "ofFICE", "Office-Berlin", true},
        {"at the very end", "LIN", "Office-Berlin", true},
        {"a near miss before the match", "aab", "AAAB", true},
        {"longer than the item", "berlins", "Berlin", false},
        {"a typed letter beyond ASCII is no ASCII letter", "\xC3\xA9", "e", false},
        {"the Kelvin sign lowers to k", "\xE2\x84\xAA", "kelvin", true},
        {"blanks and pattern characters are text", "a.(b", "A.(B", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchFilter::buildMatcher(c.typed, false)(c.item), c.shown) << c.story;
    }
}

TEST(SearchFilter, Exact) {
    // Escaping the dot keeps it from standing for any character, and the anchors rule out longer
    // texts.
    EXPECT_EQ(SearchFilter::exact("a.b"), "^a\\.b$");
    EXPECT_EQ(SearchFilter::exact(""), "^$");
    EXPECT_EQ(SearchFilter::exact("[x](y)*+?\\^$|{z}"), "^\\[x\\]\\(y\\)\\*\\+\\?\\\\\\^\\$\\|\\{z\\}$");
    // The result is a pattern, so it needs the pattern mode that shown uses by default.
    EXPECT_EQ(shown({"a.b", "axb"}, SearchFilter::exact("a.b")), (std::vector<std::string>{"a.b"}));
}

}  // namespace
