/*
 * Translates fill and line descriptions into calls on a graphics object. Gradients first have
 * their stops completed and their box worked out from the given size. beginFill() only opens the
 * fill, so the caller draws the shape and ends it.
 */
#include "platform/ui/skins/FillStyle.hpp"

namespace platform::ui {

namespace {

// Parallel lists: entry i of each describes the same stop.
struct Stops {
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
};

// Missing alphas are opaque; missing ratios spread the stops evenly from 0 to 255.
Stops stopsOf(const GradientSpec& g) {
    Stops s{g.colors, g.alphas, g.ratios};
    const std::size_t n = s.colors.size();
    // Also drops surplus alphas, so there is exactly one per colour.
    s.alphas.resize(n, 1.0);
    // A list that is too short is replaced whole. Three colours get 0, 127.5 and 255; a single one
    // gets 0, avoiding a division by zero.
    if (s.ratios.size() < n) {
        s.ratios.clear();
        for (std::size_t i = 0; i < n; ++i) s.ratios.push_back(n > 1 ? 255.0 * double(i) / double(n - 1) : 0);
    }
    return s;
}

display::Matrix boxOf(const GradientSpec& g, double w, double h) {
    // An explicit matrix wins, and the size and angle are then ignored.
    if (g.matrix) return *g.matrix;
    display::Matrix m;
    // At least 1 by 1, so an empty shape does not collapse the gradient box.
    m.createGradientBox(std::max(w, 1.0), std::max(h, 1.0), g.radians);
    return m;
}

}  // namespace

void beginFill(display::Graphics& g, const FillStyle& fill, double width, double height) {
    switch (fill.kind) {
        case FillStyle::Kind::SolidColor: g.beginFill(fill.color, fill.alpha); break;
        case FillStyle::Kind::Gradient: {
            Stops s = stopsOf(fill.gradient);
            g.beginGradientFill(fill.gradient.type, s.colors, s.alphas, s.ratios, boxOf(fill.gradient, width, height));
            break;
        }
        case FillStyle::Kind::Bitmap:
            // Without a bitmap the fill is transparent, but still begun.
            if (fill.bitmap.bitmap) g.beginBitmapFill(fill.bitmap.bitmap, fill.bitmap.matrix, fill.bitmap.repeat, fill.bitmap.smooth);
            else g.beginFill(0, 0);
            break;
    }
}

void applyLineStyle(display::Graphics& g, const LineStyle& line, double width, double height) {
    // Hinted, so that a line of whole pixels lands on whole device pixels at any scale.
    const std::uint32_t color = line.kind == LineStyle::Kind::SolidColor ? line.color : 0;
    // Comes first because it sets thickness, caps and joints; the gradient or bitmap below
    // replaces only the paint. A bitmap line without a bitmap keeps colour 0.
    g.lineStyle(line.thickness, color, line.alpha, true, display::LineScaleMode::NORMAL, display::CapsStyle::SQUARE,
                display::JointStyle::MITER);
    if (line.kind == LineStyle::Kind::Gradient) {
        Stops s = stopsOf(line.gradient);
        g.lineGradientStyle(line.gradient.type, s.colors, s.alphas, s.ratios, boxOf(line.gradient, width, height));
    } else if (line.kind == LineStyle::Kind::Bitmap && line.bitmap.bitmap) {
        g.lineBitmapStyle(line.bitmap.bitmap, line.bitmap.matrix, line.bitmap.repeat, line.bitmap.smooth);
    }
}

}  // namespace platform::ui
