/*
 * Checks who decides the look of an editor and of its list view: the built-in theme, the owner of
 * the editor, or a theme that brings its own style function. Styles are applied when the stage
 * runs a frame, so each case puts its skin, variant or style function in place first and looks at
 * the control afterwards. The fallback theme is shared state; resetForTests clears it between the
 * stages of a test that need a fresh registration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/text/EditorTestSupport.hpp"
#include "editor/text/TextEditorListView.hpp"
#include "editor/text/theme/TextEditorStyles.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using platform::ui::Theme;

namespace {

// Empty for a null skin, for one that is not drawn from a graphics path and for one without a
// fill, so a comparison with a plain color fails in these cases instead of crashing.
std::optional<std::uint32_t> colorOf(const platform::display::DisplayObjectPtr& skin) {
    auto s = std::dynamic_pointer_cast<platform::ui::BaseGraphicsPathSkin>(skin);
    if (!s || !s->fill()) return std::nullopt;
    return s->fill()->color;
}

}  // namespace

class TextEditorStylesTest : public EditorTest {};

TEST_F(TextEditorStylesTest, TheThemeGivesEachEditorABackgroundOfItsOwnInTheModeOfTheMoment) {
    auto light = makeEditor("a");
    ASSERT_TRUE(light->backgroundSkin());
    EXPECT_EQ(colorOf(light->backgroundSkin()), 0xFFFFFEu) << "off-white, not white";
    auto list = std::dynamic_pointer_cast<editor::text::TextEditorListView>(light->stageFocusTarget());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->backgroundSkin(), light->backgroundSkin()) << "the list view shows the editor's background";

    // Switched before the second editor is made. The first editor's color is not read again, so
    // the test settles nothing about editors styled before the switch.
    Theme::fallbackTheme()->setDarkMode(true);
    auto dark = makeEditor("b");
    EXPECT_EQ(colorOf(dark->backgroundSkin()), 0x1E1E1Eu);
    EXPECT_NE(dark->backgroundSkin(), light->backgroundSkin()) << "a skin object for every editor";
    EXPECT_FALSE(dark->disabledBackgroundSkin()) << "the theme sets the background only";
    EXPECT_EQ(dark->minLineNumberCharacters(), 3);
}

TEST_F(TextEditorStylesTest, AnOwnersSkinAndAThemesOwnEditorStyleWin) {
    auto own = std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(0x123456));
    // Built by hand because makeEditor runs a frame before it returns, and the owner's skin has to
    // be there before the theme styles the editor.
    auto editor = std::make_shared<TextEditor>("a");
    editor->setBackgroundSkin(own);
    stage->addChild(editor);
    frame();
    EXPECT_EQ(editor->backgroundSkin(), own) << "the owner's skin is not replaced by the theme";
    EXPECT_TRUE(editor->clearStyle("backgroundSkin"));
    EXPECT_FALSE(editor->backgroundSkin());
    EXPECT_FALSE(editor->clearStyle("noSuchStyle"));

    Theme::resetForTests();
    bool themes = false;
    // Registered before an editor exists in the reset theme. The function only sets a flag, so the
    // missing background below shows that the built-in style did not run as well.
    Theme::fallbackTheme()->styleProvider()->setStyleFunction<TextEditor>(
        std::nullopt, std::function<void(TextEditor&)>([&](TextEditor&) { themes = true; }));
    auto styled = makeEditor("b");
    EXPECT_TRUE(themes) << "a theme's own editor style stays in place";
    EXPECT_FALSE(styled->backgroundSkin());
}

TEST_F(TextEditorStylesTest, AListViewOfTheEditorsVariantLooksLikeThePlainListViewOfTheMoment) {
    using platform::ui::ListView;
    auto provider = Theme::fallbackTheme()->styleProvider();
    // Made for its side effect on the style provider; the returned pointer is dropped and the
    // stage keeps the editor.
    makeEditor("a");
    // Changed after the registration: the variant's style reads the plain one when it styles.
    provider->setStyleFunction<ListView>(std::nullopt,
                                         std::function<void(ListView&)>([](ListView& v) { v.setPadding(7); }));
    auto list = std::make_shared<ListView>();
    list->setVariant(TextEditor::CHILD_VARIANT_LIST_VIEW);
    stage->addChild(list);
    frame();
    EXPECT_EQ(list->paddingTop(), 7) << "styled as a plain list view";

    // An empty function stands for no plain style, and the variant's style has to cope with
    // finding none to call.
    provider->setStyleFunction<ListView>(std::nullopt, std::function<void(ListView&)>{});
    auto bare = std::make_shared<ListView>();
    bare->setVariant(TextEditor::CHILD_VARIANT_LIST_VIEW);
    stage->addChild(bare);
    frame();
    EXPECT_EQ(bare->paddingTop(), 0) << "no plain list style: nothing is applied";
    EXPECT_FALSE(bare->backgroundSkin());

    Theme::resetForTests();
    bool own = false;
    // Set ahead of makeEditor, so that the editor's own registration meets a style that is already
    // there and has to leave it alone.
    Theme::fallbackTheme()->styleProvider()->setStyleFunction<ListView>(
        TextEditor::CHILD_VARIANT_LIST_VIEW, std::function<void(ListView&)>([&](ListView&) { own = true; }));
    makeEditor("b");
    auto kept = std::make_shared<ListView>();
    kept->setVariant(TextEditor::CHILD_VARIANT_LIST_VIEW);
    stage->addChild(kept);
    frame();
    EXPECT_TRUE(own) << "a theme's own style for the variant stays in place";
}
