/*
 * Reads and changes the cursor name and the hidden flag of the current DisplayContext; no state is
 * kept here, so a call acts on whichever context is current.
 */
#include "platform/display/Mouse.hpp"

#include "platform/display/DisplayContext.hpp"

namespace platform::display {

const std::string& Mouse::cursor() { return DisplayContext::current().cursor(); }

void Mouse::setCursor(const std::string& name) {
    auto& cursor = DisplayContext::current().cursor();
    // "busy" is not accepted and becomes "auto" as well: Stage::currentCursor shows that cursor
    // from BusyCursor, not from this setting.
    if (name == MouseCursor::ARROW || name == MouseCursor::BUTTON || name == MouseCursor::HAND ||
        name == MouseCursor::IBEAM)
        cursor = name;
    else cursor = MouseCursor::AUTO;
}

bool Mouse::isHidden() { return DisplayContext::current().pointerHidden(); }
void Mouse::hide() { DisplayContext::current().pointerHidden() = true; }
void Mouse::show() { DisplayContext::current().pointerHidden() = false; }

void Mouse::resetForTests() {
    DisplayContext::current().cursor() = MouseCursor::AUTO;
    DisplayContext::current().pointerHidden() = false;
}

}  // namespace platform::display
