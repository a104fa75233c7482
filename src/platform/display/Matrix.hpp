#pragma once

#include <string>

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

namespace platform::display {

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    // Each of these applies after the transform so far (as if the result were then scaled, …).
    void scale(double sx, double sy);
    void translate(double dx, double dy) { tx += dx, ty += dy; }
    void rotate(double radians);
    // this = this followed by m.
    void concat(const Matrix& m);
    // Leaves a singular matrix as the identity, with no translation of its own.
    void invert();
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    // A box for gradient fills: maps the gradient's square (-819.2 to 819.2 on both axes) onto a
    // box of the given size at (tx, ty), turned by rotation radians about its centre.
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    void createBox(double sx, double sy, double rotation = 0, double tx = 0, double ty = 0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    friend bool operator==(const Matrix&, const Matrix&) = default;
    // m1 * m2: first m2, then m1.
    friend Matrix operator*(const Matrix& m1, const Matrix& m2) {
        Matrix r = m2;
        r.concat(m1);
        return r;
    }
    std::string toString() const;
};

}  // namespace platform::display
