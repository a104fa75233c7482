#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/TextEditorSearchResult.hpp"
#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Regex.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// Find and replace over a control's whole text (its lines joined by its delimiter). A text is
// searched for literally and without case, a compiled pattern as it is; every match is kept in a
// search result, and one is current, chosen from the caret (or the selection's start) in the
// search's direction, wrapping round when allowed. Replacing dispatches one "textChange" for all
// the matches replaced, so one undo takes it back. While a search exists, every text change runs
// it again over the new text.
//
// Offsets and lengths of matches count code points, "\r\n" two. A match across a line break ends
// on the line where it really ends; a match of nothing is kept, and the scan goes on one character
// later (past a whole "\r\n").
class FindReplaceManager : public platform::runtime::Object {
public:
    using RegexPtr = std::shared_ptr<const platform::runtime::Regex>;

    explicit FindReplaceManager(TextEditor& textEditor);

    // A new search. An absent or empty text gives a result without a pattern or matches.
    TextEditorSearchResultPtr find(const std::optional<std::string>& search, bool backwards = false,
                                   bool allowWrap = true, bool updateSelection = true);
    TextEditorSearchResultPtr find(RegexPtr search, bool backwards = false, bool allowWrap = true,
                                   bool updateSelection = true);
    // The next match of the current search; without one, a new empty result that is not kept.
    TextEditorSearchResultPtr findNext(bool backwards = false, bool allowWrap = true);
    // Replaces the current match, or every match; without a search, a new empty result that is
    // not kept; without a current match (or anything to replace), the search as it is.
    TextEditorSearchResultPtr replace(const std::string& newText, bool all = false, bool backwards = false,
                                      bool allowWrap = true);

    // A text searched for literally: every character with a meaning in a pattern escaped, without
    // case.
    static RegexPtr literalPattern(const std::string& text);

    std::string className() const override { return "FindReplaceManager"; }

private:
    // The table of the text the last scan read, kept to bring the current record's matches up to
    // date after an edit instead of scanning the whole text again (the record holds the matches;
    // they are not kept twice). Only a search that cannot match a line break (a literal text
    // without one) is brought up to date this way: each of its matches lies within a line and
    // depends on that line alone, so only the lines an edit rewrote are scanned again.
    struct Scan {
        // Code-point offset of the start of every line in the joined text.
        std::vector<int> lineStarts;
        // The lines collection scanned; a text assigned anew is a new collection.
        const void* lines = nullptr;
        bool lineLocal = false;
    };

    TextEditorSearchResultPtr search(RegexPtr pattern, bool lineLocal, bool backwards, bool allowWrap,
                                     bool updateSelection);
    SearchMatches findInternal(const platform::runtime::Regex* pattern);
    // The current record's matches after the edit, into `out`; false when the edit needs the whole
    // text read again.
    bool updateScan(const changes::TextEditorChanges& changes, SearchMatches& out);
    void scanLine(const platform::runtime::Regex& pattern, int line, std::vector<SearchResultItem>& out) const;
    int referenceOffset() const;
    TextEditorSearchResultPtr findNextInternal(TextEditorSearchResultPtr result, bool backwards, bool includeStart,
                                               bool allowWrap);
    void applySearch(const TextEditorSearchResultPtr& result);
    static void addChangesForReplace(changes::TextEditorChanges& changes, const SearchResultItem& item,
                                     const std::string& newText);

    void findReplaceManager_textEditor_textChangeHandler(events::TextEditorChangeEvent& e);

    TextEditor& textEditor_;
    TextEditorSearchResultPtr findResult_;
    bool lineLocal_ = false;
    Scan scan_;
};

}  // namespace editor::text::managers
