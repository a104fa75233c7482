/*
 * Holds a coordinate pair with simple vector arithmetic. The space it belongs to is not recorded,
 * so points must be brought into one space before they are combined or compared.
 */
#pragma once

#include <cmath>
#include <string>

namespace platform::display {

// A position in some display object's coordinate space.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    double length() const { return std::hypot(x, y); }
    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    // Changes this point, where add and subtract return a new one.
    void offset(double dx, double dy) { x += dx, y += dy; }
    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
    friend bool operator==(const Point&, const Point&) = default;
    std::string toString() const;
};

}  // namespace platform::display
