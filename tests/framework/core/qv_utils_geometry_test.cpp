/*
 * Checks the angle, rectangle, colour array and point array helpers of QVUtils with small values
 * that can be worked out by hand. The array tests also follow ownership: a clone holds its own
 * elements and is given back through the matching delete or release helper.
 */
#include <gtest/gtest.h>

#include "framework/core/QVUtils.h"

namespace {

constexpr float kPi = 3.1415927f;

TEST(QVUtilsGeometry, DirectionOfTwoPointsCoversTheWholeTurn) {
    struct Case {
        engine::Point p1, p2;
        float expected;
    };
    // p1 goes round p2 in eighths of a turn, starting at +x and passing +y. Two equal points have
    // no direction, and pi is the answer expected for them.
    const Case cases[] = {
        {{1, 0}, {0, 0}, 0},
        {{1, 1}, {0, 0}, kPi / 4},
        {{0, 1}, {0, 0}, kPi / 2},
        {{-1, 1}, {0, 0}, 3 * kPi / 4},
        {{-1, 0}, {0, 0}, kPi},
        {{-1, -1}, {0, 0}, 5 * kPi / 4},
        {{0, -1}, {0, 0}, 3 * kPi / 2},
        {{1, -1}, {0, 0}, 7 * kPi / 4},
        {{5, 5}, {5, 5}, kPi},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(QVUtils::twoPointRadianNormal(c.p1, c.p2), c.expected, 1e-5) << c.p1.x << "," << c.p1.y;
    }
    EXPECT_EQ(QVUtils::twoPointRadian({3, 2}, {1, 2}), 0);
    EXPECT_FLOAT_EQ(QVUtils::twoPointRadian({1, 5}, {1, 2}), 1.5707964f);
}

TEST(QVUtilsGeometry, AnglesAndFolding) {
    EXPECT_FLOAT_EQ(QVUtils::radianToDegree(kPi), 180.0f);
    EXPECT_FLOAT_EQ(QVUtils::degreeToRadian(90), kPi / 2);
    struct Case {
        float a, b, expected;
    };
    // The result is the shorter way round, whatever the order: 350 - 10 = 340, which folds to 360
    // - 340 = 20.
    const Case cases[] = {{10, 350, 20}, {350, 10, 20}, {10, 20, 10},
                          {20, 10, 10},  {0, 180, 180}, {90, 90, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QVUtils::subDegree(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(QVUtilsGeometry, ZoomRectScalesAboutTheCentre) {
    engine::Rect r(10, 20, 100, 40);
    // The centre (60, 40) stays fixed: the width becomes 150, so x = 60 - 75 = -15, and y = 40 -
    // 30 = 10.
    QVUtils::zoomRect(r, 1.5f);
    EXPECT_EQ(r, engine::Rect(-15, 10, 150, 60));
    QVUtils::zoomRect(r, 0);
    EXPECT_EQ(r, engine::Rect(60, 40, 0, 0));
}

TEST(QVUtilsGeometry, ColourAndPointArraysAreDeepCopies) {
    const engine::Color3B colours[] = {{1, 2, 3}, {4, 5, 6}};
    engine::Color3B** copy = QVUtils::cloneColorArray(colours, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy[1], (engine::Color3B{4, 5, 6}));
    EXPECT_NE(copy[0], &colours[0]);
    QVUtils::deleteColorArray(copy, 2);
    // A null array is accepted even with a nonzero count.
    QVUtils::deleteColorArray(nullptr, 3);

    engine::Point a(1, 2), b(3, 4);
    std::vector<engine::Point*> points{&a, &b};
    std::vector<engine::Point*>* cloned = QVUtils::cloneCcpArray(points);
    ASSERT_EQ(cloned->size(), 2u);
    EXPECT_EQ(*(*cloned)[1], b);
    EXPECT_NE((*cloned)[1], &b);
    // ccpAdd changes its first argument in place. The original point a must not follow, which
    // shows that the clone does not share its elements.
    QVUtils::ccpAdd(*(*cloned)[0], b);
    EXPECT_EQ(*(*cloned)[0], engine::Point(4, 6));
    EXPECT_EQ(a, engine::Point(1, 2));
    // Clearing empties the vector but keeps the vector object, which still has to be released.
    QVUtils::clearCcpArray(cloned);
    EXPECT_TRUE(cloned->empty());
    QVUtils::releaseCcpArray(cloned);
}

}  // namespace
