#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"

namespace platform::display {

namespace {

Matrix baseMatrix(double x, double y, double sx, double sy, double degrees) {
    double r = degrees * M_PI / 180.0;
    double cs = degrees == 0 ? 1 : std::cos(r), sn = degrees == 0 ? 0 : std::sin(r);
    return Matrix(cs * sx, sn * sx, -sn * sy, cs * sy, x, y);
}

}  // namespace

void DisplayObject::setX(double v) {
    if (v == x_ || std::isnan(v)) return;
    x_ = v;
    invalidateRender();
}
void DisplayObject::setY(double v) {
    if (v == y_ || std::isnan(v)) return;
    y_ = v;
    invalidateRender();
}
void DisplayObject::setScaleX(double v) {
    if (v == scaleX_ || std::isnan(v)) return;
    scaleX_ = v;
    invalidateRender();
}
void DisplayObject::setScaleY(double v) {
    if (v == scaleY_ || std::isnan(v)) return;
    scaleY_ = v;
    invalidateRender();
}
void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    if (r == rotation_) return;
    rotation_ = r;
    invalidateRender();
}
void DisplayObject::setAlpha(double v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    alpha_ = v;
    invalidateRender();
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    invalidateRender();
}
void DisplayObject::setScrollRect(std::optional<Rectangle> r) {
    if (r == scrollRect_) return;
    scrollRect_ = r;
    invalidateRender();
}
void DisplayObject::setFilters(std::vector<GlowFilterPtr> f) {
    std::erase(f, nullptr);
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

std::shared_ptr<Stage> DisplayObject::stage() const {
    std::shared_ptr<DisplayObjectContainer> top = parent();
    if (!top) return std::const_pointer_cast<Stage>(sharedAs<Stage>());
    while (auto p = top->parent()) top = p;
    return std::dynamic_pointer_cast<Stage>(top);
}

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
    if (dynamic_cast<const Stage*>(this)) return m;
    m = transformMatrix();
    for (auto p = parent(); p; p = p->parent()) {
        if (dynamic_cast<const Stage*>(p.get())) break;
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

void DisplayObject::invalidateRender() const {
    // An ancestor's bounds hold those below it, so clearing stops where they are clear already.
    const DisplayObject* top = this;
    boundsCache_.reset();
    for (auto p = parent(); p; p = p->parent()) {
        top = p.get();
        if (!p->boundsCache_) {
            while (auto up = top->parent()) top = up.get();
            break;
        }
        p->boundsCache_.reset();
    }
    if (auto* s = dynamic_cast<const Stage*>(top)) const_cast<Stage*>(s)->markDirty();
}

std::vector<std::shared_ptr<runtime::EventDispatcher>> DisplayObject::eventAncestors() const {
    std::vector<std::shared_ptr<runtime::EventDispatcher>> out;
    for (auto p = parent(); p; p = p->parent()) out.push_back(p);
    return out;
}

void DisplayObject::render(cairo_t* cr) const {
    if (!visible_ || alpha_ <= 0) return;
    cairo_save(cr);
    Matrix m = baseMatrix(x_, y_, scaleX_, scaleY_, rotation_);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_transform(cr, &cm);
    if (!filters_.empty()) {
        renderFiltered(cr);
        cairo_restore(cr);
        return;
    }
    // Whatever lies wholly outside the visible area is skipped (long lists are mostly
    // off-screen); a group for alpha is only as big as the object.
    Rectangle lb = localBounds();
    if (scrollRect_) lb = Rectangle(0, 0, scrollRect_->width, scrollRect_->height);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (lb.isEmpty() || lb.right() < x1 || lb.x > x2 || lb.bottom() < y1 || lb.y > y2) {
        cairo_restore(cr);
        return;
    }
    if (alpha_ < 1) {
        cairo_rectangle(cr, std::floor(lb.x) - 1, std::floor(lb.y) - 1, std::ceil(lb.width) + 2, std::ceil(lb.height) + 2);
        cairo_clip(cr);
        cairo_push_group(cr);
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
    if (scrollRect_) {
        cairo_rectangle(cr, 0, 0, scrollRect_->width, scrollRect_->height);
        cairo_clip(cr);
        cairo_translate(cr, -scrollRect_->x, -scrollRect_->y);
    }
    renderOwn(cr);
    renderChildren(cr);
    cairo_restore(cr);
}

void DisplayObject::renderFiltered(cairo_t* cr) const {
    // The content is drawn into a surface in device pixels, its halo computed from that, and
    // both painted back, halo first.
    Rectangle lb = localBounds();
    if (scrollRect_) lb = Rectangle(0, 0, scrollRect_->width, scrollRect_->height);
    if (lb.isEmpty()) return;
    double xs[4] = {lb.x, lb.right(), lb.x, lb.right()}, ys[4] = {lb.y, lb.y, lb.bottom(), lb.bottom()};
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        l = std::min(l, xs[i]), t = std::min(t, ys[i]), r = std::max(r, xs[i]), b = std::max(b, ys[i]);
    }
    double padX = 0, padY = 0;
    for (const auto& f : filters_) padX = std::max(padX, f->padX()), padY = std::max(padY, f->padY());
    int ox = int(std::floor(l - padX)), oy = int(std::floor(t - padY));
    int w = int(std::ceil(r + padX)) - ox, h = int(std::ceil(b + padY)) - oy;
    // A halo never needs more than a screenful; anything bigger is drawn without it.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        renderContentOnly(cr);
        return;
    }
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
    cairo_push_group(cr);
    const unsigned char* src = cairo_image_surface_get_data(content);
    int stride = cairo_image_surface_get_stride(content);
    for (const auto& f : filters_) {
        cairo_surface_t* glow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(glow);
        f->apply(src, cairo_image_surface_get_data(glow), w, h, cairo_image_surface_get_stride(glow));
        cairo_surface_mark_dirty(glow);
        cairo_set_source_surface(cr, glow, ox, oy);
        cairo_paint(cr);
        cairo_surface_destroy(glow);
    }
    (void)stride;
    cairo_set_source_surface(cr, content, ox, oy);
    cairo_paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha_);
    cairo_restore(cr);
    cairo_surface_destroy(content);
}

}  // namespace platform::display
