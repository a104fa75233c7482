/*
 * Draws a rule as the background skin of an otherwise empty layout group. The constructor fixes
 * colour and height, initialize puts up the first skin, and setLineColor only marks the data
 * invalid, leaving the repaint to update.
 */
#include "shared/qorxScripts/ui/utils/Line.hpp"

#include <memory>

#include "platform/ui/skins/Skins.hpp"

namespace shared::qorxScripts::ui::utils {

using platform::ui::InvalidationFlag;

Line::Line(std::uint32_t color, int height) : _lineColor(color) { setHeight(height); }

std::uint32_t Line::setLineColor(std::uint32_t v) {
    if (v == _lineColor) return _lineColor;
    _lineColor = v;
    setInvalid(InvalidationFlag::Data);
    return _lineColor;
}

// Builds a new skin from the current colour instead of altering the old one.
void Line::showColor() {
    setBackgroundSkin(std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(_lineColor)));
}

void Line::initialize() {
    showColor();
    LayoutGroup::initialize();
}

void Line::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        showColor();
        // The new skin goes up in this validation, not the next one.
        refreshBackgroundSkin();
    }
    LayoutGroup::update();
}

}  // namespace shared::qorxScripts::ui::utils
