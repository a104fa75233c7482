/*
 * Clones a mouse event field by field after the constructor has set type and flags, so a new field
 * needs a line here. The copied relatedObject stays a weak reference.
 */
#include "platform/display/MouseEvent.hpp"

namespace platform::display {

std::shared_ptr<runtime::Event> MouseEvent::clone() const {
    auto e = std::make_shared<MouseEvent>(type(), bubbles(), cancelable());
    e->localX = localX;
    e->localY = localY;
    e->stageX = stageX;
    e->stageY = stageY;
    e->buttonDown = buttonDown;
    e->ctrlKey = ctrlKey;
    e->altKey = altKey;
    e->shiftKey = shiftKey;
    e->commandKey = commandKey;
    e->delta = delta;
    e->clickCount = clickCount;
    e->relatedObject = relatedObject;
    return e;
}

}  // namespace platform::display
