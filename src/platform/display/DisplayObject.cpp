#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/VisibleArea.hpp"

namespace platform::display {

namespace {

Matrix baseMatrix(double x, double y, double sx, double sy, double degrees) {
    double r = degrees * M_PI / 180.0;
    double cs = degrees == 0 ? 1 : std::cos(r), sn = degrees == 0 ? 0 : std::sin(r);
    return Matrix(cs * sx, sn * sx, -sn * sy, cs * sy, x, y);
}

// Device space for surfaces that are not the stage's (groups, halos): no limit but int's range.
const PixelRect kUnbounded(-(1 << 30), -(1 << 30), INT_MAX, INT_MAX);

bool invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.yx * m.xy;
    return std::isfinite(det) && det != 0;
}

// The whole device pixels a paint extent may reach under the context's current transform.
PixelRect deviceBox(cairo_t* cr, const PaintExtent& e) {
    return PixelRect::enclosing(VisibleArea::toDevice(cr, e.rect), e.padX + DisplayObject::OVERDRAW_PX,
                                e.padY + DisplayObject::OVERDRAW_PX, kUnbounded);
}

}  // namespace

void DisplayObject::setX(double v) {
    if (v == x_ || std::isnan(v)) return;
    willChange();
    x_ = v;
    invalidateRender();
}
void DisplayObject::setY(double v) {
    if (v == y_ || std::isnan(v)) return;
    willChange();
    y_ = v;
    invalidateRender();
}
void DisplayObject::setScaleX(double v) {
    if (v == scaleX_ || std::isnan(v)) return;
    willChange();
    scaleX_ = v;
    invalidateRender();
}
void DisplayObject::setScaleY(double v) {
    if (v == scaleY_ || std::isnan(v)) return;
    willChange();
    scaleY_ = v;
    invalidateRender();
}
void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    if (r == rotation_) return;
    willChange();
    rotation_ = r;
    invalidateRender();
}
void DisplayObject::setAlpha(double v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    // Between two alphas above zero the object draws where it did.
    if ((v > 0) == (alpha_ > 0)) {
        alpha_ = v;
        invalidateLook();
        return;
    }
    willChange();
    alpha_ = v;
    invalidateRender();
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    willChange();
    visible_ = v;
    invalidateRender();
}
void DisplayObject::setScrollRect(std::optional<Rectangle> r) {
    if (r == scrollRect_) return;
    willChange();
    scrollRect_ = r;
    invalidateRender();
}
void DisplayObject::setFilters(std::vector<GlowFilterPtr> f) {
    std::erase(f, nullptr);
    willChange();
    filters_ = std::move(f);
    invalidateRender();
}

double DisplayObject::width() const { return transformMatrix().transformRect(localBounds()).width; }
double DisplayObject::height() const { return transformMatrix().transformRect(localBounds()).height; }

void DisplayObject::setWidth(double v) {
    if (!std::isfinite(v) || v < 0) return;
    Rectangle lb = localBounds();
    if (lb.width <= 0) return;
    if (rotation_ == 0) {
        setScaleX(v / lb.width);
    } else {
        double w = width();
        if (w > 0) setScaleX(scaleX_ * v / w);
    }
}

void DisplayObject::setHeight(double v) {
    if (!std::isfinite(v) || v < 0) return;
    Rectangle lb = localBounds();
    if (lb.height <= 0) return;
    if (rotation_ == 0) {
        setScaleY(v / lb.height);
    } else {
        double h = height();
        if (h > 0) setScaleY(scaleY_ * v / h);
    }
}

std::shared_ptr<DisplayObject> DisplayObject::topAncestor() const {
    auto self = std::const_pointer_cast<DisplayObject>(sharedAs<DisplayObject>());
    std::shared_ptr<DisplayObject> top = self;
    for (auto p = parent(); p; p = p->parent()) top = p;
    return top;
}

std::shared_ptr<Stage> DisplayObject::stage() const { return stage_.lock(); }

Matrix DisplayObject::transformMatrix() const {
    Matrix m = baseMatrix(x_, y_, scaleX_, scaleY_, rotation_);
    if (scrollRect_) {
        // The scrolled content is shifted before the object's own transform applies.
        Matrix shift(1, 0, 0, 1, -scrollRect_->x, -scrollRect_->y);
        shift.concat(m);
        return shift;
    }
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m;
    const auto st = stage();
    if (st.get() == this) return m;
    m = transformMatrix();
    for (auto p = parent(); p; p = p->parent()) {
        if (p.get() == st.get()) break;
        m.concat(p->transformMatrix());
    }
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
Point DisplayObject::globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().transformPoint(p); }

Rectangle DisplayObject::localBounds() const {
    if (!boundsCache_) boundsCache_ = computeLocalBounds();
    return *boundsCache_;
}

Rectangle DisplayObject::computeLocalBounds() const {
    if (scrollRect_) return *scrollRect_;
    return ownBounds();
}

PaintExtent DisplayObject::paintExtent() const {
    if (!paintCache_) paintCache_ = computePaintExtent();
    return *paintCache_;
}

PaintExtent DisplayObject::computePaintExtent() const {
    return withOwnFilterReach(scrollRect_ ? *scrollRect_ : ownPaintBounds());
}

PaintExtent DisplayObject::withOwnFilterReach(Rectangle rect) const {
    PaintExtent e{rect};
    for (const auto& f : filters_) e.padX = std::max(e.padX, f->padX()), e.padY = std::max(e.padY, f->padY());
    return e;
}

PaintExtent DisplayObject::drawnExtent() const {
    PaintExtent e = paintExtent();
    if (scrollRect_) e.rect = Rectangle(0, 0, scrollRect_->width, scrollRect_->height);
    return e;
}

bool DisplayObject::drawsNothing() const {
    if (!visible_ || !(alpha_ > 0)) return true;
    // Rotation keeps the determinant, so the scales alone tell whether the transform collapses.
    double det = scaleX_ * scaleY_;
    return !(std::isfinite(det) && det != 0 && std::isfinite(x_) && std::isfinite(y_));
}

PixelRect DisplayObject::stageFootprint() const {
    auto st = stage();
    if (!st || st.get() == this) return {};
    return footprintOn(*st, paintExtent());
}

PixelRect DisplayObject::footprintOn(const Stage& stage, const PaintExtent& extent) const {
    std::vector<const DisplayObject*> chain;
    const DisplayObject* o = this;
    for (; o && o != &stage; o = o->parent_.lock().get()) {
        if (o->drawsNothing()) return {};
        chain.push_back(o);
    }
    if (o != &stage) return {};
    const PixelRect surface = stage.surfaceRect();
    PixelRect clip = surface;
    double s = stage.contentsScaleFactor();
    Matrix m(s, 0, 0, s, 0, 0);
    // From the top down, so that each scrollRect above the object clips in device space.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Matrix local = (*it)->transformMatrix();
        local.concat(m);
        m = local;
        if (*it != this && (*it)->scrollRect_) {
            clip = clip.intersection(PixelRect::enclosing(m.transformRect(*(*it)->scrollRect_), 1, 1, surface));
            if (clip.isEmpty()) return {};
        }
    }
    return PixelRect::enclosing(m.transformRect(extent.rect), extent.padX + DAMAGE_MARGIN_PX,
                                extent.padY + DAMAGE_MARGIN_PX, clip);
}

bool DisplayObject::hitTestLocal(double x, double y) const { return hitTestOwn(x, y); }

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle lb = localBounds();
    if (!targetSpace || targetSpace == this) return lb;
    Matrix m = concatenatedMatrix();
    m.concat(targetSpace->concatenatedMatrix().inverted());
    return m.transformRect(lb);
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    Point local = globalToLocal({x, y});
    if (!shapeFlag) {
        Rectangle b = getBounds(topAncestor().get());
        return b.contains(x, y);
    }
    if (scrollRect_ && !scrollRect_->contains(local.x, local.y)) return false;
    return hitTestLocal(local.x, local.y);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    auto top = topAncestor();
    return getBounds(top.get()).intersects(other.getBounds(top.get()));
}

double DisplayObject::mouseX() const {
    auto s = stage();
    return s ? globalToLocal({s->mouseX(), s->mouseY()}).x : 0;
}

double DisplayObject::mouseY() const {
    auto s = stage();
    return s ? globalToLocal({s->mouseX(), s->mouseY()}).y : 0;
}

bool DisplayObject::toLocal(const Point& parentPoint, Point& local) const {
    local = transformMatrix().inverted().transformPoint(parentPoint);
    return !scrollRect_ || scrollRect_->contains(local.x, local.y);
}

std::shared_ptr<InteractiveObject> DisplayObject::mouseTarget(const Point&) { return nullptr; }

const DisplayObject* DisplayObject::invalidateBounds() const {
    // An ancestor's bounds hold those below it, so clearing stops where they are clear already.
    const DisplayObject* top = this;
    boundsCache_.reset();
    paintCache_.reset();
    for (auto p = parent(); p; p = p->parent()) {
        top = p.get();
        if (!p->boundsCache_ && !p->paintCache_) {
            while (auto up = top->parent()) top = up.get();
            break;
        }
        p->boundsCache_.reset();
        p->paintCache_.reset();
    }
    return top;
}

void DisplayObject::invalidateRender() const { queueWhereDrawn(invalidateBounds()); }

void DisplayObject::invalidateLook() const {
    const DisplayObject* top = this;
    while (auto up = top->parent_.lock()) top = up.get();
    queueWhereDrawn(top);
}

void DisplayObject::queueWhereDrawn(const DisplayObject* top) const {
    auto* st = dynamic_cast<const Stage*>(top);
    if (!st) return;
    Stage& stage = const_cast<Stage&>(*st);
    if (st == this) {
        stage.markDirty();
        return;
    }
    stage.queueChanged(*this);
    markIsolatingAncestors(stage, parent_.lock().get());
}

void DisplayObject::willChange() const {
    if (formerAreaEpoch_ == Stage::damageEpoch()) return;
    if (auto st = stage()) recordFormerArea(*st, paintExtent());
}

void DisplayObject::willChangeFrom(const Rectangle& formerOwnBounds) const {
    if (formerAreaEpoch_ == Stage::damageEpoch()) return;
    if (auto st = stage()) recordFormerArea(*st, withOwnFilterReach(scrollRect_ ? *scrollRect_ : formerOwnBounds));
}

void DisplayObject::recordFormerArea(Stage& stage, const PaintExtent& extent) const {
    if (&stage == this) {
        stage.markDirty();
        return;
    }
    formerAreaEpoch_ = Stage::damageEpoch();
    stage.addDamage(footprintOn(stage, extent));
    isolatingAncestorsWillChange(parent_.lock().get());
}

void DisplayObject::childrenWillChange() const { isolatingAncestorsWillChange(this); }

void DisplayObject::childrenChanged() const {
    if (auto* st = dynamic_cast<const Stage*>(invalidateBounds()))
        markIsolatingAncestors(const_cast<Stage&>(*st), this);
}

bool DisplayObject::drawsThroughOwnSurface() const { return !filters_.empty() || alpha_ < 1; }

// An object with a halo or a group for its alpha draws its content into a surface of its own,
// placed by everything it draws: when anything below it changes, that placement may move, and
// Cairo rounds patterns and edges by their place in the surface, so the whole object repaints.
// Such objects are few (focus glows, fades), so the walk up is short work.
void DisplayObject::isolatingAncestorsWillChange(const DisplayObject* from) {
    for (const DisplayObject* o = from; o; o = o->parent_.lock().get())
        if (o->drawsThroughOwnSurface() && o->parent_.lock()) o->willChange();
}

void DisplayObject::markIsolatingAncestors(Stage& stage, const DisplayObject* from) {
    for (const DisplayObject* o = from; o && o != &stage; o = o->parent_.lock().get())
        if (o->drawsThroughOwnSurface()) stage.queueChanged(*o);
}

std::vector<std::shared_ptr<runtime::EventDispatcher>> DisplayObject::eventAncestors() const {
    std::vector<std::shared_ptr<runtime::EventDispatcher>> out;
    for (auto p = parent(); p; p = p->parent()) out.push_back(p);
    return out;
}

void DisplayObject::render(cairo_t* cr) const {
    if (drawsNothing()) return;
    Matrix m = baseMatrix(x_, y_, scaleX_, scaleY_, rotation_);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    // A transform that collapses would put the context in an error state that ends all drawing on
    // it, so such an object (which shows nothing anyway) is passed over.
    cairo_matrix_t ctm, combined;
    cairo_get_matrix(cr, &ctm);
    cairo_matrix_multiply(&combined, &cm, &ctm);
    if (!invertible(cm) || !invertible(combined)) return;
    cairo_save(cr);
    cairo_transform(cr, &cm);
    // Whatever lies wholly outside the area being drawn is skipped (long lists are mostly
    // off-screen, and a partial repaint covers a small part of the surface).
    const PaintExtent extent = drawnExtent();
    if (VisibleArea(cr).misses(extent.rect, extent.padX + DAMAGE_MARGIN_PX, extent.padY + DAMAGE_MARGIN_PX)) {
        cairo_restore(cr);
        return;
    }
    if (!filters_.empty() && renderFiltered(cr, extent)) {
        // drawn with its halo
    } else if (alpha_ < 1) {
        // The group is only as big as what the object may draw, in whole device pixels, so that it
        // never cuts an edge and comes out the same whatever part of the surface is repainted.
        // Within the clip there is, too: Cairo's fixed-point coordinates would overflow on huge drawings.
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        PixelRect visible =
            PixelRect::enclosing(VisibleArea::toDevice(cr, Rectangle(x1, y1, x2 - x1, y2 - y1)), 1, 1, kUnbounded);
        VisibleArea::clipToDeviceBox(cr, deviceBox(cr, extent).intersection(visible));
        cairo_push_group(cr);
        // Cairo draws onto a surface it knows to be clear by other arithmetic, so what a child
        // draws would depend on whether the children before it were drawn; a partial repaint
        // skips some of them. Marked as drawn on from the start, the group always takes the same
        // arithmetic.
        cairo_surface_mark_dirty_rectangle(cairo_get_group_target(cr), 0, 0, 1, 1);
        renderContentOnly(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha_);
    } else {
        renderContentOnly(cr);
    }
    cairo_restore(cr);
}

void DisplayObject::renderContentOnly(cairo_t* cr) const {
    cairo_save(cr);
    RepaintArea* area = VisibleArea::repaintArea(cr);
    bool uneven = false;
    if (scrollRect_) {
        Rectangle view(0, 0, scrollRect_->width, scrollRect_->height);
        uneven = area && !VisibleArea::onWholePixels(cr, view);
        cairo_rectangle(cr, view.x, view.y, view.width, view.height);
        cairo_clip(cr);
        cairo_translate(cr, -scrollRect_->x, -scrollRect_->y);
    }
    if (uneven) ++area->unevenClips;
    renderOwn(cr);
    renderChildren(cr);
    if (uneven) --area->unevenClips;
    cairo_restore(cr);
}

void DisplayObject::renderGraphics(cairo_t* cr, const Graphics& g) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (!(VisibleArea::boxesMayClip(cr) && m.xy == 0 && m.yx == 0 && g.isSolidBoxes())) {
        g.render(cr);
        return;
    }
    cairo_save(cr);
    VisibleArea::clipToRepaintArea(cr);
    g.render(cr);
    cairo_restore(cr);
}

bool DisplayObject::renderFiltered(cairo_t* cr, const PaintExtent& extent) const {
    // The content is drawn into a surface in device pixels as big as all the object may draw, its
    // halo computed from that, and both painted back, halo first. The surface never depends on
    // the area being repainted, so neither does the halo.
    PixelRect box = deviceBox(cr, extent);
    if (box.isEmpty()) return true;
    // A halo never needs more than a screenful; anything bigger is drawn without it.
    if (box.width > 8192 || box.height > 8192) return false;
    const int ox = box.x, oy = box.y, w = box.width, h = box.height;
    cairo_matrix_t dm;
    cairo_get_matrix(cr, &dm);
    cairo_surface_t* content = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c2 = cairo_create(content);
    dm.x0 -= ox;
    dm.y0 -= oy;
    cairo_set_matrix(c2, &dm);
    renderContentOnly(c2);
    cairo_destroy(c2);
    cairo_surface_flush(content);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Nothing of the halo or the content lies outside the box; unclipped, the group would be as
    // big as the whole surface, allocated and cleared on every repaint of a glowing control.
    cairo_rectangle(cr, ox, oy, w, h);
    cairo_clip(cr);
    cairo_push_group(cr);
    const unsigned char* src = cairo_image_surface_get_data(content);
    for (const auto& f : filters_) {
        cairo_surface_t* glow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(glow);
        f->apply(src, cairo_image_surface_get_data(glow), w, h, cairo_image_surface_get_stride(glow));
        cairo_surface_mark_dirty(glow);
        cairo_set_source_surface(cr, glow, ox, oy);
        cairo_paint(cr);
        cairo_surface_destroy(glow);
    }
    cairo_set_source_surface(cr, content, ox, oy);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha_);
    cairo_restore(cr);
    cairo_surface_destroy(content);
    return true;
}

}  // namespace platform::display

namespace platform::display {

std::vector<DisplayObject::FrameListener>& DisplayObject::frameListeners() {
    // Never destroyed: objects that die during static destruction still look it up.
    static auto* listeners = new std::vector<FrameListener>();
    return *listeners;
}

void DisplayObject::listenerAdded(const std::string& type) {
    if (frameListener_ || (type != runtime::Event::ENTER_FRAME && type != runtime::Event::RENDER)) return;
    frameListener_ = true;
    frameListeners().push_back({this, lifeToken()});
}

}  // namespace platform::display
