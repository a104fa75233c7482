/*
 * Does the affine arithmetic for display coordinates. Points act as row vectors, so concat
 * multiplies by m on the right and m takes effect last; rotate is built on concat, and
 * createGradientBox on createBox.
 */
#include "platform/display/Matrix.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace platform::display {

void Matrix::scale(double sx, double sy) {
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    tx *= sx;
    ty *= sy;
}

void Matrix::rotate(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::concat(const Matrix& m) {
    // Built aside because the sums still need the old fields, also when m is this matrix itself.
    Matrix r;
    r.a = a * m.a + b * m.c;
    r.b = a * m.b + b * m.d;
    r.c = c * m.a + d * m.c;
    r.d = c * m.b + d * m.d;
    r.tx = tx * m.a + ty * m.c + m.tx;
    r.ty = tx * m.b + ty * m.d + m.ty;
    *this = r;
}

void Matrix::invert() {
    double det = a * d - b * c;
    // A zero scale on either axis gives 0 here; a NaN or overflowing determinant takes the same
    // way out.
    if (det == 0 || !std::isfinite(det)) {
        *this = Matrix();
        return;
    }
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Sends the old offset back through the inverted linear part: scale 2 with tx 10 gives r.a 0.5
    // and r.tx -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    *this = r;
}

// Equals rotating, then scaling, then moving, so the scale acts along the axes after the turn.
void Matrix::createBox(double sx, double sy, double rotation, double x, double y) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    a = cs * sx;
    b = sn * sy;
    c = -sn * sx;
    d = cs * sy;
    tx = x;
    ty = y;
}

void Matrix::createGradientBox(double width, double height, double rotation, double x, double y) {
    // 1638.4 is the side of the gradient square. With width 200, x 10 and no rotation, -819.2 maps
    // to -100 + 110 = 10 and 819.2 to 210.
    createBox(width / 1638.4, height / 1638.4, rotation, x + width / 2, y + height / 2);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}), transformPoint({r.x, r.bottom()}),
                  transformPoint({r.right(), r.bottom()})};
    // A turn can make any corner the extreme one, so all four are compared, starting from the
    // first.
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

std::string Matrix::toString() const { return fmt::format("(a={}, b={}, c={}, d={}, tx={}, ty={})", a, b, c, d, tx, ty); }

}  // namespace platform::display
