#include "platform/display/GlowFilter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::display {

namespace {

// One pass of a box blur of the given radius along rows (step 1) or columns (step = width).
void boxBlur(std::vector<float>& data, int width, int height, int radius, bool horizontal) {
    if (radius <= 0) return;
    int lines = horizontal ? height : width;
    int len = horizontal ? width : height;
    std::vector<float> line(len);
    float norm = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& { return horizontal ? data[l * width + i] : data[i * width + l]; };
        for (int i = 0; i < len; ++i) line[i] = at(i);
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < len) ? line[i] : 0;
        for (int i = 0; i < len; ++i) {
            at(i) = sum * norm;
            int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[out];
            if (in < len) sum += line[in];
        }
    }
}

}  // namespace

void GlowFilter::apply(const unsigned char* source, unsigned char* target, int width, int height, int stride) const {
    std::vector<float> a(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + y * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t px;
            std::memcpy(&px, row + x * 4, 4);
            a[y * width + x] = float(px >> 24) / 255.0f;
        }
    }
    int passes = std::clamp(quality, 1, 3);
    int rx = std::max(0, int(std::lround(blurX / 2))), ry = std::max(0, int(std::lround(blurY / 2)));
    for (int p = 0; p < passes; ++p) {
        boxBlur(a, width, height, rx, true);
        boxBlur(a, width, height, ry, false);
    }
    double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = (color & 0xFF) / 255.0;
    double al = std::clamp(alpha, 0.0, 1.0), st = std::max(strength, 0.0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = target + y * stride;
        for (int x = 0; x < width; ++x) {
            double v = std::min(1.0, a[y * width + x] * st) * al;
            auto ch = [&](double c) { return std::uint32_t(std::lround(c * v * 255)); };
            std::uint32_t px = (std::uint32_t(std::lround(v * 255)) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
            std::memcpy(row + x * 4, &px, 4);
        }
    }
}

}  // namespace platform::display
