/*
 * Turns keys, typed text and clear requests into lists of text changes, and applies each
 * dispatched list to the editor's lines. Commands compute their changes from the current caret and
 * text, dispatch them as one TEXT_CHANGE event and, where needed, set the selection afterwards. A
 * high-priority listener first normalises, sorts, merges and checks the list in place; a second
 * one then edits the line models. Lists run from the end of the text to its start, so applying one
 * change leaves the positions of those still to come valid. The active auto-closing pair is state
 * shared by typing, deleting, applying changes and caret moves.
 */
#include "editor/text/managers/EditManager.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/events/TextEditorEvent.hpp"
#include "editor/text/utils/LineText.hpp"
#include "editor/text/utils/TextEditorUtil.hpp"
#include "editor/text/utils/TextUtil.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/runtime/Utf8.hpp"

namespace editor::text::managers {

namespace display = platform::display;
namespace runtime = platform::runtime;
using events::TextEditorChangeEvent;
using utils::codePointLength;
using utils::TextUtil;

namespace {

using Position = std::pair<int, int>;

// Positions are (line, character) pairs, so comparing them gives text order: (2, 9) comes before
// (3, 0).
Position startOf(const changes::TextEditorChange& c) { return {c.startLine(), c.startChar()}; }
Position endOf(const changes::TextEditorChange& c) { return {c.endLine(), c.endChar()}; }

bool isEmpty(const changes::TextEditorChange& c) { return startOf(c) == endOf(c) && c.newText().empty(); }

std::string invalidChangeMessage(const changes::TextEditorChange& c) {
    return "Invalid text editor change. Start: (" + std::to_string(c.startLine()) + ", " +
           std::to_string(c.startChar()) + "), End: (" + std::to_string(c.endLine()) + ", " +
           std::to_string(c.endChar()) + ")";
}

// The closing brace is left out on purpose; mergeChanges() adds it when it builds its message.
std::string braces(const changes::TextEditorChange& c) {
    return "{ startLine: " + std::to_string(c.startLine()) + ", startChar: " + std::to_string(c.startChar()) +
           ", endLine: " + std::to_string(c.endLine()) + ", endChar: " + std::to_string(c.endChar());
}

// An item of a setting's list of strings; a missing one is absent.
const std::string* item(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

// Typed text holds something besides control characters (C0, DEL and C1): Tab, Enter and
// Backspace arrive as keys instead, and a text of those alone is not typing.
bool hasPrintable(const std::string& text) {
    for (char32_t c : runtime::decodeUtf8(text)) {
        if (!(c <= 0x1F || (c >= 0x7F && c <= 0x9F))) return true;
    }
    return false;
}

// Returns a copy, so a caller can keep using the old text after a dispatched change has edited the
// line.
std::string lineText(const TextEditor& editor, int index) {
    return editor.lines()->get(static_cast<std::size_t>(index))->text;
}

}  // namespace

EditManager::EditManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(display::KeyboardEvent::KEY_DOWN, this,
                                 &EditManager::editManager_textEditor_keyDownHandler, false, 0, true);
    textEditor_.addEventListener(display::TextEvent::TEXT_INPUT, this,
                                 &EditManager::editManager_textEditor_textInputHandler, false, 0, true);
    // Priority 100 puts this handler ahead of the priority 0 listeners, such as the one registered
    // next and ColorManager's, so they see the list only after it has been merged and checked. An
    // exception thrown here comes before any line is edited.
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &EditManager::editManager_textEditor_textChangePriorityHandler, false, 100, true);
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &EditManager::editManager_textEditor_textChangeHandler, false, 0, true);
    textEditor_.addEventListener(events::TextEditorEvent::SELECTION_CHANGE, this,
                                 &EditManager::editManager_textEditor_selectionChangeHandler, false, 0, true);
    textEditor_.addEventListener(runtime::Event::CLEAR, this, &EditManager::editManager_textEditor_clearHandler, false,
                                 0, true);
}

// --- the change-list pipeline ------------------------------------------------------------------------

void EditManager::dispatchChanges(Changes changes) {
    // The event carries the list in a shared object that the priority handler rewrites in place,
    // so later listeners work from the sorted and merged form, not from what the caller built.
    textEditor_.dispatchEvent(std::make_shared<TextEditorChangeEvent>(TextEditorChangeEvent::TEXT_CHANGE,
                                                                      std::make_shared<Changes>(std::move(changes))));
}

void EditManager::editManager_textEditor_textChangePriorityHandler(TextEditorChangeEvent& e) {
    Changes& changes = e.changes();
    for (Change& c : changes) {
        // Done before anything is measured, because the column arithmetic counts code points. A
        // change is rebuilt only when its text really differs.
        std::string text = utils::wellFormedUtf8(c.newText());
        if (text != c.newText()) c = Change(c.startLine(), c.startChar(), c.endLine(), c.endChar(), std::move(text));
    }
    // Undo and redo lists come in the order the undo manager built them.
    if (e.origin() != TextEditorChangeEvent::ORIGIN_UNDO) {
        // Puts the change nearest the end of the text first: starts (1, 0), (5, 2), (3, 4) become
        // (5, 2), (3, 4), (1, 0). The sort must be stable, since mergeChanges() joins insertions
        // at one place in the order they were given.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const Change& a, const Change& b) { return startOf(a) > startOf(b); });
        mergeChanges(changes);
    }
    // Undo lists skip mergeChanges() and its range tests, so this check has to run for every
    // origin.
    checkAgainstText(changes);
}

// Needs a list sorted by descending start. It drops empty changes, joins insertions at one place
// and throws on overlapping neighbours. After an erase the index stays where it is, because the
// next change has moved into that slot.
void EditManager::mergeChanges(Changes& changes) const {
    std::size_t i = 0;
    while (i < changes.size()) {
        const Change& c = changes[i];
        // Emptiness first: an empty change is dropped whatever its numbers.
        if (isEmpty(c)) {
            changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (c.startLine() < 0 || c.startChar() < 0 || c.endLine() < 0 || c.endChar() < 0 || endOf(c) < startOf(c))
            throw display::RangeError(invalidChangeMessage(c));
        if (i == 0) {
            ++i;
            continue;
        }
        // The change before in the walk starts at or after this one (the list is sorted). They
        // overlap when this one reaches past that start, or both start at one place; touching
        // ranges do not.
        const Change& previous = changes[i - 1];
        // With the previous change starting at (2, 5), one that covers (2, 1) to (2, 6) overlaps
        // it, while one that ends at (2, 5) only touches it.
        const bool overlaps = endOf(c) > startOf(previous) || startOf(c) == startOf(previous);
        if (!overlaps) {
            ++i;
            continue;
        }
        // Only the earlier change has to be a pure insertion. Inserting "a" at (2, 5) and then
        // replacing (2, 5) to (2, 8) with "b" becomes one replacement of that range with "ab";
        // given the other way round, the pair is rejected.
        const bool previousInsertsHere = startOf(previous) == endOf(previous) && startOf(previous) == startOf(c);
        if (!previousInsertsHere)
            throw display::ArgumentError("TextEditorChanges must not overlap. " + braces(previous) +
                                         " } overlaps with " + braces(c) + "}.");
        // Insertions at one place collapse into one change, their texts in the order given.
        Change merged(c.startLine(), c.startChar(), c.endLine(), c.endChar(), previous.newText() + c.newText());
        // The merged change is complete before this assignment, as `previous` and `c` both refer
        // into the vector. The index does not advance, so a third insertion at the same place is
        // compared with the merged one and joins it too.
        changes[i - 1] = std::move(merged);
        changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EditManager::checkAgainstText(const Changes& changes) const {
    // Before anything is recorded or applied: a change that names a line the text does not have
    // would otherwise fail half-way through a list and leave the lines half edited.
    const int n = static_cast<int>(textEditor_.lines()->length());
    for (const Change& c : changes) {
        if (c.startLine() < 0 || c.endLine() < c.startLine() || c.endLine() >= n || c.startChar() < 0 ||
            c.endChar() < 0)
            throw display::RangeError(invalidChangeMessage(c));
    }
}

void EditManager::editManager_textEditor_textChangeHandler(TextEditorChangeEvent& e) {
    for (const Change& c : e.changes()) applyChange(c);
}

// Replaces the range by joining the text before it, the new text and the text after it. Replacing
// (0, 2) to (1, 1) in the lines "abcd" and "efgh" with the pieces "X" and "Y" gives "abX" and
// "Yfgh". The first line keeps its model object; further lines get new models.
void EditManager::applyChange(const Change& change) {
    const int s = change.startLine(), sc = change.startChar(), e = change.endLine(), ec = change.endChar();
    const std::string& t = change.newText();
    // Keeps the end of the tracked stretch in front of the inserted closing text. With start and
    // end both at 5, typing one character at 5 moves the end to 5 + 5 - 5 + 1 = 6, so the closing
    // text can still be stepped over after more typing.
    if (activeAutoClosingPair_ && sc <= activeAutoClosingPairEndCharIndex_ && ec <= activeAutoClosingPairEndCharIndex_)
        activeAutoClosingPairEndCharIndex_ += sc - ec + codePointLength(t);

    auto& lines = *textEditor_.lines();
    const lines::TextLineModelPtr first = lines.get(static_cast<std::size_t>(s));
    // Head and tail are both cut before any line is removed, because the last line of the range no
    // longer exists afterwards.
    const std::string headText = utils::head(first->text, sc);
    const std::string tailText = utils::tail(lines.get(static_cast<std::size_t>(e))->text, ec);
    if (s != e) {
        // Removes at the same index each time, since the lines below move up by one after every
        // removal.
        for (int k = 0; k < e - s; ++k) lines.removeAt(static_cast<std::size_t>(s + 1));
        updateLineIndices(s + 1, s - e);
    }
    if (t.empty()) {
        first->text = headText + tailText;
        lines.updateAt(static_cast<std::size_t>(s));
        return;
    }
    const std::vector<std::string> pieces = utils::splitLines(t);
    const int n = static_cast<int>(pieces.size());
    // The lines below are renumbered before the new ones go in. New models are created with their
    // final index, so renumbering afterwards would shift them a second time.
    if (n >= 2) updateLineIndices(s + 1, n - 1);
    for (int k = 0; k < n; ++k) {
        std::string text = (k == 0 ? headText : std::string()) + pieces[static_cast<std::size_t>(k)] +
                           (k == n - 1 ? tailText : std::string());
        if (k == 0) {
            first->text = std::move(text);
            lines.updateAt(static_cast<std::size_t>(s));
        } else {
            lines.addAt(std::make_shared<lines::TextLineModel>(std::move(text), s + k),
                        static_cast<std::size_t>(s + k));
        }
    }
}

void EditManager::updateLineIndices(int first, int delta) {
    auto& lines = *textEditor_.lines();
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < lines.length(); ++i) {
        lines.get(i)->lineIndex += delta;
        lines.updateAt(i);
    }
}

void EditManager::editManager_textEditor_clearHandler(runtime::Event&) {
    if (auto change = utils::TextEditorUtil::deleteSelection(textEditor_)) dispatchChanges({*change});
}

// --- keys and typing -------------------------------------------------------------------------------------

void EditManager::editManager_textEditor_keyDownHandler(display::KeyboardEvent& event) {
    if (event.isDefaultPrevented()) return;
    switch (event.keyCode) {
        // Alt makes Backspace and Delete work by word instead of by character.
        case display::Keyboard::BACKSPACE: deleteBackwards(event.altKey); break;
        case display::Keyboard::DELETE: deleteForwards(event.altKey); break;
        case display::Keyboard::TAB:
            indent(event.shiftKey);
            event.preventDefault();
            break;
        case display::Keyboard::ENTER: newLine(); break;
        case display::Keyboard::SLASH:
        case display::Keyboard::NUMPAD_DIVIDE:
            // A slash without Ctrl is ordinary typing and arrives through the text input handler.
            // Ctrl toggles line comments, and Ctrl with Alt toggles a block comment.
            if (!event.ctrlKey) break;
            if (event.altKey) toggleBlockComment();
            else toggleLineComment();
            event.preventDefault();
            break;
        default: break;
    }
    if (event.keyCode == 25) event.preventDefault();
}

void EditManager::editManager_textEditor_textInputHandler(display::TextEvent& event) {
    if (hasPrintable(event.text)) insertText(event.text);
}

// A caret that leaves the tracked stretch ends the active pair; from then on typing its closing
// text inserts it like other text.
void EditManager::editManager_textEditor_selectionChangeHandler(runtime::Event&) {
    checkForClearActiveAutoClosingPair(textEditor_.caretLineIndex(), textEditor_.caretCharIndex());
}

void EditManager::deleteBackwards(bool byWord) {
    auto change = createRemoveAtCursorTextEditorChange(false, byWord);
    if (!change) return;
    // Backspace right after an opening text that auto-closed, with nothing typed between, takes
    // the closing text along.
    if (activeAutoClosingPair_ && change->startLine() == activeAutoClosingPairLineIndex_ &&
        change->endChar() == activeAutoClosingPairEndCharIndex_ &&
        change->endChar() == activeAutoClosingPairStartCharIndex_) {
        // With "()" at columns 4 and 5 and the caret at 5, the removal of 4 to 5 grows to 4 to 6,
        // so both characters go in one change.
        change = Change(change->startLine(), change->startChar(), change->endLine(),
                        change->endChar() + codePointLength(activeAutoClosingPair_->close));
    }
    dispatchChanges({*change});
}

void EditManager::deleteForwards(bool byWord) {
    auto change = createRemoveAtCursorTextEditorChange(true, byWord);
    if (!change) return;
    // Deleting ahead of the caret can take the closing text away. With the tracked stretch at 5 to
    // 5, removing 5 to 6 has an end outside it, so the pair is forgotten. This is tested before
    // the dispatch because applyChange() may move the tracked end.
    if (!textEditor_.hasSelection()) {
        checkForClearActiveAutoClosingPair(change->startLine(), change->startChar());
        checkForClearActiveAutoClosingPair(change->endLine(), change->endChar());
    }
    dispatchChanges({*change});
}

// A selection is removed as a whole, whatever the direction or word setting. Otherwise the change
// is worked out from the caret, and there is no result at the very start or end of the text, where
// nothing is left to remove.
std::optional<changes::TextEditorChange> EditManager::createRemoveAtCursorTextEditorChange(bool forwards,
                                                                                           bool byWord) const {
    if (textEditor_.hasSelection()) return utils::TextEditorUtil::deleteSelection(textEditor_);
    const int line = textEditor_.caretLineIndex(), at = textEditor_.caretCharIndex();
    const std::string text = lineText(textEditor_, line);
    const int length = codePointLength(text);
    if (!forwards && at == 0) {
        if (line == 0) return std::nullopt;
        // Removing from the end of the line above to column 0 of this one takes out just the line
        // break, so applyChange() joins the two lines.
        return Change(line - 1, codePointLength(lineText(textEditor_, line - 1)), line, 0);
    }
    if (forwards && at == length) {
        if (line == static_cast<int>(textEditor_.lines()->length()) - 1) return std::nullopt;
        return Change(line, at, line + 1, 0);
    }
    // Both edges of the line have been dealt with above, so a step of one character stays inside
    // the line.
    if (forwards) {
        const int n = byWord ? TextUtil::wordBoundaryForward(utils::tail(text, at)) : 1;
        return Change(line, at, line, at + n);
    }
    const int n = byWord ? TextUtil::wordBoundaryBackward(utils::head(text, at)) : 1;
    return Change(line, at - n, line, at);
}

void EditManager::newLine() {
    const std::string indentation = findFullIndentForNewLine(textEditor_.caretLineIndex());
    const std::string& delimiter = textEditor_.lineDelimiter();
    // On a line such as "f {}" findFullIndentForNewLine() finds the closing bracket after the
    // opening one and adds no unit, so `indentation` is still the outer one. With a unit of four
    // spaces the caret ends at column 4 of the middle line.
    if (isBetweenBrackets()) {
        // The closing bracket moves to a line of its own at the outer indentation; the caret waits
        // on an indented empty line between.
        const std::string inner = indentation + getIndentString();
        // Read before the insertion, which may move the caret.
        const int line = textEditor_.caretLineIndex();
        insertText(delimiter + inner + delimiter + indentation);
        const int at = codePointLength(inner);
        textEditor_.setSelection(line + 1, at, line + 1, at);
        return;
    }
    insertText(delimiter + indentation);
}

// Tries the special cases in a fixed order: replace a selection, step over closing text already
// inserted, auto-close an opening text, outdent for a closing bracket on a blank line. Each
// returns once it has handled the text, and whatever falls through is inserted at the caret.
void EditManager::insertText(const std::string& text) {
    if (textEditor_.hasSelection()) {
        // Typing over a selection never auto-closes and never outdents.
        if (auto change = utils::TextEditorUtil::deleteSelection(textEditor_, text)) dispatchChanges({*change});
        return;
    }
    const int line = textEditor_.caretLineIndex(), at = textEditor_.caretCharIndex();
    const std::string current = lineText(textEditor_, line);
    const int length = codePointLength(text);

    if (textEditor_.autoClosingPairs) {
        for (const auto& pair : *textEditor_.autoClosingPairs) {
            if (activeAutoClosingPair_ && at == activeAutoClosingPairEndCharIndex_ &&
                pair.open == activeAutoClosingPair_->open && text == pair.close) {
                // Typing the closing text that was inserted already steps over it.
                const int after = at + codePointLength(pair.close);
                // This puts the caret beyond the tracked end, which
                // checkForClearActiveAutoClosingPair() takes as having left the pair.
                textEditor_.setSelection(line, after, line, after);
                return;
            }
            std::string candidate = text;
            const int k = codePointLength(pair.open) - length;
            if (codePointLength(pair.open) >= 2 && k > 0 && k <= at)
                candidate = utils::slice(current, at - k, at) + text;
            // Only the text before the caret is examined. After an unclosed quote, typing the same
            // quote again ends the string and must not bring in a further pair.
            if (candidate != pair.open || textEndsInUnterminatedStringOrComment(utils::head(current, at))) continue;
            dispatchChanges({Change(line, at, line, at, text + pair.close)});
            textEditor_.setSelection(line, at + length, line, at + length);
            // Recorded only after the dispatch: were the pair already active with this end,
            // applyChange() would add the inserted length to it again and the tracked end would be
            // too far right.
            activeAutoClosingPair_ = pair;
            activeAutoClosingPairLineIndex_ = line;
            activeAutoClosingPairStartCharIndex_ = activeAutoClosingPairEndCharIndex_ = at + length;
            return;
        }
    }

    if (textEditor_.brackets && utils::isBlank(current)) {
        std::optional<Change> decrease;
        for (const auto& pair : *textEditor_.brackets) {
            const std::string* close = item(pair, 1);
            // createDecreaseIndentTextEditorChange() gives no result on a line without
            // indentation; the bracket is then inserted with no outdent.
            if (close && *close == text) decrease = createDecreaseIndentTextEditorChange(line);
            if (decrease) break;
        }
        if (decrease) {
            // If the caret stands right where the removed indentation ends, say at column 4 with
            // columns 0 to 4 going, one change replaces the indentation with the bracket.
            // Otherwise the removal is dispatched alone and the bracket follows as a second
            // change.
            if (at == decrease->endChar()) {
                dispatchChanges({Change(decrease->startLine(), decrease->startChar(), decrease->endLine(),
                                        decrease->endChar(), text)});
                return;
            }
            dispatchChanges({*decrease});
        }
    }

    // The caret is read again because the outdent just dispatched may have moved it.
    const int caretLine = textEditor_.caretLineIndex(), caretChar = textEditor_.caretCharIndex();
    dispatchChanges({Change(caretLine, caretChar, caretLine, caretChar, text)});
}

// --- indentation -----------------------------------------------------------------------------------------

std::string EditManager::getIndentString() const {
    return textEditor_.insertSpacesForTabs ? TextUtil::repeatStr(" ", textEditor_.tabWidth()) : std::string("\t");
}

// The change removes the first indentation unit, starting at column 0; no result means the line
// has no indentation to give up.
std::optional<changes::TextEditorChange> EditManager::createDecreaseIndentTextEditorChange(int lineIndex) const {
    const std::string unit =
        TextUtil::getFirstIndentAtStartOfLine(lineText(textEditor_, lineIndex), textEditor_.tabWidth());
    if (unit.empty()) return std::nullopt;
    return Change(lineIndex, 0, lineIndex, codePointLength(unit));
}

void EditManager::indent(bool outdent) {
    TextEditor& editor = textEditor_;
    const int tabWidth = editor.tabWidth();
    if (editor.selectionStartLineIndex() == editor.selectionEndLineIndex()) {
        if (!outdent) {
            // Going through insertText() means that Tab with a selection inside one line replaces
            // the selected text with the indentation.
            insertText(getIndentString());
            return;
        }
        const int line = editor.caretLineIndex();
        const bool selected = editor.hasSelection();
        const int a = selected ? editor.selectionStartCharIndex() : editor.caretCharIndex();
        const int b = selected ? editor.selectionEndCharIndex() : editor.caretCharIndex();
        auto decrease = createDecreaseIndentTextEditorChange(line);
        if (!decrease) return;
        const int removed = decrease->endChar() - decrease->startChar();
        dispatchChanges({*decrease});
        // The clamp is for an end that stood inside the removed indentation: column 2 with 4
        // characters removed becomes 0, not -2.
        editor.setSelection(line, std::max(0, a - removed), line, std::max(0, b - removed));
        return;
    }

    Position first{editor.caretLineIndex(), editor.caretCharIndex()};
    Position last{editor.selectionStartLineIndex(), editor.selectionStartCharIndex()};
    // The selection start is the anchor and the caret is the other end, so either may be the upper
    // one. After this line `first` is the upper end and `last` the lower.
    if (editor.selectionStartLineIndex() < editor.caretLineIndex()) std::swap(first, last);
    if (last.second == 0) --last.first;
    if (first.second == codePointLength(lineText(editor, first.first))) ++first.first;

    static const runtime::Regex leadPattern("^[ \t]+");
    Changes list;
    for (int i = first.first; i <= last.first; ++i) {
        const std::string text = lineText(editor, i);
        auto m = leadPattern.exec(text);
        const std::string lead = m ? (*m)[0].text : std::string();
        std::string replacement;
        if (outdent) {
            const int n = TextUtil::getIndentCountAtStartOfLine(lead, tabWidth, true);
            // A line with no whole unit is skipped when outdenting and its text stays as it is.
            if (n < 1) continue;
            replacement = TextUtil::repeatStr(getIndentString(), n - 1);
        } else {
            replacement =
                TextUtil::repeatStr(getIndentString(), TextUtil::getIndentCountAtStartOfLine(lead, tabWidth) + 1);
        }
        const int leadLength = codePointLength(lead), newLength = codePointLength(replacement);
        // The whole leading whitespace is rewritten in the current indentation style, so a mix of
        // tabs and spaces comes out uniform.
        list.emplace_back(i, 0, i, leadLength, replacement);
        // Columns past the indentation keep their distance from it, and columns inside it move to
        // its new end. When 4 characters become 8, column 10 goes to 14 and column 2 goes to 8.
        if (i == first.first) first.second = std::max(0, first.second - leadLength) + newLength;
        if (i == last.first) last.second = std::max(0, last.second - leadLength) + newLength;
    }
    // Empty when no line had a unit to remove, or when skipping the edge lines left no line at
    // all; the selection then stays untouched.
    if (list.empty()) return;
    dispatchChanges(std::move(list));
    editor.setSelection(first.first, first.second, last.first, last.second);
}

std::string EditManager::findFullIndentForNewLine(int lineIndex) const {
    if (lineIndex < 0) return {};
    int i = lineIndex;
    while (i > 0 && utils::isBlank(lineText(textEditor_, i))) --i;
    const std::string text = lineText(textEditor_, i);
    std::string result = utils::leadingWhitespace(text);
    if (!textEditor_.brackets) return result;
    for (const auto& pair : *textEditor_.brackets) {
        const std::string* open = item(pair, 0);
        const std::string* close = item(pair, 1);
        if (!open || open->empty()) continue;
        const int o = utils::lastIndexOf(text, *open);
        if (o < 0) continue;
        const int c = close && !close->empty() ? utils::lastIndexOf(text, *close) : -1;
        // Adds a unit when the last opening bracket has no closing one after it. In "} else {" the
        // opening bracket at 7 follows the closing one at 0, so a unit is added; in "f {}" none
        // is. The break limits this to one unit, even when several kinds of bracket are left open.
        if (c < 0 || c < o) {
            result += getIndentString();
            break;
        }
    }
    return result;
}

bool EditManager::isBetweenBrackets() const {
    if (!textEditor_.brackets) return false;
    const int at = textEditor_.caretCharIndex();
    const std::string text = lineText(textEditor_, textEditor_.caretLineIndex());
    if (at == 0 || at >= codePointLength(text)) return false;
    // A single character is taken from each side of the caret, so only brackets of one character
    // can match.
    const std::string before = utils::charAt(text, at - 1), after = utils::charAt(text, at);
    for (const auto& pair : *textEditor_.brackets) {
        const std::string* open = item(pair, 0);
        const std::string* close = item(pair, 1);
        if (open && close && *open == before && *close == after) return true;
    }
    return false;
}

// Scans once from left to right. `quote` holds the quote character that is open, or 0, and the two
// match counters say how much of each comment marker has been seen so far. Thus `a "b` and an
// unclosed block comment give true, while a block comment that is closed again gives false.
bool EditManager::textEndsInUnterminatedStringOrComment(const std::string& text) const {
    if (text.empty()) return false;
    const std::u32string t = runtime::decodeUtf8(text);
    const std::u32string lineComment =
        textEditor_.lineComment ? runtime::decodeUtf8(*textEditor_.lineComment) : std::u32string();
    // A block comment needs both markers: without a closing one nothing can end it, and the toggles
    // do nothing with such a setting either.
    std::u32string open, close;
    if (textEditor_.blockComment && textEditor_.blockComment->size() >= 2) {
        open = runtime::decodeUtf8((*textEditor_.blockComment)[0]);
        close = runtime::decodeUtf8((*textEditor_.blockComment)[1]);
    }
    char32_t quote = 0;
    std::size_t lineMatch = 0, blockMatch = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        const char32_t ch = t[i];
        if (quote) {
            // Only the quote that opened the string closes it, so the apostrophe in "it's" has no
            // effect.
            if (ch == quote) quote = 0;
            ++i;
            continue;
        }
        if (ch == U'\'' || ch == U'"') {
            quote = ch;
            // A quote interrupts a marker that was partly matched, so both counters start over.
            lineMatch = blockMatch = 0;
            ++i;
            continue;
        }
        if (!lineComment.empty()) {
            if (ch == lineComment[lineMatch]) {
                if (++lineMatch == lineComment.size()) return true;
            } else {
                lineMatch = 0;
            }
        }
        if (!open.empty() && !close.empty()) {
            if (ch == open[blockMatch]) {
                if (++blockMatch == open.size()) {
                    const std::size_t x = t.find(close, i + 1);
                    if (x == std::u32string::npos) return true;
                    lineMatch = blockMatch = 0;
                    // Jumps past the whole comment, so quotes inside it do not open a string.
                    i = x + close.size();
                    continue;
                }
            } else {
                blockMatch = 0;
            }
        }
        ++i;
    }
    return quote != 0;
}

void EditManager::checkForClearActiveAutoClosingPair(int lineIndex, int charIndex) {
    if (!activeAutoClosingPair_) return;
    // Both ends belong to the stretch: with start 5 and end 8 the pair survives at columns 5 to 8
    // and is dropped at 4 or 9.
    if (lineIndex != activeAutoClosingPairLineIndex_ || charIndex < activeAutoClosingPairStartCharIndex_ ||
        charIndex > activeAutoClosingPairEndCharIndex_)
        clearActiveAutoClosingPair();
}

void EditManager::clearActiveAutoClosingPair() {
    activeAutoClosingPair_.reset();
    activeAutoClosingPairLineIndex_ = activeAutoClosingPairStartCharIndex_ = activeAutoClosingPairEndCharIndex_ = -1;
}

// --- comments ----------------------------------------------------------------------------------------------

void EditManager::toggleLineComment() {
    // Works in two passes over the lines: the first finds out whether all of them are commented
    // and what the least indentation is, the second builds the changes. Markers are removed only
    // if every line has them; in a mixed range each line gets a marker, including those that had
    // one.
    TextEditor& editor = textEditor_;
    std::string start;
    std::optional<std::string> end;
    if (editor.lineComment && !editor.lineComment->empty()) {
        start = *editor.lineComment;
    } else {
        // Without a line marker each line is wrapped in the block markers instead, and `end` being
        // set tells the rest of the method so. With neither setting there is nothing to do.
        if (!editor.blockComment || editor.blockComment->size() < 2) return;
        start = (*editor.blockComment)[0];
        end = (*editor.blockComment)[1];
    }
    const int startLength = codePointLength(start);
    const int tabWidth = editor.tabWidth();

    // A selection within one line, or none, means the caret's line alone. A longer one covers all
    // lines it touches, including a last line reached only at column 0.
    int from = editor.caretLineIndex(), to = from;
    if (editor.selectionStartLineIndex() != editor.selectionEndLineIndex()) {
        from = std::min(editor.selectionStartLineIndex(), editor.selectionEndLineIndex());
        to = std::max(editor.selectionStartLineIndex(), editor.selectionEndLineIndex());
    }

    // Where a line's end marker stands: its last occurrence after the start marker only, so that a
    // start marker is never taken for (part of) the end marker.
    const auto endMarkerAt = [&](const std::string& text, int lead) {
        const int x = utils::lastIndexOf(text, *end);
        return x >= lead + startLength ? x : -1;
    };
    // The marker is escaped because characters such as "*" have a meaning of their own in a
    // pattern.
    const runtime::Regex commented("^\\s*" + runtime::Regex::escape(start));
    bool allCommented = true;
    int least = -1;
    for (int i = from; i <= to; ++i) {
        const std::string text = lineText(editor, i);
        const int lead = codePointLength(utils::leadingWhitespace(text));
        // A blank line has no marker, so a single one in the range is enough to make the toggle
        // add markers.
        if (!commented.test(text) || (end && endMarkerAt(text, lead) < 0)) allCommented = false;
        const int count = TextUtil::getIndentCountAtStartOfLine(text, tabWidth);
        least = least < 0 ? count : std::min(least, count);
    }

    // Without a selection both ends are the caret; they then shift by the same amounts, and
    // setSelection() at the end yields a plain caret again.
    Position anchor{editor.caretLineIndex(), editor.caretCharIndex()};
    Position caret = anchor;
    if (editor.hasSelection()) {
        anchor = {editor.selectionStartLineIndex(), editor.selectionStartCharIndex()};
        caret = {editor.selectionEndLineIndex(), editor.selectionEndCharIndex()};
    }

    Changes list;
    for (int i = from; i <= to; ++i) {
        const std::string text = lineText(editor, i);
        const int lead = codePointLength(utils::leadingWhitespace(text));
        if (allCommented) {
            // One space after the marker goes along if there is one: "// x" loses 3 characters and
            // "//x" loses 2.
            const int removed = startLength + (utils::charAt(text, lead + startLength) == " " ? 1 : 0);
            list.emplace_back(i, lead, i, lead + removed);
            if (end) {
                const int x = endMarkerAt(text, lead);
                list.emplace_back(i, x, i, x + codePointLength(*end));
            }
            if (i == anchor.first) anchor.second -= removed;
            if (i == caret.first) caret.second -= removed;
            continue;
        }
        // The markers line up at the least indentation of the range.
        int count = TextUtil::getIndentCountAtStartOfLine(text, tabWidth);
        int column = lead;
        // Steps back from the end of the indentation until only the least number of units is left;
        // a tab is one column per unit, spaces are tabWidth columns. With a tab width of 4, eight
        // leading spaces and a least count of 1, four spaces are passed and the marker goes to
        // column 4.
        if (count > least && lead > 0) {
            int run = 0;
            for (int p = lead - 1; count > least && p >= 0; --p) {
                if (utils::charAt(text, p) == "\t") {
                    --count;
                    --column;
                } else if (++run == tabWidth) {
                    --count;
                    column -= tabWidth;
                    run = 0;
                }
            }
        }
        list.emplace_back(i, column, i, column, start + " ");
        if (end) {
            const int length = codePointLength(text);
            // On an empty line this insertion and the one before it share a position.
            // mergeChanges() joins them in list order, so the start marker has to be added first.
            list.emplace_back(i, length, i, length, " " + *end);
        }
        if (i == caret.first) caret.second += startLength + 1;
        if (i == anchor.first) anchor.second += startLength + 1;
    }
    dispatchChanges(std::move(list));
    // The new columns belong to the edited text, so the selection can be set only after the
    // dispatch.
    editor.setSelection(anchor.first, anchor.second, caret.first, caret.second);
}

void EditManager::toggleBlockComment() {
    TextEditor& editor = textEditor_;
    if (!editor.blockComment || editor.blockComment->size() < 2) return;
    const std::string& open = (*editor.blockComment)[0];
    const std::string& close = (*editor.blockComment)[1];
    const int openLength = codePointLength(open), closeLength = codePointLength(close);

    Position start{editor.caretLineIndex(), editor.caretCharIndex()};
    Position end = start;
    if (editor.hasSelection()) {
        start = {editor.selectionStartLineIndex(), editor.selectionStartCharIndex()};
        end = {editor.selectionEndLineIndex(), editor.selectionEndCharIndex()};
        // From here on `start` is the upper end, so the selection set at the end runs forwards
        // even if it was made backwards.
        if (end < start) std::swap(start, end);
    }
    const std::string startText = lineText(editor, start.first);
    const std::string endText = lineText(editor, end.first);
    // The opening marker is looked for on the line where the selection starts and the closing one
    // on the line where it ends. Both must be found for the toggle to remove them; otherwise a new
    // pair is added.
    const int o = utils::lastIndexOf(startText, open, start.second);
    int c = -1;
    if (o >= 0) {
        // The closing marker is looked for after the opening one only, so that the two never
        // share characters.
        const int from = end.first == start.first ? std::max(end.second, o + openLength) : end.second;
        c = utils::indexOf(endText, close, from);
    }

    Changes list;
    int newStart = start.second, newEnd = end.second;
    if (o < 0 || c < 0) {
        if (start == end) {
            list.emplace_back(start.first, start.second, start.first, start.second, open + "  " + close);
        } else {
            list.emplace_back(end.first, end.second, end.first, end.second, " " + close);
            list.emplace_back(start.first, start.second, start.first, start.second, open + " ");
        }
        newStart = start.second + openLength + 1;
        // The inserted opening marker moves the end of the selection only if both ends are on one
        // line. The closing marker comes after that end and never moves it.
        if (end.first == start.first) newEnd = end.second + openLength + 1;
    } else {
        const int ce = c + closeLength;
        const int n = openLength + (utils::charAt(startText, o + openLength) == " " ? 1 : 0);
        // One space between the markers ("/* */") goes with the opening marker only.
        const bool spaceIsOpenings = end.first == start.first && c - 1 < o + n;
        const int k = closeLength + (!spaceIsOpenings && utils::charAt(endText, c - 1) == " " ? 1 : 0);
        list.emplace_back(end.first, ce - k, end.first, ce);
        list.emplace_back(start.first, o, start.first, o + n);
        newStart = start.second - n;
        if (end.first == start.first) newEnd = end.second - n;
    }
    dispatchChanges(std::move(list));
    editor.setSelection(start.first, newStart, end.first, newEnd);
}

}  // namespace editor::text::managers
