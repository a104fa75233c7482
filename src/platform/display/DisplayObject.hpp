#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/GlowFilter.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/PixelRect.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/EventDispatcher.hpp"

typedef struct _cairo cairo_t;

namespace platform::display {

class DisplayObjectContainer;
class Graphics;
class InteractiveObject;
class Stage;

// Where an object may leave pixels: a rectangle in its local space, and how far the halos of
// filters reach beyond it in device pixels (a halo's size does not scale with the object).
struct PaintExtent {
    Rectangle rect;
    double padX = 0;
    double padY = 0;
};

// A node of the display list. Coordinates: the object's own space ("local") is mapped into its
// parent's by scale, then rotation (degrees), then (x, y). With a scrollRect, only that rectangle
// of the local space shows, and its top-left corner appears at the object's (x, y).
// Events dispatched on an object pass its ancestors in the capture and bubble phases.
//
// The stage repaints only what changed. Every change that can alter the object's pixels tells the
// stage twice: willChange() before it, so that the area where the object was drawn is repainted,
// and invalidateRender() after it, so that the area where it is drawn now is repainted at the
// next render. A change that keeps the drawing where it is (a colour, the caret) needs only
// invalidateLook().
class DisplayObject : public runtime::EventDispatcher {
public:
    // How far beyond its paint extent an object's drawing may still leave pixels, in device
    // pixels: antialiased edges, hairlines one device pixel wide and pixel hinting all stay within
    // it. Repainted areas and the test that skips an object add one pixel more for rounding.
    static constexpr double OVERDRAW_PX = 2;
    static constexpr double DAMAGE_MARGIN_PX = OVERDRAW_PX + 1;

    DisplayObject() = default;
    ~DisplayObject() override = default;

    double x() const { return x_; }
    void setX(double v);
    double y() const { return y_; }
    void setY(double v);
    double scaleX() const { return scaleX_; }
    void setScaleX(double v);
    double scaleY() const { return scaleY_; }
    void setScaleY(double v);
    double rotation() const { return rotation_; }
    // Normalised to -180 to 180.
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    // Clamped to 0 to 1.
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }

    // Size of the bounds in the parent's space; setting one scales the object to it (nothing
    // happens while the object draws nothing). Controls override both to mean their laid-out
    // size, which is what layouts place and measure.
    virtual double width() const;
    virtual void setWidth(double v);
    virtual double height() const;
    virtual void setHeight(double v);

    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rectangle> r);

    const std::vector<GlowFilterPtr>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilterPtr> f);

    std::shared_ptr<DisplayObjectContainer> parent() const { return parent_.lock(); }
    // The stage this object is on, or null.
    std::shared_ptr<Stage> stage() const;
    // The topmost ancestor (the object itself when it has no parent).
    std::shared_ptr<DisplayObject> topAncestor() const;

    // Local space to the parent's (position, scale, rotation, scrollRect offset).
    Matrix transformMatrix() const;
    // Local space to the top ancestor's (the stage's when on the stage).
    Matrix concatenatedMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // Bounds of the object and its children in the space of targetSpace (its own when null).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle getBounds(const std::shared_ptr<DisplayObject>& targetSpace) const { return getBounds(targetSpace.get()); }
    Rectangle getRect(const DisplayObject* targetSpace) const { return getBounds(targetSpace); }
    // Whether a point in the top ancestor's space (the stage's) lies within the bounds, or on what
    // the object draws when shapeFlag is set.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;
    // The pointer in local coordinates (0, 0 off the stage).
    double mouseX() const;
    double mouseY() const;

    // Bounds of the object's own drawing and children in local space (the scrollRect when set);
    // kept until the next change below the object.
    Rectangle localBounds() const;
    // Like localBounds(), but the area the drawing may cover: strokes with their joins and caps,
    // hidden children left out, and the reach of filter halos; kept the same way.
    PaintExtent paintExtent() const;
    // The device pixels of its stage's surface that the object and its children may change as
    // they are now (halos included, clipped by the scrollRects above it and to the surface);
    // empty when it is not on a stage or draws nothing.
    PixelRect stageFootprint() const;
    // Whether a local point hits what the object or its children draw (scrollRect applied by the caller).
    virtual bool hitTestLocal(double x, double y) const;
    // The object that would receive the pointer at p, in the parent's space; null for none.
    virtual std::shared_ptr<InteractiveObject> mouseTarget(const Point& parentPoint);

    // Draws the object with its transform, alpha, clip and filters onto cr.
    void render(cairo_t* cr) const;
    // Draws the object's content as seen in its local space (no transform, alpha or filters).
    void renderContentOnly(cairo_t* cr) const;

    // After a change to what the object draws or where: the bounds of the object and its
    // ancestors are measured again, and its stage (if any) repaints where it is now drawn.
    void invalidateRender() const;
    // After a change to how the object looks that keeps where it draws (a colour, the caret, a
    // bitmap's pixels, an alpha above zero): its stage repaints it where it is; nothing is measured
    // again, so a container of thousands of children is not walked for one changed label.
    void invalidateLook() const;

    std::string className() const override { return "DisplayObject"; }

    // The display objects that ever listened for the frame's events ("enterFrame", "render"), in
    // the order they first did: the stage raises those events on the ones it holds, without
    // walking its whole tree every frame. Entries of dead objects are dropped as they are met.
    struct FrameListener {
        DisplayObject* object;
        std::weak_ptr<void> life;
    };
    static std::vector<FrameListener>& frameListeners();

protected:
    std::vector<std::shared_ptr<runtime::EventDispatcher>> eventAncestors() const override;
    void listenerAdded(const std::string& type) override;
    // Measures localBounds() afresh.
    virtual Rectangle computeLocalBounds() const;
    // Measures paintExtent() afresh.
    virtual PaintExtent computePaintExtent() const;
    // What the object itself draws, in local space (children excluded).
    virtual Rectangle ownBounds() const { return {}; }
    // Where its own drawing may put pixels, in local space; strokes may reach past ownBounds().
    virtual Rectangle ownPaintBounds() const { return ownBounds(); }
    // The part of paintExtent() from the object's own filters.
    PaintExtent withOwnFilterReach(Rectangle rect) const;

    // Before a change that may move, hide or grow the drawing: the stage repaints where the object
    // (with its children) was drawn. Only the first call between two renders measures anything.
    void willChange() const;
    // The same for an object without children whose own drawing already changed: formerOwnBounds
    // is what ownPaintBounds() was before that change.
    void willChangeFrom(const Rectangle& formerOwnBounds) const;
    // A container's children change (added, removed, reordered): ancestors that draw through a
    // surface of their own repaint whole (see drawsThroughOwnSurface). Called before and after.
    void childrenWillChange() const;
    void childrenChanged() const;
    // Whether the drawing is skipped: hidden, transparent, or scaled to nothing.
    bool drawsNothing() const;
    virtual bool hitTestOwn(double, double) const { return false; }
    virtual void renderOwn(cairo_t*) const {}
    // Children, for containers.
    virtual void renderChildren(cairo_t*) const {}
    // Maps a parent point into local space; false when it falls outside the scrollRect.
    bool toLocal(const Point& parentPoint, Point& local) const;
    // Draws a vector drawing of the object's own; within a partial repaint, clipped to its area
    // when that leaves the drawing exact, since a background box need not be filled whole.
    static void renderGraphics(cairo_t* cr, const Graphics& g);
    // False when the halo surface would be too big; the caller then draws without it.
    bool renderFiltered(cairo_t* cr, const PaintExtent& extent) const;

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    // The paint extent in the space where the object is drawn before its scrollRect offset.
    PaintExtent drawnExtent() const;
    PixelRect footprintOn(const Stage& stage, const PaintExtent& extent) const;
    void recordFormerArea(Stage& stage, const PaintExtent& extent) const;
    // Clears the measured bounds of the object and its ancestors; returns the top ancestor.
    const DisplayObject* invalidateBounds() const;
    // Queues the object (and the ancestors that draw through their own surface) on the stage at
    // top, if top is one, for a repaint where it is drawn at the next render.
    void queueWhereDrawn(const DisplayObject* top) const;
    // Whether the object draws its content into a surface of its own first: for a halo, or as a
    // group for its alpha.
    bool drawsThroughOwnSurface() const;
    // Marks every such object, from `from` up, for a whole repaint.
    static void isolatingAncestorsWillChange(const DisplayObject* from);
    static void markIsolatingAncestors(Stage& stage, const DisplayObject* from);

    std::weak_ptr<DisplayObjectContainer> parent_;
    // The stage at the top of the object's ancestors, kept as the object is added and removed
    // (the stage's own is itself): asked for by every change and every validation, where a
    // walk up with a cast at the top cost the grid's cells more than what they changed.
    std::weak_ptr<Stage> stage_;
    // Set by DisplayObjectContainer: the walk that hands on the stage needs no cast per object.
    bool isContainer_ = false;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    std::string name_;
    std::optional<Rectangle> scrollRect_;
    std::vector<GlowFilterPtr> filters_;
    mutable std::optional<Rectangle> boundsCache_;
    bool frameListener_ = false;
    mutable std::optional<PaintExtent> paintCache_;
    // The stage's damage epochs in which the former area was recorded and the object was queued
    // for its new one (see Stage::damageEpoch).
    mutable std::uint64_t formerAreaEpoch_ = 0;
    mutable std::uint64_t queuedEpoch_ = 0;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform::display
