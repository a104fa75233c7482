/*
 * Draws a sprite's own graphics and routes changes to them into willChange and invalidateRender.
 */
#include "platform/display/Sprite.hpp"

#include "platform/display/Mouse.hpp"

namespace platform::display {

Sprite::Sprite() {
    graphics_.setChangeHooks([this] { willChange(); }, [this] { invalidateRender(); });
}

void Sprite::renderOwn(cairo_t* cr) const {
    graphics_.noteBitmapsShownBy(*this);
    renderGraphics(cr, graphics_);
}

// An empty answer makes Stage::currentCursor go on to ask the parent.
std::string Sprite::autoCursor() const { return buttonMode_ && useHandCursor_ ? MouseCursor::BUTTON : std::string(); }

}  // namespace platform::display
