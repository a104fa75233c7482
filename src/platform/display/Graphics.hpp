#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Rectangle.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::display {

class DisplayObject;

struct GradientType {
    static inline const std::string LINEAR = "linear";
    static inline const std::string RADIAL = "radial";
};
struct CapsStyle {
    static inline const std::string NONE = "none";
    static inline const std::string ROUND = "round";
    static inline const std::string SQUARE = "square";
};
struct JointStyle {
    static inline const std::string BEVEL = "bevel";
    static inline const std::string MITER = "miter";
    static inline const std::string ROUND = "round";
};
struct LineScaleMode {
    static inline const std::string NORMAL = "normal";
    static inline const std::string NONE = "none";
};

// A paint: a solid colour, a gradient or a bitmap. Used for fills and for lines.
struct Paint {
    enum class Kind { Solid, Gradient, Bitmap } kind = Kind::Solid;
    std::uint32_t color = 0;
    double alpha = 1;
    // Gradient: colours, alphas and ratios (0 to 255, clamped) of the stops; the matrix maps the
    // gradient square (-819.2 to 819.2) into the shape's space.
    bool radial = false;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    Matrix matrix;
    // Bitmap
    BitmapDataPtr bitmap;
    bool repeat = true;
    bool smooth = false;
};

struct LineStyle {
    // 0 is a hairline: one device pixel whatever the scale.
    double thickness = 0;
    Paint paint;
    bool pixelHinting = false;
    std::string caps = CapsStyle::ROUND;
    std::string joints = JointStyle::ROUND;
    double miterLimit = 3;
};

// The vector drawing of a Shape or Sprite. Commands are kept and drawn with Cairo on every
// render of the owner; the owner hears of every call before and after it changes anything. Paths inside one fill use the
// even-odd rule, so a rectangle drawn inside another within the same fill leaves a hole.
class Graphics {
public:
    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    // ratios count from 0 to 255 and are clamped to that; the shortest of the three lists sets the
    // number of stops.
    void beginGradientFill(const std::string& type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const std::optional<Matrix>& matrix = std::nullopt);
    void beginBitmapFill(const BitmapDataPtr& bitmap, const std::optional<Matrix>& matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);
    void endFill();
    // No arguments (or NaN thickness) ends the line style.
    void lineStyle();
    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1, bool pixelHinting = false,
                   const std::string& scaleMode = LineScaleMode::NORMAL, const std::string& caps = CapsStyle::ROUND,
                   const std::string& joints = JointStyle::ROUND, double miterLimit = 3);
    // Replace the paint of the current line style.
    void lineGradientStyle(const std::string& type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const std::optional<Matrix>& matrix = std::nullopt);
    void lineBitmapStyle(const BitmapDataPtr& bitmap, const std::optional<Matrix>& matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double width, double height);
    // ellipseHeight defaults to ellipseWidth; both are corner diameters.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    bool isEmpty() const { return groups_.empty(); }
    // Whether the drawing is only solid fills of paths along the axes (rectangles, with holes or
    // not) and no lines: drawn with an unturned transform, Cairo fills it as boxes.
    bool isSolidBoxes() const;
    // The area drawn, lines included, in the owner's coordinates; empty when nothing is drawn.
    Rectangle bounds() const;
    // Where the drawing may put pixels: bounds() with the corners of miter joins and square caps,
    // which reach past half the line's thickness.
    Rectangle paintBounds() const;
    // Whether the point lies in a fill or on a line.
    bool hitTest(double x, double y) const;
    void render(cairo_t* cr) const;

    // willChange runs before every change and changed after it (the owner repaints where it was
    // drawn and where it is drawn now).
    void setChangeHooks(std::function<void()> willChange, std::function<void()> changed) {
        onWillChange_ = std::move(willChange);
        onChange_ = std::move(changed);
    }
    // Tells the bitmaps the drawing fills or strokes with that the owner shows them, so that the
    // owner repaints when their pixels change; once per change of the drawing.
    void noteBitmapsShownBy(const DisplayObject& owner) const;

private:
    struct Op {
        enum Kind { Move, Line, Cubic } kind;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    };
    struct Stroke {
        LineStyle style;
        std::vector<Op> ops;
    };
    struct Group {
        std::optional<Paint> fill;
        std::vector<Op> fillOps;
        std::vector<Stroke> strokes;
    };

    Group& group();
    void endGroup();
    void startStroke();
    void add(const Op& op);
    void changing();
    void changed();
    Rectangle measure(bool withStrokeReach) const;
    static void emit(cairo_t* cr, const std::vector<Op>& ops, bool hint, double hintWidth);
    static void setPaint(cairo_t* cr, const Paint& p);
    static cairo_pattern_t* makePattern(const Paint& p);

    std::vector<Group> groups_;
    bool groupOpen_ = false;
    std::optional<LineStyle> line_;
    double penX_ = 0, penY_ = 0;
    double startX_ = 0, startY_ = 0;
    std::function<void()> onWillChange_;
    std::function<void()> onChange_;
    mutable std::optional<Rectangle> boundsCache_;
    mutable std::optional<Rectangle> paintBoundsCache_;
    mutable bool bitmapsNoted_ = false;
    mutable std::optional<bool> solidBoxes_;
};

}  // namespace platform::display
