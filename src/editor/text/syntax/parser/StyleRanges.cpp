/*
 * Turns a flat list into runs in two passes: the first keeps the usable starts, the second ends
 * each run where the next kept start begins.
 */
#include "editor/text/syntax/parser/StyleRanges.hpp"

#include <algorithm>

namespace editor::text::syntax::parser {

std::vector<StyleRun> StyleRanges::runs(const std::optional<std::vector<int>>& ranges, int length, int defaultContext) {
    std::vector<StyleRun> out;
    length = std::max(0, length);
    if (!ranges || ranges->empty()) {
        if (length > 0) out.push_back({0, length, defaultContext});
        return out;
    }
    // The usable starts, in order, each with its context; a run ends where the next one begins.
    std::vector<StyleRun> starts;
    const std::vector<int>& r = *ranges;
    for (std::size_t i = 0; i < r.size(); i += 2) {
        const int start = r[i];
        // The comparison is with the last start kept, so starts 5, 2, 3 keep only 5.
        if (start < 0 || (!starts.empty() && start < starts.back().begin)) continue;
        if (start >= length) break;
        starts.push_back({start, length, i + 1 < r.size() ? r[i + 1] : defaultContext});
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        StyleRun run = starts[i];
        if (i + 1 < starts.size()) run.end = starts[i + 1].begin;
        // Of two pairs with equal starts the earlier becomes empty and drops out: {0, 1, 0, 2}
        // leaves one run in context 2.
        if (run.end > run.begin) out.push_back(run);
    }
    return out;
}

}  // namespace editor::text::syntax::parser
