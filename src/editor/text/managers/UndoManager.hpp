#pragma once

#include <vector>

#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// The undo and redo history of an editable control. Every "local" change list is recorded with
// the list that reverses it, read from the lines before the list is applied; typing that goes on
// where the last one-line insertion ended joins that entry. Undo and redo dispatch the entry's
// list as a "textChange" of origin "undo", which nothing records. Ctrl+Z undoes, Ctrl+Shift+Z and
// Ctrl+Y redo.
//
// The history is a line of states: entries before the current one on the undo stack, after it on
// the redo stack. save() marks the current place; edited() is whether the text stands elsewhere.
class UndoManager : public platform::runtime::Object {
public:
    explicit UndoManager(TextEditor& textEditor);

    bool edited() const { return savedAt_ != static_cast<int>(undoStack_.size()); }
    void save() { savedAt_ = static_cast<int>(undoStack_.size()); }
    // Forgets the whole history; the empty history is the saved state.
    void clear();
    void undo();
    void redo();

    std::string className() const override { return "UndoManager"; }

private:
    struct UndoRedoChanges {
        changes::TextEditorChanges undo;
        changes::TextEditorChanges redo;
    };

    void collectChanges(const changes::TextEditorChanges& changes);
    changes::TextEditorChange inverseOf(const changes::TextEditorChange& change) const;
    void replay(const changes::TextEditorChanges& list);

    void undoManager_textEditor_keyDownHandler(platform::display::KeyboardEvent& event);
    void undoManager_textEditor_textChangeHandler(events::TextEditorChangeEvent& e);

    std::vector<UndoRedoChanges> undoStack_;
    std::vector<UndoRedoChanges> redoStack_;
    TextEditor& textEditor_;
    // Length of the undo stack when last saved; -1 once that state is out of reach.
    int savedAt_ = 0;
};

}  // namespace editor::text::managers
