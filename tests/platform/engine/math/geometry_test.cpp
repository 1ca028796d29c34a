/*
 * Checks the engine's rectangles, affine transforms, 4 × 4 matrices and matrix stack against
 * results worked out by hand or reached by a second route through the same library. Transforms
 * come from factory calls, are chained with concat and are then applied to points or rectangles;
 * the matrix tests lift them through Mat4::fromAffine and expect the same answer. The tests share
 * no state, so their order does not matter. Results that rotation or inversion may round are
 * compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/matrix.h"

namespace {

using engine::AffineTransform;
using engine::Point;
using engine::Rect;

TEST(Rect, EdgesCountAsInside) {
    // Origin and size, not two corners: the rectangle spans x 10..40 and y 20..60, so (40, 60) is
    // its far corner.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},      {{40, 20}, true},
        {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 19.99f}, false}, {{20, 60.01f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IntersectionAndUnion) {
    const Rect a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1), touching(10, 0, 5, 5);
    EXPECT_EQ(a.intersection(b), Rect(5, 5, 5, 5));
    EXPECT_EQ(a.unionWith(b), Rect(0, 0, 15, 15));
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(far));
    // Subtracting the edges would give a width of 10 - 20 = -10; rectangles that do not meet must
    // give the default one instead.
    EXPECT_EQ(a.intersection(far), Rect());
    EXPECT_TRUE(a.intersectsRect(touching));  // shared edge
    // Touching rectangles keep the place and length of the shared edge: x runs 10..10 and y 0..5.
    EXPECT_EQ(a.intersection(touching), Rect(10, 0, 0, 5));
}

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst) {
    // Scaling first takes (1, 1) to (2, 3) and then to (7, 10); the other order would give (12,
    // 24).
    AffineTransform t = AffineTransform::scaling(2, 3).concat(AffineTransform::translation(5, 7));
    Point p = t.apply(Point(1, 1));
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 10);
    Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransform, RectangleMapsToTheBoxAroundItsCorners) {
    AffineTransform quarterTurn = AffineTransform::rotation(float(M_PI / 2));
    // The corners land on (0, 0), (0, 4), (-2, 4) and (-2, 0), so width and height swap and the
    // origin moves to x -2.
    Rect box = quarterTurn.apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.origin.x, -2, 1e-5);
    EXPECT_NEAR(box.origin.y, 0, 1e-5);
    EXPECT_NEAR(box.size.width, 2, 1e-5);
    EXPECT_NEAR(box.size.height, 4, 1e-5);
}

TEST(AffineTransform, SingularTransformInvertsToZerosNotNaN) {
    // The last transform has no zero entry, yet 1 × 4 - 2 × 2 = 0, so looking for a zero scale is
    // not enough.
    for (AffineTransform t : {AffineTransform::scaling(0, 1), AffineTransform::scaling(0, 0),
                              AffineTransform{1, 2, 2, 4, 3, 3}}) {
        EXPECT_FALSE(t.isInvertible());
        AffineTransform inv = t.inverted();
        for (float v : {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty}) EXPECT_EQ(v, 0.0f);
    }
}

TEST(Mat4, AffineMatrixAndOrthographicProjectionMapPoints) {
    AffineTransform t = AffineTransform::rotation(0.3f).concat(AffineTransform::translation(4, -2));
    Point viaMatrix = engine::Mat4::fromAffine(t).apply(Point(3, 5));
    Point direct = t.apply(Point(3, 5));
    EXPECT_NEAR(viaMatrix.x, direct.x, 1e-5);
    EXPECT_NEAR(viaMatrix.y, direct.y, 1e-5);

    // Each range maps to -1..1: 768 × 2 / 768 - 1 = 1, and 0 gives -1.
    engine::Mat4 ortho = engine::Mat4::orthographic(0, 768, 0, 1024, -1024, 1024);
    Point corner = ortho.apply(Point(768, 1024));
    EXPECT_NEAR(corner.x, 1, 1e-6);
    EXPECT_NEAR(corner.y, 1, 1e-6);
    Point origin = ortho.apply(Point(0, 0));
    EXPECT_NEAR(origin.x, -1, 1e-6);
    EXPECT_NEAR(origin.y, -1, 1e-6);
}

TEST(MatrixStack, AffineMultiplyMatchesTheFullProduct) {
    // A top with every column in use, so a wrong column or a skipped term shows.
    engine::Mat4 top = engine::Mat4::orthographic(0, 768, 0, 1024, -1024, 1024) *
                       engine::Mat4::fromAffine(AffineTransform::rotation(0.7f));
    // The product leaves 0, 0 and 1 in these three entries; other values expose a shortcut that
    // takes them for granted.
    top.m[2] = 0.25f;
    top.m[9] = -0.5f;
    top.m[15] = 1.5f;
    struct Case {
        const char* name;
        AffineTransform t;
    } cases[] = {
        {"identity", AffineTransform::identity()},
        {"translation", AffineTransform::translation(12, -7)},
        {"scale", AffineTransform::scaling(2, 0.5f)},
        {"rotation, scale and translation", AffineTransform::rotation(-1.1f)
                                                .concat(AffineTransform::scaling(3, 2))
                                                .concat(AffineTransform::translation(5, 9))},
    };
    for (const Case& c : cases) {
        engine::MatrixStack stack;
        stack.load(top);
        stack.multiply(c.t);
        // The new transform goes on the right of the old top, so it acts on points first.
        engine::Mat4 expected = top * engine::Mat4::fromAffine(c.t);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(stack.top().m[i], expected.m[i], 1e-5) << c.name << " [" << i << "]";
    }
}

}  // namespace
