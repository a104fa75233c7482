/*
 * Turns key presses, mouse presses and drags, and text edits into caret and selection changes on
 * one text editor, which itself holds the selection and the scroll position. A handled navigation
 * key reads the selection's fixed end, works out a target position and sets the selection, after
 * which the view is scrolled to the caret. A mouse press records an origin range, and stage
 * listeners then extend the selection from it, helped by a timer while the pointer is near an
 * edge. For an edit, an early listener saves the caret and a later one carries that saved position
 * through the list of changes. Character positions are counted in code points.
 */
#include "editor/text/managers/SelectionManager.hpp"

#include <algorithm>
#include <cmath>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/LineText.hpp"
#include "editor/text/utils/TextUtil.hpp"
#include "platform/display/Capabilities.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"

namespace editor::text::managers {

namespace display = platform::display;
namespace runtime = platform::runtime;
using display::Keyboard;
using display::KeyboardEvent;
using events::TextEditorChangeEvent;
using utils::codePointLength;
using utils::TextUtil;

namespace {

// The version string begins with a platform code, so its prefix is enough to tell a Mac.
bool onMacKeyboard() { return display::Capabilities::version().starts_with("MAC"); }

}  // namespace

// Key presses and text changes are each listened to twice. Navigation keys are taken in the
// capture phase and Ctrl+A outside it, while the two text change listeners are told apart by
// priority.
SelectionManager::SelectionManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(KeyboardEvent::KEY_DOWN, this,
                                 &SelectionManager::selectionManager_textEditor_keyDownHandler, false, 0, true);
    textEditor_.addEventListener(KeyboardEvent::KEY_DOWN, this,
                                 &SelectionManager::selectionManager_textEditor_keyDownCaptureHandler, true, 0, true);
    // Priority 100 puts this listener ahead of the one below at 0. The order matters: the second
    // listener moves the caret and starts from the position that this one saved.
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &SelectionManager::selectionManager_textEditor_textChangePriorityHandler, false, 100,
                                 true);
    textEditor_.addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this,
                                 &SelectionManager::selectionManager_textEditor_textChangeHandler, false, 0, true);
    textEditor_.addEventListener(runtime::Event::SELECT_ALL, this,
                                 &SelectionManager::selectionManager_textEditor_selectAllHandler, false, 0, true);
    textEditor_.addEventListener(display::MouseEvent::MOUSE_DOWN, this,
                                 &SelectionManager::selectionManager_textEditor_mouseDownHandler, false, 0, true);
}

// --- helpers ----------------------------------------------------------------------------------------------

int SelectionManager::lastLine() const { return static_cast<int>(textEditor_.lines()->length()) - 1; }

// Counts code points, not bytes, so the result can be used directly as the caret position at the
// line's end. The line must exist, because the cast would turn -1 into a huge index.
int SelectionManager::lineLength(int line) const {
    return codePointLength(textEditor_.lines()->get(static_cast<std::size_t>(line))->text);
}

// The end of the selection that stays put while Shift extends it, or the caret when nothing is
// selected. Key handlers read it before collapseFirst(), which may remove the selection it comes
// from.
SelectionManager::Anchor SelectionManager::anchor() const {
    if (textEditor_.hasSelection())
        return {textEditor_.selectionStartLineIndex(), textEditor_.selectionStartCharIndex()};
    return {textEditor_.caretLineIndex(), textEditor_.caretCharIndex()};
}

// The first pair given to setSelection() is the fixed end and the second is the caret. Equal pairs
// therefore leave a bare caret, while with Shift the selection runs from the anchor to the target,
// in either direction.
void SelectionManager::placeCaret(const Anchor& from, bool shift, int line, int character) {
    if (shift) textEditor_.setSelection(from.line, from.character, line, character);
    else textEditor_.setSelection(line, character, line, character);
}

void SelectionManager::moveVertically(const Anchor& from, bool shift, int line) {
    if (shift) {
        textEditor_.setSelection(from.line, from.character, line, textEditor_.caretCharIndex());
        return;
    }
    // Without Shift the caret keeps its column through shorter lines and other indentation.
    const int column = textEditor_.expandedCaretCharIndex();
    textEditor_.setSelectionAdvanced(line, column, line, column, false);
}

// Without Shift a movement starts from the caret alone, so the selection is dropped first; with
// Shift it is kept to be extended.
void SelectionManager::collapseFirst(bool shift) {
    if (textEditor_.hasSelection() && !shift) textEditor_.removeSelection();
}

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds are reversed.
void SelectionManager::setLineScrollWithinLimits(int line) {
    textEditor_.setLineScrollY(std::clamp(line, 0, std::max(0, textEditor_.maxLineScrollY())));
}

// --- keyboard -----------------------------------------------------------------------------------------------

void SelectionManager::selectionManager_textEditor_keyDownCaptureHandler(KeyboardEvent& event) {
    // A key that another listener has already dealt with is left alone.
    if (event.isDefaultPrevented()) return;
    switch (event.keyCode) {
        case Keyboard::HOME:
        case Keyboard::END:
            // In this mode Home and End scroll the view and leave the caret where it is. The early
            // return is needed because scrollToCaret() at the end would bring the view back to the
            // caret.
            if (macHomeAndEndEnabled && onMacKeyboard()) {
                textEditor_.setLineScrollY(event.keyCode == Keyboard::HOME ? 0 : textEditor_.maxLineScrollY());
                event.preventDefault();
                return;
            }
            if (event.keyCode == Keyboard::HOME) keyboardHome(event);
            else keyboardEnd(event);
            break;
        case Keyboard::PAGE_UP: keyboardPageUp(event); break;
        case Keyboard::PAGE_DOWN: keyboardPageDown(event); break;
        case Keyboard::LEFT: keyboardLeft(event); break;
        case Keyboard::UP: keyboardUp(event); break;
        case Keyboard::RIGHT: keyboardRight(event); break;
        case Keyboard::DOWN: keyboardDown(event); break;
        // Other keys leave here without being prevented, so typing and shortcuts still reach the
        // listeners that come later.
        default: return;
    }
    // Marks the key as handled even when the caret could not move, for example Left at the very
    // start of the text.
    event.preventDefault();
    textEditor_.scrollToCaret();
}

void SelectionManager::selectionManager_textEditor_keyDownHandler(KeyboardEvent& event) {
    if (event.isDefaultPrevented()) return;
    // Alt must be up, since AltGr is reported as Ctrl+Alt on some keyboards and would otherwise
    // select everything.
    if (event.keyCode != Keyboard::A || !event.ctrlKey || event.altKey) return;
    selectAll();
    event.preventDefault();
}

void SelectionManager::selectionManager_textEditor_selectAllHandler(runtime::Event&) { selectAll(); }

// The caret ends up after the last character with the fixed end at the start of the text, so
// scrolling to the caret shows the end.
void SelectionManager::selectAll() {
    textEditor_.setSelection(0, 0, lastLine(), lineLength(lastLine()));
    textEditor_.scrollToCaret();
}

// Collapses the selection onto its fixed end. That end can lie before or after the caret, so the
// Left and Right handlers compare the two before calling this.
void SelectionManager::focusSelectionStart() {
    const int line = textEditor_.selectionStartLineIndex(), character = textEditor_.selectionStartCharIndex();
    textEditor_.setSelection(line, character, line, character);
}

void SelectionManager::keyboardHome(const KeyboardEvent& e) {
    const Anchor from = anchor();
    collapseFirst(e.shiftKey);
    if (e.ctrlKey) {
        placeCaret(from, e.shiftKey, 0, 0);
        textEditor_.setLineScrollY(0);
        return;
    }
    // Repeated presses alternate between the end of the leading tabs and the start of the line.
    const int line = textEditor_.caretLineIndex();
    const int tabs = TextUtil::indentAmount(textEditor_.caretLine()->text);
    // With two leading tabs, a caret at 7 goes to 2, then to 0, then back to 2. On a line without
    // tabs both choices are 0.
    placeCaret(from, e.shiftKey, line, textEditor_.caretCharIndex() == tabs ? 0 : tabs);
}

void SelectionManager::keyboardEnd(const KeyboardEvent& e) {
    const Anchor from = anchor();
    collapseFirst(e.shiftKey);
    if (e.ctrlKey) {
        placeCaret(from, e.shiftKey, lastLine(), lineLength(lastLine()));
        // The view goes to its lowest position as well, so the end of the text is shown as low as
        // scrolling allows.
        textEditor_.setLineScrollY(textEditor_.maxLineScrollY());
        return;
    }
    const int line = textEditor_.caretLineIndex();
    placeCaret(from, e.shiftKey, line, lineLength(line));
}

// With Ctrl the caret goes to the first line in view and the view is not paged. Otherwise caret
// and view both go up by one page, each stopping at the top.
void SelectionManager::keyboardPageUp(const KeyboardEvent& e) {
    const Anchor from = anchor();
    collapseFirst(e.shiftKey);
    if (e.ctrlKey) {
        moveVertically(from, e.shiftKey, textEditor_.lineScrollY());
        return;
    }
    moveVertically(from, e.shiftKey, std::max(textEditor_.caretLineIndex() - textEditor_.visibleLines(), 0));
    // Moving the view by the same number of lines as the caret keeps the caret at about the same
    // height on screen, except where either one is stopped by a limit.
    setLineScrollWithinLimits(textEditor_.lineScrollY() - textEditor_.visibleLines());
}

void SelectionManager::keyboardPageDown(const KeyboardEvent& e) {
    const Anchor from = anchor();
    collapseFirst(e.shiftKey);
    if (e.ctrlKey) {
        moveVertically(from, e.shiftKey, textEditor_.lineScrollY() + textEditor_.visibleLines() - 2);
        return;
    }
    // The caret stops at the last line, while the view is limited separately by its own maximum
    // scroll position.
    moveVertically(from, e.shiftKey, std::min(textEditor_.caretLineIndex() + textEditor_.visibleLines(), lastLine()));
    setLineScrollWithinLimits(textEditor_.lineScrollY() + textEditor_.visibleLines());
}

// With Command this acts like Home. Otherwise a selection without Shift collapses to its earlier
// edge, and in the remaining cases the caret moves back by a character, a word or a line break.
void SelectionManager::keyboardLeft(const KeyboardEvent& e) {
    const Anchor from = anchor();
    const int line = textEditor_.caretLineIndex();
    if (e.commandKey) {
        collapseFirst(e.shiftKey);
        const int tabs = TextUtil::indentAmount(textEditor_.caretLine()->text);
        placeCaret(from, e.shiftKey, line, textEditor_.caretCharIndex() == tabs ? 0 : tabs);
        return;
    }
    if (textEditor_.hasSelection() && !e.shiftKey) {
        // The caret goes to the earlier edge of the selection and no further.
        if (from.line < line || (from.line == line && from.character < textEditor_.caretCharIndex()))
            focusSelectionStart();
        // When the caret is already the earlier edge, dropping the selection is all that is
        // needed.
        textEditor_.removeSelection();
        return;
    }
    const int at = textEditor_.caretCharIndex();
    // At the start of a line the caret goes to the end of the line above; on the first line it
    // stays where it is.
    if (at < 1) {
        if (line > 0) placeCaret(from, e.shiftKey, line - 1, lineLength(line - 1));
        return;
    }
    // The word helper is given only the text before the caret and returns how many characters to
    // step back. The caret is at 1 or later here, so that text is not empty.
    const int step = e.altKey ? TextUtil::wordBoundaryBackward(utils::head(textEditor_.caretLine()->text, at)) : 1;
    placeCaret(from, e.shiftKey, line, at - step);
}

// Mirrors the Left handler: Command goes to the end of the line, and a selection without Shift
// collapses to its later edge.
void SelectionManager::keyboardRight(const KeyboardEvent& e) {
    const Anchor from = anchor();
    const int line = textEditor_.caretLineIndex();
    if (e.commandKey) {
        collapseFirst(e.shiftKey);
        placeCaret(from, e.shiftKey, line, lineLength(line));
        return;
    }
    const int at = textEditor_.caretCharIndex();
    if (textEditor_.hasSelection() && !e.shiftKey) {
        // The caret lies before the fixed end here, so the fixed end is the later edge and the
        // caret has to move there.
        if (line < from.line || (line == from.line && at < from.character)) focusSelectionStart();
        textEditor_.removeSelection();
        return;
    }
    if (at < lineLength(line)) {
        const int step = e.altKey ? TextUtil::wordBoundaryForward(utils::tail(textEditor_.caretLine()->text, at)) : 1;
        placeCaret(from, e.shiftKey, line, at + step);
        return;
    }
    // At the end of a line the caret goes on to the start of the next one; at the end of the text
    // it stays.
    if (line + 1 < static_cast<int>(textEditor_.lines()->length())) placeCaret(from, e.shiftKey, line + 1, 0);
}

void SelectionManager::keyboardUp(const KeyboardEvent& e) {
    const Anchor from = anchor();
    if (e.commandKey) {
        collapseFirst(e.shiftKey);
        placeCaret(from, e.shiftKey, 0, 0);
        return;
    }
    if (e.ctrlKey) {
        // The view scrolls by a line; the caret is pulled along only to stay in view: onto the
        // last-but-one line of the view scrolled to, where scrolling to the caret leaves it (one
        // line lower, that would scroll the view straight back).
        const int top = textEditor_.lineScrollY();
        if (top <= 0) return;
        const int lowest = top - 1 + textEditor_.visibleLines() - 2;
        // Pulling the caret along would collapse a selection, so it is done only when there is
        // none.
        if (!textEditor_.hasSelection() && textEditor_.caretLineIndex() > lowest) {
            const int column = textEditor_.expandedCaretCharIndex();
            textEditor_.setSelectionAdvanced(lowest, column, lowest, column, false);
        }
        textEditor_.setLineScrollY(top - 1);
        return;
    }
    collapseFirst(e.shiftKey);
    const int line = textEditor_.caretLineIndex();
    if (line > 0) {
        moveVertically(from, e.shiftKey, line - 1);
    } else if (e.shiftKey) {
        // There is no line above the first, so Shift+Up extends the selection to the start of the
        // text.
        textEditor_.setSelection(from.line, from.character, 0, 0);
    } else {
        textEditor_.setSelectionAdvanced(0, 0, 0, 0, false);
    }
}

void SelectionManager::keyboardDown(const KeyboardEvent& e) {
    const Anchor from = anchor();
    if (e.commandKey) {
        collapseFirst(e.shiftKey);
        placeCaret(from, e.shiftKey, lastLine(), lineLength(lastLine()));
        return;
    }
    if (e.ctrlKey) {
        const int top = textEditor_.lineScrollY();
        if (top >= textEditor_.maxLineScrollY()) return;
        if (!textEditor_.hasSelection() && textEditor_.caretLineIndex() <= top) {
            const int column = textEditor_.expandedCaretCharIndex();
            textEditor_.setSelectionAdvanced(top + 1, column, top + 1, column, false);
        }
        textEditor_.setLineScrollY(top + 1);
        return;
    }
    collapseFirst(e.shiftKey);
    const int line = textEditor_.caretLineIndex();
    // On the last line, Down goes to the end of the text, or extends the selection to it with
    // Shift.
    if (line + 1 < static_cast<int>(textEditor_.lines()->length())) moveVertically(from, e.shiftKey, line + 1);
    else placeCaret(from, e.shiftKey, lastLine(), lineLength(lastLine()));
}

// --- the caret across edits ------------------------------------------------------------------------------

void SelectionManager::selectionManager_textEditor_textChangePriorityHandler(TextEditorChangeEvent& e) {
    // Remote changes are skipped both here and in the later handler, so they neither overwrite the
    // saved caret nor move the current one through this class.
    if (e.origin() == TextEditorChangeEvent::ORIGIN_REMOTE) return;
    savedCaretLineIndex_ = textEditor_.caretLineIndex();
    savedCaretCharIndex_ = textEditor_.caretCharIndex();
}

void SelectionManager::selectionManager_textEditor_textChangeHandler(TextEditorChangeEvent& e) {
    if (e.origin() == TextEditorChangeEvent::ORIGIN_REMOTE) return;
    textEditor_.removeSelection();
    applyChanges(e.changes());
    textEditor_.scrollToCaret();
}

// Carries the saved caret through the changes in order, so each change is measured against the
// position left by the ones before it. For every change the removed range is taken out first and
// the new text is then put in at its start.
void SelectionManager::applyChanges(const changes::TextEditorChanges& changes) {
    int L = savedCaretLineIndex_, C = savedCaretCharIndex_;
    for (const auto& change : changes) {
        const int sL = change.startLine(), sC = change.startChar(), eL = change.endLine(), eC = change.endChar();
        // The four cases are a caret on a line strictly between the ends, within a range on one
        // line, on the first line of a longer range, and on its last line.
        const bool inside = (sL < L && L < eL) || (L == sL && L == eL && sC < C && C < eC) ||
                            (L == sL && L < eL && C >= sC) || (sL < L && L == eL && C <= eC);
        // A caret inside the removed range is treated as if it stood at the range's end, so the
        // steps below bring it to the range's start.
        if (inside) L = eL, C = eC;
        // On a single line the caret moves back by the width removed. For a longer range only the
        // part of the last line before the range's end is taken off here, and the start column is
        // added below.
        if (L == eL && C >= eC) C -= L == sL ? eC - sC : eC;
        if (L >= eL) {
            const int moved = sL + (L - eL);
            if (moved != eL && moved == sL) C += sC;
            L = moved;
        }
        if (!change.newText().empty()) {
            const auto pieces = utils::splitLines(change.newText());
            const int n = static_cast<int>(pieces.size());
            // A caret exactly at the start of the change also counts, so after typing or pasting
            // it stands behind the new text.
            if (L == sL && C >= sC) {
                if (n > 1) C -= sC;
                C += codePointLength(pieces.back());
                L += n - 1;
            } else if (L > sL) {
                // A caret on a line below the change moves down with its line by the lines the
                // text adds.
                L += n - 1;
            }
        }
    }
    textEditor_.setSelection(L, C, L, C);
}

// --- mouse --------------------------------------------------------------------------------------------------

std::pair<int, int> SelectionManager::wordRangeAt(int line, int character) const {
    const std::string& text = textEditor_.lines()->get(static_cast<std::size_t>(line))->text;
    const int start = character - TextUtil::wordBoundaryBackward(utils::head(text, character));
    int end = character + TextUtil::wordBoundaryForward(utils::tail(text, character));
    // The word without the one space the boundary took after it.
    if (end > 0 && utils::charAt(text, end - 1) == " ") --end;
    return {start, end};
}

void SelectionManager::selectionManager_textEditor_mouseDownHandler(display::MouseEvent& event) {
    // The layout has to be up to date before the pointer can be matched to a position in the text.
    textEditor_.validateNow();
    const display::Point p(textEditor_.mouseX(), textEditor_.mouseY());
    if (!textEditor_.getViewPortVisibleBounds().contains(p.x, p.y)) return;

    const double now = runtime::getTimer();
    // A press continues a run only when it is close to the previous one in both time and distance.
    // The count goes 1, 2, 3 and then back to 1, so a fourth quick press places the caret again.
    if (clickCount_ > 0 && now - lastClickTime_ < MULTI_CLICK_MS && lastClickPos_ &&
        display::Point::distance(*lastClickPos_, p) < MULTI_CLICK_DISTANCE)
        clickCount_ = clickCount_ % 3 + 1;
    else clickCount_ = 1;

    const auto pos = textEditor_.localToTextEditorPosition(p, true);
    if (!pos) return;
    int anchorLine = 0, startChar = 0, endChar = 0;
    if (p.x < textEditor_.gutterWidth()) {
        // A press on a line number has selected that line already; a drag from the gutter goes on
        // from the selection when the press was on one of its end lines.
        if (textEditor_.selectionStartLineIndex() != pos->line && textEditor_.selectionEndLineIndex() != pos->line)
            return;
        anchorLine = textEditor_.selectionStartLineIndex();
        startChar = textEditor_.selectionStartCharIndex();
        endChar = textEditor_.selectionEndCharIndex();
    } else if (clickCount_ == 1) {
        anchorLine = pos->line;
        startChar = endChar = pos->character;
        if (event.shiftKey) {
            // The anchor of the selection stays where it is for the whole drag.
            const Anchor from = anchor();
            // The anchor must be read before setSelection() below replaces the selection it comes
            // from.
            anchorLine = from.line;
            startChar = endChar = from.character;
        }
        textEditor_.setSelection(anchorLine, startChar, pos->line, pos->character);
    } else if (clickCount_ == 2) {
        anchorLine = pos->line;
        // Both ends of the word are kept, since a later drag may go either way from it.
        std::tie(startChar, endChar) = wordRangeAt(pos->line, pos->character);
        textEditor_.setSelection(anchorLine, startChar, anchorLine, endChar);
    } else {
        anchorLine = pos->line;
        startChar = 0;
        endChar = lineLength(anchorLine);
        textEditor_.setSelection(anchorLine, 0, anchorLine, endChar);
    }

    // The origin of a drag is a range on one line: empty after a plain press, a word after two and
    // the whole line after three. A line of 0 or more also marks the drag as active.
    dragStartLine_ = anchorLine;
    dragStartChar_ = startChar;
    dragEndChar_ = endChar;
    dragLocalPoint_ = p;
    // Listening on the stage lets the drag go on, and its release be noticed, when the pointer is
    // outside the editor.
    if (auto stage = textEditor_.stage()) {
        stage->addEventListener(display::MouseEvent::MOUSE_MOVE, this,
                                &SelectionManager::selectionManager_stage_mouseMoveHandler, false, 0, true);
        stage->addEventListener(display::MouseEvent::MOUSE_UP, this,
                                &SelectionManager::selectionManager_stage_mouseUpHandler, false, 0, true);
        // Remembered so that the listeners are taken off the same stage they were added to,
        // whatever stage the editor is on by then.
        dragStage_ = stage;
    }
    lastClickPos_ = p;
    lastClickTime_ = now;
}

void SelectionManager::selectionManager_stage_mouseMoveHandler(runtime::Event&) {
    dragLocalPoint_ = display::Point(textEditor_.mouseX(), textEditor_.mouseY());
    dragScrollDeltaX_ = dragScrollDeltaY_ = 0;
    const auto& b = textEditor_.getViewPortVisibleBounds();
    const double threshold = SCROLL_THRESHOLD;
    const double left = b.x + textEditor_.gutterWidth(), right = b.x + b.width, bottom = b.y + b.height;
    const double x = dragLocalPoint_->x, y = dragLocalPoint_->y;
    // The horizontal step grows with the distance past the margin. Rounding up makes 3.5 units
    // past the left margin a step of -3, and 3.5 past the right one a step of 4.
    if (x <= left + threshold) dragScrollDeltaX_ = static_cast<int>(std::ceil(x - (left + threshold)));
    else if (x >= right - threshold) dragScrollDeltaX_ = static_cast<int>(std::ceil(x - (right - threshold)));
    // The vertical step is in lines and grows by one for each further threshold's distance. At y =
    // 0 it is -1, and between there and the threshold it rounds to 0.
    if (y <= threshold) dragScrollDeltaY_ = static_cast<int>(std::ceil((y - threshold) / threshold));
    else if (y >= bottom - threshold)
        dragScrollDeltaY_ = static_cast<int>(std::ceil((y - (bottom - threshold)) / threshold));
    if (dragScrollDeltaX_ != 0 || dragScrollDeltaY_ != 0) {
        // The timer's ticks move the selection from here on.
        if (!dragScrollTimer_) startDragScroll();
        return;
    }
    // The pointer is away from the edges again, so scrolling ends and the selection follows the
    // pointer directly.
    stopDragScroll();
    updateDragSelect();
}

void SelectionManager::selectionManager_stage_mouseUpHandler(runtime::Event&) {
    stopFollowingPointer();
    stopDragScroll();
    // The negative line marks that no drag is active, which updateDragSelect() checks first.
    dragStartLine_ = dragStartChar_ = dragEndChar_ = -1;
}

void SelectionManager::stopFollowingPointer() {
    // The stage is not kept alive by this class; if it is already gone, there are no listeners
    // left to remove.
    if (auto stage = dragStage_.lock()) {
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, this,
                                   &SelectionManager::selectionManager_stage_mouseMoveHandler);
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, this,
                                   &SelectionManager::selectionManager_stage_mouseUpHandler);
    }
    dragStage_.reset();
}

void SelectionManager::startDragScroll() {
    dragScrollTimer_ = std::make_unique<runtime::Timer>(SCROLL_INTERVAL);
    dragScrollTimer_->addEventListener(runtime::TimerEvent::TIMER, this,
                                       &SelectionManager::selectionManager_dragScrollTimer_timerHandler);
    dragScrollTimer_->start();
}

// An empty timer pointer means that no edge scrolling is going on, which the mouse move handler
// relies on to decide whether to start it.
void SelectionManager::stopDragScroll() {
    if (!dragScrollTimer_) return;
    dragScrollTimer_->stop();
    dragScrollTimer_.reset();
}

// Each tick repeats the last steps, so scrolling goes on while the pointer rests near an edge. The
// stored pointer position then falls on different text, and the selection grows with it.
void SelectionManager::selectionManager_dragScrollTimer_timerHandler(runtime::Event&) {
    const double h =
        std::clamp(textEditor_.scrollX() + dragScrollDeltaX_, 0.0, std::max(0.0, textEditor_.maxScrollX()));
    textEditor_.setScrollX(h);
    setLineScrollWithinLimits(textEditor_.lineScrollY() + dragScrollDeltaY_);
    updateDragSelect();
}

void SelectionManager::updateDragSelect() {
    if (dragStartLine_ < 0 || !dragLocalPoint_) return;
    // Brings the layout up to date with any scrolling just done, so the pointer is matched to the
    // text now under it.
    textEditor_.validateNow();
    const auto pos = textEditor_.localToTextEditorPosition(*dragLocalPoint_, true);
    if (!pos) return;
    // Forwards the drag anchors at the start of what the press chose, backwards at its end.
    const bool after = pos->line > dragStartLine_ || (pos->line == dragStartLine_ && pos->character > dragEndChar_);
    // If the press chose characters 4 to 9, a pointer at 12 on that line anchors at 4 and one at 6
    // anchors at 9.
    const int a = after ? dragStartChar_ : dragEndChar_;
    int line = pos->line, character = pos->character;
    if (clickCount_ == 2) {
        const bool before = pos->line < dragStartLine_ || (pos->line == dragStartLine_ && pos->character < a);
        const auto [start, end] = wordRangeAt(pos->line, pos->character);
        // A drag after a double press grows by whole words: backwards it takes the start of the
        // word under the pointer, otherwise its end. With a word at 4 to 9 and the pointer at 6,
        // the selection runs from 9 back to 4.
        character = before ? start : end;
    } else if (clickCount_ == 3) {
        character = lineLength(line);
    }
    textEditor_.setSelection(dragStartLine_, a, line, character);
}

}  // namespace editor::text::managers
