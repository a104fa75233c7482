/*
 * Picks the pointer target for a single object: itself when visible, mouse-enabled and hit in its
 * own space, otherwise null.
 */
#include "platform/display/InteractiveObject.hpp"

namespace platform::display {

std::shared_ptr<InteractiveObject> InteractiveObject::mouseTarget(const Point& parentPoint) {
    if (!visible() || !mouseEnabled_) return nullptr;
    Point p;
    if (!toLocal(parentPoint, p) || !hitTestLocal(p.x, p.y)) return nullptr;
    return sharedAs<InteractiveObject>();
}

}  // namespace platform::display
