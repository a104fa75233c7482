#pragma once

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

// A container with a drawing of its own under its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // A sprite in button mode shows the hand cursor (unless useHandCursor is off) and can be
    // reached with Tab.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    std::string autoCursor() const override;
    std::string className() const override { return "Sprite"; }

protected:
    Rectangle ownBounds() const override { return graphics_.bounds(); }
    Rectangle ownPaintBounds() const override { return graphics_.paintBounds(); }
    bool hitTestOwn(double x, double y) const override { return graphics_.hitTest(x, y); }
    void renderOwn(cairo_t* cr) const override;
    bool defaultTabEnabled() const override { return buttonMode_; }

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform::display
