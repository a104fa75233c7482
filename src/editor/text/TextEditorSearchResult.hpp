#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "editor/text/SearchMatches.hpp"
#include "platform/runtime/Regex.hpp"

namespace editor::text {

// One search in an editor's text: every match, and the one that is current. The find manager
// makes and updates it; the editor and its line renderers read it. It is shared by reference
// (TextEditorSearchResultPtr): the line renderers compare it by identity, so a new search is a
// new record.
class TextEditorSearchResult {
public:
    // `results` and `replaced` are taken as they are (moved in; a copy shares their blocks).
    TextEditorSearchResult(std::shared_ptr<const platform::runtime::Regex> search, bool backwards, bool allowWrap,
                           SearchMatches results = {}, SearchMatches replaced = {})
        : results(std::move(results)),
          replaced(std::move(replaced)),
          search(std::move(search)),
          backwards(backwards),
          allowWrap(allowWrap) {}

    // Position in `results` of the current match; -1 when none was chosen.
    int selectedIndex = -1;
    // The current match, as it was when chosen; absent when none was chosen.
    std::optional<SearchResultItem> current;
    // The matches, in text order, less those that a replace took out.
    SearchMatches results;
    // The matches that the last replace took out of `results`.
    SearchMatches replaced;
    // Nothing sets it; kept for owners that track wrapping themselves.
    bool didWrap = false;
    // The compiled pattern searched for; null when there was nothing to search for.
    std::shared_ptr<const platform::runtime::Regex> search;
    // Whether the search was started backwards.
    bool backwards;
    // Whether the search may continue from the other end once nothing lies in its direction.
    bool allowWrap;
};

using TextEditorSearchResultPtr = std::shared_ptr<TextEditorSearchResult>;

}  // namespace editor::text
