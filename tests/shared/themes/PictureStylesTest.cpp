/*
 * These tests check the looks that paint a picture as a control's background, both by reading the
 * fill and by drawing the control and sampling pixels. placed() builds a control in a fixed order:
 * size, variant, stage, then one frame. That order matters for the clear button, whose picture is
 * scaled to the size it finds. The remaining tests cover what happens when styling runs more than
 * once: pictures and skins are new each time, yet a tab's close button keeps a single margin
 * rectangle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ThemeTestSupport.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/skins/Skins.hpp"

using namespace platform::ui;
using korvel::testing::as;
using korvel::testing::line;
using korvel::testing::solid;
using korvel::testing::StyledThemeTest;
using platform::display::BitmapData;
using shared::themes::SharedTheme;

namespace {

// What a control draws, on white.
std::uint32_t pixelOf(const UIControl& control, int x, int y) {
    // The extra pixel makes room for a fractional size, as a width of 20.5 gives 21 columns, and
    // keeps the bitmap from being empty for a control of size 0. The ground is opaque white, so
    // 0xFFFFFFFF means that nothing visible was drawn at that point.
    BitmapData out(int(control.width()) + 1, int(control.height()) + 1, false, 0xFFFFFFFF);
    out.draw(control);
    return out.getPixel32(x, y);
}

}  // namespace

class PictureStylesTest : public StyledThemeTest {
protected:
    // A control sized by its owner before the theme styles it, as the screens build them.
    template <class Control>
    std::shared_ptr<Control> placed(const std::string& variant, double width, double height) {
        auto control = std::make_shared<Control>();
        // The size has to come before the variant and the frame. A 20 by 19 clear button gets its
        // scale of 20/43 from the width it has when it is styled.
        control->setSize(width, height);
        control->setVariant(variant);
        stage->addChild(control);
        frame();
        return control;
    }
};

TEST_F(PictureStylesTest, EachPictureLookPaintsItsPictureAtItsOwnSize) {
    struct Case {
        const char* story;
        std::string variant;
        // Looks are registered per class as well as per variant, so this flag picks the class to
        // build. With the wrong class the variant would not lead to the picture.
        bool button;
        std::string picture;
        // These numbers serve twice, as the size given to the control and as the expected size of
        // the picture. Because they agree here, stretching cannot show up in the sizes; the next
        // test uses larger controls for that.
        int width, height;
        bool repeat;
    };
    const std::vector<Case> cases{
        {"refresh button", SharedTheme::IMAGE_VARIANT_REFRESH_ICON, true, "RefreshIcon", 16, 16, false},
        {"big close button", SharedTheme::IMAGE_VARIANT_BIG_CLOSE_ICON, true, "BigCloseIcon", 28, 28, false},
        {"browse button", SharedTheme::IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST, true, "BrowseButtonIcon", 48, 28, false},
        {"selected tab's close button", SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON, true, "TabCloseIcon", 10, 10,
         false},
        {"other tabs' close button", SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED, true,
         "TabCloseIconNonSelect", 10, 10, false},
        {"red padlock", SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON, false, "RedLockIcon", 14, 17, false},
        {"green padlock", SharedTheme::IMAGE_VARIANT_GREEN_LOCK_ICON, false, "GreenLockIcon", 14, 17, false},
        {"grey padlock", SharedTheme::IMAGE_VARIANT_GREY_LOCK_ICON, false, "GreyLockIcon", 14, 17, false},
        {"install software", SharedTheme::IMAGE_VARIANT_INSTALL_SOFTWARE_ICON, false, "InstallSoftwareIcon", 135, 151,
         false},
        {"section header shadow, tiled", SharedTheme::IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW, false,
         "BGSectionButtonBottom", 14, 9, true},
        {"placeholder", SharedTheme::IMAGE_VARIANT_IMAGE_PLACEHOLDER, false, "ImagePlaceholderIcon", 106, 83, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        std::shared_ptr<UIControl> control;
        platform::display::DisplayObjectPtr skinObject;
        if (c.button) {
            auto b = placed<Button>(c.variant, c.width, c.height);
            skinObject = b->backgroundSkin();
            control = b;
        } else {
            auto g = placed<LayoutGroup>(c.variant, c.width, c.height);
            skinObject = g->backgroundSkin();
            control = g;
        }
        auto skin = as<RectangleSkin>(skinObject);
        ASSERT_TRUE(skin);
        // The fill is optional and can be of several kinds, so both are asserted before its bitmap
        // part is read.
        ASSERT_TRUE(skin->fill());
        const auto& fill = *skin->fill();
        ASSERT_EQ(fill.kind, FillStyle::Kind::Bitmap);
        EXPECT_EQ(fill.bitmap.bitmap->className(), c.picture);
        EXPECT_EQ(fill.bitmap.bitmap->width(), c.width);
        EXPECT_EQ(fill.bitmap.bitmap->height(), c.height);
        ASSERT_TRUE(fill.bitmap.matrix);
        // A default matrix neither scales nor shifts. It is compared by value, and the assertion
        // above makes sure that there is one to read.
        EXPECT_EQ(*fill.bitmap.matrix, platform::display::Matrix()) << "drawn from the top left at its own size";
        EXPECT_EQ(fill.bitmap.repeat, c.repeat);
        EXPECT_FALSE(skin->border());
    }
}

TEST_F(PictureStylesTest, APictureIsNotStretchedTiledOnlyWhereAskedAndTheClearButtonCovers) {
    // The control is 40 by 40 but the picture only 14 by 17. Point (3, 14) lies inside the
    // picture, while (30, 30) lies outside it and must stay white. A stretched or tiled picture
    // could colour it.
    auto lock = placed<LayoutGroup>(SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON, 40, 40);
    EXPECT_EQ(pixelOf(*lock, 3, 14), 0xFFFF9999u) << "the padlock's body at its own place";
    EXPECT_EQ(pixelOf(*lock, 30, 30), 0xFFFFFFFFu) << "a larger control shows the picture in its corner only";

    auto shadow = placed<LayoutGroup>(SharedTheme::IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW, 300, 9);
    // The strip is 14 wide, and 250 is 17 * 14 + 12, so this samples column 12 of the eighteenth
    // copy. Without repeating, the point would be white. Rows 0 and 8 are the first and last of
    // its 9 rows.
    EXPECT_EQ(pixelOf(*shadow, 250, 0), 0xFF9D9D9Du) << "the shadow strip repeats across a wide header";
    EXPECT_EQ(pixelOf(*shadow, 250, 8), 0xFFD2D2D2u);

    auto clear = placed<Button>(SharedTheme::IMAGE_VARIANT_CROSS_BLUE_ICON, 20, 19);
    auto fill = *as<RectangleSkin>(clear->backgroundSkin())->fill();
    // Width and height are scaled separately, 20/43 being about 0.465 and 19/41 about 0.463, so
    // the picture fills the button exactly instead of keeping its proportions.
    EXPECT_DOUBLE_EQ(fill.bitmap.matrix->a, 20.0 / 43) << "the 43 x 41 picture shrunk to the button";
    EXPECT_DOUBLE_EQ(fill.bitmap.matrix->d, 19.0 / 41);
    // Point (10, 2) on the button corresponds to about (21.5, 4.3) in the unscaled picture, which
    // is the middle near the top.
    EXPECT_EQ(pixelOf(*clear, 10, 2), 0xFF00AAE1u) << "blue near the top of the shrunk disc";

    // A clear button styled before anything gave it a size keeps the picture's own scale, so
    // that it shows once laid out instead of being scaled to nothing.
    auto early = std::make_shared<Button>();
    theme->setImageCrossBlueButtonStyles(*early);
    EXPECT_EQ(*as<RectangleSkin>(early->backgroundSkin())->fill()->bitmap.matrix, platform::display::Matrix());
}

// Both buttons have the same variant and size, so nothing but object identity can differ. The skin
// and the bitmap are compared separately, because a new skin could still wrap a shared bitmap.
TEST_F(PictureStylesTest, EveryStylingMakesNewPicturesAndSkins) {
    auto first = placed<Button>(SharedTheme::IMAGE_VARIANT_REFRESH_ICON, 16, 16);
    auto second = placed<Button>(SharedTheme::IMAGE_VARIANT_REFRESH_ICON, 16, 16);
    EXPECT_NE(first->backgroundSkin(), second->backgroundSkin());
    EXPECT_NE(as<RectangleSkin>(first->backgroundSkin())->fill()->bitmap.bitmap,
              as<RectangleSkin>(second->backgroundSkin())->fill()->bitmap.bitmap);
}

TEST_F(PictureStylesTest, ATabCloseButtonCarriesOneTransparentMargin) {
    // The margin is found by its name among the button's children. Every match is collected, so a
    // duplicate shows up in the count.
    auto margins = [](const Button& b) {
        std::vector<std::shared_ptr<RectangleSkin>> found;
        for (const auto& child : b.children())
            if (child->name() == "tabCloseMargin") found.push_back(as<RectangleSkin>(child));
        return found;
    };
    auto close = placed<Button>(SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON, 10, 10);
    auto found = margins(*close);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->explicitWidth(), 12.0) << "a pixel beyond the picture on every side";
    EXPECT_EQ(found[0]->explicitHeight(), 12.0);
    // The colour has an alpha of 0, so the rectangle has a fill but paints nothing visible.
    EXPECT_EQ(found[0]->fill(), FillStyle::solidColor(0xFFFFFF, 0));
    EXPECT_EQ(found[0]->x(), 0);

    auto byHand = std::make_shared<Button>();
    // The style functions are called directly, without stage or frame, so nothing resets the
    // button between them. The second one therefore meets the rectangle that the first one left.
    theme->setTabCloseButtonStyles(*byHand);
    theme->setTabCloseButtonNonSelectedStyles(*byHand);
    EXPECT_EQ(margins(*byHand).size(), 1u) << "styled twice by hand: no second rectangle";

    // Here the same change goes through the variant and a frame, as on a live control. The
    // picture's name is checked too, since a count of one would also hold if the new look had
    // never been applied.
    close->setVariant(SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED);
    frame();
    EXPECT_EQ(margins(*close).size(), 1u) << "the tab lost its selection: still one";
    EXPECT_EQ(as<RectangleSkin>(close->backgroundSkin())->fill()->bitmap.bitmap->className(), "TabCloseIconNonSelect");
    close->setVariant(std::nullopt);
    frame();
    EXPECT_TRUE(margins(*close).empty()) << "a plain button look takes the theme's rectangle away";
}
