/*
 * Starts the list unselectable and clears both of its background skins.
 */
#include "editor/text/TextEditorListView.hpp"

namespace editor::text {

TextEditorListView::TextEditorListView() {
    setSelectable(false);
    setBackgroundSkin(nullptr);
    setDisabledBackgroundSkin(nullptr);
}

}  // namespace editor::text
