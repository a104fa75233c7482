#pragma once

#include <optional>
#include <vector>

namespace editor::text::syntax::parser {

// One run of a line's characters drawn in one style context: [begin, end) in code points.
struct StyleRun {
    int begin = 0;
    int end = 0;
    int context = 0;
    bool operator==(const StyleRun&) const = default;
};

// Reads a line's style ranges: a flat list of pairs, a start character index and the context
// from there up to the next pair's start (the last pair: to the end of the text), optionally
// ending in a lone start index whose run takes the default context.
class StyleRanges {
public:
    // The non-empty runs of a text of `length` characters, in order. No list, or an empty one,
    // gives the whole text in `defaultContext`. A start at or past the end of the text ends the
    // list; runs are cut at the end of the text. A pair whose start is negative or below the
    // start of the pair before it cannot describe a run in order and is skipped, so the runs never
    // overlap or go backwards whatever a parser returned.
    static std::vector<StyleRun> runs(const std::optional<std::vector<int>>& ranges, int length, int defaultContext);
};

}  // namespace editor::text::syntax::parser
