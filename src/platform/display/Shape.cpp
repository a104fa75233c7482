#include "platform/display/Shape.hpp"

#include <cairo.h>

namespace platform::display {

Shape::Shape() {
    graphics_.setOnChange([this] { invalidateRender(); });
}

void Shape::renderOwn(cairo_t* cr) const {
    // Skip drawings wholly outside the visible area (long lists are mostly off-screen).
    Rectangle b = graphics_.bounds();
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (b.isEmpty() || b.right() < x1 || b.x > x2 || b.bottom() < y1 || b.y > y2) return;
    graphics_.render(cr);
}

}  // namespace platform::display
