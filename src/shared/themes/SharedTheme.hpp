#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/style/Theme.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace platform::ui {
class Button;
class Check;
class ComboBox;
class FormItem;
class GridView;
class HProgressBar;
class Header;
class ItemRenderer;
class Label;
class LayoutGroup;
class LayoutGroupItemRenderer;
class ListView;
class NumericStepper;
class ScrollContainer;
class SortOrderHeaderRenderer;
class TabBar;
class TabNavigator;
class TextInput;
class ToggleButton;
class ToggleSwitch;
}  // namespace platform::ui

namespace shared::feathers::controls {
class TitleWindow;
}

namespace shared::qorxScripts::ui::buttonBarNavigator {
class ButtonBarNavigator;
}

namespace shared::themes {

// The product's class-and-variant theme. Screens and controls name a look by setting a
// control's variant to one of the constants below; the style functions registered for each
// pair of control class and variant give it. The constants and fonts are header-only, so the
// controls that carry them need not link the theme, which in turn styles those controls.
//
// Every style function builds its skins, layouts, text formats and pictures afresh for the
// control it is given and keeps nothing. It sets what it sets through the control's style gate,
// so a value the control's owner set stays, and a restyle takes back only what a theme set.
class SharedTheme : public platform::ui::ClassVariantTheme {
public:
    // The ring of whatever has the keyboard: buttons, grids and every other Tab stop.
    static constexpr std::uint32_t FOCUS_RING_COLOR = 0xC165B8;
    // Variants, matched exactly and case-sensitively (some names do not match their values:
    // controls carry the values, and the style provider matches the values alone).
    static inline const std::string THEME_VARIANT_TEXT_BOLD = "halvoric-standard-text-bold";
    static inline const std::string THEME_VARIANT_TEXT_ITALIC = "halvoric-standard-text-italic";
    static inline const std::string THEME_VARIANT_TEXT_CENTER_ALIGNED = "halvoric-standard-text-center-aligned";
    static inline const std::string THEME_VARIANT_TEXT_LINK = "halvoric-standard-text-link";
    static inline const std::string THEME_VARIANT_TEXT_PARAGRAPH = "halvoric-standard-text-paragraph";
    static inline const std::string THEME_VARIANT_TEXT_FIXED_WIDTH = "halvoric-standard-text-fixed-width";
    static inline const std::string THEME_VARIANT_DARK_GREY_ROUNDED_BOX = "native-standard-dark-grey-rounded-box";
    static inline const std::string THEME_VARIANT_NATIVE_ROUNDED_CONTAINER = "native-theme-rounded-container";
    static inline const std::string THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_FORM_STYLE =
        "native-theme-rounded-container-for-form";
    static inline const std::string THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_OFF_WHITE =
        "native-theme-rounded-container-off-white-background";
    static inline const std::string THEME_VARIANT_NATIVE_GRIDVIEW_ROW = "native-theme-gridview-row";
    static inline const std::string THEME_VARIANT_NATIVE_LISTVIEW_ROW = "native-theme-listview-row";
    static inline const std::string THEME_VARIANT_KORVEL_OPENING_TAB_NAVIGATOR = "korvel-theme-opening-tab-navigator";
    static inline const std::string THEME_VARIANT_KORVEL_OPENING_TAB_BAR = "korvel-theme-opening-tab-navigator-tab-bar";
    static inline const std::string THEME_VARIANT_KORVEL_FIREWALL_ICON_COL = "bg-grid-column-korvel-firewall-icon";
    static inline const std::string THEME_VARIANT_TITLE_WINDOW_FOOTER = "native-title-window-footer";
    static inline const std::string THEME_VARIANT_LARGE_BUTTON = "native-button--large";
    static inline const std::string THEME_VARIANT_BUTTONBAR_LARGE_BUTTON = "native-buttonbar-button--large";
    static inline const std::string THEME_VARIANT_LARGE_BUTTON_GREEN = "native-button--large-green";
    static inline const std::string THEME_VARIANT_BREADCRUMB_ITEMRENDERER = "native-itemrenderer-with-no-state";
    static inline const std::string THEME_VARIANT_BREADCRUMB_LISTVIEW = "native-listview-breadcrumb";
    static inline const std::string THEME_VARIANT_SECTION_BUTTON = "native-section-button";
    static inline const std::string THEME_VARIANT_LOGOUT_BUTTON = "native-logout-button";
    static inline const std::string THEME_VARIANT_HEADER_SETTINGS_BUTTON = "native-header-settings-button";
    static inline const std::string THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON = "native-toggle-button-bookmark";
    static inline const std::string IMAGE_VARIANT_TAB_CLOSE_BUTTON = "image-tab-close-button";
    static inline const std::string IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED = "image-tab-close-button-non-selected";
    static inline const std::string THEME_VARIANT_HEADER_BOXED_BUTTON = "native-theme-header-boxed-button";
    static inline const std::string THEME_VARIANT_UPDATE_AVAILABLE_BUTTON = "native-theme-update-available-button";
    static inline const std::string THEME_GRIDVIEWCOLUMN_HEADER_RENDERER = "native-grid-view-column-custom-header";
    static inline const std::string THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER =
        "native-grid-view-column-popuplistview-button";
    static inline const std::string THEME_VARIANT_NATIVE_TABBAR_TAB = "native-variant-tabbar-tab";
    static inline const std::string THEME_VARIANT_NATIVE_TABBAR = "native-variant-tabbar";
    static inline const std::string IMAGE_VARIANT_CROSS_BLUE_ICON = "image-icon-cross-blue";
    static inline const std::string IMAGE_VARIANT_REFRESH_ICON = "image-icon-refresh";
    static inline const std::string IMAGE_VARIANT_RED_LOCK_ICON = "image-icon-red-lock";
    static inline const std::string IMAGE_VARIANT_GREEN_LOCK_ICON = "image-icon-green-lock";
    static inline const std::string IMAGE_VARIANT_GREY_LOCK_ICON = "image-icon-grey-lock";
    static inline const std::string IMAGE_VARIANT_BIG_CLOSE_ICON = "image-icon-big-close";
    static inline const std::string IMAGE_VARIANT_INSTALL_SOFTWARE_ICON = "image-icon-install-software";
    static inline const std::string IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW = "image-bg-section-header-shadow";
    static inline const std::string IMAGE_VARIANT_IMAGE_PLACEHOLDER = "image-placeholder-icon";
    static inline const std::string THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE = "tab-variant-tab-native-style";
    static inline const std::string IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST = "image-browse-button-korvel";

    // The device fonts the text engine maps to the system's sans-serif and fixed-width fonts.
    static inline const std::string DEFAULT_FONT = "_sans";
    static inline const std::string DEFAULT_FIXEDWIDTH_FONT = "_typewriter";
    // 0 until a theme is constructed, which sets it from its tablet flag. The live shared
    // context's: a fresh one starts at 0 again.
    static int& DEFAULT_FONT_SIZE() { return qorxScripts::SharedContext::current().slot<FontSize>().points; }

    // Takes the tablet flag from the shared utility, sets the default font size from it and
    // registers every style function of the table in SharedTheme.cpp.
    SharedTheme();

    // Tablet sizes apply while true; never on this desktop platform.
    bool isIPad = false;

    // Back to the state before any theme was constructed. For tests.
    static void resetForTests() { DEFAULT_FONT_SIZE() = 0; }

    // One row of the registration table: the control class (by its name and its style
    // context), the variant (none: the class's default style) and the style function's name.
    struct Registration {
        std::string className;
        platform::ui::StyleContext context;
        std::optional<std::string> variant;
        std::string functionName;
    };
    // What the constructors registered, in order (a product theme's own rows last).
    const std::vector<Registration>& registrations() const { return registrations_; }

    // --- style functions (check boxes, tabs, plain and header buttons) --------------------------
    void setCheckboxStyles(platform::ui::Check& check) const;
    void setHalvoricColorTabbarButtonStyles(platform::ui::ToggleButton& tab) const;
    void setDefaultTabbarButtonStyles(platform::ui::ToggleButton& tab) const;
    void setDefaultButtonStyles(platform::ui::Button& button) const;
    // --- title windows and labels ---------------------------------------------------------------
    void setTitleWindowStyles(shared::feathers::controls::TitleWindow& window) const;
    void setTitleWindowHeaderStyles(platform::ui::LayoutGroup& header) const;
    void setTitleWindowTitleStyles(platform::ui::Label& title) const;
    void setDefaultLabelStyles(platform::ui::Label& label) const;
    void setTextParagraphStyles(platform::ui::Label& label) const;
    void setTextLinkyLabelStyles(platform::ui::Label& label) const;
    void setTextFixedWidthLabelStyles(platform::ui::Label& label) const;
    void setAlertMessageLabelStyle(platform::ui::Label& label) const;
    void setAlertHeaderStyle(platform::ui::Header& header) const;
    void setLabelBoldStyles(platform::ui::Label& label) const;
    void setLabelItalicStyles(platform::ui::Label& label) const;
    void setLabelCenterAlignedStyles(platform::ui::Label& label) const;
    void setTitleWindowCloseButtonStyles(platform::ui::Button& button) const;
    void setLogoutButtonStyles(platform::ui::Button& button) const;
    void setHeaderSettingsButtonStyles(platform::ui::Button& button) const;
    void setHeaderBoxedButtonStyles(platform::ui::Button& button) const;
    void setUpdateAvailableButtonStyles(platform::ui::Button& button) const;
    // --- buttons, pop-up list buttons, form items, inputs ---------------------------------------
    void setSectionButtonStyles(platform::ui::Button& button) const;
    void setLargeButtonStyles(platform::ui::Button& button) const;
    void setLargeButtonGreenStyles(platform::ui::Button& button) const;
    void setButtonbarLargeButtonStyles(platform::ui::Button& button) const;
    void setPopupListViewStyles(platform::ui::Button& button) const;
    void setPopupListGridViewColumnHeaderStyles(platform::ui::Button& button) const;
    void setTitleWindowFooterStyle(platform::ui::LayoutGroup& footer) const;
    void setFormItemStyles(platform::ui::FormItem& item) const;
    void setToggleSwitchStyles(platform::ui::ToggleSwitch& toggle) const;
    void setScrollContainerStyles(platform::ui::ScrollContainer& container) const;
    // A member like the others that nothing registers or calls.
    void setHProgressBarFillStyles(platform::ui::HProgressBar& bar) const;
    void setButtonBarNavigatorStyles(qorxScripts::ui::buttonBarNavigator::ButtonBarNavigator& navigator) const;
    void setKorvelTabNavigatorStyles(platform::ui::TabNavigator& navigator) const;
    void setKorvelTabNavigatorTabBarStyles(platform::ui::TabBar& bar) const;
    void setNativeTextInputStyles(platform::ui::TextInput& input) const;
    void setComboBoxDefaultStyles(platform::ui::ComboBox& comboBox) const;
    void setNumericStepperDefaultStyles(platform::ui::NumericStepper& stepper) const;
    // --- grids, lists, rows, headers and boxed containers ---------------------------------------
    void setGridViewBorderlessNativeStyle(platform::ui::GridView& grid) const;
    void setBookmarkToggleButtonStyle(platform::ui::ToggleButton& toggle) const;
    void setGridViewRowNativeStyle(platform::ui::LayoutGroupItemRenderer& row) const;
    void setListViewRowNativeStyle(platform::ui::LayoutGroupItemRenderer& row) const;
    void setBreadcrumbItemRendererStyles(platform::ui::LayoutGroupItemRenderer& item) const;
    void setGroupListViewHeaderNativeStyle(platform::ui::ItemRenderer& header) const;
    void setBreadcrumbListViewStyle(platform::ui::ListView& list) const;
    void setGridViewHeaderStyles(platform::ui::SortOrderHeaderRenderer& header) const;
    void setCustomGridViewHeaderStyles(platform::ui::LayoutGroupItemRenderer& header) const;
    void setDarkGreyRoundedLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setNativeRoundedContainerLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setNativeRoundedContainerFormLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setNativeRoundedContainerOffWhiteLayoutStyles(platform::ui::LayoutGroup& group) const;
    // --- picture buttons and picture groups -----------------------------------------------------
    void setImageCrossBlueButtonStyles(platform::ui::Button& button) const;
    void setImageRefreshButtonStyles(platform::ui::Button& button) const;
    void setImageBigCloseButtonStyles(platform::ui::Button& button) const;
    void setImageRedLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setImageGreenLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setImageGreyLayoutStyles(platform::ui::LayoutGroup& group) const;
    void setImageInstallSoftwareStyles(platform::ui::LayoutGroup& group) const;
    void setImageSectionHeaderShadowStyles(platform::ui::LayoutGroup& group) const;
    void setImagePlaceholderStyles(platform::ui::LayoutGroup& group) const;
    void setGridViewColumnFirewallIconStyle(platform::ui::LayoutGroupItemRenderer& cell) const;
    void setTabCloseButtonStyles(platform::ui::Button& button) const;
    void setTabCloseButtonNonSelectedStyles(platform::ui::Button& button) const;
    void setZELQListBrowseButtonStyles(platform::ui::Button& button) const;
    void setNativeTabbarStyles(platform::ui::TabBar& bar) const;

    std::string className() const override { return "SharedTheme"; }

protected:
    // Registers a member style function of this theme (or of a subclass) for a class and
    // variant, and adds the row to registrations().
    template <class Control, class Self>
    void registerStyle(std::string className, const std::optional<std::string>& variant, std::string functionName,
                       void (Self::*function)(Control&) const) {
        const auto* self = static_cast<const Self*>(this);
        styleProvider()->setStyleFunction<Control>(
            variant, std::function<void(Control&)>([self, function](Control& control) { (self->*function)(control); }));
        registrations_.push_back({std::move(className), typeid(Control), variant, std::move(functionName)});
    }

    // A value by the tablet flag.
    double tablet(double onTablet, double otherwise) const { return isIPad ? onTablet : otherwise; }

private:
    struct FontSize {
        int points = 0;
    };

    std::vector<Registration> registrations_;
};

}  // namespace shared::themes
