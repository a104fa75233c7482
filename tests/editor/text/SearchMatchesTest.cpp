/*
 * Compares SearchMatches, a record of matches kept in blocks, with plain vectors put through the
 * same steps. One helper builds matches at regular places and another works out an edit by
 * copying, so the expected result owes nothing to the block logic. The tests read a record,
 * replace lines in it, chain hundreds of edits and erase single matches. Several sizes are given
 * in terms of BLOCK, so that the edges between blocks are met.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/text/SearchMatches.hpp"

using editor::text::SearchMatches;
using editor::text::SearchResultItem;

namespace {

// `count` matches, `perLine` on each line from line 0, each 3 characters long, 10 apart.
std::vector<SearchResultItem> matchesOn(int count, int perLine) {
    std::vector<SearchResultItem> out;
    for (int i = 0; i < count; ++i) {
        const int line = i / perLine, character = (i % perLine) * 10;
        out.emplace_back(line * 100 + character, 3, line, character, line, character + 3);
    }
    return out;
}

// What an edit of the lines first..last leaves, worked out on a plain vector.
std::vector<SearchResultItem> expectedAfter(const std::vector<SearchResultItem>& before, int first, int last,
                                            const std::vector<SearchResultItem>& found, int shift, int lineShift) {
    std::vector<SearchResultItem> out;
    for (const auto& m : before)
        if (m.startLine() < first) out.push_back(m);
    out.insert(out.end(), found.begin(), found.end());
    // Matches that start on first..last are taken by neither loop and so drop out. Those below
    // keep their columns, because whole lines move, and only the index and the line numbers are
    // shifted.
    for (const auto& m : before)
        if (m.startLine() > last)
            out.emplace_back(m.index() + shift, m.length(), m.startLine() + lineShift, m.startChar(),
                             m.endLine() + lineShift, m.endChar());
    return out;
}

}  // namespace

TEST(SearchMatchesTest, ReadsAsTheVectorItWasMadeOf) {
    for (const int count : {0, 1, int(SearchMatches::BLOCK), int(SearchMatches::BLOCK) * 3 + 7}) {
        const auto items = matchesOn(count, 4);
        const SearchMatches matches(items);
        ASSERT_EQ(matches.size(), items.size()) << count;
        EXPECT_EQ(matches.empty(), items.empty());
        EXPECT_EQ(matches.toVector(), items) << count;
        EXPECT_TRUE(std::equal(matches.begin(), matches.end(), items.begin(), items.end())) << count;
        for (std::size_t i = 0; i < items.size(); i += 97) EXPECT_EQ(matches[i], items[i]) << count << " at " << i;
        // Searched by halving, as the find manager picks the next match.
        if (count > 0) {
            // Indexes rise without repeats here, so the number of matches below the middle one's
            // index is its position, which the iterator difference must give.
            const int reference = items[items.size() / 2].index();
            const auto it = std::partition_point(matches.begin(), matches.end(),
                                                 [&](const SearchResultItem& m) { return m.index() < reference; });
            EXPECT_EQ(std::size_t(it - matches.begin()), items.size() / 2) << count;
        }
    }
}

TEST(SearchMatchesTest, AnEditKeepsTheMatchesAroundItAndMovesThoseAfterIt) {
    const int n = int(SearchMatches::BLOCK) * 4 + 11;
    const auto before = matchesOn(n, 3);
    // Rounded up so that a last line with fewer than three matches counts too: 11 matches take 4
    // lines.
    const int lines = (n + 2) / 3;
    struct Case {
        const char* story;
        int first, last;
        int foundCount;
        int shift, lineShift;
    };
    const std::vector<Case> cases{
        {"a character typed on the last line", lines - 1, lines - 1, 1, 0, 0},
        {"a character typed on the first line moves every match after it", 0, 0, 3, 1, 0},
        {"a line added in the middle", lines / 2, lines / 2, 6, 41, 1},
        {"lines joined across a block's end", 170, 172, 2, -120, -2},
        {"every line rewritten, nothing found", 0, lines - 1, 0, 0, 0},
        {"lines removed where the text has no more matches", lines + 5, lines + 9, 0, -10, -5},
    };
    for (const auto& c : cases) {
        std::vector<SearchResultItem> found;
        for (int k = 0; k < c.foundCount; ++k) {
            // Found matches start at characters 1, 11 and 21 where the old ones have 0, 10 and 20,
            // so an old match wrongly kept cannot pass for a found one.
            const int line = c.first + k / 3, character = 1 + (k % 3) * 10;
            found.emplace_back(line * 100 + character, 3, line, character, line, character + 3);
        }
        const SearchMatches old(before);
        const SearchMatches edited = old.withLinesReplaced(c.first, c.last, found, c.shift, c.lineShift);
        EXPECT_EQ(edited.toVector(), expectedAfter(before, c.first, c.last, found, c.shift, c.lineShift)) << c.story;
        EXPECT_EQ(old.toVector(), before) << c.story << ": the record of before still reads as it did";
        // Edited again, from a record whose blocks are shared and already moved.
        const SearchMatches twice = edited.withLinesReplaced(c.first, c.first, {}, -1, 0);
        EXPECT_EQ(twice.toVector(), expectedAfter(edited.toVector(), c.first, c.first, {}, -1, 0))
            << c.story << ", edited twice";
    }
}

TEST(SearchMatchesTest, ManySmallEditsStillReadInOrder) {
    auto expected = matchesOn(2000, 2);
    SearchMatches matches(expected);
    // An edit per line, from the bottom up and back: blocks split at each and are joined again.
    for (int round = 0; round < 400; ++round) {
        // 37 and 1000 share no factor, so the 400 rounds hit 400 different lines in jumps: 0, 37,
        // 74 and, at round 28, 36. A round puts one match in place of two, which leaves 1600 of
        // the 2000.
        const int line = (round * 37) % 1000;
        const std::vector<SearchResultItem> found{SearchResultItem(line * 100 + 5, 3, line, 5, line, 8)};
        matches = matches.withLinesReplaced(line, line, found, 1, 0);
        expected = expectedAfter(expected, line, line, found, 1, 0);
    }
    EXPECT_EQ(matches.toVector(), expected);
}

TEST(SearchMatchesTest, EraseTakesOutOneMatch) {
    const auto items = matchesOn(int(SearchMatches::BLOCK) + 5, 2);
    // The first match, the two on either side of the BLOCK boundary, and the last. Erasing changes
    // the record itself, so each position starts from a fresh one.
    for (const std::size_t at : {std::size_t(0), SearchMatches::BLOCK - 1, SearchMatches::BLOCK, items.size() - 1}) {
        SearchMatches matches(items);
        matches.erase(matches.begin() + std::ptrdiff_t(at));
        auto expected = items;
        expected.erase(expected.begin() + std::ptrdiff_t(at));
        EXPECT_EQ(matches.toVector(), expected) << "at " << at;
    }
}
