#pragma once

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

// A vector drawing with no children and no input of its own (a press on it goes to its parent).
class Shape : public DisplayObject {
public:
    Shape();
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    std::string className() const override { return "Shape"; }

protected:
    Rectangle ownBounds() const override { return graphics_.bounds(); }
    Rectangle ownPaintBounds() const override { return graphics_.paintBounds(); }
    bool hitTestOwn(double x, double y) const override { return graphics_.hitTest(x, y); }
    void renderOwn(cairo_t* cr) const override;

private:
    Graphics graphics_;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace platform::display
