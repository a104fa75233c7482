/*
 * Checks the looks that SharedTheme gives to buttons, tabs, toggles and check boxes, by reading
 * skins, text formats, paddings and sizes back from styled controls. Most tests are tables of a
 * story, a variant and a check; a new control is styled for the variant and handed to the check.
 * Tablet values depend on theme->isIPad, which must be set before a control is styled. The last
 * test turns to precedence: values set by the owner stay, while values left by an earlier variant
 * go when the variant changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ThemeTestSupport.hpp"
#include "platform/display/Shape.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

using namespace platform::ui;
using korvel::testing::as;
using korvel::testing::line;
using korvel::testing::solid;
using korvel::testing::StyledThemeTest;
using platform::text::TextFormat;
using shared::themes::SharedTheme;

namespace {

// Empty ratios leave the stops to the fill style's own default; a caller that expects particular
// stops passes them.
FillStyle vertical(std::uint32_t top, std::uint32_t bottom, std::vector<double> ratios = {}) {
    return FillStyle::verticalGradient(top, bottom, std::move(ratios));
}
LineStyle verticalLine(std::uint32_t top, std::uint32_t bottom) { return LineStyle::verticalGradient(1, top, bottom); }
// Colour and boldness may be left unset, which is a different expectation from black or from not
// bold.
TextFormat format(double size, std::optional<std::uint32_t> color, std::optional<bool> bold = std::nullopt) {
    return TextFormat("_sans", size, color, bold);
}

// One row of a table: the story names the row in a failure, and an empty variant asks for the
// plain button.
struct ButtonCase {
    const char* story;
    std::optional<std::string> variant;
    std::function<void(Button&)> check;
};

// The maker is passed in because the function that styles a button is a protected member of the
// fixture, out of reach for a free function.
void run(StyledThemeTest* test, const std::vector<ButtonCase>& cases,
         std::function<std::shared_ptr<Button>(const std::optional<std::string>&)> make) {
    (void)test;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // Built anew for each row, so no style is carried over from the previous variant, and held
        // here while the check uses it by reference.
        auto button = make(c.variant);
        c.check(*button);
    }
}

}  // namespace

class ButtonStylesTest : public StyledThemeTest {
protected:
    std::shared_ptr<Button> button(const std::optional<std::string>& variant) {
        return styled<Button>(variant, "Press");
    }
};

TEST_F(ButtonStylesTest, SectionAndLargeButtons) {
    const std::vector<ButtonCase> cases{
        {"a section button: light face with a grey gradient border, white while hovered, grey when disabled",
         SharedTheme::THEME_VARIANT_SECTION_BUTTON,
         [](Button& b) {
             auto face = as<RectangleSkin>(b.backgroundSkin());
             // ASSERT returns from this lambda alone, so a missing skin ends this row and the
             // following rows still run.
             ASSERT_TRUE(face);
             EXPECT_EQ(face->fill(), solid(0xF2F2F2));
             EXPECT_EQ(face->border(), verticalLine(0x999999, 0xB9B9B9));
             EXPECT_EQ(face->getFillForState(ButtonState::Hover), solid(0xFFFFFF));
             // Pressing shows the same colour as the idle face; of the states read from this skin,
             // hover is the one that differs.
             EXPECT_EQ(face->getFillForState(ButtonState::Down), solid(0xF2F2F2));
             EXPECT_EQ(face->cornerRadius(), 2);
             // The disabled look is a separate skin kept by the button, not a state fill of the
             // face, and so it is asked for on the button.
             auto disabled = as<RectangleSkin>(b.getSkinForState(ButtonState::Disabled));
             ASSERT_TRUE(disabled);
             EXPECT_EQ(disabled->fill(), solid(0xF4F4F4));
             // Expected as a gradient whose two ends are equal, not as a solid line.
             EXPECT_EQ(disabled->border(), verticalLine(0xCCCCCC, 0xCCCCCC));
             EXPECT_EQ(b.paddingTop(), 4);
             EXPECT_EQ(b.paddingRight(), 6);
             EXPECT_EQ(b.paddingBottom(), 3);
             EXPECT_EQ(b.paddingLeft(), 6);
             EXPECT_EQ(*b.textFormat(), format(13, 0x333333, true));
             EXPECT_EQ(b.getTextFormatForState(ButtonState::Disabled), format(13, 0x999999, false))
                 << "disabled text is grey and not bold";
         }},
        {"a large button: gradient faces per state with corner radius 4, a pink focus ring, bold 14-point text",
         SharedTheme::THEME_VARIANT_LARGE_BUTTON,
         [](Button& b) {
             auto up = as<RectangleSkin>(b.backgroundSkin());
             auto hover = as<RectangleSkin>(b.getSkinForState(ButtonState::Hover));
             auto down = as<RectangleSkin>(b.getSkinForState(ButtonState::Down));
             auto disabled = as<RectangleSkin>(b.getSkinForState(ButtonState::Disabled));
             // The four skins are checked together before use, as the lines below read them
             // without further tests.
             ASSERT_TRUE(up && hover && down && disabled);
             EXPECT_EQ(up->fill(), vertical(0xFFFFFF, 0xECECEC));
             EXPECT_EQ(hover->fill(), vertical(0xFCFBFB, 0xD2D2D2));
             // The pressed face turns the shading round: the darker colour is on top and white at
             // the bottom, where the idle face goes from white down to grey.
             EXPECT_EQ(down->fill(), vertical(0xC0CFE1, 0xFFFFFF));
             EXPECT_EQ(disabled->fill(), vertical(0xFFFFFF, 0xF4F4F4));
             // The three active states share one border, and the disabled skin has a lighter one
             // of its own.
             for (const auto& s : {up, hover, down}) EXPECT_EQ(s->border(), verticalLine(0xB9B9B9, 0x676767));
             EXPECT_EQ(disabled->border(), verticalLine(0xCCCCCC, 0xCCCCCC));
             for (const auto& s : {up, hover, down, disabled}) EXPECT_EQ(s->cornerRadius(), 4);
             auto ring = as<RectangleSkin>(b.focusRectSkin());
             ASSERT_TRUE(ring);
             // The ring is an outline without a fill, so it does not cover the face it surrounds.
             EXPECT_FALSE(ring->fill());
             EXPECT_EQ(ring->border(), line(1, 0xC165B8));
             EXPECT_EQ(*b.textFormat(), format(14, 0x333333, true));
             // Boldness is left unset here, while the section button's disabled format sets it to
             // false.
             EXPECT_EQ(b.getTextFormatForState(ButtonState::Disabled), format(14, 0x999999));
             EXPECT_EQ(b.explicitMinHeight(), 38.0);
             EXPECT_EQ(b.paddingLeft(), 10);
             EXPECT_EQ(b.paddingRight(), 10);
             EXPECT_EQ(b.gap(), 4);
         }},
        {"a button-bar large button has square corners and plain text, unlike the large button",
         SharedTheme::THEME_VARIANT_BUTTONBAR_LARGE_BUTTON,
         [](Button& b) {
             // Square corners must hold for the focus ring as well as for the four faces, or the
             // ring would not follow the button's outline.
             for (auto s :
                  {b.backgroundSkin(), b.getSkinForState(ButtonState::Hover), b.getSkinForState(ButtonState::Down),
                   b.getSkinForState(ButtonState::Disabled), b.focusRectSkin()})
                 EXPECT_EQ(as<RectangleSkin>(s)->cornerRadius(), 0);
             EXPECT_EQ(*b.textFormat(), format(14, 0x333333, false));
             // Lower than the 38 of the large button, though the text size of 14 is the same.
             EXPECT_EQ(b.explicitMinHeight(), 32.0);
             EXPECT_EQ(b.paddingLeft(), 12);
         }},
        {"a green large button: solid greens with a grey border", SharedTheme::THEME_VARIANT_LARGE_BUTTON_GREEN,
         [](Button& b) {
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->fill(), solid(0xA6FFA6));
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Hover))->fill(), solid(0x66FF66));
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Down))->fill(), solid(0xCCFFCC));
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Disabled))->fill(), solid(0xECECEC));
             // The disabled green button has a plain one-pixel line, unlike the gradient border of
             // the large button.
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Disabled))->border(), line(1, 0x999999));
             EXPECT_EQ(*b.textFormat(), format(14, 0x333333, true));
             EXPECT_EQ(b.explicitMinHeight(), 38.0);
         }},
    };
    run(this, cases, [this](const auto& v) { return button(v); });
}

TEST_F(ButtonStylesTest, PlainPopUpAndHeaderButtons) {
    const std::vector<ButtonCase> cases{
        {"a button without a variant is the kit's button, 28 high with 14-point text and wide paddings", std::nullopt,
         [](Button& b) {
             // The plain button has a fixed height, where the large and boxed variants set a
             // minimum and can grow with their content.
             EXPECT_EQ(b.explicitHeight(), 28.0);
             EXPECT_EQ(b.textFormat()->size, 14.0);
             EXPECT_EQ(b.paddingLeft(), 12);
             EXPECT_EQ(b.paddingRight(), 12);
             EXPECT_TRUE(as<RectangleSkin>(b.backgroundSkin())) << "the kit's face stays";
         }},
        {"a pop-up list's button: the kit's look with rounder corners and unset colour",
         std::string("popUpListView_button"),
         [](Button& b) {
             // Size 13 with no colour: the theme must leave the colour unset and not fill in one
             // of its own.
             EXPECT_EQ(*b.textFormat(), format(13, std::nullopt));
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->cornerRadius(), 3);
             EXPECT_EQ(b.horizontalAlign(), HorizontalAlign::Left) << "the kit's left-aligned text stays";
             EXPECT_EQ(b.explicitMinHeight(), 27.0);
         }},
        {"a pop-up list in a column header also gets a white-to-grey face",
         SharedTheme::THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER,
         [](Button& b) {
             auto face = as<RectangleSkin>(b.backgroundSkin());
             // The stops are part of the expectation: on a scale from 0 to 255, white sits at the
             // very top and grey at the very bottom.
             EXPECT_EQ(face->fill(), vertical(0xFFFFFF, 0xD3D3D3, {0, 255}));
             EXPECT_EQ(face->cornerRadius(), 3);
             EXPECT_EQ(b.explicitMinHeight(), 27.0);
         }},
        {"the logout button: 22 wide, its picture 22 x 17, a red underline only while hovered or pressed",
         SharedTheme::THEME_VARIANT_LOGOUT_BUTTON,
         [](Button& b) {
             EXPECT_EQ(b.explicitWidth(), 22.0);
             // The normal picture is the button's icon and the hover picture is a state icon, so
             // two separate loaders have to be sized.
             auto icon = as<AssetLoader>(b.icon());
             auto over = as<AssetLoader>(b.getIconForState(ButtonState::Hover));
             ASSERT_TRUE(icon && over);
             EXPECT_EQ(icon->source(), "theme/images/icoLogout_normal.png");
             EXPECT_EQ(over->source(), "theme/images/icoLogout_over.png");
             // Both pictures get the same 22 x 17, so swapping them under the pointer does not
             // change the button's size.
             for (const auto& l : {icon, over}) {
                 EXPECT_EQ(l->explicitWidth(), 22.0);
                 EXPECT_EQ(l->explicitHeight(), 17.0);
             }
             auto face = as<UnderlineSkin>(b.backgroundSkin());
             ASSERT_TRUE(face);
             EXPECT_EQ(face->fill(), solid(0x252525));
             EXPECT_FALSE(face->border()) << "no underline until the pointer is over it";
             // The underline is a state border on the one background skin, 4 thick in both states
             // and darker red while pressed.
             EXPECT_EQ(face->getBorderForState(ButtonState::Hover), line(4, 0xDD0000));
             EXPECT_EQ(face->getBorderForState(ButtonState::Down), line(4, 0xB00043));
         }},
        {"the settings button: 25 wide with a 25 x 25 picture", SharedTheme::THEME_VARIANT_HEADER_SETTINGS_BUTTON,
         [](Button& b) {
             EXPECT_EQ(b.explicitWidth(), 25.0);
             auto icon = as<AssetLoader>(b.icon());
             EXPECT_EQ(icon->source(), "theme/images/icoSettings_normal.png");
             EXPECT_EQ(icon->explicitWidth(), 25.0);
             EXPECT_EQ(icon->explicitHeight(), 25.0);
             EXPECT_EQ(as<AssetLoader>(b.getIconForState(ButtonState::Hover))->source(),
                       "theme/images/icoSettings_over.png");
         }},
        {"a boxed header button keeps its up face when hovered and turns near-black when pressed",
         SharedTheme::THEME_VARIANT_HEADER_BOXED_BUTTON,
         [](Button& b) {
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->fill(), solid(0x4F4F4F));
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->cornerRadius(), 4);
             // No skin of its own for hover means that the up face stays in use, so giving the
             // variant a hover skin would break this rule.
             EXPECT_FALSE(b.getSkinForState(ButtonState::Hover));
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Down))->fill(), solid(0x252525));
             EXPECT_EQ(*b.textFormat(), format(11, 0xFFFFFF, true));
             EXPECT_EQ(b.getTextFormatForState(ButtonState::Disabled), format(11, 0x666666, true));
             EXPECT_EQ(b.explicitMinHeight(), 28.0);
             EXPECT_EQ(b.paddingLeft(), 11);
             EXPECT_EQ(b.paddingRight(), 11);
         }},
        {"a pressed update-available button shows its green at 60 % and disabled text is grey",
         SharedTheme::THEME_VARIANT_UPDATE_AVAILABLE_BUTTON,
         [](Button& b) {
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->fill(), solid(0x158532));
             EXPECT_EQ(as<RectangleSkin>(b.getSkinForState(ButtonState::Hover))->fill(), solid(0x12B33C));
             auto down = as<RectangleSkin>(b.getSkinForState(ButtonState::Down));
             // The green is the same as in the up face; the pressed look comes from the skin's
             // alpha of 0.6 and not from another colour.
             EXPECT_EQ(down->fill(), solid(0x158532));
             EXPECT_DOUBLE_EQ(down->alpha(), 0.6);
             EXPECT_FALSE(b.getSkinForState(ButtonState::Disabled)) << "disabled keeps the up skin";
             EXPECT_EQ(*b.textFormat(), format(14, 0xFFFFFF));
             EXPECT_EQ(b.getTextFormatForState(ButtonState::Disabled), format(14, 0x666666));
         }},
    };
    run(this, cases, [this](const auto& v) { return button(v); });
}

// The close button is styled by calling the theme function directly, so no variant and no
// validation are involved. Its background appears on hover and press and is drawn as a
// half-transparent gradient.
TEST_F(ButtonStylesTest, TitleWindowCloseButton) {
    auto b = std::make_shared<Button>();
    theme->setTitleWindowCloseButtonStyles(*b);
    auto face = as<RectangleSkin>(b->backgroundSkin());
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->fill()) << "no background while idle";
    EXPECT_FALSE(face->border());
    EXPECT_EQ(face->cornerRadius(), 2);
    const auto hover = face->getFillForState(ButtonState::Hover);
    const auto down = face->getFillForState(ButtonState::Down);
    // Both fills may be absent, so they are checked before their gradients are read.
    ASSERT_TRUE(hover && down);
    EXPECT_EQ(hover->gradient.colors, (std::vector<std::uint32_t>{0xFFFFFF, 0xCCCCCC}));
    EXPECT_EQ(hover->gradient.alphas, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(hover->gradient.ratios, (std::vector<double>{0, 255}));
    EXPECT_DOUBLE_EQ(hover->gradient.radians, std::numbers::pi / 2) << "white at the top while hovered";
    // Hover runs at a quarter turn and press at three quarters; the half turn between them swaps
    // top and bottom, so white ends up at the bottom.
    EXPECT_DOUBLE_EQ(down->gradient.radians, std::numbers::pi * 3 / 2) << "reversed while pressed";
    EXPECT_EQ(face->getBorderForState(ButtonState::Hover), line(1, 0x000000));
    EXPECT_EQ(face->getBorderForState(ButtonState::Down), line(1, 0x000000));
    auto icon = as<platform::display::Shape>(b->icon());
    ASSERT_TRUE(icon);
    // The drawn cross alone need not measure 12, so the width relies on the invisible box; without
    // it the layout would follow the strokes.
    EXPECT_EQ(icon->width(), 12) << "the invisible box gives the cross its 12 x 12";
    EXPECT_EQ(icon->scaleX(), 1) << "unscaled on the desktop";
    EXPECT_EQ(b->paddingTop(), 3);
    EXPECT_EQ(b->paddingLeft(), 3);
    theme->isIPad = true;
    // A second button is needed because the first already carries the desktop values.
    auto onTablet = std::make_shared<Button>();
    theme->setTitleWindowCloseButtonStyles(*onTablet);
    EXPECT_EQ(onTablet->icon()->scaleX(), 2);
    // The padding of 3 doubles with the icon's scale.
    EXPECT_EQ(onTablet->paddingRight(), 6);
}

TEST_F(ButtonStylesTest, TabletValues) {
    // Set before the first button is made, because the theme reads it while it styles.
    theme->isIPad = true;
    struct Case {
        const char* story;
        std::optional<std::string> variant;
        std::function<void(Button&)> check;
    };
    const std::vector<ButtonCase> cases{
        {"section button paddings double", SharedTheme::THEME_VARIANT_SECTION_BUTTON,
         [](Button& b) {
             // Twice the desktop paddings of 4, 6, 3 and 6.
             EXPECT_EQ(b.paddingTop(), 8);
             EXPECT_EQ(b.paddingRight(), 12);
             EXPECT_EQ(b.paddingBottom(), 6);
             EXPECT_EQ(b.paddingLeft(), 12);
         }},
        {"the large button grows", SharedTheme::THEME_VARIANT_LARGE_BUTTON,
         [](Button& b) {
             // The corner radius doubles from 4 to 8, but the text goes from 14 to 20 and the
             // minimum height from 38 to 48, so tablet values cannot be had from one common
             // factor.
             EXPECT_EQ(as<RectangleSkin>(b.backgroundSkin())->cornerRadius(), 8);
             EXPECT_EQ(b.textFormat()->size, 20.0);
             EXPECT_EQ(b.explicitMinHeight(), 48.0);
         }},
        {"the header buttons grow", SharedTheme::THEME_VARIANT_LOGOUT_BUTTON,
         [](Button& b) {
             EXPECT_EQ(b.explicitWidth(), 32.0);
             // The picture grows with the button: 17 high on the desktop, 25 here, while the width
             // goes from 22 to 32.
             EXPECT_EQ(as<AssetLoader>(b.icon())->explicitHeight(), 25.0);
         }},
        {"the settings button too", SharedTheme::THEME_VARIANT_HEADER_SETTINGS_BUTTON,
         [](Button& b) { EXPECT_EQ(b.explicitWidth(), 35.0); }},
        {"pop-up list buttons", std::string("popUpListView_button"),
         [](Button& b) {
             EXPECT_EQ(b.textFormat()->size, 18.0);
             // Against 27 on the desktop, with text of 18 instead of 13.
             EXPECT_EQ(b.explicitMinHeight(), 46.0);
         }},
    };
    run(this, cases, [this](const auto& v) { return button(v); });
}

TEST_F(ButtonStylesTest, TabsAndToggles) {
    // A row type of its own, since these checks need ToggleButton members such as the selected
    // text format, which a check on Button could not reach.
    struct Case {
        const char* story;
        std::optional<std::string> variant;
        std::function<void(ToggleButton&)> check;
    };
    const std::vector<Case> cases{
        {"the logged-in navigator's tabs: dark grey with grey bold 11-point text, light grey and dark 12-point "
         "text while selected, 26 high",
         SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE,
         [](ToggleButton& t) {
             // Cast to the base skin type, which is enough for the fills and the border, so the
             // test does not fix the concrete shape of the tab.
             auto face = as<BaseGraphicsPathSkin>(t.backgroundSkin());
             ASSERT_TRUE(face);
             EXPECT_EQ(face->fill(), solid(0x4F4F4F));
             EXPECT_EQ(face->border(), line(1, 0x4F4F4F));
             EXPECT_EQ(face->selectedFill(), solid(0xD2D2D2));
             // False means not selected. The test asks for some hover fill and not for a colour,
             // because the colour is the kit's to choose.
             EXPECT_TRUE(face->getFillForState(ToggleButtonState::hover(false))) << "the kit's hover fill stays";
             EXPECT_EQ(*t.textFormat(), format(11, 0x949393, true));
             // Selection changes size and colour together, from 11 to 12 and from light grey to
             // near-black, so it needs a whole format of its own.
             EXPECT_EQ(*t.selectedTextFormat(), format(12, 0x252525, true));
             EXPECT_EQ(t.explicitHeight(), 26.0);
         }},
        {"a kit tab: 28 high, 14-point text on the kit's format, extra-large side paddings", std::string("tabBar_tab"),
         [](ToggleButton& t) {
             EXPECT_EQ(t.explicitHeight(), 28.0);
             EXPECT_EQ(t.textFormat()->size, 14.0);
             EXPECT_EQ(t.textFormat()->color, Theme::fallbackTheme()->textColor()) << "the rest of the kit's format";
             // Compared with the fallback theme's own value and not with a number, so the test
             // keeps up when the kit changes its padding.
             EXPECT_EQ(t.paddingLeft(), Theme::fallbackTheme()->xlargePadding());
             EXPECT_EQ(t.paddingRight(), Theme::fallbackTheme()->xlargePadding());
         }},
        {"the favourite toggle: 29 x 30, switching between the two star pictures",
         SharedTheme::THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON,
         [](ToggleButton& t) {
             EXPECT_EQ(t.explicitWidth(), 29.0);
             EXPECT_EQ(t.explicitHeight(), 30.0);
             auto off = as<RectangleSkin>(t.backgroundSkin());
             auto on = as<RectangleSkin>(t.selectedBackgroundSkin());
             ASSERT_TRUE(off && on);
             // The kind must be known to be a bitmap before the bitmap member is read in the lines
             // below.
             ASSERT_EQ(off->fill()->kind, FillStyle::Kind::Bitmap);
             EXPECT_EQ(off->fill()->bitmap.bitmap->className(), "BookmarkToggleNormal");
             EXPECT_EQ(on->fill()->bitmap.bitmap->className(), "BookmarkToggleSelected");
             // The picture is as wide as the button's 29.
             EXPECT_EQ(off->fill()->bitmap.bitmap->width(), 29);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // The control is a temporary that lives to the end of this statement, which is long enough
        // for the check but not for a reference kept after it.
        c.check(*styled<ToggleButton>(c.variant, "Tab"));
    }
}

// The tick is drawn as a child of the icon's selected view. The test goes down from the check box
// to the icon, to the selected view and to the one shape in it.
TEST_F(ButtonStylesTest, CheckBoxTickReplacesTheKitsMark) {
    auto check = styled<Check>(std::nullopt, "Remember me");
    auto icon = as<MultiSkin>(check->icon());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->explicitMinWidth(), 20.0);
    EXPECT_EQ(icon->explicitMinHeight(), 20.0);
    auto selected = as<UIControl>(icon->selectedView());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->explicitMinWidth(), 20.0);
    // ASSERT, because the next line reads child 0.
    ASSERT_EQ(selected->numChildren(), 1) << "the kit's mark is gone, the tick is the one child";
    auto tick = as<platform::display::Shape>(selected->children()[0]);
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->rotation(), 45);
    // Half of the 20 x 20 box in both directions, so the tick is placed from the centre and turned
    // by 45 degrees there.
    EXPECT_EQ(tick->x(), 10);
    EXPECT_EQ(tick->y(), 10);
    EXPECT_EQ(*check->textFormat(), TextFormat("_sans", 13)) << "font and size only; the colour stays unset";
    EXPECT_TRUE(icon->defaultView()) << "the unselected box is the kit's";
}

// The gate keeps whatever the owner set: a theme function never edits or replaces it.
TEST_F(ButtonStylesTest, OwnerSetValuesSurviveTheTheme) {
    // The checks take no control, because each has to set the owner's values itself before the
    // theme gets its turn.
    struct Case {
        const char* story;
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"a kit tab whose owner set a text format keeps it as it was, size included",
         [&] {
             auto tab = std::make_shared<ToggleButton>("Tab");
             const TextFormat mine("_sans", 9, 0x123456);
             // The format is set before the variant and before validateNow(), so the theme finds
             // it already there when it applies the tab style.
             tab->setTextFormat(mine);
             tab->setVariant(std::string("tabBar_tab"));
             tab->validateNow();
             EXPECT_EQ(*tab->textFormat(), mine);
             EXPECT_EQ(tab->explicitHeight(), 28.0) << "the rest of the style still applies";
         }},
        {"a button whose owner gave it a height keeps that height",
         [&] {
             auto b = std::make_shared<Button>("OK");
             b->setHeight(40);
             b->validateNow();
             // Without the owner's call this plain button would be 28 high.
             EXPECT_EQ(b->explicitHeight(), 40.0);
         }},
        {"a check box with an icon of its owner's gets no tick drawn into it",
         [&] {
             auto check = std::make_shared<Check>("x");
             auto mine = std::make_shared<MultiSkin>();
             // A view of the owner's own that could take the tick as a child; it must still be
             // empty after styling.
             auto view = std::make_shared<RectangleSkin>(solid(0xFF0000));
             mine->setSelectedView(view);
             check->setIcon(mine);
             check->validateNow();
             // The same object must still be in place, not a copy or a replacement.
             EXPECT_EQ(check->icon(), mine);
             EXPECT_EQ(view->numChildren(), 0);
             // Leaving the icon alone includes its size: the 20 x 20 minimum given to the kit's
             // icon must not be set on this one.
             EXPECT_FALSE(mine->explicitMinWidth());
         }},
        {"a logout button whose owner set a width keeps it",
         [&] {
             auto b = std::make_shared<Button>();
             // Comes before the variant, whose style would otherwise set a width of 22.
             b->setWidth(60);
             b->setVariant(SharedTheme::THEME_VARIANT_LOGOUT_BUTTON);
             b->validateNow();
             EXPECT_EQ(b->explicitWidth(), 60.0);
         }},
        {"a button moved from the large look back to none loses the large look's minimum height",
         [&] {
             auto b = styled<Button>(SharedTheme::THEME_VARIANT_LARGE_BUTTON, "OK");
             // The reverse of the cases above: the minimum height and the hover skin came from the
             // theme and not from the owner, so they must go with the variant, and the plain
             // height of 28 takes over.
             b->setVariant(std::nullopt);
             b->validateNow();
             EXPECT_FALSE(b->explicitMinHeight());
             EXPECT_FALSE(b->getSkinForState(ButtonState::Hover));
             EXPECT_EQ(b->explicitHeight(), 28.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        c.check();
    }
}
