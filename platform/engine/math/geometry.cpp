/*
 * Works out distances, rectangle tests and combinations, and 2-D affine maps, returning each
 * result by value. The rectangle code compares the edges from minX to maxY, so it expects widths
 * and heights that are not negative. Transforming a rectangle sends its corners through the point
 * version of apply.
 */
#include "platform/engine/math/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Point::length() const { return std::sqrt(x * x + y * y); }

float Point::distance(const Point& o) const { return (*this - o).length(); }

// Widens the coordinates before subtracting, so neither the differences nor their squares are
// rounded to float, and squaring large floats cannot overflow.
double Point::distanceDouble(const Point& o) const {
    double dx = double(x) - o.x, dy = double(y) - o.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Rect::containsPoint(const Point& p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
}

Rect Rect::intersection(const Rect& r) const {
    float x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    float x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    // The comparison is strict, so rectangles sharing only an edge give a zero-width or
    // zero-height result there, in step with intersectsRect, which counts touching.
    if (x1 < x0 || y1 < y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::rotation(float radians) {
    float s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // Order matters: moving by 10 and then scaling by 2 gives tx = 10 × 2 + 0 = 20.
    return {a * t.a + b * t.c,          a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d,          tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

bool AffineTransform::isInvertible() const {
    float det = a * d - b * c;
    return std::isfinite(det) && det != 0.0f;
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (!std::isfinite(det) || det == 0.0f) return {0, 0, 0, 0, 0, 0};
    float k = 1.0f / det;
    // For a scale of 2 with tx = 6, k is 1/4 and the new tx is 1/4 × (0 − 2 × 6) = −3, which takes
    // 6 back to 0.
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

Point AffineTransform::apply(const Point& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& r) const {
    // Rotation or shear can make any corner the extreme one, so two opposite corners would not do.
    Point p[4] = {apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
                  apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
