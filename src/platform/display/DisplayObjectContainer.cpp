/*
 * Keeps an ordered child list, with each child's parent link and its subtree's stage links in step
 * with it. Adding goes through addChildAt, which first takes the child from an old parent; taking
 * out goes through removeChildAt, which raises its events before it touches the list. Listeners
 * run in the middle of both, so the child's position or parent is checked again afterwards. For
 * painting, each child's place is measured by list index, and renderChildren uses these places to
 * skip children.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>

#include <cairo.h>

#include "platform/display/DisplayErrors.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/VisibleArea.hpp"

namespace platform::display {

namespace {

const char* const kNotAChild = "The supplied DisplayObject must be a child of the caller.";
const char* const kOutOfBounds = "The supplied index is out of bounds.";

void collectSubtree(const DisplayObjectPtr& root, std::vector<DisplayObjectPtr>& out) {
    out.push_back(root);
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(root))
        for (const auto& child : c->children()) collectSubtree(child, out);
}

}  // namespace

// Recurses over the raw children_, so index calls that a subclass hands on hide nothing from it.
// The constructor sets isContainer_, which is what makes the static_cast valid.
void DisplayObjectContainer::setStageOfSubtree(DisplayObject& root, const std::weak_ptr<Stage>& stage) {
    root.stage_ = stage;
    if (root.isContainer_)
        for (const auto& child : static_cast<DisplayObjectContainer&>(root).children_) setStageOfSubtree(*child, stage);
}

void broadcastToSubtree(const DisplayObjectPtr& root, const std::string& type) {
    // The list is taken first, so that listeners that change the tree do not disturb the walk.
    std::vector<DisplayObjectPtr> all;
    collectSubtree(root, all);
    for (const auto& o : all) o->dispatchEvent(std::make_shared<runtime::Event>(type));
}

void DisplayObjectContainer::checkChild(const DisplayObjectPtr& child, const char* what) const {
    (void)what;
    if (!child) throw ArgumentError("Parameter child must be non-null.");
}

DisplayObjectPtr DisplayObjectContainer::addChild(const DisplayObjectPtr& child) {
    checkChild(child, "addChild");
    int index = numChildren();
    // A child already here is taken out before it is put back, so the last valid index is one
    // less: with three children, adding the first again moves it to index 2.
    if (child->parent().get() == this) --index;
    return addChildAt(child, index);
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(const DisplayObjectPtr& child, int index) {
    checkChild(child, "addChildAt");
    if (child.get() == this) throw ArgumentError("An object cannot be added as a child of itself.");
    if (dynamic_cast<Stage*>(child.get())) throw IllegalOperationError("The stage cannot be added as a child.");
    // contains(this) climbs from this container, so it finds the child among the ancestors.
    // Letting it through would close a loop, and the recursive walks down the tree would not end.
    if (auto asContainer = std::dynamic_pointer_cast<DisplayObjectContainer>(child); asContainer && asContainer->contains(this))
        throw ArgumentError("An object cannot be added as a child to one of it's children (or children's children, etc.).");
    if (child->parent().get() == this) {
        // A move within the same container: no events.
        if (index < 0 || index >= rawCount()) throw RangeError(kOutOfBounds);
        setChildIndex(child, index);
        return child;
    }
    if (index < 0 || index > rawCount()) throw RangeError(kOutOfBounds);
    // The removal runs listeners that may shorten this list: an index of 3, valid for three
    // children, is cut to 2 below if one of them goes, since inserting past the end is undefined.
    if (auto old = child->parent()) old->removeChild(child);
    // Listeners of the old parent may have changed this container.
    index = std::min(index, rawCount());
    childrenWillChange();
    children_.insert(children_.begin() + index, child);
    // shared_from_this needs a shared_ptr that already owns the container, so children cannot be
    // added in a constructor. Parent and stage links are both set before ADDED goes out.
    child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(shared_from_this());
    setStageOfSubtree(*child, stage_);
    // Queued afresh: a mark from an earlier place (another stage, say) does not count here.
    child->queuedEpoch_ = 0;
    child->invalidateRender();
    childrenChanged();
    child->dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::ADDED, true));
    // A listener of ADDED may have taken the child out again, in which case ADDED_TO_STAGE is not
    // raised from here.
    if (stage() && child->parent().get() == this) broadcastToSubtree(child, runtime::Event::ADDED_TO_STAGE);
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) {
    checkChild(child, "removeChild");
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) throw ArgumentError(kNotAChild);
    return removeChildAt(static_cast<int>(it - children_.begin()));
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= rawCount()) throw RangeError(kOutOfBounds);
    DisplayObjectPtr child = children_[index];
    // Listeners may drop the last other reference to this container; hold keeps it alive until the
    // method returns, as the copied pointer does for the child.
    auto hold = shared_from_this();
    child->dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::REMOVED, true));
    // Fetched before the subtree's stage links are cleared, because the stage is told last, once
    // the child is out of the list.
    auto st = stage();
    if (st) broadcastToSubtree(child, runtime::Event::REMOVED_FROM_STAGE);
    // Listeners may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        child->willChange();
        childrenWillChange();
        children_.erase(it);
        child->parent_.reset();
        setStageOfSubtree(*child, {});
        childrenChanged();
        if (st) st->childLeftStage(*child);
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    // Without this, last would be -1 for an empty container and the default call would throw.
    if (numChildren() == 0 && beginIndex == 0) return;
    int last = std::min(endIndex, numChildren() - 1);
    if (beginIndex < 0 || beginIndex > last) throw RangeError(kOutOfBounds);
    // Going down keeps the lower indexes valid: of five children, 1 to 3 removes 3, 2 and 1. The
    // count is read again each time, as listeners may have removed more.
    for (int i = last; i >= beginIndex; --i)
        if (i < numChildren()) removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= rawCount()) throw RangeError(kOutOfBounds);
    return children_[index];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObjectPtr& child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (!child || it == children_.end()) throw ArgumentError(kNotAChild);
    return static_cast<int>(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (!child || it == children_.end()) throw ArgumentError(kNotAChild);
    int from = static_cast<int>(it - children_.begin());
    if (index < 0 || index >= rawCount()) throw RangeError(kOutOfBounds);
    if (from == index) return;
    // The index is the final place, counted with the child taken out: in a, b, c, moving a to 2
    // first leaves b, c, and inserting at 2 gives b, c, a.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, child);
    // childPlaces_ goes by list index, so after a reorder its entries no longer match their
    // children, even though the paint extent still holds.
    childPlacesStale_ = true;
    // Only where the moved child overlaps others can the order show; no bounds change.
    child->invalidateLook();
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
    // Through the (possibly handed-on) index calls: moving the earlier one behind the later one
    // and then the later one into the earlier place swaps them.
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia == ib) return;
    const DisplayObjectPtr& first = ia < ib ? a : b;
    const DisplayObjectPtr& second = ia < ib ? b : a;
    // In a, b, c, d, swapping a and c first moves a to 2, giving b, c, a, d, then c to 0, giving
    // c, b, a, d. The children between end up where they were.
    setChildIndex(first, std::max(ia, ib));
    setChildIndex(second, std::min(ia, ib));
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent().get())
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::computeLocalBounds() const {
    if (scrollRect()) return *scrollRect();
    Rectangle r = ownBounds();
    for (const auto& c : children_) r = r.unionWith(c->transformMatrix().transformRect(c->localBounds()));
    return r;
}

void DisplayObjectContainer::measureChildPlaces() const {
    childPlaces_.resize(children_.size());
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const auto& c = children_[i];
        ChildPlace& place = childPlaces_[i];
        place.drawn = !c->drawsNothing();
        // A skipped entry keeps its old rect and pads, so readers must test drawn first.
        if (!place.drawn) continue;
        PaintExtent ce = c->paintExtent();
        place.rect = c->transformMatrix().transformRect(ce.rect);
        place.padX = ce.padX;
        place.padY = ce.padY;
        // A child with an empty extent counts as not drawn, so its pads do not widen the
        // container's.
        place.drawn = !place.rect.isEmpty();
    }
    childPlacesStale_ = false;
}

PaintExtent DisplayObjectContainer::computePaintExtent() const {
    // Done even when a scroll rect decides the extent, because renderChildren needs the places.
    measureChildPlaces();
    if (scrollRect()) return withOwnFilterReach(*scrollRect());
    Rectangle r = ownPaintBounds();
    // Halos of children do not scale with this container, so they are carried beside the rect.
    double padX = 0, padY = 0;
    for (const auto& place : childPlaces_) {
        if (!place.drawn) continue;
        r = r.unionWith(place.rect);
        // Pads of siblings do not add up, so the widest counts; the container's own reach is added
        // afterwards. Child pads of 4 and 10 with an own reach of 6 give 16.
        padX = std::max(padX, place.padX);
        padY = std::max(padY, place.padY);
    }
    PaintExtent e = withOwnFilterReach(r);
    e.padX += padX;
    e.padY += padY;
    return e;
}

bool DisplayObjectContainer::hitTestLocal(double x, double y) const {
    if (hitTestOwn(x, y)) return true;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const auto& c = *it;
        if (!c->visible()) continue;
        Point p;
        if (c->toLocal({x, y}, p) && c->hitTestLocal(p.x, p.y)) return true;
    }
    return false;
}

std::shared_ptr<InteractiveObject> DisplayObjectContainer::mouseTarget(const Point& parentPoint) {
    if (!visible()) return nullptr;
    Point local;
    if (!toLocal(parentPoint, local)) return nullptr;
    return mouseTargetLocal(local);
}

std::shared_ptr<InteractiveObject> DisplayObjectContainer::mouseTargetLocal(const Point& local) {
    auto self = sharedAs<InteractiveObject>();
    if (!mouseChildren_) return mouseEnabled_ && hitTestLocal(local.x, local.y) ? self : nullptr;
    // Copy: a hit test runs no listener, but keep the children alive for the walk all the same.
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& c = *it;
        if (!c->visible()) continue;
        // An interactive child gets the point in this container's space and, by returning null,
        // lets the search go on to the siblings beneath. A hit on any other child counts for this
        // container, provided it is mouse-enabled.
        if (dynamic_cast<InteractiveObject*>(c.get())) {
            if (auto t = c->mouseTarget(local)) return t;
        } else {
            Point p;
            if (mouseEnabled_ && c->toLocal(local, p) && c->hitTestLocal(p.x, p.y)) return self;
        }
    }
    if (mouseEnabled_ && hitTestOwn(local.x, local.y)) return self;
    return nullptr;
}

void DisplayObjectContainer::renderChildren(cairo_t* cr) const {
    // Children wholly outside the area being drawn are passed over before any drawing call.
    paintExtent();
    // paintExtent() is called for its effect: computePaintExtent refills the places when it runs.
    // This test catches a reorder, which leaves the extent valid, and a length mismatch, which
    // would put the index below out of range.
    if (childPlacesStale_ || childPlaces_.size() != children_.size()) measureChildPlaces();
    VisibleArea area(cr);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const ChildPlace& place = childPlaces_[i];
        if (!place.drawn ||
            area.misses(place.rect, place.padX + DAMAGE_MARGIN_PX, place.padY + DAMAGE_MARGIN_PX))
            continue;
        children_[i]->render(cr);
    }
}

}  // namespace platform::display
