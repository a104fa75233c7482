#include "platform/display/GlowFilter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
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

// A halo with everything it was made from. A caret blinking or a text changing inside a glowing
// control changes its colours, not the shape the halo follows, and the blur is most of what such
// a frame costs: the last halos made are kept, each under the filter that made it. Since a halo
// is found again only by all it was made from, a filter that died and another made in its place
// can never be given a wrong one. Only the thread that renders applies filters.
struct Made {
    const GlowFilter* filter = nullptr;
    std::uint32_t color = 0;
    double alpha = 0, blurX = 0, blurY = 0, strength = 0;
    int quality = 0, width = 0, height = 0;
    std::vector<unsigned char> shape, halo;
};
constexpr std::size_t kKeptHalos = 16;
std::list<Made>& keptHalos() {
    static std::list<Made> kept;
    return kept;
}

}  // namespace

void GlowFilter::apply(const unsigned char* source, unsigned char* target, int width, int height, int stride) const {
    if (width <= 0 || height <= 0) return;
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<unsigned char> shape(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + y * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t px;
            std::memcpy(&px, row + x * 4, 4);
            shape[std::size_t(y) * width + x] = static_cast<unsigned char>(px >> 24);
        }
    }
    const auto sameAsMade = [&](const Made& m) {
        return m.width == width && m.height == height && m.color == color && m.alpha == alpha && m.blurX == blurX &&
               m.blurY == blurY && m.strength == strength && m.quality == quality && m.shape == shape;
    };
    auto& kept = keptHalos();
    const auto mine = std::find_if(kept.begin(), kept.end(), [this](const Made& m) { return m.filter == this; });
    if (mine != kept.end() && sameAsMade(*mine)) {
        for (int y = 0; y < height; ++y)
            std::memcpy(target + y * stride, mine->halo.data() + std::size_t(y) * rowBytes, rowBytes);
        return;
    }
    std::vector<float> a(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) a[i] = float(shape[i]) / 255.0f;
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
    if (mine != kept.end()) kept.erase(mine);
    if (kept.size() >= kKeptHalos) kept.pop_back();
    Made& made = kept.emplace_front(
        Made{this, color, alpha, blurX, blurY, strength, quality, width, height, std::move(shape), {}});
    made.halo.resize(rowBytes * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(made.halo.data() + std::size_t(y) * rowBytes, target + y * stride, rowBytes);
}

}  // namespace platform::display
