/*
 * Draws the backgrounds and marks of controls in code and redraws them when the state of the
 * control they belong to changes. A skin listens for state changes on its context, held weakly,
 * and marks itself invalid; update() then measures, clears and draws at a size rounded to device
 * pixels. The path skins share one draw(), which picks the fill and border for the state and
 * leaves the geometry to drawPath(). MultiSkin follows the same state but shows a ready display
 * object instead of drawing.
 */
#include "platform/ui/skins/Skins.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.hpp"

namespace platform::ui {

// --- ProgrammaticSkin ----------------------------------------------------------------------------

ProgrammaticSkin::ProgrammaticSkin() {
    // A skin never takes the focus nor steals the pointer from its control's own handling.
    setFocusEnabled(false);
}

ProgrammaticSkin::~ProgrammaticSkin() {
    // The listener is tied to this object, so it has to go before the skin does; a control that
    // has already died leaves nothing to remove.
    if (auto c = stateContext_.lock()) c->removeEventListener(ControlEvent::STATE_CHANGE, this, &ProgrammaticSkin::onStateChange);
}

// Moves the listener from the old control to the new one. Setting the same control again returns
// early, so the listener is not added twice; null just detaches, and state() then answers Up and
// unselected.
void ProgrammaticSkin::setStateContext(const std::shared_ptr<UIControl>& context) {
    auto old = stateContext_.lock();
    if (old == context) return;
    if (old) old->removeEventListener(ControlEvent::STATE_CHANGE, this, &ProgrammaticSkin::onStateChange);
    stateContext_ = context;
    if (context) context->addEventListener(ControlEvent::STATE_CHANGE, this, &ProgrammaticSkin::onStateChange);
    setInvalid(InvalidationFlag::State);
    stateChanged();
}

void ProgrammaticSkin::onStateChange(runtime::Event&) {
    setInvalid(InvalidationFlag::State);
    // Views inside this skin follow the same state.
    stateChanged();
}

StateKey ProgrammaticSkin::state() const {
    auto c = stateContext_.lock();
    if (!c) return {ControlState::Up, false};
    return {c->currentState(), c->stateSelected()};
}

// Rounds in device pixels and goes back to stage units: at a scale of 1.5, 10.5 becomes 15.75,
// then 16, then about 10.67. Off the stage the scale counts as 1.
double ProgrammaticSkin::snap(double v) const {
    auto s = stage();
    const double scale = s ? s->contentsScaleFactor() : 1;
    return std::round(v * scale) / scale;
}

void ProgrammaticSkin::update() {
    // A width or height not set explicitly counts as 0. The measurements are saved before the
    // actual size is read below.
    saveMeasurements(explicitWidth().value_or(0), explicitHeight().value_or(0));
    // draw() only adds to the graphics, so without this the shape of the last state would stay
    // underneath.
    graphics().clear();
    draw(snap(actualWidth()), snap(actualHeight()));
}

// --- BaseGraphicsPathSkin --------------------------------------------------------------------------

BaseGraphicsPathSkin::BaseGraphicsPathSkin(std::optional<FillStyle> fill, std::optional<LineStyle> border)
    : fill_(std::move(fill)), border_(std::move(border)) {}

void BaseGraphicsPathSkin::setFillForState(StateKey state, std::optional<FillStyle> fill) {
    // An empty fill is stored too: currentFill() finds the entry and draws no fill in that state,
    // where a state without an entry falls back to the shared fills.
    stateFills_[state] = std::move(fill);
    setInvalid(InvalidationFlag::Styles);
}

std::optional<FillStyle> BaseGraphicsPathSkin::getFillForState(StateKey state) const {
    auto it = stateFills_.find(state);
    return it == stateFills_.end() ? std::nullopt : it->second;
}

void BaseGraphicsPathSkin::setBorderForState(StateKey state, std::optional<LineStyle> border) {
    stateBorders_[state] = std::move(border);
    setInvalid(InvalidationFlag::Styles);
}

std::optional<LineStyle> BaseGraphicsPathSkin::getBorderForState(StateKey state) const {
    auto it = stateBorders_.find(state);
    return it == stateBorders_.end() ? std::nullopt : it->second;
}

// Selected is asked before disabled, so a control that is both gets the selected fill if there is
// one.
std::optional<FillStyle> BaseGraphicsPathSkin::currentFill() const {
    const StateKey s = state();
    if (auto it = stateFills_.find(s); it != stateFills_.end()) return it->second;
    if (s.selected && selectedFill_) return selectedFill_;
    if (s.state == ControlState::Disabled && disabledFill_) return disabledFill_;
    return fill_;
}

std::optional<LineStyle> BaseGraphicsPathSkin::currentBorder() const {
    const StateKey s = state();
    if (auto it = stateBorders_.find(s); it != stateBorders_.end()) return it->second;
    if (s.selected && selectedBorder_) return selectedBorder_;
    if (s.state == ControlState::Disabled && disabledBorder_) return disabledBorder_;
    return border_;
}

// One path serves fill and outline: both are begun, the path is added once, then both are ended. A
// border that is not the outline comes last, so that the fill does not cover it.
void BaseGraphicsPathSkin::draw(double w, double h) {
    if (w <= 0 || h <= 0) return;
    auto& g = graphics();
    const auto fill = currentFill();
    const auto border = currentBorder();
    const bool outline = border && bordersOutline() && border->thickness > 0;
    // A stroke lies half on each side of its path: at a thickness of 2 the path moves in by 1, so
    // the outer edge meets the box.
    const double inset = outline ? border->thickness / 2 : 0;
    if (fill) beginFill(g, *fill, w, h);
    if (outline) applyLineStyle(g, *border, w, h);
    if (fill || outline) drawPath(w, h, inset);
    if (fill) g.endFill();
    if (outline) g.lineStyle();
    if (border && !bordersOutline() && border->thickness > 0) drawBorder(w, h, *border);
}

// --- concrete path skins ---------------------------------------------------------------------------

void RectangleSkin::setCornerRadius(double v) {
    if (v == cornerRadius_) return;
    cornerRadius_ = v;
    setInvalid(InvalidationFlag::Styles);
}

void RectangleSkin::drawPath(double w, double h, double inset) {
    auto& g = graphics();
    const double rw = w - 2 * inset, rh = h - 2 * inset;
    // Limits the radius to half the shorter side: 20 by 10 with an inset of 1 leaves 18 by 8, so a
    // radius of 8 becomes 4, passed on as a corner 8 across.
    const double r = std::min({cornerRadius_, rw / 2, rh / 2});
    if (r > 0) g.drawRoundRect(inset, inset, rw, rh, 2 * r);
    else g.drawRect(inset, inset, rw, rh);
}

void TabSkin::setCornerRadius(double v) {
    if (v == cornerRadius_) return;
    cornerRadius_ = v;
    setInvalid(InvalidationFlag::Styles);
}

void TabSkin::setCornerRadiusPosition(RelativePosition v) {
    if (v == cornerRadiusPosition_) return;
    cornerRadiusPosition_ = v;
    setInvalid(InvalidationFlag::Styles);
}

void TabSkin::drawPath(double w, double h, double inset) {
    auto& g = graphics();
    const double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    const double r = std::max(0.0, std::min({cornerRadius_, (x1 - x0) / 2, (y1 - y0) / 2}));
    // Which of the four corners (top-left, top-right, bottom-right, bottom-left) are round.
    bool tl, tr, br, bl;
    switch (cornerRadiusPosition_) {
        case RelativePosition::Bottom: tl = false, tr = false, br = true, bl = true; break;
        case RelativePosition::Left: tl = true, tr = false, br = false, bl = true; break;
        case RelativePosition::Right: tl = false, tr = true, br = true, bl = false; break;
        default: tl = true, tr = true, br = false, bl = false; break;
    }
    // Quarter circles as quadratic curves through the corner point.
    g.moveTo(x0 + (tl ? r : 0), y0);
    g.lineTo(x1 - (tr ? r : 0), y0);
    if (tr) g.curveTo(x1, y0, x1, y0 + r);
    g.lineTo(x1, y1 - (br ? r : 0));
    if (br) g.curveTo(x1, y1, x1 - r, y1);
    g.lineTo(x0 + (bl ? r : 0), y1);
    if (bl) g.curveTo(x0, y1, x0, y1 - r);
    // Together with the curve below, ends at the starting point whether or not this corner is
    // round, which closes the outline.
    g.lineTo(x0, y0 + (tl ? r : 0));
    if (tl) g.curveTo(x0, y0, x0 + r, y0);
}

void EdgeLineSkin::drawPath(double w, double h, double) { graphics().drawRect(0, 0, w, h); }

void EdgeLineSkin::drawBorder(double w, double h, const LineStyle& border) {
    auto& g = graphics();
    const double t = border.thickness;
    // A bitmap line is drawn as a strip the line's thickness high, so that its picture repeats
    // along the edge instead of being stroked over it.
    const double y = bottom_ ? h - t : 0;
    if (border.kind == LineStyle::Kind::Bitmap && border.bitmap.bitmap) {
        display::Matrix m = border.bitmap.matrix.value_or(display::Matrix());
        // Moves the picture with the strip, so that it starts at the strip's top and not at the
        // top of the box.
        m.translate(0, y);
        g.beginBitmapFill(border.bitmap.bitmap, m, border.bitmap.repeat, border.bitmap.smooth);
        g.drawRect(0, y, w, t);
        g.endFill();
        return;
    }
    applyLineStyle(g, border, w, h);
    // The centre of the stroke: in a box 30 high with a thickness of 2 at the bottom, y is 28 and
    // the line runs at 29, covering 28 to 30.
    g.moveTo(0, y + t / 2);
    g.lineTo(w, y + t / 2);
    g.lineStyle();
}

void CircleSkin::drawPath(double w, double h, double inset) {
    // In a 30 by 20 box with a border of 2 the radius is 10 - 1 = 9 and the stroke reaches 10. A
    // border thicker than the shorter side gives 0, not a negative radius.
    const double r = std::max(0.0, std::min(w, h) / 2 - inset);
    graphics().drawCircle(w / 2, h / 2, r);
}

void TriangleSkin::setPointPosition(RelativePosition v) {
    if (v == pointPosition_) return;
    pointPosition_ = v;
    setInvalid(InvalidationFlag::Styles);
}

void TriangleSkin::drawPath(double w, double h, double inset) {
    const double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    display::Point p[3];
    switch (pointPosition_) {
        case RelativePosition::Bottom: p[0] = {x0, y0}, p[1] = {x1, y0}, p[2] = {w / 2, y1}; break;
        case RelativePosition::Left: p[0] = {x1, y0}, p[1] = {x1, y1}, p[2] = {x0, h / 2}; break;
        case RelativePosition::Right: p[0] = {x0, y0}, p[1] = {x1, h / 2}, p[2] = {x0, y1}; break;
        default: p[0] = {x0, y1}, p[1] = {w / 2, y0}, p[2] = {x1, y1}; break;
    }
    auto& g = graphics();
    g.moveTo(p[0].x, p[0].y);
    g.lineTo(p[1].x, p[1].y);
    g.lineTo(p[2].x, p[2].y);
    g.lineTo(p[0].x, p[0].y);
}

// --- MultiSkin --------------------------------------------------------------------------------------

void MultiSkin::setViewForState(StateKey state, display::DisplayObjectPtr view) {
    stateViews_[state] = std::move(view);
    setInvalid(InvalidationFlag::Styles);
}

display::DisplayObjectPtr MultiSkin::getViewForState(StateKey state) const {
    auto it = stateViews_.find(state);
    return it == stateViews_.end() ? nullptr : it->second;
}

// A null view stored for a state counts as none and falls through, unlike an empty fill. Selected
// again goes before disabled.
display::DisplayObjectPtr MultiSkin::currentView() const {
    const StateKey s = state();
    if (auto it = stateViews_.find(s); it != stateViews_.end() && it->second) return it->second;
    if (s.selected && selectedView_) return selectedView_;
    if (s.state == ControlState::Disabled && disabledView_) return disabledView_;
    return defaultView_;
}

void MultiSkin::update() {
    // The view is shown first because the measurements come from it, and they are saved before the
    // layout reads the actual size. This replaces the base update(), so the size is not rounded
    // here.
    shown_.show(*this, currentView(), 0);
    const SkinMeasure m = shown_.measure();
    saveMeasurements(m.width, m.height, m.minWidth, m.minHeight);
    shown_.layout(0, 0, actualWidth(), actualHeight());
}

}  // namespace platform::ui
