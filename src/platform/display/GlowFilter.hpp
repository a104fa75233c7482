#pragma once

#include <cstdint>
#include <memory>

namespace platform::display {

// A soft halo of one colour around what an object draws (outside it only).
class GlowFilter {
public:
    GlowFilter(std::uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
               double strength = 2, int quality = 1)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength), quality(quality) {}

    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    // Passes of the box blur (1 to 3; more looks closer to a gaussian).
    int quality;

    // How far the glow reaches beyond the drawing, in device pixels.
    double padX() const { return blurX; }
    double padY() const { return blurY; }

    // Blurs the alpha of `source` (ARGB32, premultiplied) and writes the coloured halo into
    // `target`, of the same size.
    void apply(const unsigned char* source, unsigned char* target, int width, int height, int stride) const;
};

using GlowFilterPtr = std::shared_ptr<GlowFilter>;

}  // namespace platform::display
