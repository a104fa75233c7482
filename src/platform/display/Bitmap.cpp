/*
 * Draws a picture through Cairo and registers with it on the first draw after it is set, so that
 * later pixel changes in the picture trigger a repaint.
 */
#include "platform/display/Bitmap.hpp"

#include <cairo.h>

namespace platform::display {

void Bitmap::setBitmapData(BitmapDataPtr d) {
    if (d == bitmapData_) return;
    willChange();
    bitmapData_ = std::move(d);
    // The old picture may be freed and a new one allocated at its address, so a stale pointer
    // could match and skip the registration.
    notedData_ = nullptr;
    invalidateRender();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    invalidateLook();
}

Rectangle Bitmap::ownBounds() const { return bitmapData_ ? bitmapData_->rect() : Rectangle(); }

void Bitmap::renderOwn(cairo_t* cr) const {
    if (!bitmapData_ || !bitmapData_->surface()) return;
    if (notedData_ != bitmapData_.get()) {
        bitmapData_->noteShownBy(*this);
        notedData_ = bitmapData_.get();
    }
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(bitmapData_->surface());
    cairo_pattern_set_filter(pat, smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pat);
    cairo_rectangle(cr, 0, 0, bitmapData_->width(), bitmapData_->height());
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

}  // namespace platform::display
