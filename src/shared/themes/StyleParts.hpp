#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Matrix.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/ui/skins/FillStyle.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

// The pieces the shared theme's style functions are built from, so that each function reads as
// the list of values it sets.
namespace shared::themes::parts {

using platform::text::TextFormat;
using platform::ui::FillStyle;
using platform::ui::LineStyle;

inline FillStyle solid(std::uint32_t color, double alpha = 1) { return FillStyle::solidColor(color, alpha); }
inline LineStyle line(double thickness, std::uint32_t color) { return LineStyle::solidColor(thickness, color); }
// Top to bottom from `top` to `bottom`; `ratios` empty spreads the two stops evenly.
inline FillStyle verticalGradient(std::uint32_t top, std::uint32_t bottom, std::vector<double> ratios = {}) {
    return FillStyle::verticalGradient(top, bottom, std::move(ratios));
}
inline LineStyle verticalGradientLine(std::uint32_t top, std::uint32_t bottom) {
    return LineStyle::verticalGradient(1, top, bottom);
}
inline const std::vector<double> FULL_RANGE{0, 255};

inline std::shared_ptr<platform::ui::RectangleSkin> rectangle(std::optional<FillStyle> fill,
                                                              std::optional<LineStyle> border = std::nullopt,
                                                              double cornerRadius = 0) {
    auto skin = std::make_shared<platform::ui::RectangleSkin>(std::move(fill), std::move(border));
    skin->setCornerRadius(cornerRadius);
    return skin;
}

// A text format of font, size and colour (each may stay unset), with the other attributes set
// only where given.
struct Format {
    std::optional<std::string> font = {};
    std::optional<double> size = {};
    std::optional<std::uint32_t> color = {};
    std::optional<bool> bold = {}, italic = {}, underline = {};
    std::optional<platform::text::TextFormatAlign> align = {};
    std::optional<double> leftMargin = {}, rightMargin = {};
    operator TextFormat() const {
        TextFormat f(font, size, color, bold, italic, underline, align);
        f.leftMargin = leftMargin;
        f.rightMargin = rightMargin;
        return f;
    }
};

// A skin of the control's size at this moment, painted with a new picture of the class given at
// its own size from the skin's top left corner (tiled across the skin when `repeat`). The picture
// is handed the control's size cut to whole pixels, which it ignores.
template <class Picture, class Control>
std::shared_ptr<platform::ui::RectangleSkin> pictureSkin(Control& control, bool repeat = false) {
    auto whole = [](double v) { return std::isfinite(v) ? int(v) : 0; };
    auto picture = std::make_shared<Picture>(whole(control.width()), whole(control.height()));
    auto skin = rectangle(std::nullopt);
    skin->setFill(FillStyle::bitmapFill(picture, platform::display::Matrix(), repeat));
    skin->setWidth(control.width());
    skin->setHeight(control.height());
    return skin;
}

template <class Picture, class Control>
void showPicture(Control& control, bool repeat = false) {
    control.setBackgroundSkin(pictureSkin<Picture>(control, repeat));
}

// Whether a style's current value is the theme's to adjust in place. While the kit styles the
// control, only a value that a theme set is (one its owner set stays exactly as it is); a style
// function called directly is its caller's own code and adjusts what it finds.
inline bool themeMayAdjust(const platform::ui::UIControl& control, const std::string& style) {
    return !control.isApplyingStyles() || control.isStyleSetByTheme(style);
}

// The kit's own theme, whose look some style functions start from and whose colours and
// paddings they read.
inline std::shared_ptr<platform::ui::FallbackTheme> kitTheme() { return platform::ui::Theme::fallbackTheme(); }

// Styles the control as the kit's own theme styles the class and variant given, when it has a
// style for that pair; what the caller sets afterwards overrides it.
inline void applyKitStyle(platform::ui::UIControl& control, platform::ui::StyleContext context,
                          const std::optional<std::string>& variant) {
    auto provider =
        std::dynamic_pointer_cast<platform::ui::ClassVariantStyleProvider>(kitTheme()->getStyleProvider(control));
    if (!provider) return;
    if (auto style = provider->getStyleFunction(context, variant)) style(control);
}

}  // namespace shared::themes::parts
