/*
 * Supplies the kit's default look, from colours to text formats and focus rings, in a light and a
 * dark palette. The constructor hands the theme to the style registration. Colours are worked out
 * from the dark flag at the moment of each call, so a skin or format made earlier doesn't follow a
 * change by itself. Both setters therefore store the new value first, then request a restyle, and
 * dispatch CHANGE last.
 */
#include "platform/ui/style/FallbackTheme.hpp"

#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackStyles.hpp"

namespace platform::ui {

FallbackTheme::FallbackTheme() { fallback_styles::registerAll(*this); }

void FallbackTheme::setDarkMode(bool dark) {
    if (dark == darkMode_) return;
    darkMode_ = dark;
    UIControl::restyleAll();
    dispatchEvent(runtime::Event::CHANGE);
}

void FallbackTheme::setFocusRingColor(std::optional<std::uint32_t> color) {
    // Null and an explicit colour differ even when they look alike: setting 0x2F7FD8 in light mode
    // replaces null and restyles, and the ring then keeps that blue in dark mode, where null would
    // give 0x4C9BF0.
    if (color == focusRingColor_) return;
    focusRingColor_ = color;
    UIControl::restyleAll();
    dispatchEvent(runtime::Event::CHANGE);
}

display::DisplayObjectPtr FallbackTheme::focusRing(double radius) const {
    auto ring = std::make_shared<RectangleSkin>(std::nullopt, LineStyle::solidColor(2, focusRingColor()));
    ring->setCornerRadius(radius);
    return ring;
}

std::uint32_t FallbackTheme::textColor() const { return darkMode_ ? 0xF0F0F0 : 0x1F1F1F; }
std::uint32_t FallbackTheme::disabledTextColor() const { return darkMode_ ? 0x7A7A7A : 0x8C8C8C; }
std::uint32_t FallbackTheme::secondaryTextColor() const { return darkMode_ ? 0xB4B4B4 : 0x646464; }
std::uint32_t FallbackTheme::dangerTextColor() const { return darkMode_ ? 0xFF5A6E : 0xC4002B; }
std::uint32_t FallbackTheme::themeColor() const { return darkMode_ ? 0x4C9BF0 : 0x2F7FD8; }
std::uint32_t FallbackTheme::controlFillColor() const { return darkMode_ ? 0x3A3A3A : 0xF3F3F3; }
std::uint32_t FallbackTheme::controlHoverFillColor() const { return darkMode_ ? 0x474747 : 0xFBFBFB; }
std::uint32_t FallbackTheme::controlDownFillColor() const { return darkMode_ ? 0x2A2A2A : 0xDADADA; }
std::uint32_t FallbackTheme::controlDisabledFillColor() const { return darkMode_ ? 0x303030 : 0xEBEBEB; }
std::uint32_t FallbackTheme::borderColor() const { return darkMode_ ? 0x6A6A6A : 0xA3A3A3; }
std::uint32_t FallbackTheme::disabledBorderColor() const { return darkMode_ ? 0x4A4A4A : 0xCACACA; }
std::uint32_t FallbackTheme::insetFillColor() const { return darkMode_ ? 0x262626 : 0xFFFFFF; }
std::uint32_t FallbackTheme::containerFillColor() const { return darkMode_ ? 0x2E2E2E : 0xFFFFFF; }
std::uint32_t FallbackTheme::dividerColor() const { return darkMode_ ? 0x505050 : 0xD4D4D4; }
std::uint32_t FallbackTheme::overlayColor() const { return darkMode_ ? 0x000000 : 0x5A5A5A; }

text::TextFormat FallbackTheme::textFormat(double size, std::uint32_t color, bool bold) const {
    text::TextFormat f(fontName_, size, color);
    // Without bold the field keeps what the TextFormat constructor gave it; it isn't set to false.
    if (bold) f.bold = true;
    return f;
}

}  // namespace platform::ui
