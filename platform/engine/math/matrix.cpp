/*
 * Builds and multiplies 4x4 matrices and provides the two shared matrix stacks. Transforms are
 * multiplied into the top of a stack, and drawing code reads the model-view top. Since the stacks
 * are shared, each push needs its own pop, or later drawing starts from the wrong matrix.
 */
#include "platform/engine/math/matrix.h"

#include <cstring>

namespace engine {

// Maps the box to −1..1 on each axis. The z scale is negative, so z = −n lands on −1 and z = −f on
// 1. Opposite sides must differ, because each span is a divisor.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2.0f / (r - l);
    o.m[5] = 2.0f / (t - b);
    o.m[10] = -2.0f / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 o;
    o.m[0] = t.a;
    o.m[1] = t.b;
    o.m[4] = t.c;
    o.m[5] = t.d;
    o.m[12] = t.tx;
    o.m[13] = t.ty;
    return o;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 o;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[col * 4 + k];
            o.m[col * 4 + row] = s;
        }
    }
    return o;
}

// Compares bits, not numbers, so 0 and −0 count as different.
bool Mat4::operator==(const Mat4& o) const {
    return std::memcmp(m, o.m, sizeof m) == 0;
}

Point Mat4::apply(const Point& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

void MatrixStack::multiply(const AffineTransform& t) {
    float* m = stack_.back().m;
    bool linearIdentity = t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
    if (linearIdentity && t.tx == 0 && t.ty == 0) return;
    // Column 3 (translation) takes tx × column 0 + ty × column 1 before those columns change.
    for (int row = 0; row < 4; ++row) m[12 + row] += t.tx * m[row] + t.ty * m[4 + row];
    if (linearIdentity) return;
    for (int row = 0; row < 4; ++row) {
        // Both old values are read first, since each new column mixes the two.
        float x = m[row], y = m[4 + row];
        m[row] = t.a * x + t.b * y;
        m[4 + row] = t.c * x + t.d * y;
    }
}

MatrixStack& MatrixStack::projection() {
    static MatrixStack stack;
    return stack;
}

MatrixStack& MatrixStack::modelView() {
    static MatrixStack stack;
    return stack;
}

}  // namespace engine
