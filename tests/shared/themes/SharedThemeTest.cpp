/*
 * Pins down the static values of SharedTheme that controls and screens rely on: the default font
 * size, the two default font names and the variant strings. The size is shared by the whole class
 * and depends on order, so the first test reads it before a theme exists, then sets the tablet
 * flag, constructs a theme and reads it again. The variant strings need no theme object; the
 * second test compares them with each other and, for a chosen few, with their literal text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shared/SharedUiTest.hpp"
#include "shared/themes/SharedTheme.hpp"

using shared::themes::SharedTheme;

// Adds nothing to its base; it gives these tests a suite name of their own.
class SharedThemeTest : public korvel::testing::SharedUiTest {};

TEST_F(SharedThemeTest, TheDefaultFontSizeComesWithTheFirstThemeAndFollowsTheTabletFlag) {
    // This read has to come before the loop, because constructing a SharedTheme is what changes
    // the static size. It also relies on each test starting with the size at 0, whatever themes
    // were constructed earlier in the process.
    EXPECT_EQ(SharedTheme::DEFAULT_FONT_SIZE(), 0) << "screens that read it before the theme exists get 0";
    struct Case {
        const char* story;
        bool tablet;
        int size;
    };
    // The tablet case runs second on purpose of coverage: the size has to move from 13 to 18, so a
    // size that was set once by the first theme and then kept would fail here.
    for (const Case& c : std::vector<Case>{{"the desktop", false, 13}, {"a tablet", true, 18}}) {
        // The flag must be set before the theme is constructed, since isIPad and the font size are
        // both expected to be right straight after construction, with no further call.
        setTablet(c.tablet);
        SharedTheme theme;
        EXPECT_EQ(theme.isIPad, c.tablet) << c.story << ": the flag is the shared utility's";
        EXPECT_EQ(SharedTheme::DEFAULT_FONT_SIZE(), c.size) << c.story;
    }
    // These are device font names, which stand for a kind of typeface and not for one installed
    // family, so the exact spelling with the leading underscore matters.
    EXPECT_EQ(SharedTheme::DEFAULT_FONT, "_sans");
    EXPECT_EQ(SharedTheme::DEFAULT_FIXEDWIDTH_FONT, "_typewriter");
}

TEST_F(SharedThemeTest, VariantValuesAreExactAndNoTwoCollide) {
    // The values controls carry; a typo or a duplicate would give a control another's look.
    const std::vector<std::string> all{SharedTheme::THEME_VARIANT_TEXT_BOLD,
                                       SharedTheme::THEME_VARIANT_TEXT_ITALIC,
                                       SharedTheme::THEME_VARIANT_TEXT_CENTER_ALIGNED,
                                       SharedTheme::THEME_VARIANT_TEXT_LINK,
                                       SharedTheme::THEME_VARIANT_TEXT_PARAGRAPH,
                                       SharedTheme::THEME_VARIANT_TEXT_FIXED_WIDTH,
                                       SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX,
                                       SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER,
                                       SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_FORM_STYLE,
                                       SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_OFF_WHITE,
                                       SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW,
                                       SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW,
                                       SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_NAVIGATOR,
                                       SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_BAR,
                                       SharedTheme::THEME_VARIANT_KORVEL_FIREWALL_ICON_COL,
                                       SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER,
                                       SharedTheme::THEME_VARIANT_LARGE_BUTTON,
                                       SharedTheme::THEME_VARIANT_BUTTONBAR_LARGE_BUTTON,
                                       SharedTheme::THEME_VARIANT_LARGE_BUTTON_GREEN,
                                       SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER,
                                       SharedTheme::THEME_VARIANT_BREADCRUMB_LISTVIEW,
                                       SharedTheme::THEME_VARIANT_SECTION_BUTTON,
                                       SharedTheme::THEME_VARIANT_LOGOUT_BUTTON,
                                       SharedTheme::THEME_VARIANT_HEADER_SETTINGS_BUTTON,
                                       SharedTheme::THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON,
                                       SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON,
                                       SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED,
                                       SharedTheme::THEME_VARIANT_HEADER_BOXED_BUTTON,
                                       SharedTheme::THEME_VARIANT_UPDATE_AVAILABLE_BUTTON,
                                       SharedTheme::THEME_GRIDVIEWCOLUMN_HEADER_RENDERER,
                                       SharedTheme::THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER,
                                       SharedTheme::THEME_VARIANT_NATIVE_TABBAR_TAB,
                                       SharedTheme::THEME_VARIANT_NATIVE_TABBAR,
                                       SharedTheme::IMAGE_VARIANT_CROSS_BLUE_ICON,
                                       SharedTheme::IMAGE_VARIANT_REFRESH_ICON,
                                       SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON,
                                       SharedTheme::IMAGE_VARIANT_GREEN_LOCK_ICON,
                                       SharedTheme::IMAGE_VARIANT_GREY_LOCK_ICON,
                                       SharedTheme::IMAGE_VARIANT_BIG_CLOSE_ICON,
                                       SharedTheme::IMAGE_VARIANT_INSTALL_SOFTWARE_ICON,
                                       SharedTheme::IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW,
                                       SharedTheme::IMAGE_VARIANT_IMAGE_PLACEHOLDER,
                                       SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE,
                                       SharedTheme::IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST};
    // A set drops duplicates, so two constants with the same text would make it one smaller than
    // the list. The check shows that there is a collision but not which constants collide. The
    // list is written by hand, so a new variant is covered only once it is added above.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "every variant names one look";
    struct Case {
        const char* story;
        // Being a reference, this needs a std::string object that outlives the loop, as a static
        // constant does. A constant of another type, such as a character literal, would bind to a
        // temporary string instead.
        const std::string& constant;
        const char* value;
    };
    // Spelled out here are values that are easy to get wrong from the constant's name, such as
    // THEME_VARIANT_BREADCRUMB_ITEMRENDERER, whose text does not mention a breadcrumb. The other
    // constants are checked for being distinct, not for their text. The comparison is by content,
    // because one side is a std::string.
    for (const Case& c : std::vector<Case>{
             {"two hyphens", SharedTheme::THEME_VARIANT_LARGE_BUTTON, "native-button--large"},
             {"two hyphens in a button-bar button", SharedTheme::THEME_VARIANT_BUTTONBAR_LARGE_BUTTON,
              "native-buttonbar-button--large"},
             {"a name that does not match its value", SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER,
              "native-itemrenderer-with-no-state"},
             {"another one", SharedTheme::IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST, "image-browse-button-korvel"},
             {"the tab of the logged-in tab bar", SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE,
              "tab-variant-tab-native-style"},
             {"the breadcrumb's list", SharedTheme::THEME_VARIANT_BREADCRUMB_LISTVIEW, "native-listview-breadcrumb"},
             {"the section row's buttons", SharedTheme::THEME_VARIANT_SECTION_BUTTON, "native-section-button"},
         })
        EXPECT_EQ(c.constant, c.value) << c.story;
}
