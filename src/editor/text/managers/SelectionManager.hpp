#pragma once

#include <memory>
#include <optional>

#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Timer.hpp"

namespace platform::display {
class KeyboardEvent;
}

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// Moves a control's caret and selection for the user and keeps the caret in its place in the text
// across edits. Keyboard: the arrows (by character, by word with Alt, to the line's ends with
// Command), Home and End (smart line start; the whole text with Ctrl), Page Up and Down, select
// all, Ctrl+Up and Down scrolling by a line. Mouse: a press places the caret, Shift extends the
// selection, a double press selects a word and a triple press a line; dragging extends in the same
// unit and scrolls on a timer while the pointer is near or past an edge of the view.
//
// Navigation keys are taken in the capture phase, before the control's list view sees them, and
// marked handled. Every change goes through the control's setSelection or setSelectionAdvanced.
class SelectionManager : public platform::runtime::Object {
public:
    // Pixels from an edge of the view within which a drag scrolls (and the divisor of the
    // vertical speed), and milliseconds between two scroll steps.
    static constexpr int SCROLL_THRESHOLD = 10;
    static constexpr int SCROLL_INTERVAL = 60;
    // Presses count as one multi-click when closer than this in time and in distance.
    static constexpr double MULTI_CLICK_MS = 300;
    static constexpr double MULTI_CLICK_DISTANCE = 10;

    explicit SelectionManager(TextEditor& textEditor);

    // On a Mac keyboard, Home and End scroll the view to the top and the bottom instead.
    bool macHomeAndEndEnabled = false;

    std::string className() const override { return "SelectionManager"; }

private:
    struct Anchor {
        int line;
        int character;
    };

    void selectionManager_textEditor_keyDownCaptureHandler(platform::display::KeyboardEvent& event);
    void selectionManager_textEditor_keyDownHandler(platform::display::KeyboardEvent& event);
    void selectionManager_textEditor_selectAllHandler(platform::runtime::Event& event);
    void selectionManager_textEditor_textChangePriorityHandler(events::TextEditorChangeEvent& e);
    void selectionManager_textEditor_textChangeHandler(events::TextEditorChangeEvent& e);
    void selectionManager_textEditor_mouseDownHandler(platform::display::MouseEvent& event);
    void selectionManager_stage_mouseMoveHandler(platform::runtime::Event& event);
    void selectionManager_stage_mouseUpHandler(platform::runtime::Event& event);
    void selectionManager_dragScrollTimer_timerHandler(platform::runtime::Event& event);

    void keyboardHome(const platform::display::KeyboardEvent& e);
    void keyboardEnd(const platform::display::KeyboardEvent& e);
    void keyboardPageUp(const platform::display::KeyboardEvent& e);
    void keyboardPageDown(const platform::display::KeyboardEvent& e);
    void keyboardLeft(const platform::display::KeyboardEvent& e);
    void keyboardRight(const platform::display::KeyboardEvent& e);
    void keyboardUp(const platform::display::KeyboardEvent& e);
    void keyboardDown(const platform::display::KeyboardEvent& e);
    void focusSelectionStart();
    void selectAll();
    void applyChanges(const changes::TextEditorChanges& changes);

    Anchor anchor() const;
    void placeCaret(const Anchor& anchor, bool shift, int line, int character);
    void moveVertically(const Anchor& anchor, bool shift, int line);
    void collapseFirst(bool shift);
    int lastLine() const;
    int lineLength(int line) const;
    void setLineScrollWithinLimits(int line);
    std::pair<int, int> wordRangeAt(int line, int character) const;

    void updateDragSelect();
    void startDragScroll();
    void stopDragScroll();
    void stopFollowingPointer();

    TextEditor& textEditor_;
    int savedCaretLineIndex_ = -1;
    int savedCaretCharIndex_ = -1;
    int dragStartLine_ = -1;
    int dragStartChar_ = -1;
    int dragEndChar_ = -1;
    int dragScrollDeltaX_ = 0;
    int dragScrollDeltaY_ = 0;
    std::optional<platform::display::Point> dragLocalPoint_;
    std::unique_ptr<platform::runtime::Timer> dragScrollTimer_;
    int clickCount_ = 0;
    double lastClickTime_ = 0;
    std::optional<platform::display::Point> lastClickPos_;
    // The stage whose pointer a drag follows.
    std::weak_ptr<platform::display::Stage> dragStage_;
};

}  // namespace editor::text::managers
