#include <gtest/gtest.h>

#include <memory>

#include "editor/text/EditorTestSupport.hpp"
#include "editor/text/TextEditorListView.hpp"
#include "editor/text/theme/TextEditorStyles.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

using namespace editor::text;
using korvel::testing::EditorTest;
using platform::ui::Theme;

namespace {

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

    Theme::fallbackTheme()->setDarkMode(true);
    auto dark = makeEditor("b");
    EXPECT_EQ(colorOf(dark->backgroundSkin()), 0x1E1E1Eu);
    EXPECT_NE(dark->backgroundSkin(), light->backgroundSkin()) << "a skin object for every editor";
    EXPECT_FALSE(dark->disabledBackgroundSkin()) << "the theme sets the background only";
    EXPECT_EQ(dark->minLineNumberCharacters(), 3);
}

TEST_F(TextEditorStylesTest, AnOwnersSkinAndAThemesOwnEditorStyleWin) {
    auto own = std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(0x123456));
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
    Theme::fallbackTheme()->styleProvider()->setStyleFunction<TextEditor>(
        std::nullopt, std::function<void(TextEditor&)>([&](TextEditor&) { themes = true; }));
    auto styled = makeEditor("b");
    EXPECT_TRUE(themes) << "a theme's own editor style stays in place";
    EXPECT_FALSE(styled->backgroundSkin());
}
