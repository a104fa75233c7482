#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/text/TextFormat.hpp"
#include "platform/ui/style/Theme.hpp"

namespace platform::ui {

// The kit's own look: a default style for every control class of the kit (and the variants the
// kit itself gives its parts), light or dark. An installed theme's functions take precedence; a
// theme may also call these functions first and adjust what they made. Every call builds new
// skins and formats: nothing is shared between two controls.
class FallbackTheme : public ClassVariantTheme {
public:
    // Variants the kit gives the buttons inside its own composite controls: the tabs of a tab
    // bar, and the button that opens a pop-up list. Themes that restyle them start from these.
    static inline const std::string TAB_BAR_TAB_VARIANT = "tabBar_tab";
    static inline const std::string POP_UP_LIST_BUTTON_VARIANT = "popUpListView_button";

    FallbackTheme();

    bool darkMode() const { return darkMode_; }
    // Switches every colour below; controls styled already are styled again.
    void setDarkMode(bool dark);

    // Colours (0xRRGGBB) the styles are built from; product styles read some of them.
    std::uint32_t textColor() const;
    std::uint32_t disabledTextColor() const;
    std::uint32_t secondaryTextColor() const;
    std::uint32_t dangerTextColor() const;
    std::uint32_t themeColor() const;
    std::uint32_t controlFillColor() const;
    std::uint32_t controlHoverFillColor() const;
    std::uint32_t controlDownFillColor() const;
    std::uint32_t controlDisabledFillColor() const;
    std::uint32_t borderColor() const;
    std::uint32_t disabledBorderColor() const;
    std::uint32_t insetFillColor() const;
    std::uint32_t containerFillColor() const;
    std::uint32_t dividerColor() const;
    std::uint32_t overlayColor() const;
    double overlayAlpha() const { return 0.45; }

    // The focus ring: the theme colour unless a product theme gives its own (null: back to it);
    // controls styled already are styled again. Every ring the kit's styles draw uses it, and so
    // does the ring of a control its owner made a Tab stop without a ring of its own (a label, a
    // picture): every Tab stop shows that it has the keyboard.
    std::uint32_t focusRingColor() const { return focusRingColor_.value_or(themeColor()); }
    void setFocusRingColor(std::optional<std::uint32_t> color);
    // A new ring, 2 px of the focus colour, with the given corner radius.
    display::DisplayObjectPtr focusRing(double radius = 0) const;

    // Paddings (pixels).
    double smallPadding() const { return 2; }
    double mediumPadding() const { return 6; }
    double largePadding() const { return 10; }
    double xlargePadding() const { return 12; }

    const std::string& fontName() const { return fontName_; }
    double fontSize() const { return 14; }
    double headerFontSize() const { return 16; }
    // A new text format of the theme's font in the given size and colour.
    text::TextFormat textFormat(double size, std::uint32_t color, bool bold = false) const;
    text::TextFormat textFormat() const { return textFormat(fontSize(), textColor()); }
    text::TextFormat disabledTextFormat() const { return textFormat(fontSize(), disabledTextColor()); }

    std::string className() const override { return "FallbackTheme"; }

private:
    bool darkMode_ = false;
    std::optional<std::uint32_t> focusRingColor_;
    std::string fontName_ = "_sans";
};

}  // namespace platform::ui
