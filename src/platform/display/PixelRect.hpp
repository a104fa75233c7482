#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/Rectangle.hpp"

namespace platform::display {

// A rectangle of whole device pixels. Empty when its width or height is zero or less.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    PixelRect() = default;
    PixelRect(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::int64_t area() const { return isEmpty() ? 0 : std::int64_t(width) * height; }

    bool contains(const PixelRect& r) const {
        return !r.isEmpty() && r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
    }
    // The common part; empty when there is none.
    PixelRect intersection(const PixelRect& r) const {
        int l = std::max(x, r.x), t = std::max(y, r.y);
        int rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
        if (isEmpty() || r.isEmpty() || rr <= l || b <= t) return {};
        return {l, t, rr - l, b - t};
    }
    // The smallest rectangle holding both.
    PixelRect unionWith(const PixelRect& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        int l = std::min(x, r.x), t = std::min(y, r.y);
        return {l, t, std::max(right(), r.right()) - l, std::max(bottom(), r.bottom()) - t};
    }
    Rectangle toRectangle() const { return {double(x), double(y), double(width), double(height)}; }

    // The pixels that r touches, grown by padX and padY pixels on each side, within limit. Works in
    // doubles until the result lies within limit, so that huge or non-finite input cannot overflow.
    static PixelRect enclosing(const Rectangle& r, double padX, double padY, const PixelRect& limit) {
        if (!(r.width > 0 && r.height > 0) || limit.isEmpty()) return {};
        double l = std::floor(r.x - padX), t = std::floor(r.y - padY);
        double rr = std::ceil(r.right() + padX), b = std::ceil(r.bottom() + padY);
        l = std::max(l, double(limit.x));
        t = std::max(t, double(limit.y));
        rr = std::min(rr, double(limit.right()));
        b = std::min(b, double(limit.bottom()));
        if (!(rr > l && b > t)) return {};
        return {int(l), int(t), int(rr - l), int(b - t)};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
    std::string toString() const {
        return "(x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", w=" + std::to_string(width) +
               ", h=" + std::to_string(height) + ")";
    }
};

}  // namespace platform::display
