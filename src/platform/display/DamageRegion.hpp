#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/PixelRect.hpp"

namespace platform::display {

// The part of a surface that must be drawn again, as a few rectangles of device pixels. Added
// rectangles that overlap or lie close merge into their bounding box, and the set never holds
// more than MAX_RECTS, so clipping to it stays cheap however many objects changed.
class DamageRegion {
public:
    static constexpr std::size_t MAX_RECTS = 8;

    bool isEmpty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    // The pixels covered, each counted once.
    std::int64_t area() const;
    PixelRect bounds() const;

    void add(const PixelRect& r);
    void add(const DamageRegion& other);
    void clear() { rects_.clear(); }

private:
    void mergeCheapestPair();
    std::vector<PixelRect> rects_;
};

}  // namespace platform::display
