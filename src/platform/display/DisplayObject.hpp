#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/GlowFilter.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/EventDispatcher.hpp"

typedef struct _cairo cairo_t;

namespace platform::display {

class DisplayObjectContainer;
class InteractiveObject;
class Stage;

// A node of the display list. Coordinates: the object's own space ("local") is mapped into its
// parent's by scale, then rotation (degrees), then (x, y). With a scrollRect, only that rectangle
// of the local space shows, and its top-left corner appears at the object's (x, y).
// Events dispatched on an object pass its ancestors in the capture and bubble phases.
class DisplayObject : public runtime::EventDispatcher {
public:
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
    // Whether a local point hits what the object or its children draw (scrollRect applied by the caller).
    virtual bool hitTestLocal(double x, double y) const;
    // The object that would receive the pointer at p, in the parent's space; null for none.
    virtual std::shared_ptr<InteractiveObject> mouseTarget(const Point& parentPoint);

    // Draws the object with its transform, alpha, clip and filters onto cr.
    void render(cairo_t* cr) const;
    // Draws the object's content as seen in its local space (no transform, alpha or filters).
    void renderContentOnly(cairo_t* cr) const;

    // Marks the stage (if any) for a new render, and the bounds of the object and its ancestors
    // for a new measure. Every change to what an object draws or where goes through here.
    void invalidateRender() const;

    std::string className() const override { return "DisplayObject"; }

protected:
    std::vector<std::shared_ptr<runtime::EventDispatcher>> eventAncestors() const override;
    // Measures localBounds() afresh.
    virtual Rectangle computeLocalBounds() const;
    // What the object itself draws, in local space (children excluded).
    virtual Rectangle ownBounds() const { return {}; }
    virtual bool hitTestOwn(double, double) const { return false; }
    virtual void renderOwn(cairo_t*) const {}
    // Children, for containers.
    virtual void renderChildren(cairo_t*) const {}
    // Maps a parent point into local space; false when it falls outside the scrollRect.
    bool toLocal(const Point& parentPoint, Point& local) const;
    void renderFiltered(cairo_t* cr) const;

private:
    friend class DisplayObjectContainer;
    std::weak_ptr<DisplayObjectContainer> parent_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    std::string name_;
    std::optional<Rectangle> scrollRect_;
    std::vector<GlowFilterPtr> filters_;
    mutable std::optional<Rectangle> boundsCache_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform::display
