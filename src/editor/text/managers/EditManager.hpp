#pragma once

#include <optional>
#include <string>

#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/AutoClosingPair.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// The manager that changes an editable control's lines. Every "textChange" list passes through
// it: at priority 100 it is ordered (the change furthest into the text first, so that applying one
// leaves the positions of the rest valid), checked against the text and merged; at priority 0 it is
// applied to the line models. It also turns keys and typed text into such lists: typing (over a
// selection, with auto-closing pairs, outdenting a closing bracket on a blank line), deleting by
// character or word, indenting, new lines with their indentation, and comment toggles.
//
// Made by the control, which owns it; it listens on the control weakly and never lets go.
class EditManager : public platform::runtime::Object {
public:
    explicit EditManager(TextEditor& textEditor);

    // Comments every line of the selection (or the caret's line) with the line comment, or the
    // block markers without one, or takes the markers out again when every line has them.
    void toggleLineComment();
    // Wraps the selection (or an empty place at the caret) in the block markers, or takes away the
    // markers around it.
    void toggleBlockComment();

    std::string className() const override { return "EditManager"; }

private:
    using Change = changes::TextEditorChange;
    using Changes = changes::TextEditorChanges;

    void dispatchChanges(Changes changes);
    void mergeChanges(Changes& changes) const;
    void checkAgainstText(const Changes& changes) const;
    void applyChange(const Change& change);
    void updateLineIndices(int first, int delta);

    void insertText(const std::string& text);
    std::optional<Change> createRemoveAtCursorTextEditorChange(bool forwards, bool byWord) const;
    void indent(bool outdent);
    std::string getIndentString() const;
    std::optional<Change> createDecreaseIndentTextEditorChange(int lineIndex) const;
    std::string findFullIndentForNewLine(int lineIndex) const;
    bool isBetweenBrackets() const;
    bool textEndsInUnterminatedStringOrComment(const std::string& text) const;
    void checkForClearActiveAutoClosingPair(int lineIndex, int charIndex);
    void clearActiveAutoClosingPair();
    void newLine();
    void deleteBackwards(bool byWord);
    void deleteForwards(bool byWord);

    void editManager_textEditor_keyDownHandler(platform::display::KeyboardEvent& event);
    void editManager_textEditor_textInputHandler(platform::display::TextEvent& event);
    void editManager_textEditor_textChangePriorityHandler(events::TextEditorChangeEvent& e);
    void editManager_textEditor_textChangeHandler(events::TextEditorChangeEvent& e);
    void editManager_textEditor_selectionChangeHandler(platform::runtime::Event& event);
    void editManager_textEditor_clearHandler(platform::runtime::Event& event);

    TextEditor& textEditor_;
    std::optional<utils::AutoClosingPair> activeAutoClosingPair_;
    int activeAutoClosingPairLineIndex_ = -1;
    int activeAutoClosingPairStartCharIndex_ = -1;
    int activeAutoClosingPairEndCharIndex_ = -1;
};

}  // namespace editor::text::managers
