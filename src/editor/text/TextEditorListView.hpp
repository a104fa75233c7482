#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/ListView.hpp"

namespace editor::text {

// The list view inside a TextEditor: one recycled line renderer per shown line. Nothing in it is
// selectable (the editor keeps its own caret and selection), and it draws no background of its
// own until the editor hands it the editor's skins.
class TextEditorListView : public platform::ui::ListView {
public:
    TextEditorListView();

    // Typed text reaches the editor through the focused list view.
    bool wantsTextInput() const override { return true; }
    std::string className() const override { return "TextEditorListView"; }

protected:
    // The editor's keyboard focus lives here, so the Tab key reaches it also when nothing needs
    // scrolling (a plain list would refuse the focus then).
    bool defaultTabEnabled() const override { return enabled(); }
};

using TextEditorListViewPtr = std::shared_ptr<TextEditorListView>;

}  // namespace editor::text
