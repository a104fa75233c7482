#include "platform/ui/style/FallbackStyles.hpp"

#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

namespace platform::ui::fallback_styles {

namespace {

// The style functions live in the theme's own provider, so they may hold the theme itself
// without keeping it alive.
using Theme = const FallbackTheme*;

std::shared_ptr<RectangleSkin> rect(std::optional<FillStyle> fill, std::optional<LineStyle> border = std::nullopt,
                                    double radius = 0) {
    auto s = std::make_shared<RectangleSkin>(std::move(fill), std::move(border));
    s->setCornerRadius(radius);
    return s;
}

void scrolling(Theme t, ClassVariantStyleProvider& p) {
    auto bar = [t](ScrollBar& b) {
        const bool v = b.vertical();
        auto track = rect(FillStyle::solidColor(t->dividerColor(), 0.35), std::nullopt, 4);
        auto thumb = rect(FillStyle::solidColor(t->borderColor(), 0.85), std::nullopt, 4);
        (v ? static_cast<UIControl&>(*track).setWidth(8) : track->setHeight(8));
        (v ? static_cast<UIControl&>(*thumb).setWidth(8) : thumb->setHeight(8));
        b.setTrackSkin(track);
        b.setThumbSkin(thumb);
    };
    p.setStyleFunction<HScrollBar>(std::nullopt, bar);
    p.setStyleFunction<VScrollBar>(std::nullopt, bar);
    p.setStyleFunction<ScrollContainer>(std::nullopt, [t](ScrollContainer& c) {
        c.setBackgroundSkin(rect(FillStyle::solidColor(t->containerFillColor())));
    });
}

}  // namespace

void registerAll(FallbackTheme& theme) {
    auto& p = *theme.styleProvider();
    scrolling(&theme, p);
}

}  // namespace platform::ui::fallback_styles
