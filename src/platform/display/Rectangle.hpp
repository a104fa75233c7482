#pragma once

#include <string>

#include "platform/display/Point.hpp"

namespace platform::display {

// An axis-aligned rectangle by its top-left corner and size. A rectangle with a width or height
// of zero or less is empty: it contains nothing and adds nothing to a union.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {right(), bottom()}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // Right and bottom edges are outside, as for pixels.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const;
    // The common part; an empty rectangle at (0, 0) when there is none.
    Rectangle intersection(const Rectangle& r) const;
    Rectangle unionWith(const Rectangle& r) const;
    void inflate(double dx, double dy);
    void offset(double dx, double dy) { x += dx, y += dy; }
    void setEmpty() { x = y = width = height = 0; }
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
    std::string toString() const;
};

}  // namespace platform::display
