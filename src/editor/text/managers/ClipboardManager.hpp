#pragma once

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::managers {

// Copy, cut and paste between a control and the system clipboard, in plain text. Cut and paste
// change the text by one "textChange" each, so they are applied, undone and followed by the
// caret like typing. The stage's edit requests ("copy", "cut", "paste") reach it by bubbling from
// the control's list view; a read-only control ignores cut and paste requests but copies.
class ClipboardManager : public platform::runtime::Object {
public:
    explicit ClipboardManager(TextEditor& textEditor);

    // Without a selection, nothing.
    void copy();
    // Both throw IllegalOperationError on a read-only control, leaving text and clipboard alone.
    void cut();
    void paste();

    std::string className() const override { return "ClipboardManager"; }

private:
    void clipboardManager_textEditor_copyHandler(platform::runtime::Event& event);
    void clipboardManager_textEditor_cutHandler(platform::runtime::Event& event);
    void clipboardManager_textEditor_pasteHandler(platform::runtime::Event& event);

    TextEditor& textEditor_;
};

}  // namespace editor::text::managers
