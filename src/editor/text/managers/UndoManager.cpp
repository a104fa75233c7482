/*
 * Records each local edit of the control as a pair of change lists, one that reverses it and one
 * that repeats it, and moves those pairs between two stacks. An edit arrives through the text
 * change event, goes to collectChanges and gets its reverse from inverseOf while the old lines can
 * still be read. Undo and redo shift an entry to the other stack and send one of its lists back
 * through the same event, under another origin. The saved mark is a length of the undo stack, so
 * whatever changes that stack must keep the mark meaningful.
 */
#include "editor/text/managers/UndoManager.hpp"

#include <algorithm>
#include <memory>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/LineText.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"

namespace editor::text::managers {

namespace display = platform::display;
namespace runtime = platform::runtime;
using changes::TextEditorChange;
using changes::TextEditorChanges;
using events::TextEditorChangeEvent;
using utils::codePointLength;

namespace {

bool isOneLineOfNotEmptyText(const std::string& text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

// True for typing or pasting at a caret: one change with an empty range and text without a line
// break. Only such changes can be joined by adding a length to a column.
bool isOneLineInsertOnly(const TextEditorChanges& changes) {
    if (changes.size() != 1) return false;
    const TextEditorChange& c = changes.front();
    return c.startLine() == c.endLine() && c.startChar() == c.endChar() && isOneLineOfNotEmptyText(c.newText());
}

}  // namespace

UndoManager::UndoManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(display::KeyboardEvent::KEY_DOWN, this,
                                 &UndoManager::undoManager_textEditor_keyDownHandler, false, 0, true);
    // Registered at 10 rather than 0, because inverseOf has to read the replaced text before the
    // event's list is applied.
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &UndoManager::undoManager_textEditor_textChangeHandler, false, 10, true);
}

void UndoManager::clear() {
    undoStack_.clear();
    redoStack_.clear();
    savedAt_ = 0;
}

// The entry changes stacks before the event goes out, so a listener that asks edited() during the
// replay already gets the answer for the new state.
void UndoManager::undo() {
    if (undoStack_.empty()) return;
    redoStack_.push_back(std::move(undoStack_.back()));
    undoStack_.pop_back();
    replay(redoStack_.back().undo);
}

void UndoManager::redo() {
    if (redoStack_.empty()) return;
    undoStack_.push_back(std::move(redoStack_.back()));
    redoStack_.pop_back();
    replay(undoStack_.back().redo);
}

void UndoManager::replay(const TextEditorChanges& list) {
    // A copy: the listeners of the event may reorder the list they are given.
    textEditor_.dispatchEvent(std::make_shared<TextEditorChangeEvent>(TextEditorChangeEvent::TEXT_CHANGE,
                                                                      std::make_shared<TextEditorChanges>(list),
                                                                      TextEditorChangeEvent::ORIGIN_UNDO));
}

void UndoManager::undoManager_textEditor_textChangeHandler(TextEditorChangeEvent& e) {
    // Without the origin test a replayed undo would be recorded as a fresh edit and would empty
    // the redo stack.
    if (e.changes().empty() || e.origin() != TextEditorChangeEvent::ORIGIN_LOCAL) return;
    collectChanges(e.changes());
}

void UndoManager::collectChanges(const TextEditorChanges& changes) {
    TextEditorChanges recorded = changes;
    // Typing that goes on where the last one-line insertion ended joins it, unless that entry is
    // the saved state.
    if (!undoStack_.empty() && static_cast<int>(undoStack_.size()) != savedAt_) {
        const UndoRedoChanges& previous = undoStack_.back();
        if (isOneLineInsertOnly(recorded) && isOneLineInsertOnly(previous.redo)) {
            const TextEditorChange& now = recorded.front();
            const TextEditorChange& before = previous.redo.front();
            // With "ab" typed at column 3, the next insertion joins only at column 3 + 2 = 5;
            // adding "c" there gives one entry that inserts "abc" at 3 and whose reverse removes
            // columns 3 to 6.
            if (now.startLine() == before.startLine() &&
                now.startChar() == before.startChar() + codePointLength(before.newText())) {
                recorded.front() = TextEditorChange(before.startLine(), before.startChar(), before.endLine(),
                                                    before.endChar(), before.newText() + now.newText());
                undoStack_.pop_back();
            }
        }
    }
    TextEditorChanges undo;
    undo.reserve(recorded.size());
    // Last change first, so that a replay takes back the later changes before the earlier ones
    // they followed.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) undo.push_back(inverseOf(*it));
    // A mark above the stack's length points into the redo stack, which is about to be emptied. If
    // it stayed at 3 while the stack went from 1 back up to 3, edited() would report different
    // text as saved. The test must come before the push, which lengthens the stack.
    if (static_cast<int>(undoStack_.size()) < savedAt_) savedAt_ = -1;
    redoStack_.clear();
    undoStack_.push_back({std::move(undo), std::move(recorded)});
}

TextEditorChange UndoManager::inverseOf(const TextEditorChange& change) const {
    const int sl = change.startLine(), sc = change.startChar(), el = change.endLine(), ec = change.endChar();
    // The lines still hold the text before the change: this runs before it is applied.
    std::string old;
    if (sl != el || sc != ec) {
        const auto& lines = *textEditor_.lines();
        for (int i = sl; i <= el; ++i) {
            const std::string& text = lines.get(static_cast<std::size_t>(i))->text;
            const int from = i == sl ? sc : 0;
            const int to = i == el ? ec : codePointLength(text);
            if (i > sl) old += '\n';
            old += utils::slice(text, std::clamp(from, 0, codePointLength(text)), to);
        }
    }
    const std::vector<std::string> pieces = utils::splitLines(change.newText());
    const int n = static_cast<int>(pieces.size());
    const int endLine = sl + n - 1;
    const int endChar = codePointLength(pieces.back()) + (n == 1 ? sc : 0);
    return TextEditorChange(sl, sc, endLine, endChar, std::move(old));
}

void UndoManager::undoManager_textEditor_keyDownHandler(display::KeyboardEvent& event) {
    if (!event.ctrlKey || event.altKey) return;
    if (event.keyCode != display::Keyboard::Z && event.keyCode != display::Keyboard::Y) return;
    if (event.isDefaultPrevented()) return;
    // The key is consumed even when the stack in question is empty and nothing changes.
    event.preventDefault();
    if (event.keyCode == display::Keyboard::Y || event.shiftKey) redo();
    else undo();
}

}  // namespace editor::text::managers
