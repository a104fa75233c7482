#include "editor/text/theme/TextEditorStyles.hpp"

#include "editor/text/TextEditor.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace editor::text::theme {

namespace ui = platform::ui;

namespace {

void styleEditor(const std::weak_ptr<ui::FallbackTheme>& theme, TextEditor& editor) {
    if (editor.backgroundSkin()) return;
    auto t = theme.lock();
    const bool dark = t && t->darkMode();
    auto skin = std::make_shared<ui::RectangleSkin>(ui::FillStyle::solidColor(dark ? 0x1E1E1E : 0xFFFFFE));
    skin->setSize(10, 10);
    editor.setBackgroundSkin(std::move(skin));
}

}  // namespace

void TextEditorStyles::initialize(std::shared_ptr<ui::FallbackTheme> theme) {
    if (!theme) theme = ui::Theme::fallbackTheme();
    if (!theme) return;
    const auto& provider = theme->styleProvider();
    // The theme owns its provider, which owns these functions: weak references keep them apart.
    std::weak_ptr<ui::FallbackTheme> weak = theme;
    if (!provider->getStyleFunction<TextEditor>())
        provider->setStyleFunction<TextEditor>(
            std::nullopt, std::function<void(TextEditor&)>([weak](TextEditor& editor) { styleEditor(weak, editor); }));
    // A list view of the editor's variant looks like any list view of the theme: the plain list
    // style is looked up when the list is styled, so a theme that changes it later still counts.
    if (!provider->getStyleFunction<ui::ListView>(TextEditor::CHILD_VARIANT_LIST_VIEW)) {
        std::weak_ptr<ui::ClassVariantStyleProvider> weakProvider = provider;
        provider->setStyleFunction<ui::ListView>(TextEditor::CHILD_VARIANT_LIST_VIEW,
                                                 std::function<void(ui::ListView&)>([weakProvider](ui::ListView& list) {
                                                     auto p = weakProvider.lock();
                                                     if (!p) return;
                                                     if (auto plain = p->getStyleFunction<ui::ListView>()) plain(list);
                                                 }));
    }
}

}  // namespace editor::text::theme
