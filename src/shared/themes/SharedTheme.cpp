/*
 * Fills the theme's table of looks, in which each row ties a control class and an optional variant
 * to the SharedTheme member function that styles such a control. The constructor first settles the
 * tablet flag, the default font size and the focus ring, then passes every row through
 * registerStyle(), which hands a callback to the style provider and records the row for
 * registrations(). No control is styled by this code itself: the callbacks run later, on the theme
 * object they captured. The control headers are needed because SharedTheme.hpp only
 * forward-declares the classes, while registerStyle() takes typeid of each, which demands a
 * complete type.
 */
#include "shared/themes/SharedTheme.hpp"

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/GroupListView.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigator.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"

namespace shared::themes {

using namespace platform::ui;
using shared::feathers::controls::TitleWindow;
using std::nullopt;

// The flag is set in the initializer list, so the body can already rely on it. It stays a public,
// writable member: a style function that calls tablet() reads its value at the time of styling,
// whereas the default font size is worked out just once, here. Changing the flag later therefore
// leaves that size as it was.
SharedTheme::SharedTheme() : isIPad(qorxScripts::utils::Mobile::isIPad()) {
    // Writes through the returned reference into the slot of the shared context that is current
    // now. With the flag false the slot goes from 0 to 13, with it true to 18. Constructing
    // another theme in the same context writes it again.
    DEFAULT_FONT_SIZE() = isIPad ? 18 : 13;
    // The kit's own rings, and those of labels and pictures made Tab stops, in the product's.
    Theme::fallbackTheme()->setFocusRingColor(FOCUS_RING_COLOR);
    // The style functions live in the theme's own provider, so they may hold the theme itself
    // without keeping it alive. Every pair is different: no row replaces another.
    registerStyle("Check", nullopt, "setCheckboxStyles", &SharedTheme::setCheckboxStyles);
    // The control class the provider matches is deduced from the parameter of the member function,
    // here TitleWindow&. The two strings go only into registrations(), so a wrong one would
    // falsify that table without changing which controls get the style.
    registerStyle("TitleWindow", nullopt, "setTitleWindowStyles", &SharedTheme::setTitleWindowStyles);
    registerStyle("FormItem", nullopt, "setFormItemStyles", &SharedTheme::setFormItemStyles);
    registerStyle("ToggleSwitch", nullopt, "setToggleSwitchStyles", &SharedTheme::setToggleSwitchStyles);
    registerStyle("ScrollContainer", nullopt, "setScrollContainerStyles", &SharedTheme::setScrollContainerStyles);
    // The variant constant belongs to the list that owns the button, but the row is for Button,
    // the class of the part being styled.
    registerStyle("Button", PopUpListView::CHILD_VARIANT_BUTTON, "setPopupListViewStyles",
                  &SharedTheme::setPopupListViewStyles);
    registerStyle("Button", THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER, "setPopupListGridViewColumnHeaderStyles",
                  &SharedTheme::setPopupListGridViewColumnHeaderStyles);
    // The parts of a title window are controls of their own, so the window's default row does not
    // cover them. Header, title and close button each have a row under their own class:
    // LayoutGroup, Label and Button.
    registerStyle("LayoutGroup", TitleWindow::CHILD_VARIANT_HEADER, "setTitleWindowHeaderStyles",
                  &SharedTheme::setTitleWindowHeaderStyles);
    registerStyle("Label", TitleWindow::CHILD_VARIANT_TITLE, "setTitleWindowTitleStyles",
                  &SharedTheme::setTitleWindowTitleStyles);
    registerStyle("Button", TitleWindow::CHILD_VARIANT_CLOSE_BUTTON, "setTitleWindowCloseButtonStyles",
                  &SharedTheme::setTitleWindowCloseButtonStyles);
    // A control of the product's own, keyed by its type in the same way as the kit's classes.
    registerStyle("ButtonBarNavigator", nullopt, "setButtonBarNavigatorStyles",
                  &SharedTheme::setButtonBarNavigatorStyles);
    // The navigator and its tab bar are looked up separately, each under its own class and value;
    // the full opening-tabs look takes this row and the next.
    registerStyle("TabNavigator", THEME_VARIANT_KORVEL_OPENING_TAB_NAVIGATOR, "setKorvelTabNavigatorStyles",
                  &SharedTheme::setKorvelTabNavigatorStyles);
    registerStyle("TabBar", THEME_VARIANT_KORVEL_OPENING_TAB_BAR, "setKorvelTabNavigatorTabBarStyles",
                  &SharedTheme::setKorvelTabNavigatorTabBarStyles);
    registerStyle("Button", THEME_VARIANT_LARGE_BUTTON, "setLargeButtonStyles", &SharedTheme::setLargeButtonStyles);
    // Needs its own row although its value begins with that of the large button:
    // "native-button--large-green" is compared whole, so the shorter value never matches it.
    registerStyle("Button", THEME_VARIANT_LARGE_BUTTON_GREEN, "setLargeButtonGreenStyles",
                  &SharedTheme::setLargeButtonGreenStyles);
    registerStyle("Button", THEME_VARIANT_BUTTONBAR_LARGE_BUTTON, "setButtonbarLargeButtonStyles",
                  &SharedTheme::setButtonbarLargeButtonStyles);
    registerStyle("ToggleButton", THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE, "setHalvoricColorTabbarButtonStyles",
                  &SharedTheme::setHalvoricColorTabbarButtonStyles);
    // Tabs are styled as ToggleButton under the variant the kit's TabBar names. The table has no
    // default row for ToggleButton, so a toggle without a variant gets nothing from it.
    registerStyle("ToggleButton", TabBar::CHILD_VARIANT_TAB, "setDefaultTabbarButtonStyles",
                  &SharedTheme::setDefaultTabbarButtonStyles);
    // The default may stand after some variants and before others, since rows with different keys
    // do not affect one another.
    registerStyle("Button", nullopt, "setDefaultButtonStyles", &SharedTheme::setDefaultButtonStyles);
    // The IMAGE_ or THEME_ prefix of a constant plays no part in the lookup; picture variants are
    // matched by value like the rest.
    registerStyle("Button", IMAGE_VARIANT_TAB_CLOSE_BUTTON, "setTabCloseButtonStyles",
                  &SharedTheme::setTabCloseButtonStyles);
    registerStyle("Button", IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED, "setTabCloseButtonNonSelectedStyles",
                  &SharedTheme::setTabCloseButtonNonSelectedStyles);
    registerStyle("ItemRenderer", GroupListView::CHILD_VARIANT_HEADER_RENDERER, "setGroupListViewHeaderNativeStyle",
                  &SharedTheme::setGroupListViewHeaderNativeStyle);
    registerStyle("ToggleButton", THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON, "setBookmarkToggleButtonStyle",
                  &SharedTheme::setBookmarkToggleButtonStyle);
    // Bold, italic and centred are separate values, and no row combines them.
    registerStyle("Label", THEME_VARIANT_TEXT_BOLD, "setLabelBoldStyles", &SharedTheme::setLabelBoldStyles);
    registerStyle("Label", THEME_VARIANT_TEXT_ITALIC, "setLabelItalicStyles", &SharedTheme::setLabelItalicStyles);
    registerStyle("Label", THEME_VARIANT_TEXT_CENTER_ALIGNED, "setLabelCenterAlignedStyles",
                  &SharedTheme::setLabelCenterAlignedStyles);
    registerStyle("Label", nullopt, "setDefaultLabelStyles", &SharedTheme::setDefaultLabelStyles);
    registerStyle("Label", THEME_VARIANT_TEXT_PARAGRAPH, "setTextParagraphStyles",
                  &SharedTheme::setTextParagraphStyles);
    registerStyle("Label", THEME_VARIANT_TEXT_LINK, "setTextLinkyLabelStyles", &SharedTheme::setTextLinkyLabelStyles);
    registerStyle("Label", THEME_VARIANT_TEXT_FIXED_WIDTH, "setTextFixedWidthLabelStyles",
                  &SharedTheme::setTextFixedWidthLabelStyles);
    // An alert is styled in two rows because its message is a Label and its heading a Header.
    registerStyle("Label", Alert::CHILD_VARIANT_MESSAGE_LABEL, "setAlertMessageLabelStyle",
                  &SharedTheme::setAlertMessageLabelStyle);
    registerStyle("Header", Alert::CHILD_VARIANT_HEADER, "setAlertHeaderStyle", &SharedTheme::setAlertHeaderStyle);
    registerStyle("TextInput", nullopt, "setNativeTextInputStyles", &SharedTheme::setNativeTextInputStyles);
    registerStyle("ComboBox", nullopt, "setComboBoxDefaultStyles", &SharedTheme::setComboBoxDefaultStyles);
    registerStyle("NumericStepper", nullopt, "setNumericStepperDefaultStyles",
                  &SharedTheme::setNumericStepperDefaultStyles);
    // The only row for GridView itself, so a grid has to carry the borderless variant to get this
    // look.
    registerStyle("GridView", GridView::VARIANT_BORDERLESS, "setGridViewBorderlessNativeStyle",
                  &SharedTheme::setGridViewBorderlessNativeStyle);
    // Grid rows, list rows, the firewall icon cell, custom headers and breadcrumb items share the
    // class LayoutGroupItemRenderer, so only the variant tells them apart.
    registerStyle("LayoutGroupItemRenderer", THEME_VARIANT_NATIVE_GRIDVIEW_ROW, "setGridViewRowNativeStyle",
                  &SharedTheme::setGridViewRowNativeStyle);
    registerStyle("LayoutGroupItemRenderer", THEME_VARIANT_NATIVE_LISTVIEW_ROW, "setListViewRowNativeStyle",
                  &SharedTheme::setListViewRowNativeStyle);
    registerStyle("LayoutGroupItemRenderer", THEME_VARIANT_KORVEL_FIREWALL_ICON_COL,
                  "setGridViewColumnFirewallIconStyle", &SharedTheme::setGridViewColumnFirewallIconStyle);
    // Covers headers made by the kit's sortable renderer. A header built as a
    // LayoutGroupItemRenderer is another class and takes the next row.
    registerStyle("SortOrderHeaderRenderer", GridView::CHILD_VARIANT_HEADER_RENDERER, "setGridViewHeaderStyles",
                  &SharedTheme::setGridViewHeaderStyles);
    registerStyle("LayoutGroupItemRenderer", THEME_GRIDVIEWCOLUMN_HEADER_RENDERER, "setCustomGridViewHeaderStyles",
                  &SharedTheme::setCustomGridViewHeaderStyles);
    // The value behind this constant is "native-itemrenderer-with-no-state", so a search for
    // "breadcrumb" among the values finds the list's variant but not this one.
    registerStyle("LayoutGroupItemRenderer", THEME_VARIANT_BREADCRUMB_ITEMRENDERER, "setBreadcrumbItemRendererStyles",
                  &SharedTheme::setBreadcrumbItemRendererStyles);
    registerStyle("ListView", THEME_VARIANT_BREADCRUMB_LISTVIEW, "setBreadcrumbListViewStyle",
                  &SharedTheme::setBreadcrumbListViewStyle);
    registerStyle("Button", THEME_VARIANT_SECTION_BUTTON, "setSectionButtonStyles",
                  &SharedTheme::setSectionButtonStyles);
    registerStyle("Button", THEME_VARIANT_LOGOUT_BUTTON, "setLogoutButtonStyles", &SharedTheme::setLogoutButtonStyles);
    registerStyle("Button", THEME_VARIANT_HEADER_SETTINGS_BUTTON, "setHeaderSettingsButtonStyles",
                  &SharedTheme::setHeaderSettingsButtonStyles);
    registerStyle("Button", THEME_VARIANT_HEADER_BOXED_BUTTON, "setHeaderBoxedButtonStyles",
                  &SharedTheme::setHeaderBoxedButtonStyles);
    registerStyle("Button", THEME_VARIANT_UPDATE_AVAILABLE_BUTTON, "setUpdateAvailableButtonStyles",
                  &SharedTheme::setUpdateAvailableButtonStyles);
    registerStyle("LayoutGroup", THEME_VARIANT_DARK_GREY_ROUNDED_BOX, "setDarkGreyRoundedLayoutStyles",
                  &SharedTheme::setDarkGreyRoundedLayoutStyles);
    // WhatsNewPopup sets this variant and reckons with the border drawn here: its margin is 10 + 5
    // = 15, or 10 + 10 = 20 on a tablet, to leave ten visible pixels. A change of border thickness
    // in this style has to be matched there.
    registerStyle("LayoutGroup", THEME_VARIANT_NATIVE_ROUNDED_CONTAINER, "setNativeRoundedContainerLayoutStyles",
                  &SharedTheme::setNativeRoundedContainerLayoutStyles);
    registerStyle("LayoutGroup", THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_FORM_STYLE,
                  "setNativeRoundedContainerFormLayoutStyles", &SharedTheme::setNativeRoundedContainerFormLayoutStyles);
    registerStyle("LayoutGroup", THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_OFF_WHITE,
                  "setNativeRoundedContainerOffWhiteLayoutStyles",
                  &SharedTheme::setNativeRoundedContainerOffWhiteLayoutStyles);
    registerStyle("LayoutGroup", THEME_VARIANT_TITLE_WINDOW_FOOTER, "setTitleWindowFooterStyle",
                  &SharedTheme::setTitleWindowFooterStyle);
    // Applies to the bar; its tabs are looked up through the ToggleButton rows.
    registerStyle("TabBar", THEME_VARIANT_NATIVE_TABBAR, "setNativeTabbarStyles", &SharedTheme::setNativeTabbarStyles);
    registerStyle("Button", IMAGE_VARIANT_CROSS_BLUE_ICON, "setImageCrossBlueButtonStyles",
                  &SharedTheme::setImageCrossBlueButtonStyles);
    registerStyle("Button", IMAGE_VARIANT_REFRESH_ICON, "setImageRefreshButtonStyles",
                  &SharedTheme::setImageRefreshButtonStyles);
    registerStyle("Button", IMAGE_VARIANT_BIG_CLOSE_ICON, "setImageBigCloseButtonStyles",
                  &SharedTheme::setImageBigCloseButtonStyles);
    // The lock pictures are registered for LayoutGroup alone, so a Button given one of these
    // values finds no row here.
    registerStyle("LayoutGroup", IMAGE_VARIANT_RED_LOCK_ICON, "setImageRedLayoutStyles",
                  &SharedTheme::setImageRedLayoutStyles);
    registerStyle("LayoutGroup", IMAGE_VARIANT_GREEN_LOCK_ICON, "setImageGreenLayoutStyles",
                  &SharedTheme::setImageGreenLayoutStyles);
    registerStyle("LayoutGroup", IMAGE_VARIANT_GREY_LOCK_ICON, "setImageGreyLayoutStyles",
                  &SharedTheme::setImageGreyLayoutStyles);
    registerStyle("LayoutGroup", IMAGE_VARIANT_INSTALL_SOFTWARE_ICON, "setImageInstallSoftwareStyles",
                  &SharedTheme::setImageInstallSoftwareStyles);
    registerStyle("LayoutGroup", IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW, "setImageSectionHeaderShadowStyles",
                  &SharedTheme::setImageSectionHeaderShadowStyles);
    registerStyle("LayoutGroup", IMAGE_VARIANT_IMAGE_PLACEHOLDER, "setImagePlaceholderStyles",
                  &SharedTheme::setImagePlaceholderStyles);
    // A subclass constructor runs after this one, so its rows follow this last one in
    // registrations(). The style functions are not virtual: redefining one in a subclass leaves
    // the row here calling SharedTheme's, and the subclass has to register its own.
    registerStyle("Button", IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST, "setZELQListBrowseButtonStyles",
                  &SharedTheme::setZELQListBrowseButtonStyles);
}

}  // namespace shared::themes
