/*
 * Paints the fill first and the top line over it, taking both from the control's current state at
 * every draw.
 */
#include "shared/qorxScripts/ui/utils/OverlineSkin.hpp"

#include <algorithm>

namespace shared::qorxScripts::ui::utils {

void OverlineSkin::draw(double w, double h) {
    if (w <= 0 || h <= 0) return;
    auto& g = graphics();
    const auto border = currentBorder();
    // For a thickness of 2 in a 100 by 20 area, t is 1: the fill is 19 high and the line runs from
    // (1, 1) to (99, 1).
    const double t = border ? border->thickness / 2 : 0;
    if (const auto fill = currentFill()) {
        platform::ui::beginFill(g, *fill, w, h);
        drawPath(w, h, t);
        g.endFill();
    }
    if (!border || border->thickness <= 0) return;
    const double x0 = std::min(w, t), y0 = std::min(h, t), x1 = std::max(x0, w - t);
    platform::ui::applyLineStyle(g, *border, w, h);
    g.moveTo(x0, y0);
    g.lineTo(x1, y0);
    g.lineStyle();
}

void OverlineSkin::drawPath(double w, double h, double inset) {
    graphics().drawRect(0, 0, w, std::max(0.0, h - inset));
}

}  // namespace shared::qorxScripts::ui::utils
