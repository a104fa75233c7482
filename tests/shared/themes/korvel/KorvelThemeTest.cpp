/*
 * Checks the Korvel theme at three levels: its single installation as the global theme, the rows
 * it registers behind the shared theme's table, and the looks its style functions give to real
 * controls. Installation goes through static state, so the fixture clears it around each test; the
 * other checks build a local KorvelTheme and read its table or call a style function directly.
 * Pictures are tested twice, through the bitmap fill of the skin and by drawing the control and
 * reading pixels back.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "shared/themes/ThemeTestSupport.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"

using namespace platform::ui;
using korvel::testing::as;
using korvel::testing::line;
using korvel::testing::solid;
using shared::themes::SharedTheme;
using shared::themes::korvel::KorvelTheme;

namespace {

class KorvelThemeTest : public korvel::testing::UiTest {
protected:
    // The instance is cleared after the base set-up, so the first test can rely on instance()
    // being null before it calls initializeTheme.
    void SetUp() override {
        UiTest::SetUp();
        KorvelTheme::resetForTests();
    }
    // SharedTheme keeps static state of its own, hence the second reset. Both run before the base
    // fixture takes the UI down.
    void TearDown() override {
        KorvelTheme::resetForTests();
        SharedTheme::resetForTests();
        UiTest::TearDown();
    }
};

}  // namespace

TEST_F(KorvelThemeTest, InitializeThemeInstallsOneThemeOnce) {
    EXPECT_FALSE(KorvelTheme::instance());
    KorvelTheme::initializeTheme();
    auto first = KorvelTheme::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(Theme::theme(), first) << "the global theme of every control";
    EXPECT_EQ(SharedTheme::DEFAULT_FONT_SIZE(), 13);
    auto other = std::make_shared<platform::ui::ClassVariantTheme>();
    // Another theme is put in place so the second call becomes observable: had it installed the
    // theme again, Theme::theme() would return first instead of other.
    Theme::setTheme(other);
    KorvelTheme::initializeTheme();
    EXPECT_EQ(KorvelTheme::instance(), first) << "a second call creates no second theme";
    EXPECT_EQ(Theme::theme(), other) << "and installs nothing again";
}

TEST_F(KorvelThemeTest, RegistersTheSharedTableThenItsTwoPictureLooks) {
    KorvelTheme theme;
    SharedTheme shared;
    const auto& rows = theme.registrations();
    // This must be an ASSERT: the loop below indexes rows by the shared count, and the last two
    // rows are taken from the end.
    ASSERT_EQ(rows.size(), shared.registrations().size() + 2) << "the shared rows, then two of its own";
    for (std::size_t i = 0; i < shared.registrations().size(); ++i)
        EXPECT_EQ(rows[i].functionName, shared.registrations()[i].functionName) << "the shared construction runs whole";
    const auto& logo = rows[rows.size() - 2];
    const auto& settings = rows.back();
    EXPECT_EQ(logo.className, "LayoutGroup");
    EXPECT_EQ(logo.variant, "image-header-korvel-logo");
    EXPECT_EQ(logo.functionName, "setHeaderKorvelLogoStyles");
    EXPECT_EQ(settings.className, "Button");
    EXPECT_EQ(settings.variant, "image-settings-button");
    EXPECT_EQ(settings.functionName, "setSettingsButtonStyles");
    // A row with an already registered class and variant would replace that entry, leaving the
    // provider smaller than the table. Equal sizes show that each row has its own key.
    EXPECT_EQ(theme.styleProvider()->size(), rows.size()) << "nothing of the shared table was replaced";
}

TEST_F(KorvelThemeTest, LogoAndSettingsButtonShowTheirPicturesUnscaled) {
    KorvelTheme::initializeTheme();
    auto logo = std::make_shared<LayoutGroup>();
    logo->setSize(300, 40);
    logo->setVariant(KorvelTheme::IMAGE_VARIANT_KORVEL_LOGO);
    logo->validateNow();
    auto skin = as<RectangleSkin>(logo->backgroundSkin());
    ASSERT_TRUE(skin);
    const auto& fill = *skin->fill();
    ASSERT_EQ(fill.kind, FillStyle::Kind::Bitmap);
    EXPECT_EQ(fill.bitmap.bitmap->width(), 104);
    EXPECT_EQ(fill.bitmap.bitmap->height(), 28);
    EXPECT_EQ(*fill.bitmap.matrix, platform::display::Matrix());
    EXPECT_FALSE(fill.bitmap.repeat);
    // The canvas is larger than the 104 by 28 picture and has a known opaque colour. Points (4,
    // 14) and (93, 14) fall inside the picture, while (200, 30) lies past both its edges and must
    // keep 0xFF252525.
    platform::display::BitmapData out(300, 40, false, 0xFF252525);
    out.draw(*logo);
    EXPECT_EQ(out.getPixel32(4, 14), 0xFFFBFDFAu) << "the near-white part of the word mark from the top left";
    EXPECT_EQ(out.getPixel32(93, 14), 0xFF575757u) << "then the dark grey part";
    EXPECT_EQ(out.getPixel32(200, 30), 0xFF252525u) << "nothing beyond the picture";

    auto one = std::make_shared<Button>();
    auto two = std::make_shared<Button>();
    for (const auto& b : {one, two}) {
        b->setVariant(KorvelTheme::IMAGE_VARIANT_SETTINGS_BUTTON);
        b->validateNow();
    }
    auto first = as<RectangleSkin>(one->backgroundSkin());
    auto second = as<RectangleSkin>(two->backgroundSkin());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "two buttons share no skin";
    EXPECT_NE(first->fill()->bitmap.bitmap, second->fill()->bitmap.bitmap) << "and no picture";
    EXPECT_EQ(first->fill()->bitmap.bitmap->className(), "SettingsButtonIcon");
    EXPECT_EQ(first->fill()->bitmap.bitmap->width(), 38);
}

TEST_F(KorvelThemeTest, TabletTabLookChangesNothingOnTheDesktop) {
    KorvelTheme theme;
    auto kitStyled = std::make_shared<ToggleButton>("Tab");
    Theme::fallbackTheme()->styleProvider()->getStyleFunction<ToggleButton>()(*kitStyled);
    auto desktop = std::make_shared<ToggleButton>("Tab");
    theme.setKorvelTabbarTabStyles(*desktop);
    EXPECT_EQ(desktop->textFormat(), kitStyled->textFormat()) << "exactly the kit's toggle look";
    EXPECT_EQ(desktop->paddingLeft(), kitStyled->paddingLeft());
    EXPECT_EQ(desktop->explicitMinHeight(), kitStyled->explicitMinHeight());

    // The same theme object now takes its tablet branch. A new button is used because the desktop
    // one already carries the styles set above.
    theme.isIPad = true;
    auto tablet = std::make_shared<ToggleButton>("Tab");
    theme.setKorvelTabbarTabStyles(*tablet);
    EXPECT_EQ(*tablet->textFormat(), platform::text::TextFormat("_sans", 13, 0x000000));
    EXPECT_EQ(tablet->explicitMinHeight(), 50.0);
    EXPECT_EQ(tablet->paddingLeft(), 14);
    EXPECT_EQ(tablet->paddingRight(), 14);
}
