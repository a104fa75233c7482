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
    return find(search && !search->empty() ? literalPattern(*search) : nullptr, backwards, allowWrap, updateSelection);
}

TextEditorSearchResultPtr FindReplaceManager::find(RegexPtr search, bool backwards, bool allowWrap,
                                                   bool updateSelection) {
    Scan scan = findInternal(search.get());
    findResult_ =
        std::make_shared<TextEditorSearchResult>(std::move(search), backwards, allowWrap, std::move(scan.matches));
    if (findResult_->results.empty()) {
        if (updateSelection) textEditor_.removeSelection();
        return findResult_;
    }
    findResult_ = findNextInternal(findResult_, backwards, true, allowWrap, referenceOffset(scan.lineStarts));
    if (updateSelection) applySearch(findResult_);
    return findResult_;
}

TextEditorSearchResultPtr FindReplaceManager::findNext(bool backwards, bool allowWrap) {
    if (!findResult_) return std::make_shared<TextEditorSearchResult>(nullptr, backwards, allowWrap);
    findResult_ = findNextInternal(findResult_, backwards, false, allowWrap, referenceOffset({}));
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

FindReplaceManager::Scan FindReplaceManager::findInternal(const runtime::Regex* pattern) const {
    Scan scan;
    const auto& lines = *textEditor_.lines();
    const std::string& delimiter = textEditor_.lineDelimiter();
    const int delimiterLength = codePointLength(delimiter);
    const std::size_t n = lines.length();
    std::string text;
    std::vector<std::size_t> lineBytes;
    lineBytes.reserve(n);
    scan.lineStarts.reserve(n);
    int offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            text += delimiter;
            offset += delimiterLength;
        }
        const std::string& line = lines.get(i)->text;
        lineBytes.push_back(text.size());
        scan.lineStarts.push_back(offset);
        text += line;
        offset += codePointLength(line);
    }
    if (!pattern) return scan;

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
            c.offset = scan.lineStarts[c.line];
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
            scan.matches.emplace_back(cursor.offset, end.offset - cursor.offset, static_cast<int>(cursor.line),
                                      cursor.offset - scan.lineStarts[cursor.line], static_cast<int>(end.line),
                                      end.offset - scan.lineStarts[end.line]);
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
    return scan;
}

int FindReplaceManager::referenceOffset(const std::vector<int>& lineStarts) const {
    const bool selected = textEditor_.hasSelection();
    const int line = selected ? textEditor_.selectionStartLineIndex() : textEditor_.caretLineIndex();
    const int character = selected ? textEditor_.selectionStartCharIndex() : textEditor_.caretCharIndex();
    if (line >= 0 && static_cast<std::size_t>(line) < lineStarts.size())
        return lineStarts[static_cast<std::size_t>(line)] + character;
    // No table of the text at hand: count the lines before.
    const auto& lines = *textEditor_.lines();
    const int delimiterLength = codePointLength(textEditor_.lineDelimiter());
    int offset = 0;
    for (int i = 0; i < line && static_cast<std::size_t>(i) < lines.length(); ++i)
        offset += codePointLength(lines.get(static_cast<std::size_t>(i))->text) + delimiterLength;
    return offset + character;
}

TextEditorSearchResultPtr FindReplaceManager::findNextInternal(TextEditorSearchResultPtr result, bool backwards,
                                                               bool includeStart, bool allowWrap, int reference) {
    const auto& matches = result->results;
    const int count = static_cast<int>(matches.size());
    int chosen = -1;
    if (!backwards) {
        for (int i = result->selectedIndex + 1; i < count; ++i) {
            const int index = matches[static_cast<std::size_t>(i)].index();
            if (includeStart ? index >= reference : index > reference) {
                chosen = i;
                break;
            }
        }
    } else {
        // Without a current match the step looks at every match before the reference.
        const int from = result->selectedIndex < 0 ? count - 1 : std::min(result->selectedIndex - 1, count - 1);
        for (int i = from; i >= 0; --i) {
            if (matches[static_cast<std::size_t>(i)].index() < reference) {
                chosen = i;
                break;
            }
        }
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

void FindReplaceManager::findReplaceManager_textEditor_textChangeHandler(runtime::Event&) {
    if (!findResult_) return;
    find(findResult_->search, findResult_->backwards, findResult_->allowWrap, false);
}

}  // namespace editor::text::managers
