/*
 * Decides what a render can skip and narrows drawing to the repaint area, by converting boxes
 * between user and device space. The constructor records the clip and transform in force at that
 * moment, and misses() tests boxes against that snapshot. The repaint area travels on the Cairo
 * context as user data, so the static helpers need only the context to find it.
 */
#include "platform/display/VisibleArea.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

namespace platform::display {

namespace {

// Cairo identifies user data by the key's address, so the content is irrelevant.
const cairo_user_data_key_t kRepaintAreaKey{};

Rectangle boxOfCorners(cairo_t* cr, const Rectangle& r, void (*map)(cairo_t*, double*, double*)) {
    double xs[4] = {r.x, r.right(), r.x, r.right()}, ys[4] = {r.y, r.y, r.bottom(), r.bottom()};
    // All four corners are mapped because a turned transform moves the extremes: a 10 by 20 box at
    // the origin under (x, y) -> (-y, x) becomes {-20, 0, 20, 10}.
    double l = HUGE_VAL, t = HUGE_VAL, rr = -HUGE_VAL, b = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        map(cr, &xs[i], &ys[i]);
        l = std::min(l, xs[i]), t = std::min(t, ys[i]), rr = std::max(rr, xs[i]), b = std::max(b, ys[i]);
    }
    return {l, t, rr - l, b - t};
}

}  // namespace

VisibleArea::VisibleArea(cairo_t* cr) {
    cairo_clip_extents(cr, &x1_, &y1_, &x2_, &y2_);
    if (const RepaintArea* area = repaintArea(cr)) {
        Rectangle u = toUser(cr, area->rect.toRectangle());
        x1_ = std::max(x1_, u.x), y1_ = std::max(y1_, u.y);
        x2_ = std::min(x2_, u.right()), y2_ = std::min(y2_, u.bottom());
    }
    empty_ = !(x2_ >= x1_ && y2_ >= y1_);
    ux_ = 1, uy_ = 0, vx_ = 0, vy_ = 1;
    cairo_device_to_user_distance(cr, &ux_, &uy_);
    cairo_device_to_user_distance(cr, &vx_, &vy_);
}

bool VisibleArea::misses(const Rectangle& r, double padX, double padY) const {
    if (empty_ || !(r.width > 0 && r.height > 0)) return true;
    // A box grown by (padX, padY) in device space fits in the user box grown by these.
    double gx = std::abs(ux_) * padX + std::abs(vx_) * padY;
    // With a scale of 2, one device pixel is 0.5 user units, so a padding of 4 pixels grows the
    // box by 2.
    double gy = std::abs(uy_) * padX + std::abs(vy_) * padY;
    // The comparisons are strict: a box that just touches the edge is still drawn.
    return r.right() + gx < x1_ || r.x - gx > x2_ || r.bottom() + gy < y1_ || r.y - gy > y2_;
}

Rectangle VisibleArea::toDevice(cairo_t* cr, const Rectangle& r) { return boxOfCorners(cr, r, cairo_user_to_device); }
Rectangle VisibleArea::toUser(cairo_t* cr, const Rectangle& r) { return boxOfCorners(cr, r, cairo_device_to_user); }

void VisibleArea::setRepaintArea(cairo_t* cr, RepaintArea* area) {
    cairo_set_user_data(cr, &kRepaintAreaKey, area, nullptr);
}

RepaintArea* VisibleArea::repaintArea(cairo_t* cr) {
    return static_cast<RepaintArea*>(cairo_get_user_data(cr, &kRepaintAreaKey));
}

bool VisibleArea::boxesMayClip(cairo_t* cr) {
    const RepaintArea* area = repaintArea(cr);
    return area && area->unevenClips == 0;
}

bool VisibleArea::onWholePixels(cairo_t* cr, const Rectangle& r) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return false;
    // Cairo keeps coordinates in 1/256 of a pixel.
    auto whole = [](double v) { return std::fmod(std::round(v * 256), 256) == 0; };
    double xs[2] = {r.x, r.right()}, ys[2] = {r.y, r.bottom()};
    for (int i = 0; i < 2; ++i) {
        // After scaling by 256, 10.001 rounds to 2560 and counts as whole, while 10.01 rounds to
        // 2563 and does not.
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        if (!whole(xs[i]) || !whole(ys[i])) return false;
    }
    return true;
}

void VisibleArea::clipToDeviceBox(cairo_t* cr, const PixelRect& box) {
    // Built from user-space corners, so the transform (and the inverse Cairo keeps of it) stays as
    // it was; the corners land on whole pixels again within Cairo's fixed-point precision.
    double xs[4] = {double(box.x), double(box.right()), double(box.right()), double(box.x)};
    double ys[4] = {double(box.y), double(box.y), double(box.bottom()), double(box.bottom())};
    // A path left by earlier drawing would otherwise become part of the clip.
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_device_to_user(cr, &xs[i], &ys[i]);
        if (i == 0) cairo_move_to(cr, xs[i], ys[i]);
        else cairo_line_to(cr, xs[i], ys[i]);
    }
    cairo_close_path(cr);
    cairo_clip(cr);
}

void VisibleArea::clipToRepaintArea(cairo_t* cr) {
    if (const RepaintArea* area = repaintArea(cr)) clipToDeviceBox(cr, area->rect);
}

}  // namespace platform::display
