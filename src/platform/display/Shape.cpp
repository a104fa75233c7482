#include "platform/display/Shape.hpp"

#include <cairo.h>

#include "platform/display/VisibleArea.hpp"

namespace platform::display {

Shape::Shape() {
    graphics_.setChangeHooks([this] { willChange(); }, [this] { invalidateRender(); });
}

void Shape::renderOwn(cairo_t* cr) const {
    // Skip drawings wholly outside the area being drawn (long lists are mostly off-screen).
    if (VisibleArea(cr).misses(graphics_.paintBounds(), DAMAGE_MARGIN_PX, DAMAGE_MARGIN_PX)) return;
    graphics_.noteBitmapsShownBy(*this);
    renderGraphics(cr, graphics_);
}

}  // namespace platform::display
