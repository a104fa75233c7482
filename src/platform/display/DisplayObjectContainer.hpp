#pragma once

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/InteractiveObject.hpp"

namespace platform::display {

// A display object with children, drawn in order (the last on top). Adding a child that has a
// parent moves it; "added" (bubbling) and, when on the stage, "addedToStage" (to the child and
// each of its descendants) follow; "removed" and "removedFromStage" come before a removal, while
// the child is still in place.
class DisplayObjectContainer : public InteractiveObject {
public:
    DisplayObjectContainer() { isContainer_ = true; }
    // The child list. Containers that keep their content in an inner container (a scrolling
    // view port) override these to hand the calls on; children() is always the raw list.
    virtual int numChildren() const { return static_cast<int>(children_.size()); }
    // The child; ArgumentError for a null child, the container itself or one of its ancestors.
    virtual DisplayObjectPtr addChild(const DisplayObjectPtr& child);
    // RangeError for an index outside 0 to numChildren.
    virtual DisplayObjectPtr addChildAt(const DisplayObjectPtr& child, int index);
    // ArgumentError when child is not a child of this container.
    virtual DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    virtual DisplayObjectPtr removeChildAt(int index);
    // Removes the children from begin to end inclusive (all by default).
    void removeChildren(int beginIndex = 0, int endIndex = INT_MAX);
    virtual DisplayObjectPtr getChildAt(int index) const;
    // The first child of that name, or null.
    virtual DisplayObjectPtr getChildByName(const std::string& name) const;
    virtual int getChildIndex(const DisplayObjectPtr& child) const;
    virtual void setChildIndex(const DisplayObjectPtr& child, int index);
    void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
    // Whether the object is this container or one of its descendants.
    bool contains(const DisplayObject* object) const;
    bool contains(const DisplayObjectPtr& object) const { return contains(object.get()); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // Makes a child, adds it on top (through addChild, so that a container that keeps its content
    // in an inner one hands it on) and returns it. The container owns the child: a member that
    // names it holds the reference, or a Handle where the member may outlive the child's removal.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto child = std::make_shared<T>(std::forward<Args>(args)...);
        addChild(child);
        return *child;
    }

    // Whether pointer events reach the children; when false, a press on a child goes to the container.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool v) { tabChildren_ = v; }

    bool hitTestLocal(double x, double y) const override;
    std::shared_ptr<InteractiveObject> mouseTarget(const Point& parentPoint) override;

    std::string className() const override { return "DisplayObjectContainer"; }

protected:
    void renderChildren(cairo_t* cr) const override;
    Rectangle computeLocalBounds() const override;
    PaintExtent computePaintExtent() const override;
    // The target among the children (or this container) for a local point.
    std::shared_ptr<InteractiveObject> mouseTargetLocal(const Point& local);

private:
    // The raw list's length: the base implementations work on the raw list whatever the
    // overrides hand on.
    int rawCount() const { return static_cast<int>(children_.size()); }

    // Where a child may draw, in this container's space; kept in one array beside the children so
    // that skipping thousands of them touches little memory.
    struct ChildPlace {
        Rectangle rect;
        double padX = 0;
        double padY = 0;
        bool drawn = false;
    };
    void checkChild(const DisplayObjectPtr& child, const char* what) const;
    // Measures childPlaces_; valid as long as the paint extent is and the order has not changed.
    void measureChildPlaces() const;
    std::vector<DisplayObjectPtr> children_;
    // Gives the object and every object below it the stage they are on now (none: empty).
    static void setStageOfSubtree(DisplayObject& root, const std::weak_ptr<Stage>& stage);
    mutable std::vector<ChildPlace> childPlaces_;
    mutable bool childPlacesStale_ = true;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
};

using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;

// Raises an event on the object and on each of its descendants, parents first.
void broadcastToSubtree(const DisplayObjectPtr& root, const std::string& type);

}  // namespace platform::display
