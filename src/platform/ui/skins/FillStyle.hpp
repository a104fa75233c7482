#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Matrix.hpp"

namespace platform::ui {

// How a gradient of a skin is laid over it: turned by `radians` (0: left to right, π/2: top to
// bottom) across the skin's box at the size it is drawn. An explicit matrix is used as it is.
struct GradientSpec {
    std::string type = display::GradientType::LINEAR;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    // 0 to 255; empty spreads the stops evenly.
    std::vector<double> ratios;
    double radians = 0;
    std::optional<display::Matrix> matrix;
    bool operator==(const GradientSpec&) const = default;
};

struct BitmapSpec {
    display::BitmapDataPtr bitmap;
    std::optional<display::Matrix> matrix;
    bool repeat = true;
    bool smooth = false;
    bool operator==(const BitmapSpec&) const = default;
};

// The inside of a skin: a solid colour, a gradient or a bitmap.
struct FillStyle {
    enum class Kind { SolidColor, Gradient, Bitmap };
    Kind kind = Kind::SolidColor;
    std::uint32_t color = 0;
    double alpha = 1;
    GradientSpec gradient;
    BitmapSpec bitmap;

    static FillStyle solidColor(std::uint32_t color, double alpha = 1) {
        FillStyle f;
        f.color = color;
        f.alpha = alpha;
        return f;
    }
    static FillStyle gradientFill(std::vector<std::uint32_t> colors, std::vector<double> alphas = {},
                                  std::vector<double> ratios = {}, double radians = 0,
                                  std::string type = display::GradientType::LINEAR) {
        FillStyle f;
        f.kind = Kind::Gradient;
        f.gradient = {std::move(type), std::move(colors), std::move(alphas), std::move(ratios), radians, std::nullopt};
        return f;
    }
    // A top-to-bottom gradient from `top` to `bottom`.
    static FillStyle verticalGradient(std::uint32_t top, std::uint32_t bottom, std::vector<double> ratios = {}) {
        return gradientFill({top, bottom}, {1, 1}, std::move(ratios), 1.5707963267948966);
    }
    static FillStyle bitmapFill(display::BitmapDataPtr bitmap, std::optional<display::Matrix> matrix = std::nullopt,
                                bool repeat = true, bool smooth = false) {
        FillStyle f;
        f.kind = Kind::Bitmap;
        f.bitmap = {std::move(bitmap), matrix, repeat, smooth};
        return f;
    }
    bool operator==(const FillStyle&) const = default;
};

// The edge of a skin: a line of a thickness in a solid colour, a gradient or a bitmap.
struct LineStyle {
    enum class Kind { SolidColor, Gradient, Bitmap };
    Kind kind = Kind::SolidColor;
    double thickness = 1;
    std::uint32_t color = 0;
    double alpha = 1;
    GradientSpec gradient;
    BitmapSpec bitmap;

    static LineStyle solidColor(double thickness, std::uint32_t color, double alpha = 1) {
        LineStyle l;
        l.thickness = thickness;
        l.color = color;
        l.alpha = alpha;
        return l;
    }
    static LineStyle gradientLine(double thickness, std::vector<std::uint32_t> colors, std::vector<double> alphas = {},
                                  std::vector<double> ratios = {}, double radians = 0) {
        LineStyle l;
        l.kind = Kind::Gradient;
        l.thickness = thickness;
        l.gradient = {display::GradientType::LINEAR, std::move(colors), std::move(alphas), std::move(ratios), radians,
                      std::nullopt};
        return l;
    }
    static LineStyle verticalGradient(double thickness, std::uint32_t top, std::uint32_t bottom,
                                      std::vector<double> ratios = {}) {
        return gradientLine(thickness, {top, bottom}, {1, 1}, std::move(ratios), 1.5707963267948966);
    }
    static LineStyle bitmapLine(double thickness, display::BitmapDataPtr bitmap,
                                std::optional<display::Matrix> matrix = std::nullopt, bool repeat = true,
                                bool smooth = false) {
        LineStyle l;
        l.kind = Kind::Bitmap;
        l.thickness = thickness;
        l.bitmap = {std::move(bitmap), matrix, repeat, smooth};
        return l;
    }
    bool operator==(const LineStyle&) const = default;
};

// Starts a fill or a line on `g` for a box of the given size (where gradients are laid).
void beginFill(display::Graphics& g, const FillStyle& fill, double width, double height);
void applyLineStyle(display::Graphics& g, const LineStyle& line, double width, double height);

}  // namespace platform::ui
