/*
 * Two questions are answered here: whether the theme registers exactly the style functions it
 * should, and which function or look a control ends up with for a given variant. The first is
 * settled by comparing a written-out table with both the theme's own list of registrations and its
 * style provider. The second runs small checks on styled controls, recognising each look by
 * measures that differ between the candidates, such as a height of 28 against 26. A style that is
 * added, renamed or removed in the theme needs the same change in the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ThemeTestSupport.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

using namespace platform::ui;
using shared::themes::SharedTheme;

namespace {

// One registration. An empty variant marks the look for the class as a whole, which applies when
// no more specific one is found.
struct Row {
    std::string className;
    std::optional<std::string> variant;
    std::string functionName;
};

// The shared theme's registrations as the product's design lists them: class, variant value and
// style function. Values are written out, not taken from the constants, so that a constant with a
// wrong value is caught here.
const std::vector<Row>& expectedRows() {
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. The order of the rows has no meaning, because the test compares sets
    // and sizes.
    static const std::vector<Row> rows{
        {"Check", std::nullopt, "setCheckboxStyles"},
        {"TitleWindow", std::nullopt, "setTitleWindowStyles"},
        {"FormItem", std::nullopt, "setFormItemStyles"},
        {"ToggleSwitch", std::nullopt, "setToggleSwitchStyles"},
        {"ScrollContainer", std::nullopt, "setScrollContainerStyles"},
        {"Button", "popUpListView_button", "setPopupListViewStyles"},
        {"Button", "native-grid-view-column-popuplistview-button", "setPopupListGridViewColumnHeaderStyles"},
        {"LayoutGroup", "titleWindow--header", "setTitleWindowHeaderStyles"},
        {"Label", "titleWindow--title", "setTitleWindowTitleStyles"},
        {"Button", "titleWindow--closeButton", "setTitleWindowCloseButtonStyles"},
        {"ButtonBarNavigator", std::nullopt, "setButtonBarNavigatorStyles"},
        {"TabNavigator", "korvel-theme-opening-tab-navigator", "setKorvelTabNavigatorStyles"},
        {"TabBar", "korvel-theme-opening-tab-navigator-tab-bar", "setKorvelTabNavigatorTabBarStyles"},
        {"Button", "native-button--large", "setLargeButtonStyles"},
        {"Button", "native-button--large-green", "setLargeButtonGreenStyles"},
        {"Button", "native-buttonbar-button--large", "setButtonbarLargeButtonStyles"},
        {"ToggleButton", "tab-variant-tab-native-style", "setHalvoricColorTabbarButtonStyles"},
        {"ToggleButton", "tabBar_tab", "setDefaultTabbarButtonStyles"},
        {"Button", std::nullopt, "setDefaultButtonStyles"},
        {"Button", "image-tab-close-button", "setTabCloseButtonStyles"},
        {"Button", "image-tab-close-button-non-selected", "setTabCloseButtonNonSelectedStyles"},
        {"ItemRenderer", "groupListView_headerRenderer", "setGroupListViewHeaderNativeStyle"},
        {"ToggleButton", "native-toggle-button-bookmark", "setBookmarkToggleButtonStyle"},
        {"Label", "halvoric-standard-text-bold", "setLabelBoldStyles"},
        {"Label", "halvoric-standard-text-italic", "setLabelItalicStyles"},
        {"Label", "halvoric-standard-text-center-aligned", "setLabelCenterAlignedStyles"},
        {"Label", std::nullopt, "setDefaultLabelStyles"},
        {"Label", "halvoric-standard-text-paragraph", "setTextParagraphStyles"},
        {"Label", "halvoric-standard-text-link", "setTextLinkyLabelStyles"},
        {"Label", "halvoric-standard-text-fixed-width", "setTextFixedWidthLabelStyles"},
        {"Label", "alert_messageLabel", "setAlertMessageLabelStyle"},
        {"Header", "alert_header", "setAlertHeaderStyle"},
        {"TextInput", std::nullopt, "setNativeTextInputStyles"},
        {"ComboBox", std::nullopt, "setComboBoxDefaultStyles"},
        {"NumericStepper", std::nullopt, "setNumericStepperDefaultStyles"},
        {"GridView", "borderless", "setGridViewBorderlessNativeStyle"},
        {"LayoutGroupItemRenderer", "native-theme-gridview-row", "setGridViewRowNativeStyle"},
        {"LayoutGroupItemRenderer", "native-theme-listview-row", "setListViewRowNativeStyle"},
        {"LayoutGroupItemRenderer", "bg-grid-column-korvel-firewall-icon", "setGridViewColumnFirewallIconStyle"},
        {"SortOrderHeaderRenderer", "gridView_headerRenderer", "setGridViewHeaderStyles"},
        {"LayoutGroupItemRenderer", "native-grid-view-column-custom-header", "setCustomGridViewHeaderStyles"},
        {"LayoutGroupItemRenderer", "native-itemrenderer-with-no-state", "setBreadcrumbItemRendererStyles"},
        {"ListView", "native-listview-breadcrumb", "setBreadcrumbListViewStyle"},
        {"Button", "native-section-button", "setSectionButtonStyles"},
        {"Button", "native-logout-button", "setLogoutButtonStyles"},
        {"Button", "native-header-settings-button", "setHeaderSettingsButtonStyles"},
        {"Button", "native-theme-header-boxed-button", "setHeaderBoxedButtonStyles"},
        {"Button", "native-theme-update-available-button", "setUpdateAvailableButtonStyles"},
        {"LayoutGroup", "native-standard-dark-grey-rounded-box", "setDarkGreyRoundedLayoutStyles"},
        {"LayoutGroup", "native-theme-rounded-container", "setNativeRoundedContainerLayoutStyles"},
        {"LayoutGroup", "native-theme-rounded-container-for-form", "setNativeRoundedContainerFormLayoutStyles"},
        {"LayoutGroup", "native-theme-rounded-container-off-white-background",
         "setNativeRoundedContainerOffWhiteLayoutStyles"},
        {"LayoutGroup", "native-title-window-footer", "setTitleWindowFooterStyle"},
        {"TabBar", "native-variant-tabbar", "setNativeTabbarStyles"},
        {"Button", "image-icon-cross-blue", "setImageCrossBlueButtonStyles"},
        {"Button", "image-icon-refresh", "setImageRefreshButtonStyles"},
        {"Button", "image-icon-big-close", "setImageBigCloseButtonStyles"},
        {"LayoutGroup", "image-icon-red-lock", "setImageRedLayoutStyles"},
        {"LayoutGroup", "image-icon-green-lock", "setImageGreenLayoutStyles"},
        {"LayoutGroup", "image-icon-grey-lock", "setImageGreyLayoutStyles"},
        {"LayoutGroup", "image-icon-install-software", "setImageInstallSoftwareStyles"},
        {"LayoutGroup", "image-bg-section-header-shadow", "setImageSectionHeaderShadowStyles"},
        {"LayoutGroup", "image-placeholder-icon", "setImagePlaceholderStyles"},
        {"Button", "image-browse-button-korvel", "setZELQListBrowseButtonStyles"},
    };
    return rows;
}

}  // namespace

using korvel::testing::StyledThemeTest;

// Walks the whole table: every pair is registered once, with its function, and nothing else is.
TEST_F(StyledThemeTest, EveryPairOfTheTableIsRegisteredWithItsStyleFunction) {
    // Each registration is looked at twice: as a record in this list, and as a working entry in
    // the style provider.
    const auto& registered = theme->registrations();
    const auto& expected = expectedRows();
    // Sets make the comparison independent of order, but they also swallow duplicates. That is why
    // the sizes are compared separately at the end.
    std::set<std::string> wanted, got;
    // The three parts become one key, such as "Button|native-button--large|setLargeButtonStyles".
    // A row without a variant leaves the middle empty, as in "Label||setDefaultLabelStyles".
    for (const auto& r : expected) wanted.insert(r.className + "|" + r.variant.value_or("") + "|" + r.functionName);
    for (const auto& r : registered) {
        got.insert(r.className + "|" + r.variant.value_or("") + "|" + r.functionName);
        // A record alone does not prove that controls can be styled, so the provider is asked for
        // the function by the context and variant of that record.
        EXPECT_TRUE(theme->styleProvider()->getStyleFunction(r.context, r.variant))
            << r.className << " / " << r.variant.value_or("(none)") << " has its function in the provider";
    }
    EXPECT_EQ(got, wanted) << "the theme registers exactly the table's rows";
    // If one row were registered twice, the sets above would still be equal, but this list would
    // be one entry longer than the table.
    EXPECT_EQ(registered.size(), expected.size()) << "no pair is registered twice";
    // The provider is counted as well, because an entry put there without a matching record would
    // not appear in the list.
    EXPECT_EQ(theme->styleProvider()->size(), expected.size()) << "the provider holds nothing besides the table";
}

// The kit's order: this theme's (C, V), the kit's (C, V), this theme's (C), the kit's (C).
TEST_F(StyledThemeTest, LookupOrderFromVariantToClassDefault) {
    struct Case {
        const char* story;
        // Each check is a function of its own, so a failed ASSERT inside it leaves that function
        // alone and the cases after it still run.
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"an unregistered tab variant has no function here, and no default for toggle buttons is registered "
         "either: the kit's toggle look",
         [&] {
             // The lookup comes first to show that the provider has no function for this pair. The
             // styled tab after it then shows where such a control ends up: with the kit's look.
             EXPECT_FALSE(
                 theme->styleProvider()->getStyleFunction<ToggleButton>(SharedTheme::THEME_VARIANT_NATIVE_TABBAR_TAB));
             auto tab = styled<ToggleButton>(SharedTheme::THEME_VARIANT_NATIVE_TABBAR_TAB);
             auto face = std::dynamic_pointer_cast<RectangleSkin>(tab->backgroundSkin());
             ASSERT_TRUE(face);
             EXPECT_EQ(face->selectedFill(), FillStyle::solidColor(0xD5E5F8)) << "the kit's selected toggle fill";
             // The theme's tab styles set an explicit height, 28 or 26 in the cases below, so an
             // unset height shows that neither of them ran.
             EXPECT_FALSE(tab->explicitHeight()) << "none of this theme's tab heights";
         }},
        {"a label variant nobody registered takes this theme's label default",
         [&] {
             auto label = styled<Label>("no-such-variant");
             ASSERT_TRUE(label->textFormat());
             // Black at size 13 is the mark of this theme's label default, so finding both means
             // that the unknown variant fell through to it.
             EXPECT_EQ(label->textFormat()->color, 0x000000u);
             EXPECT_EQ(label->textFormat()->size, 13.0);
         }},
        {"a variant only the kit styles takes the kit's look before this theme's class default",
         [&] {
             // This variant is absent from the table above, so the theme has only its class
             // default to offer. The kit's match for the exact variant has to win over that
             // default.
             auto label = styled<Label>(std::string("textCallout_label"), "tip");
             ASSERT_TRUE(label->textFormat());
             EXPECT_EQ(*label->textFormat(), Theme::fallbackTheme()->textFormat()) << "the kit's callout text";
             // The comparison with the kit's format would prove little if both defaults looked the
             // same. This line makes sure that the two can be told apart by colour.
             EXPECT_NE(label->textFormat()->color, 0x000000u) << "not this theme's black label default";
         }},
        {"a button without a variant gets the default button style",
         [&] {
             auto button = styled<Button>(std::nullopt, "OK");
             EXPECT_EQ(button->explicitHeight(), 28.0);
             EXPECT_EQ(button->textFormat()->size, 14.0);
         }},
        {"a logout button gets its own style and not the default as well",
         [&] {
             auto button = styled<Button>(SharedTheme::THEME_VARIANT_LOGOUT_BUTTON);
             // The width of 22 shows that the logout style ran. The unset height shows that it ran
             // alone, since the default button style would have left 28 there.
             EXPECT_EQ(button->explicitWidth(), 22.0);
             EXPECT_FALSE(button->explicitHeight()) << "the default button's height is not applied too";
         }},
        {"variants match exactly and case-sensitively: near misses are plain buttons",
         [&] {
             // The three spellings miss by a single hyphen in place of two, by capital letters and
             // by a trailing space. Each must fall through to the default button, so no trimming
             // or case folding may take place on the way.
             for (const char* v : {"native-button-large", "Native-Button--Large", "native-button--large "}) {
                 auto button = styled<Button>(std::string(v), "OK");
                 EXPECT_EQ(button->explicitHeight(), 28.0) << v;
                 // The height shows that the default style was applied, and the unset minimum
                 // rules out that the large style was applied too.
                 EXPECT_FALSE(button->explicitMinHeight()) << v << " is not the large button (min height 38)";
             }
         }},
        {"the tabs of a kit tab bar keep its default tab variant and get the wide tab style",
         [&] {
             // The variant is written out as a string, so this also guards the value that tab bars
             // give to their tabs. The height of 28 separates this look from the native tab below,
             // which is 26.
             auto tab = styled<ToggleButton>(std::string("tabBar_tab"), "Tab");
             EXPECT_EQ(tab->explicitHeight(), 28.0);
             EXPECT_EQ(tab->paddingLeft(), 12);
         }},
        {"tabs of the native tab variant get the dark tab style instead",
         [&] {
             auto tab = styled<ToggleButton>(SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE, "Tab");
             EXPECT_EQ(tab->explicitHeight(), 26.0);
         }},
        {"the alert's header is this theme's; a header without a variant keeps the kit's",
         [&] {
             // The two minimum heights are only one pixel apart, 45 for the theme's alert header
             // and 44 for the kit's, so the exact values matter in telling the looks apart.
             EXPECT_EQ(styled<Header>(std::string("alert_header"))->explicitMinHeight(), 45.0);
             EXPECT_EQ(styled<Header>(std::nullopt)->explicitMinHeight(), 44.0);
         }},
    };
    for (const auto& c : cases) {
        // Most of the checks print no story of their own. The trace adds the name of the case to
        // each failure, including those raised inside the called function.
        SCOPED_TRACE(c.story);
        c.check();
    }
}
