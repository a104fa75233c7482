#include "platform/display/Sprite.hpp"

#include "platform/display/Mouse.hpp"

namespace platform::display {

Sprite::Sprite() {
    graphics_.setOnChange([this] { invalidateRender(); });
}

std::string Sprite::autoCursor() const { return buttonMode_ && useHandCursor_ ? MouseCursor::BUTTON : std::string(); }

}  // namespace platform::display
