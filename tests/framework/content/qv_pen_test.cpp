// Stamp pens on a real render target: how many stamps a line, a curve and a smooth line make and
// where, batching, turning, colour walks and the odd inputs (no brush, no range, no steps,
// coinciding points).
#include <cmath>

#include "painting_fixture.h"
#include "platform/engine/base/random.h"

namespace {

using engine::Point;

class QVPenTest : public PaintingTest {
  protected:
    // A bare canvas of 64 × 20 with the pen, not taking touches.
    QVCanvas* board(const std::string& brush = "dot.png") {
        QVCanvas* c = canvas(64, 20, brush);
        c->setTouchDrawEnabled(false, false, false, false);
        return c;
    }
    static std::string row(QVCanvas* c, int y) { return grid(c->getRender())[size_t(y)]; }
};

TEST_F(QVPenTest, StampsOfLinesWithinAndAcrossSegments) {
    QVCanvas* c = board();
    QVPen* pen = c->getPen();
    c->beginContinuousLine(true);
    c->beginDraw();
    c->drawLine(Point(0.5f, 1.5f), Point(10.5f, 1.5f));
    EXPECT_EQ(painted(c->getRender()), 11) << "0 to 10 on a new line";
    c->drawLine(Point(10.5f, 1.5f), Point(20.5f, 1.5f));
    EXPECT_EQ(painted(c->getRender()), 21) << "from 11 on: the line continues";
    c->endDraw();
    c->endContinuousLine(true);

    // Step 4: a segment shorter than a step draws nothing and the next one carries on from the
    // last stamp.
    pen->setDrawStep(4);
    pen->setDrawStep(0);  // ignored
    EXPECT_EQ(pen->getDrawStep(), 4);
    c->clear(0, 0, 0, 0);
    c->beginContinuousLine(true);
    c->beginDraw();
    c->drawLine(Point(0.5f, 5.5f), Point(8.5f, 5.5f));  // 0, 4, 8
    c->drawLine(Point(8.5f, 5.5f), Point(11.5f, 5.5f));
    EXPECT_EQ(painted(c->getRender()), 3);
    c->drawLine(Point(11.5f, 5.5f), Point(17.5f, 5.5f));  // 12, 16
    c->endDraw();
    c->endContinuousLine(true);
    EXPECT_EQ(row(c, 5).substr(0, 18), "#...#...#...#...#.");
}

TEST_F(QVPenTest, CurvesAreSteppedAlongTheirLength) {
    QVCanvas* c = board();
    c->beginDraw();
    // A straight cubic 30 long, its control polygon 30: stamps every point, ends included.
    c->drawBezier(Point(0.5f, 2.5f), Point(10.5f, 2.5f), Point(20.5f, 2.5f), Point(30.5f, 2.5f));
    c->endDraw();
    EXPECT_EQ(row(c, 2).substr(0, 32), std::string(31, '#') + ".");
    EXPECT_EQ(painted(c->getRender()), 31);
}

TEST(QVPenTension, ByTheCornersAngle) {
    const std::pair<float, float> cases[] = {
        {14, 0}, {15, 0}, {90, 75.0f / 270}, {134, 119.0f / 270}, {135, 1.0f / 3}, {180, 1.0f / 3}};
    for (const auto& c : cases) EXPECT_NEAR(QVPen::cornerTension(c.first), c.second, 1e-5f) << c.first;
}

TEST_F(QVPenTest, SmoothLinesGoThroughTheirPointsOpenOrClosed) {
    QVCanvas* c = board();
    std::vector<Point> open{Point(2.5f, 2.5f), Point(12.5f, 15.5f), Point(24.5f, 2.5f)};
    c->beginDraw();
    c->drawSmoothLine(open, 0);
    c->endDraw();
    for (const Point& p : open) EXPECT_TRUE(paintedAt(c->getRender(), int(p.x), int(p.y))) << p.x;
    int openStamps = painted(c->getRender());
    EXPECT_GT(openStamps, 30);

    c->clear(0, 0, 0, 0);
    std::vector<Point> closed{Point(30.5f, 2.5f), Point(50.5f, 2.5f), Point(40.5f, 17.5f),
                              Point(30.5f, 2.5f)};
    c->beginDraw();
    c->drawSmoothLine(closed, 0);
    c->endDraw();
    for (const Point& p : closed) EXPECT_TRUE(paintedAt(c->getRender(), int(p.x), int(p.y))) << p.x;
    EXPECT_FALSE(paintedAt(c->getRender(), 40, 8)) << "a loop, not a filled shape";

    // Coinciding neighbours give the curve no direction there; it still reaches every point.
    c->clear(0, 0, 0, 0);
    std::vector<Point> repeated{Point(2.5f, 5.5f), Point(2.5f, 5.5f), Point(2.5f, 5.5f), Point(12.5f, 5.5f)};
    c->beginDraw();
    c->drawSmoothLine(repeated, 0);
    c->endDraw();
    EXPECT_EQ(row(c, 5).substr(0, 14), "..###########.");
}

TEST_F(QVPenTest, HundredAndFirstBatchStampFlushesTheFirstHundred) {
    QVCanvas* c = board();
    c->setCanvasSize(128, 4);
    c->beginBatch();
    c->beginDraw();
    c->drawLine(Point(0.5f, 1.5f), Point(100.5f, 1.5f));  // 101 stamps
    c->endDraw();
    EXPECT_EQ(painted(c->getRender()), 100);
    c->beginDraw();
    c->endBatch();
    c->endDraw();
    EXPECT_EQ(painted(c->getRender()), 101);
    EXPECT_EQ(c->getPen()->getPenSprite()->parent(), c->getPen()) << "the brush is back under the pen";
    // Outside batch mode stamps land at once again.
    c->drawPoint(Point(120.5f, 1.5f));
    c->beginDraw();
    c->drawPoint(Point(120.5f, 1.5f));
    c->endDraw();
    EXPECT_EQ(painted(c->getRender()), 102);
}

TEST_F(QVPenTest, AutoRotatingTapMakesOneStampTurnedTowardsARandomPoint) {
    QVCanvas* c = board("bar.png");
    c->getPen()->setPenAutoRotate(true);
    c->setTouchDrawEnabled(true, false, false, false);
    engine::RandomScript towards({0, 9});  // (+0, +9): straight up
    stroke({Point(10.5f, 8.5f)});
    EXPECT_EQ(painted(c->getRender()), 5);
    for (int y = 6; y <= 10; ++y) EXPECT_TRUE(paintedAt(c->getRender(), 10, y)) << y;
}

TEST_F(QVPenTest, RandomRotationOfNoRangeLeavesTheStampUnturned) {
    QVCanvas* c = board("bar.png");
    c->getPen()->setRandomPenRotate(true, 0);
    c->beginDraw();
    c->drawPoint(Point(10.5f, 8.5f));
    c->endDraw();
    EXPECT_EQ(row(c, 8).substr(7, 7), ".#####.");
    EXPECT_EQ(painted(c->getRender()), 5);
}

TEST_F(QVPenTest, SmoothColourWalkThroughThePalette) {
    QVCanvas* c = board();
    QVPen* pen = c->getPen();
    const engine::Color3B palette[] = {{200, 0, 0}, {0, 0, 100}};
    pen->setPenColorArray(palette, 2);
    pen->setSmoothPenColorEveryPoint(true, 0);  // fewer than one step is one step
    pen->setSmoothPenColor(0, 0);
    std::vector<engine::Color3B> seen;
    for (int i = 0; i < 4; ++i) {
        pen->nextSmoothPenColor(0);
        seen.push_back(pen->getPenColor());
    }
    const std::vector<engine::Color3B> expected{{0, 0, 100}, {0, 0, 100}, {200, 0, 0}, {200, 0, 0}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << i;

    pen->setSmoothPenColorEveryPoint(true, 4);
    pen->setSmoothPenColor(1, -2);  // not beyond a step: taken as it is
    pen->setSmoothPenColor(0, 6);   // one colour on, two steps in: halfway from blue to red
    EXPECT_EQ(pen->getPenColor(), (engine::Color3B{100, 0, 50}));
    // Stamps take the walk's colours in turn.
    c->beginDraw();
    c->drawLine(Point(0.5f, 0.5f), Point(1.5f, 0.5f));
    c->endDraw();
    EXPECT_EQ(colourAt(c->getRender(), 0, 0), (engine::Color4B{150, 0, 25, 255}));
    EXPECT_EQ(colourAt(c->getRender(), 1, 0), (engine::Color4B{200, 0, 0, 255}));
}

TEST_F(QVPenTest, BrushThatDoesNotLoadGivesNoPen) {
    EXPECT_EQ(QVPen::create("missing.png"), nullptr);
    EXPECT_EQ(logged("QVUtils: QVPen: the brush does not load: missing.png"), 1);
    EXPECT_EQ(QVPenDouble::create("dot.png", 255, "missing.png"), nullptr);
}

TEST_F(QVPenTest, SizeAndClones) {
    QVPen* pen = QVPen::create("bar.png");
    pen->setPenSize(2.5f, 0);
    EXPECT_EQ(pen->getPenTextureSize(), 12);
    pen->setPenColor({1, 2, 3});
    pen->setPenOpacity(99);
    pen->setDrawStep(7);
    QVPen* copy = pen->clone();
    EXPECT_FLOAT_EQ(copy->getPenSize(0), 2.5f);
    EXPECT_EQ(copy->getPenColor(), (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(copy->getPenOpacity(), 99);
    EXPECT_EQ(copy->getDrawStep(), 1) << "only the brush's look is copied";

    QVPenDouble* twin = QVPenDouble::create("bar.png", 128, "dot.png");
    twin->setPenSize(3.0f);
    EXPECT_FLOAT_EQ(twin->getInnerPen()->getPenSize(0), 3.0f);
    EXPECT_EQ(twin->getPenOpacity(), 128);
    QVPen* plain = twin->clone();
    EXPECT_FALSE(plain->isDoublePen());
    EXPECT_TRUE(twin->isDoublePen());
}

}  // namespace
