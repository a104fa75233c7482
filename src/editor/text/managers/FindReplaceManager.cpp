#include "editor/text/managers/FindReplaceManager.hpp"

#include <algorithm>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/LineText.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/Utf8.hpp"

namespace editor::text::managers {

namespace runtime = platform::runtime;
using events::TextEditorChangeEvent;
using utils::codePointLength;

namespace {

std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

FindReplaceManager::FindReplaceManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &FindReplaceManager::findReplaceManager_textEditor_textChangeHandler);
}

FindReplaceManager::RegexPtr FindReplaceManager::literalPattern(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        if (std::string_view("[]{}()*+?.\\^$|").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return std::make_shared<const runtime::Regex>(escaped, "i");
}

TextEditorSearchResultPtr FindReplaceManager::find(const std::optional<std::string>& search, bool backwards,
                                                   bool allowWrap, bool updateSelection) {
    if (!search || search->empty()) return this->search(nullptr, false, backwards, allowWrap, updateSelection);
    const bool lineLocal = search->find_first_of("\r\n") == std::string::npos;
    return this->search(literalPattern(*search), lineLocal, backwards, allowWrap, updateSelection);
}

TextEditorSearchResultPtr FindReplaceManager::find(RegexPtr search, bool backwards, bool allowWrap,
                                                   bool updateSelection) {
    // A pattern of the owner's may match anything, line breaks included.
    return this->search(std::move(search), false, backwards, allowWrap, updateSelection);
}

TextEditorSearchResultPtr FindReplaceManager::search(RegexPtr pattern, bool lineLocal, bool backwards, bool allowWrap,
                                                     bool updateSelection) {
    lineLocal_ = lineLocal && pattern;
    auto matches = findInternal(pattern.get());
    findResult_ =
        std::make_shared<TextEditorSearchResult>(std::move(pattern), backwards, allowWrap, std::move(matches));
    if (findResult_->results.empty()) {
        if (updateSelection) textEditor_.removeSelection();
        return findResult_;
    }
    findResult_ = findNextInternal(findResult_, backwards, true, allowWrap);
    if (updateSelection) applySearch(findResult_);
    return findResult_;
}

TextEditorSearchResultPtr FindReplaceManager::findNext(bool backwards, bool allowWrap) {
    if (!findResult_) return std::make_shared<TextEditorSearchResult>(nullptr, backwards, allowWrap);
    findResult_ = findNextInternal(findResult_, backwards, false, allowWrap);
    applySearch(findResult_);
    return findResult_;
}

TextEditorSearchResultPtr FindReplaceManager::replace(const std::string& newText, bool all, bool backwards,
                                                      bool allowWrap) {
    if (!findResult_) return std::make_shared<TextEditorSearchResult>(nullptr, backwards, allowWrap);
    // Held: the search run by the dispatch below replaces findResult_.
    const TextEditorSearchResultPtr former = findResult_;
    TextEditorSearchResult& result = *former;
    changes::TextEditorChanges list;
    if (all) {
        for (const auto& item : result.results) addChangesForReplace(list, item, newText);
        result.replaced = std::move(result.results);
        result.results.clear();
    } else {
        // Without a current match there is nothing to replace.
        const int selected = result.selectedIndex;
        if (selected < 0 || selected >= static_cast<int>(result.results.size())) return findResult_;
        const SearchResultItem item = result.results[static_cast<std::size_t>(selected)];
        result.results.erase(result.results.begin() + selected);
        result.replaced = {item};
        addChangesForReplace(list, item, newText);
    }
    if (list.empty()) return findResult_;
    // The dispatch runs this manager's own listener, which searches the new text.
    textEditor_.dispatchEvent(std::make_shared<TextEditorChangeEvent>(
        TextEditorChangeEvent::TEXT_CHANGE, std::make_shared<changes::TextEditorChanges>(std::move(list))));
    applySearch(findResult_);
    return findResult_;
}

void FindReplaceManager::addChangesForReplace(changes::TextEditorChanges& list, const SearchResultItem& item,
                                              const std::string& newText) {
    list.emplace_back(item.startLine(), item.startChar(), item.endLine(), item.endChar(), newText);
}

SearchMatches FindReplaceManager::findInternal(const runtime::Regex* pattern) {
    SearchMatches matches;
    // Handed over a block at a time: a long text's matches are never held with the slack of a
    // growing vector, nor twice while they are put into blocks.
    std::vector<SearchResultItem> pending;
    const auto flush = [&](bool last) {
        if (pending.empty() || (!last && pending.size() < SearchMatches::BLOCK)) return;
        matches.append(std::move(pending));
        pending.clear();
        if (!last) pending.reserve(SearchMatches::BLOCK);
    };
    scan_ = Scan();
    const auto& lines = *textEditor_.lines();
    scan_.lines = &lines;
    scan_.lineLocal = lineLocal_;
    const std::string& delimiter = textEditor_.lineDelimiter();
    const int delimiterLength = codePointLength(delimiter);
    const std::size_t n = lines.length();
    if (lineLocal_ && pattern) {
        // Every match lies within a line: each line is searched where it is, and the text is
        // never copied into one long string.
        scan_.lineStarts.reserve(n);
        int offset = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) offset += delimiterLength;
            scan_.lineStarts.push_back(offset);
            offset += codePointLength(lines.get(i)->text);
        }
        for (std::size_t i = 0; i < n; ++i) {
            scanLine(*pattern, static_cast<int>(i), pending);
            flush(false);
        }
        flush(true);
        return matches;
    }
    // Sized once: a long text grown by appending would hold up to twice its size at its peak.
    std::size_t bytes = n > 0 ? (n - 1) * delimiter.size() : 0;
    for (std::size_t i = 0; i < n; ++i) bytes += lines.get(i)->text.size();
    std::string text;
    text.reserve(bytes);
    std::vector<std::size_t> lineBytes;
    lineBytes.reserve(n);
    scan_.lineStarts.reserve(n);
    int offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            text += delimiter;
            offset += delimiterLength;
        }
        const std::string& line = lines.get(i)->text;
        lineBytes.push_back(text.size());
        scan_.lineStarts.push_back(offset);
        text += line;
        offset += codePointLength(line);
    }
    if (!pattern) return matches;

    // The one place where the pattern's byte offsets become code points: a cursor that only moves
    // forwards, line by line, so the whole scan counts every byte once however many matches.
    struct Cursor {
        std::size_t byte = 0;
        int offset = 0;
        std::size_t line = 0;
    };
    const auto advance = [&](Cursor& c, std::size_t target) {
        while (c.line + 1 < n && lineBytes[c.line + 1] <= target) {
            ++c.line;
            c.byte = lineBytes[c.line];
            c.offset = scan_.lineStarts[c.line];
        }
        c.offset += static_cast<int>(runtime::codePointCount(std::string_view(text).substr(c.byte, target - c.byte)));
        c.byte = target;
    };
    const auto lineEndByte = [&](std::size_t line) {
        return line + 1 < n ? lineBytes[line + 1] - delimiter.size() : text.size();
    };

    Cursor cursor;
    std::size_t from = 0;
    bool checked = false;
    try {
        while (from <= text.size()) {
            const auto range = pattern->searchBytes(text, from, checked);
            checked = true;
            if (!range) break;
            const auto [startByte, endByte] = *range;
            advance(cursor, startByte);
            Cursor end = cursor;
            advance(end, std::max(startByte, endByte));
            pending.emplace_back(cursor.offset, end.offset - cursor.offset, static_cast<int>(cursor.line),
                                 cursor.offset - scan_.lineStarts[cursor.line], static_cast<int>(end.line),
                                 end.offset - scan_.lineStarts[end.line]);
            flush(false);
            if (endByte > startByte) {
                from = endByte;
            } else if (startByte >= text.size()) {
                break;
            } else if (startByte == lineEndByte(cursor.line) && cursor.line + 1 < n) {
                // One character on from a match of nothing, and a line break is one step.
                from = lineBytes[cursor.line + 1];
            } else {
                from = startByte + sequenceLength(static_cast<unsigned char>(text[startByte]));
            }
            cursor = end;
        }
    } catch (const runtime::RegexMatchError& e) {
        // A pattern that runs into the match limits keeps what it found before.
        runtime::diagnosticWarning(std::string("Search stopped early: ") + e.what());
    }
    flush(true);
    return matches;
}

void FindReplaceManager::scanLine(const runtime::Regex& pattern, int line, std::vector<SearchResultItem>& out) const {
    const std::string& text = textEditor_.lines()->get(static_cast<std::size_t>(line))->text;
    const int lineStart = scan_.lineStarts[static_cast<std::size_t>(line)];
    std::size_t from = 0, counted = 0;
    int character = 0;
    try {
        for (bool checked = false; from <= text.size(); checked = true) {
            const auto range = pattern.searchBytes(text, from, checked);
            // A literal is never empty, so every match moves the scan on.
            if (!range || range->second <= range->first) break;
            character += static_cast<int>(
                runtime::codePointCount(std::string_view(text).substr(counted, range->first - counted)));
            const int length = static_cast<int>(
                runtime::codePointCount(std::string_view(text).substr(range->first, range->second - range->first)));
            out.emplace_back(lineStart + character, length, line, character, line, character + length);
            character += length;
            counted = from = range->second;
        }
    } catch (const runtime::RegexMatchError& e) {
        runtime::diagnosticWarning(std::string("Search stopped early: ") + e.what());
    }
}

bool FindReplaceManager::updateScan(const changes::TextEditorChanges& changes, SearchMatches& out) {
    const auto& lines = *textEditor_.lines();
    if (!scan_.lineLocal || scan_.lines != &lines || changes.size() != 1 || !findResult_ || !findResult_->search)
        return false;
    const auto& change = changes.front();
    const int s = change.startLine(), e = change.endLine();
    const int added = static_cast<int>(utils::splitLines(change.newText()).size());
    const int oldCount = static_cast<int>(scan_.lineStarts.size());
    const int newCount = static_cast<int>(lines.length());
    // Anything but the one change seen here (lines changed behind the manager's back) needs the
    // whole text read again.
    if (s < 0 || e < s || e >= oldCount || oldCount - (e - s + 1) + added != newCount) return false;

    // The lines s … e became the lines s … s + added - 1; before them nothing moved, after them
    // everything moved by as many lines and characters as the edit added.
    const int delimiterLength = codePointLength(textEditor_.lineDelimiter());
    std::vector<int> starts;
    starts.reserve(static_cast<std::size_t>(added));
    int offset = scan_.lineStarts[static_cast<std::size_t>(s)];
    for (int i = s; i < s + added; ++i) {
        starts.push_back(offset);
        offset += codePointLength(lines.get(static_cast<std::size_t>(i))->text) + delimiterLength;
    }
    const int shift = e + 1 < oldCount ? offset - scan_.lineStarts[static_cast<std::size_t>(e + 1)] : 0;
    const int lineShift = added - (e - s + 1);
    auto& ls = scan_.lineStarts;
    const auto at = [](int i) { return static_cast<std::ptrdiff_t>(i); };
    ls.erase(ls.begin() + at(s), ls.begin() + at(e + 1));
    ls.insert(ls.begin() + at(s), starts.begin(), starts.end());
    for (auto it = ls.begin() + at(s + added); it != ls.end(); ++it) *it += shift;

    // The matches before the edit stay, those of the rewritten lines are found again, those after
    // it move. (A match a replace took out of the record lay on the lines the replace rewrote.)
    // The record of before may still be shown by an owner or the view: the new one shares its
    // blocks instead of copying them.
    std::vector<SearchResultItem> rescanned;
    for (int i = s; i < s + added; ++i) scanLine(*findResult_->search, i, rescanned);
    out = findResult_->results.withLinesReplaced(s, e, std::move(rescanned), shift, lineShift);
    return true;
}

int FindReplaceManager::referenceOffset() const {
    const bool selected = textEditor_.hasSelection();
    const int line = selected ? textEditor_.selectionStartLineIndex() : textEditor_.caretLineIndex();
    const int character = selected ? textEditor_.selectionStartCharIndex() : textEditor_.caretCharIndex();
    const auto& lines = *textEditor_.lines();
    if (scan_.lines == &lines && scan_.lineStarts.size() == lines.length() && line >= 0 &&
        static_cast<std::size_t>(line) < scan_.lineStarts.size())
        return scan_.lineStarts[static_cast<std::size_t>(line)] + character;
    // No table of the text at hand: count the lines before.
    const int delimiterLength = codePointLength(textEditor_.lineDelimiter());
    int offset = 0;
    for (int i = 0; i < line && static_cast<std::size_t>(i) < lines.length(); ++i)
        offset += codePointLength(lines.get(static_cast<std::size_t>(i))->text) + delimiterLength;
    return offset + character;
}

TextEditorSearchResultPtr FindReplaceManager::findNextInternal(TextEditorSearchResultPtr result, bool backwards,
                                                               bool includeStart, bool allowWrap) {
    const auto& matches = result->results;
    const int count = static_cast<int>(matches.size());
    const int reference = referenceOffset();
    int chosen = -1;
    // The matches are in text order: the first one past the reference is found by halving.
    if (!backwards) {
        const auto from = matches.begin() + std::min(result->selectedIndex + 1, count);
        const auto it = std::partition_point(from, matches.end(), [&](const SearchResultItem& m) {
            return includeStart ? m.index() < reference : m.index() <= reference;
        });
        if (it != matches.end()) chosen = static_cast<int>(it - matches.begin());
    } else {
        // Without a current match the step looks at every match before the reference.
        const int from = result->selectedIndex < 0 ? count - 1 : std::min(result->selectedIndex - 1, count - 1);
        const auto end = matches.begin() + (from + 1);
        const auto it = std::partition_point(matches.begin(), end,
                                             [&](const SearchResultItem& m) { return m.index() < reference; });
        if (it != matches.begin()) chosen = static_cast<int>(it - matches.begin()) - 1;
    }
    if (chosen < 0 && allowWrap && count > 0) chosen = backwards ? count - 1 : 0;
    result->replaced.clear();
    if (chosen >= 0) {
        result->selectedIndex = chosen;
        result->current = matches[static_cast<std::size_t>(chosen)];
    }
    return result;
}

void FindReplaceManager::applySearch(const TextEditorSearchResultPtr& result) {
    if (result && result->current) {
        const auto& c = *result->current;
        textEditor_.setSelection(c.startLine(), c.startChar(), c.endLine(), c.endChar());
    } else {
        textEditor_.setSelection(-1, -1, -1, -1);
    }
    textEditor_.scrollToCaret();
}

void FindReplaceManager::findReplaceManager_textEditor_textChangeHandler(TextEditorChangeEvent& e) {
    if (!findResult_) return;
    SearchMatches matches;
    if (!lineLocal_ || !updateScan(e.changes(), matches)) {
        search(findResult_->search, lineLocal_, findResult_->backwards, findResult_->allowWrap, false);
        return;
    }
    // The same as a new search over the changed text, without reading all of it.
    auto search = findResult_->search;
    const bool backwards = findResult_->backwards, allowWrap = findResult_->allowWrap;
    findResult_.reset();
    auto result = std::make_shared<TextEditorSearchResult>(std::move(search), backwards, allowWrap, std::move(matches));
    findResult_ =
        result->results.empty() ? result : findNextInternal(result, result->backwards, true, result->allowWrap);
}

}  // namespace editor::text::managers
