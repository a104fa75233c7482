#include "platform/display/Mouse.hpp"

namespace platform::display {

void Mouse::setCursor(const std::string& name) {
    if (name == MouseCursor::ARROW || name == MouseCursor::BUTTON || name == MouseCursor::HAND ||
        name == MouseCursor::IBEAM)
        cursor_ = name;
    else
        cursor_ = MouseCursor::AUTO;
}

}  // namespace platform::display
