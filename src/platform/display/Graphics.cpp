/*
 * Records drawing commands as groups of path operations and replays them through Cairo to paint
 * them or to test a point. The path commands all end in add, which appends to the open group's
 * fill path and to its latest stroke; starting a fill opens a fresh group, ending it closes the
 * group. Edits are bracketed by changing and changed, so the owner is told on both sides and
 * cached answers are dropped. Bounds and the solid-box test are worked out on demand and kept
 * until the next edit.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <cairo.h>

namespace platform::display {

namespace {

// Cubic control-point factor for a quarter ellipse.
constexpr double kKappa = 0.5522847498307936;

cairo_t* scratchContext() {
    // One tiny surface for path queries (hit tests), created on first use and kept.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    // Fill and stroke queries ignore clip and surface size, so one pixel is enough. The context is
    // shared, so each query must start with a new path.
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

// An unknown name falls through to round, which is also the default in LineStyle; joinOf does the
// same.
cairo_line_cap_t capOf(const std::string& s) {
    if (s == CapsStyle::NONE) return CAIRO_LINE_CAP_BUTT;
    if (s == CapsStyle::SQUARE) return CAIRO_LINE_CAP_SQUARE;
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(const std::string& s) {
    if (s == JointStyle::MITER) return CAIRO_LINE_JOIN_MITER;
    if (s == JointStyle::BEVEL) return CAIRO_LINE_JOIN_BEVEL;
    return CAIRO_LINE_JOIN_ROUND;
}

// NaN and both infinities give 1, so a bad alpha paints opaque.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0; }

// Surplus entries of the longer lists are dropped. Ratios 0, 200, 100 are stored as 0, 200, 200.
Paint gradientPaint(const std::string& type, const std::vector<std::uint32_t>& colors,
                    const std::vector<double>& alphas, const std::vector<double>& ratios,
                    const std::optional<Matrix>& matrix) {
    Paint p;
    p.kind = Paint::Kind::Gradient;
    p.radial = type == GradientType::RADIAL;
    std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    double last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double r = std::isfinite(ratios[i]) ? std::clamp(ratios[i], 0.0, 255.0) : 0.0;
        // Stops must not go backwards; one that does sits on the one before.
        r = std::max(r, last);
        last = r;
        p.colors.push_back(colors[i]);
        p.alphas.push_back(clamp01(alphas[i]));
        p.ratios.push_back(r);
    }
    // The default box has the size of the gradient square, 1638.4 a side, centred on the origin.
    if (matrix) p.matrix = *matrix;
    else p.matrix.createGradientBox(1638.4, 1638.4, 0, -819.2, -819.2);
    return p;
}

Paint bitmapPaint(const BitmapDataPtr& bitmap, const std::optional<Matrix>& matrix, bool repeat, bool smooth) {
    Paint p;
    p.kind = Paint::Kind::Bitmap;
    p.bitmap = bitmap;
    if (matrix) p.matrix = *matrix;
    p.repeat = repeat;
    p.smooth = smooth;
    return p;
}

}  // namespace

// Must run before any state is touched, while the owner can still ask for the old bounds.
void Graphics::changing() {
    if (onWillChange_) onWillChange_();
}

// The caches are emptied before the hook runs, so an owner that asks for bounds inside it gets the
// new ones.
void Graphics::changed() {
    boundsCache_.reset();
    paintBoundsCache_.reset();
    solidBoxes_.reset();
    bitmapsNoted_ = false;
    if (onChange_) onChange_();
}

void Graphics::clear() {
    changing();
    groups_.clear();
    groupOpen_ = false;
    line_.reset();
    penX_ = penY_ = startX_ = startY_ = 0;
    changed();
}

// Returns the open group, or opens one. A group opened while a line style is set gets its first
// stroke at once, starting at the pen. The reference holds only until another group is added.
Graphics::Group& Graphics::group() {
    if (!groupOpen_) {
        groups_.emplace_back();
        groupOpen_ = true;
        if (line_) startStroke();
    }
    return groups_.back();
}

// The closed group stays in the list and is still drawn; the next operation opens another.
void Graphics::endGroup() { groupOpen_ = false; }

// Needs a group in the list and a line style set. The style is copied, so later style changes
// leave finished strokes as they are.
void Graphics::startStroke() {
    auto& g = groups_.back();
    g.strokes.push_back(Stroke{*line_, {}});
    g.strokes.back().ops.push_back(Op{Op::Move, penX_, penY_});
}

void Graphics::add(const Op& op) {
    changing();
    // Fetch the group before moving the pen, since a new stroke starts at the old position. With
    // the pen at (10,0), lineTo(20,0) gives Move(10,0), Line(20,0); the other order would give a
    // line of no length.
    auto& g = group();
    if (g.fill) g.fillOps.push_back(op);
    if (line_ && !g.strokes.empty()) g.strokes.back().ops.push_back(op);
    // The pen lands on the end point, which a cubic keeps in its third pair and the other kinds in
    // their first.
    if (op.kind == Op::Cubic) penX_ = op.x3, penY_ = op.y3;
    else penX_ = op.x1, penY_ = op.y1;
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    changing();
    // Closing the previous group first keeps the two fills in separate paths, so the even-odd rule
    // does not cut one out of the other.
    endGroup();
    Paint p;
    // Drops the top byte: 0xFF336699 becomes 0x336699. Opacity comes from alpha alone.
    p.color = color & 0xFFFFFF;
    p.alpha = clamp01(alpha);
    group().fill = p;
    // A fill starts where the pen is.
    groups_.back().fillOps.push_back(Op{Op::Move, penX_, penY_});
    changed();
}

void Graphics::beginGradientFill(const std::string& type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const std::optional<Matrix>& matrix) {
    changing();
    endGroup();
    group().fill = gradientPaint(type, colors, alphas, ratios, matrix);
    groups_.back().fillOps.push_back(Op{Op::Move, penX_, penY_});
    changed();
}

// A null bitmap still opens a group: it paints nothing, but hitTest counts its path as filled.
void Graphics::beginBitmapFill(const BitmapDataPtr& bitmap, const std::optional<Matrix>& matrix, bool repeat,
                               bool smooth) {
    changing();
    endGroup();
    group().fill = bitmapPaint(bitmap, matrix, repeat, smooth);
    groups_.back().fillOps.push_back(Op{Op::Move, penX_, penY_});
    changed();
}

// The line style outlives the fill, so later operations open a group without a fill but with a
// stroke.
void Graphics::endFill() {
    changing();
    endGroup();
    changed();
}

void Graphics::lineStyle() {
    changing();
    line_.reset();
    // This stroke has no operations, so render, hitTest and measure pass over it.
    if (groupOpen_) groups_.back().strokes.push_back(Stroke{});
    changed();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool pixelHinting,
                         const std::string& scaleMode, const std::string& caps, const std::string& joints,
                         double miterLimit) {
    (void)scaleMode;  // lines always scale with their shape here
    // Delegating before changing is called keeps it to one pair of notifications.
    if (std::isnan(thickness)) {
        lineStyle();
        return;
    }
    changing();
    LineStyle ls;
    // A negative thickness becomes 0, the hairline; infinity becomes 255.
    ls.thickness = std::clamp(thickness, 0.0, 255.0);
    ls.paint.color = color & 0xFFFFFF;
    ls.paint.alpha = clamp01(alpha);
    ls.pixelHinting = pixelHinting;
    ls.caps = caps;
    ls.joints = joints;
    ls.miterLimit = std::isfinite(miterLimit) ? std::clamp(miterLimit, 1.0, 255.0) : 3.0;
    line_ = ls;
    // Inside an open group the new style starts another stroke at the pen while the fill path runs
    // on, so one fill can have edges in several styles. With no group open, group() starts the
    // stroke later.
    if (groupOpen_) startStroke();
    changed();
}

void Graphics::lineGradientStyle(const std::string& type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const std::optional<Matrix>& matrix) {
    // Without a line style there is no paint to replace, and the owner is not notified.
    if (!line_) return;
    changing();
    line_->paint = gradientPaint(type, colors, alphas, ratios, matrix);
    // The current stroke takes the new paint as a whole, segments already added to it included.
    // The groupOpen_ test comes first because groups_ may be empty.
    if (groupOpen_ && !groups_.back().strokes.empty()) groups_.back().strokes.back().style.paint = line_->paint;
    changed();
}

void Graphics::lineBitmapStyle(const BitmapDataPtr& bitmap, const std::optional<Matrix>& matrix, bool repeat,
                               bool smooth) {
    if (!line_) return;
    changing();
    line_->paint = bitmapPaint(bitmap, matrix, repeat, smooth);
    if (groupOpen_ && !groups_.back().strokes.empty()) groups_.back().strokes.back().style.paint = line_->paint;
    changed();
}

void Graphics::moveTo(double x, double y) {
    startX_ = x, startY_ = y;
    add(Op{Op::Move, x, y});
}

void Graphics::lineTo(double x, double y) { add(Op{Op::Line, x, y}); }

// Each control point lies two thirds of the way from an end to the quadratic's control point. From
// (0,0) with control (30,60) and anchor (60,0) they are (20,40) and (40,40).
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // A quadratic curve as the equivalent cubic.
    double x0 = penX_, y0 = penY_;
    add(Op{Op::Cubic, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), ax + 2.0 / 3.0 * (cx - ax),
           ay + 2.0 / 3.0 * (cy - ay), ax, ay});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    add(Op{Op::Cubic, c1x, c1y, c2x, c2y, x, y});
}

// The last lineTo closes the outline explicitly, so a stroke gets its fourth side. Each of the
// five steps notifies the owner.
void Graphics::drawRect(double x, double y, double w, double h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> eh) {
    // Radii are half the given diameters, held to half the side. A 100 by 20 rectangle with
    // ellipse width 30 and no height gets rx 15 and ry 10.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2);
    double ry = std::min(std::abs(eh.value_or(ew)) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    double kx = rx * kKappa, ky = ry * kKappa, r = x + w, b = y + h;
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
}

// Four quarter curves, starting and ending at the point with the largest x and going towards
// larger y first. A width of 100 gives rx 50 and control arms of about 27.6.
void Graphics::drawEllipse(double x, double y, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

namespace {

// How far a stroke may reach from its path, in halves of its thickness: miter joins up to the
// miter limit, square caps to the corner of the square.
double strokeReach(const LineStyle& style) {
    double reach = 1;
    if (style.joints == JointStyle::MITER) reach = std::max(reach, style.miterLimit);
    // The larger reach wins; the two are not added, since a cap and a join sit at different points
    // of the path.
    if (style.caps == CapsStyle::SQUARE) reach = std::max(reach, M_SQRT2);
    return reach;
}

}  // namespace

Rectangle Graphics::bounds() const {
    if (!boundsCache_) boundsCache_ = measure(false);
    return *boundsCache_;
}

Rectangle Graphics::paintBounds() const {
    if (!paintBoundsCache_) paintBoundsCache_ = measure(true);
    return *paintBoundsCache_;
}

// Starts from an inside-out box that each point widens.
Rectangle Graphics::measure(bool withStrokeReach) const {
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    auto take = [&](double x, double y, double pad) {
        l = std::min(l, x - pad);
        t = std::min(t, y - pad);
        r = std::max(r, x + pad);
        b = std::max(b, y + pad);
    };
    auto takeOps = [&](const std::vector<Op>& ops, double pad) {
        // A lone move draws nothing; only ops that draw (and the point they start from) count.
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const Op& op = ops[i];
            if (op.kind == Op::Move) {
                // beginFill records a move at the pen, and a drawRect at (100,100) adds its own.
                // The first is followed by another move and is skipped, so the old pen position
                // does not stretch the box.
                if (i + 1 < ops.size() && ops[i + 1].kind != Op::Move) take(op.x1, op.y1, pad);
                continue;
            }
            take(op.x1, op.y1, pad);
            // Taking control points encloses the curve without solving for its extremes, but may
            // overshoot: control points at y 40 with ends at y 0 give a box to 40, while the curve
            // peaks at 30.
            if (op.kind == Op::Cubic) {
                take(op.x2, op.y2, pad);
                take(op.x3, op.y3, pad);
            }
        }
    };
    for (const auto& g : groups_) {
        if (g.fill) takeOps(g.fillOps, 0);
        for (const auto& s : g.strokes) {
            // Lines thinner than one unit count as one unit wide, as in hitTest, so a hairline
            // adds 0.5 on each side. A thickness of 10 with miter joins at limit 3 adds 5, or 15
            // with the stroke reach.
            double pad = std::max(s.style.thickness, 1.0) / 2;
            takeOps(s.ops, withStrokeReach ? pad * strokeReach(s.style) : pad);
        }
    }
    // If no point was taken the box is still inside out, and the result is the default rectangle.
    return (l <= r && t <= b) ? Rectangle(l, t, r - l, b - t) : Rectangle();
}

bool Graphics::isSolidBoxes() const {
    if (solidBoxes_) return *solidBoxes_;
    auto alongAxes = [](const std::vector<Op>& ops) {
        // Every edge, the closing one of each subpath included, runs along an axis.
        double startX = 0, startY = 0, x = 0, y = 0;
        // An edge is straight when x or y stays the same. For (0,0), (10,0), (10,10) the implied
        // closing edge changes both, so the path is rejected.
        auto straight = [&](double toX, double toY) { return toX == x || toY == y; };
        for (const Op& op : ops) {
            if (op.kind == Op::Cubic) return false;
            if (op.kind == Op::Move) {
                if (!straight(startX, startY)) return false;
                startX = x = op.x1, startY = y = op.y1;
                continue;
            }
            if (!straight(op.x1, op.y1)) return false;
            x = op.x1, y = op.y1;
        }
        return straight(startX, startY);
    };
    // An empty drawing counts as boxes, and so do groups whose paths hold only their first move.
    bool boxes = true;
    for (const auto& g : groups_) {
        for (const auto& s : g.strokes)
            if (s.ops.size() > 1) boxes = false;
        if (g.fill && g.fillOps.size() > 1 && (g.fill->kind != Paint::Kind::Solid || !alongAxes(g.fillOps)))
            boxes = false;
    }
    solidBoxes_ = boxes;
    return boxes;
}

void Graphics::noteBitmapsShownBy(const DisplayObject& owner) const {
    if (bitmapsNoted_) return;
    // changed() clears this flag, so a new set of bitmaps is noted again.
    bitmapsNoted_ = true;
    for (const auto& g : groups_) {
        if (g.fill && g.fill->bitmap) g.fill->bitmap->noteShownBy(owner);
        for (const auto& s : g.strokes)
            if (s.style.paint.bitmap) s.style.paint.bitmap->noteShownBy(owner);
    }
}

// Appends to the context's current path, so callers start a new one first. Snapping uses the
// transform in force now, which must still be the same when the path is stroked.
void Graphics::emit(cairo_t* cr, const std::vector<Op>& ops, bool hint, double hintWidth) {
    auto pt = [&](double x, double y) {
        if (!hint) return std::pair{x, y};
        cairo_user_to_device(cr, &x, &y);
        // Odd widths sit on pixel centres, even widths on pixel edges.
        double off = (static_cast<long>(std::lround(hintWidth)) % 2) ? 0.5 : 0.0;
        x = std::floor(x) + off;
        y = std::floor(y) + off;
        cairo_device_to_user(cr, &x, &y);
        return std::pair{x, y};
    };
    for (const auto& op : ops) {
        switch (op.kind) {
            case Op::Move: {
                auto [x, y] = pt(op.x1, op.y1);
                cairo_move_to(cr, x, y);
                break;
            }
            case Op::Line: {
                auto [x, y] = pt(op.x1, op.y1);
                cairo_line_to(cr, x, y);
                break;
            }
            case Op::Cubic: {
                auto [x1, y1] = pt(op.x1, op.y1);
                auto [x2, y2] = pt(op.x2, op.y2);
                auto [x3, y3] = pt(op.x3, op.y3);
                cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
                break;
            }
        }
    }
}

// The caller owns the returned pattern. Null means nothing to paint with: no stops, no bitmap
// surface, a solid paint or a matrix without an inverse.
cairo_pattern_t* Graphics::makePattern(const Paint& p) {
    cairo_pattern_t* pat = nullptr;
    if (p.kind == Paint::Kind::Gradient) {
        if (p.colors.empty()) return nullptr;
        pat = p.radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2)
                       : cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
        for (std::size_t i = 0; i < p.colors.size(); ++i) {
            std::uint32_t c = p.colors[i];
            cairo_pattern_add_color_stop_rgba(pat, p.ratios[i] / 255.0, ((c >> 16) & 0xFF) / 255.0,
                                              ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, p.alphas[i]);
        }
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    } else if (p.kind == Paint::Kind::Bitmap) {
        if (!p.bitmap || !p.bitmap->surface()) return nullptr;
        pat = cairo_pattern_create_for_surface(p.bitmap->surface());
        cairo_pattern_set_extend(pat, p.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pat, p.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    } else {
        return nullptr;
    }
    // Cairo wants the map from user space to the pattern, the opposite of the paint's matrix. With
    // a matrix that scales by 2, user x 100 shows pattern x 50.
    cairo_matrix_t m{p.matrix.a, p.matrix.b, p.matrix.c, p.matrix.d, p.matrix.tx, p.matrix.ty};
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pat);
        return nullptr;
    }
    cairo_pattern_set_matrix(pat, &m);
    return pat;
}

void Graphics::setPaint(cairo_t* cr, const Paint& p) {
    if (p.kind == Paint::Kind::Solid) {
        std::uint32_t c = p.color;
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, p.alpha);
        return;
    }
    cairo_pattern_t* pat = makePattern(p);
    if (pat) {
        cairo_set_source(cr, pat);
        // The context holds its own reference to the source, so this one can go.
        cairo_pattern_destroy(pat);
    } else {
        // A transparent source keeps the colour of an earlier draw from being used instead.
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
}

// Later groups cover earlier ones, and within a group the strokes lie over the fill. Source, fill
// rule and line settings stay changed on the context afterwards.
void Graphics::render(cairo_t* cr) const {
    for (const auto& g : groups_) {
        // The first operation is the move made when the fill began; a path with nothing more has
        // no area.
        if (g.fill && g.fillOps.size() > 1) {
            if (!(g.fill->kind == Paint::Kind::Solid && g.fill->alpha <= 0)) {
                cairo_new_path(cr);
                emit(cr, g.fillOps, false, 0);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                setPaint(cr, *g.fill);
                cairo_fill(cr);
            }
        }
        for (const auto& s : g.strokes) {
            if (s.ops.size() < 2) continue;
            double width = s.style.thickness;
            double deviceWidth = width;
            if (width <= 0) {
                // Converts one device pixel to user units: at scale 4 the hairline is 0.25 wide.
                double ux = 1, uy = 0;
                cairo_device_to_user_distance(cr, &ux, &uy);
                width = std::hypot(ux, uy);
                deviceWidth = 1;
            } else {
                // The device width serves only the odd or even choice in emit: width 3 at scale 2
                // is 6, so points go to pixel edges.
                double ux = width, uy = 0;
                cairo_user_to_device_distance(cr, &ux, &uy);
                deviceWidth = std::hypot(ux, uy);
            }
            cairo_new_path(cr);
            emit(cr, s.ops, s.style.pixelHinting, deviceWidth);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, capOf(s.style.caps));
            cairo_set_line_join(cr, joinOf(s.style.joints));
            cairo_set_miter_limit(cr, s.style.miterLimit);
            setPaint(cr, s.style.paint);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
}

bool Graphics::hitTest(double x, double y) const {
    // A cheap first filter; Cairo decides the rest. Points level with the right or bottom edge are
    // let through whatever contains says of them.
    if (!bounds().contains(x, y) && !(bounds().right() == x || bounds().bottom() == y)) return false;
    cairo_t* cr = scratchContext();
    for (const auto& g : groups_) {
        // Paint is not looked at, so a fill with alpha 0 is hit although render skips it.
        if (g.fill && g.fillOps.size() > 1) {
            cairo_new_path(cr);
            emit(cr, g.fillOps, false, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            bool in = cairo_in_fill(cr, x, y);
            cairo_new_path(cr);
            if (in) return true;
        }
        for (const auto& s : g.strokes) {
            if (s.ops.size() < 2) continue;
            cairo_new_path(cr);
            emit(cr, s.ops, false, 0);
            // Lines under one unit are tested as one unit wide, which makes hairlines easier to
            // hit and matches the padding in measure.
            cairo_set_line_width(cr, std::max(s.style.thickness, 1.0));
            cairo_set_line_cap(cr, capOf(s.style.caps));
            cairo_set_line_join(cr, joinOf(s.style.joints));
            bool in = cairo_in_stroke(cr, x, y);
            cairo_new_path(cr);
            if (in) return true;
        }
    }
    return false;
}

}  // namespace platform::display
