// 4x4 matrices (column-major, as GL takes them) and the projection and model-view stacks that
// visiting and drawing share. Depends on geometry.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/math/geometry.h"

namespace engine {

struct Mat4 {
    // Column-major: m[column * 4 + row].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // The 2-D affine transform as a 4x4 matrix (z untouched).
    static Mat4 fromAffine(const AffineTransform& t);

    // this × other: `other` applies first to a point.
    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& o) const;
    // Transforms (x, y, 0, 1) and drops z and w (affine use only).
    Point apply(const Point& p) const;
};

// A stack of matrices with a current top.
class MatrixStack {
  public:
    MatrixStack() : stack_(1) {}
    void push() { stack_.push_back(stack_.back()); }
    void pop() {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void loadIdentity() { stack_.back() = Mat4::identity(); }
    void load(const Mat4& m) { stack_.back() = m; }
    void multiply(const Mat4& m) { stack_.back() = stack_.back() * m; }
    // top × the affine as a 4x4, touching only the columns a 2-D transform changes; nothing at all
    // for the identity, and two columns' worth for a translation (most nodes).
    void multiply(const AffineTransform& t);
    const Mat4& top() const { return stack_.back(); }
    std::size_t depth() const { return stack_.size(); }
    void reset() { stack_.assign(1, Mat4::identity()); }

    // The two stacks of the rendering thread.
    static MatrixStack& projection();
    static MatrixStack& modelView();

  private:
    std::vector<Mat4> stack_;
};

}  // namespace engine
