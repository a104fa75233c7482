/*
 * Clones a keyboard event: type and flags pass through the constructor and the key fields are
 * copied by hand, so a new field needs a line here.
 */
#include "platform/display/KeyboardEvent.hpp"

namespace platform::display {

std::shared_ptr<runtime::Event> KeyboardEvent::clone() const {
    auto e = std::make_shared<KeyboardEvent>(type(), bubbles(), cancelable());
    e->keyCode = keyCode;
    e->charCode = charCode;
    e->keyLocation = keyLocation;
    e->ctrlKey = ctrlKey;
    e->altKey = altKey;
    e->shiftKey = shiftKey;
    e->commandKey = commandKey;
    e->controlKey = controlKey;
    return e;
}

}  // namespace platform::display
