#pragma once

#include <string>

#include "platform/ui/style/Theme.hpp"

namespace shared::themes {

// The product's class-and-variant theme. Screens and controls name a look by setting a
// control's variant to one of the constants below; the style functions registered for each
// pair of control class and variant give it. The constants and fonts are header-only, so the
// controls that carry them need not link the theme, which in turn styles those controls.
class SharedTheme : public platform::ui::ClassVariantTheme {
public:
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
    // 0 until a theme is constructed, which sets it from its tablet flag.
    static inline int DEFAULT_FONT_SIZE = 0;

    // Takes the tablet flag from the shared utility and sets the default font size from it.
    SharedTheme();

    // Tablet sizes apply while true; never on this desktop platform.
    bool isIPad = false;

    // Back to the state before any theme was constructed. For tests.
    static void resetForTests() { DEFAULT_FONT_SIZE = 0; }

    std::string className() const override { return "SharedTheme"; }
};

}  // namespace shared::themes
