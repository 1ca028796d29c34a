// The painting canvas: strokes in its four modes, undo, flipped and offset touches, resizing,
// smoothing's key points, copies and the eraser, on real render textures read back.
#include <algorithm>

#include "painting_fixture.h"
#include "platform/engine/base/array.h"

namespace {

using engine::Point;

class QVCanvasTest : public PaintingTest {};

// Records the undo events a canvas reports.
struct UndoLog : engine::Ref {
    // The codes seen in these tests are 1 for a snapshot pushed, 3 for a push that dropped the
    // oldest, 2 for an undo and 0 for a clear.
    void onUndo(engine::Node*, int event) { events.push_back(event); }
    std::vector<int> events;
};

TEST_F(QVCanvasTest, FourModesOneTable) {
    struct Case {
        const char* name;
        // Passed in this order as the last three arguments of setTouchDrawEnabled.
        bool temporary, smooth, beganOnly;
        int duringStroke;  // painted pixels of the picture and the stroke texture while drawing
        int afterStroke;   // of the picture once the finger lifts
    };
    // A straight stroke from x 2 to x 22 on row 5, through x 12.
    const Case cases[] = {
        {"direct", false, false, false, 21, 21},
        {"temporary", true, false, false, 21, 0},
        {"smooth", false, true, false, 21, 21},
        {"began only", false, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVCanvas* canvas = this->canvas();
        canvas->setTouchDrawEnabled(true, c.temporary, c.smooth, c.beganOnly);
        // Coordinates ending in .5 are pixel centres, so the 1 × 1 brush covers exactly one pixel
        // per stamp.
        touches().beginTouch(0, Point(2.5f, 5.5f));
        touches().moveTouch(0, Point(12.5f, 5.5f));
        touches().moveTouch(0, Point(22.5f, 5.5f));
        EXPECT_TRUE(canvas->isTouchDrawing());
        engine::RenderTexture* temp = canvas->getTempRender();
        bool usesTemp = c.temporary || c.smooth;
        EXPECT_EQ(temp && temp->isVisible(), usesTemp);
        // Adding both textures lets one number serve the modes that draw on the picture and those
        // that draw on the stroke texture.
        int during = painted(canvas->getRender()) + (usesTemp ? painted(temp) : 0);
        EXPECT_EQ(during, c.duringStroke);
        // Lifting where the last move ended adds no new pixels, so the counts depend on the moves
        // alone.
        touches().endTouch(0, Point(22.5f, 5.5f));
        EXPECT_FALSE(canvas->isTouchDrawing());
        EXPECT_EQ(painted(canvas->getRender()), c.afterStroke);
        if (c.afterStroke > 0) EXPECT_TRUE(paintedAt(canvas->getRender(), 2, 5));
        EXPECT_FALSE(temp && temp->isVisible()) << "the stroke texture hides at the end";
        // A canvas left in the scene could claim the touches meant for the next row's canvas.
        canvas->removeFromParent();
    }
}

TEST_F(QVCanvasTest, UndoAtCapacityThreeDropsTheOldestAndRestoresInTurn) {
    QVCanvas* canvas = this->canvas();
    engine::RefPtr<UndoLog> log = new UndoLog();
    // The RefPtr keeps its own reference; this drops the one from new.
    log->release();
    canvas->setOnUndoChanged(log.get(), engine::bindMember(log.get(), &UndoLog::onUndo));
    canvas->enableUndo(true, 3);
    // Four single dots at pixels x 2, 6, 10 and 14. A snapshot is taken before each stroke, so the
    // pushed pictures hold 0, 1, 2 and 3 dots, and the fourth push drops the empty one.
    for (int i = 0; i < 4; ++i) stroke({Point(2.5f + 4 * i, 5.5f)});
    EXPECT_EQ(painted(canvas->getRender()), 4);
    EXPECT_EQ(log->events, (std::vector<int>{1, 1, 1, 3}));
    EXPECT_EQ(logged("QVUtils: pushUndo: pop first: 2"), 1);
    // The remaining snapshots come back newest first. The empty picture is gone, so undoing stops
    // at one dot.
    for (int expected : {3, 2, 1}) {
        ASSERT_TRUE(canvas->undo());
        EXPECT_EQ(painted(canvas->getRender()), expected) << "the picture before the next stroke";
    }
    EXPECT_FALSE(canvas->undo());
    EXPECT_FALSE(canvas->isUndoAble());
    // Three undos add three 2s; the refused fourth one reports nothing.
    EXPECT_EQ(log->events, (std::vector<int>{1, 1, 1, 3, 2, 2, 2}));
    // The restored picture is still a working target.
    stroke({Point(30.5f, 5.5f)});
    // The dot at x 2 left by the last undo, and the new one at x 30.
    EXPECT_EQ(painted(canvas->getRender()), 2);
    EXPECT_TRUE(paintedAt(canvas->getRender(), 2, 5));
    EXPECT_TRUE(paintedAt(canvas->getRender(), 30, 5));
    // With true the clearing is reported to the listener, as event 0.
    canvas->clearUndo(true);
    EXPECT_EQ(log->events.back(), 0);
}

TEST_F(QVCanvasTest, UndoOfCapacityZeroKeepsNothing) {
    QVCanvas* canvas = this->canvas();
    engine::RefPtr<UndoLog> log = new UndoLog();
    log->release();
    canvas->setOnUndoChanged(log.get(), engine::bindMember(log.get(), &UndoLog::onUndo));
    canvas->enableUndo(true, 0);
    // Undo counts as enabled even though there is no room for a snapshot.
    EXPECT_TRUE(canvas->isEnableUndo());
    stroke({Point(2.5f, 5.5f)});
    stroke({Point(6.5f, 5.5f)});
    EXPECT_EQ(painted(canvas->getRender()), 2);
    // With nothing stored there is nothing to report, while both strokes still reach the picture.
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(canvas->undo());
}

TEST_F(QVCanvasTest, FailedReadBackLosesNoSnapshot) {
    QVCanvas* canvas = QVCanvas::create();  // no size: no picture to read
    // The test hands in its own stack so that it can count the entries directly.
    engine::Array* stack = engine::Array::create();
    // Three one-pixel images fill the stack to its capacity, so a successful push would have to
    // drop the oldest.
    for (int i = 0; i < 3; ++i) stack->add(engine::Image::createFromPixels(nullptr, 1, 1, true));
    canvas->enableUndo(true, 3, stack);
    // The picture must be read before room is made for it. Dropping first would leave two
    // snapshots here, with nothing new to show for it.
    canvas->pushUndo();
    EXPECT_EQ(stack->count(), 3u);
    EXPECT_EQ(logged("QVUtils: pushUndo: get render image failed."), 1);
    EXPECT_EQ(logged("QVUtils: pushUndo: pop first: 2"), 0);
}

TEST_F(QVCanvasTest, NoPictureOrNoPenDrawsNothing) {
    QVCanvas* canvas = QVCanvas::create();
    // One side of 0 is enough to leave the canvas without a picture.
    canvas->setCanvasSize(0, 20);
    EXPECT_EQ(canvas->getRender(), nullptr);
    EXPECT_EQ(logged("QVUtils: setCanvasSize: no picture for a size of 0"), 1);
    canvas->setPen(QVPen::create("dot.png"));
    canvas->setTouchDrawEnabled(true, false, false, false);
    // Lets touches in from anywhere, so that the missing picture, and not the touch rectangle, is
    // what stops the stroke.
    canvas->setTouchDrawOutside(true);
    engine::Director::shared().runningScene()->addChild(canvas);
    // Starts from a transparent screen, so a stamp that went to the screen instead of a texture
    // would show in the pixel checked below.
    gltest::clear({0, 0, 0, 0});
    stroke({Point(2.5f, 2.5f), Point(20.5f, 2.5f)});
    EXPECT_FALSE(canvas->isTouchDrawing());
    EXPECT_EQ(gltest::pixel(2, 2).a, 0) << "nothing reached the screen";

    // The opposite case: a picture, but no pen to stamp on it.
    QVCanvas* penless = this->canvas();
    penless->setPen(nullptr);
    stroke({Point(2.5f, 5.5f), Point(20.5f, 5.5f)});
    EXPECT_EQ(painted(penless->getRender()), 0);
}

TEST_F(QVCanvasTest, FlippedAndOffsetTouchesAndTheTouchRectangle) {
    QVCanvas* canvas = this->canvas(40, 60);
    canvas->setTouchDrawFlipY(true);
    stroke({Point(3.5f, 10.5f)});
    // Flipped within the height of 60: 60 - 10.5 = 49.5, which is pixel row 49.
    EXPECT_TRUE(paintedAt(canvas->getRender(), 3, 49));
    canvas->setTouchDrawFlipY(false);
    canvas->setTouchDrawOffset(Point(5, -2));
    stroke({Point(3.5f, 10.5f)});
    // The offset is added to the touch: 3.5 + 5 = 8.5 and 10.5 - 2 = 8.5.
    EXPECT_TRUE(paintedAt(canvas->getRender(), 8, 8));
    EXPECT_EQ(painted(canvas->getRender()), 2);

    // Outside its rectangle a touch goes on to the handlers below.
    canvas->setTouchDrawOffset(Point());
    // Smaller than the 40 × 60 canvas, so the touch at (20.5, 20.5) is over the picture and still
    // refused.
    canvas->setCustomizeTouchRect(engine::Rect(0, 0, 10, 10));
    stroke({Point(20.5f, 20.5f)});
    EXPECT_EQ(painted(canvas->getRender()), 2);
    canvas->setTouchDrawOutside(true);
    stroke({Point(20.5f, 20.5f)});
    EXPECT_EQ(painted(canvas->getRender()), 3);
}

TEST_F(QVCanvasTest, SecondFingerLeavesTheStrokeUnderWayAlone) {
    QVCanvas* canvas = this->canvas();
    touches().beginTouch(0, Point(2.5f, 5.5f));
    touches().moveTouch(0, Point(10.5f, 5.5f));
    touches().beginTouch(1, Point(30.5f, 15.5f));  // not claimed
    touches().moveTouch(0, Point(20.5f, 5.5f));
    // Lifting the second finger must not end the first one's stroke, which goes on from x 20.
    touches().endTouch(1, Point(30.5f, 15.5f));
    EXPECT_TRUE(canvas->isTouchDrawing());
    touches().endTouch(0, Point(20.5f, 5.5f));
    // Pixels 2 to 20 with both ends counted; a line drawn to the second finger would raise the
    // number.
    EXPECT_EQ(painted(canvas->getRender()), 19) << "one line from x 2 to 20";
    EXPECT_FALSE(paintedAt(canvas->getRender(), 30, 15));
}

TEST_F(QVCanvasTest, ResizingKeepsThePictureCentredAndTheSameSizeChangesNothing) {
    QVCanvas* canvas = this->canvas(40, 20);
    stroke({Point(2.5f, 5.5f)});
    engine::RenderTexture* before = canvas->getRender();
    canvas->setCanvasSize(40, 20);
    // The very same texture object, not an equal new one.
    EXPECT_EQ(canvas->getRender(), before);
    canvas->setCanvasSize(60, 40);
    ASSERT_NE(canvas->getRender(), before);
    EXPECT_EQ(canvas->getRender()->pixelWidth(), 60);
    EXPECT_EQ(painted(canvas->getRender()), 1);
    // The canvas grows by 20 each way, so the dot moves by 10: (2, 5) becomes (12, 15).
    EXPECT_TRUE(paintedAt(canvas->getRender(), 12, 15)) << "upright and moved by half the growth";
    EXPECT_EQ(canvas->getTempRender()->pixelWidth(), 60);
}

TEST_F(QVCanvasTest, SmoothModeIgnoresMovesUnderFivePoints) {
    QVCanvas* canvas = this->canvas();
    canvas->setTouchDrawEnabled(true, false, true, false);
    touches().beginTouch(0, Point(2.5f, 5.5f));
    touches().moveTouch(0, Point(5.5f, 5.5f));
    // Distance counts from the last recorded point, not the last move: (3.5, 2.5) from the start
    // is about 4.3, still under 5.
    touches().moveTouch(0, Point(6.0f, 8.0f));
    EXPECT_EQ(canvas->getTouchDrawPoints().size(), 1u);
    EXPECT_EQ(painted(canvas->getTempRender()), 1);
    // Exactly 5 points from the start, which is enough to be recorded.
    touches().moveTouch(0, Point(7.5f, 5.5f));
    EXPECT_EQ(canvas->getTouchDrawPoints().size(), 2u);
    touches().endTouch(0, Point(7.5f, 5.5f));
    // Two recorded points: the smoothed stroke is the straight line through both.
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints(), canvas->getTouchDrawPoints());
    // Pixels 2 to 7 with both ends counted.
    EXPECT_EQ(painted(canvas->getRender()), 6);
}

TEST(QVCanvasKeyPoints, EndsAndCorners) {
    std::vector<Point> straight, corner, key;
    // Eleven points 3 apart on one line: without a turn the two ends alone are key points.
    for (int i = 0; i <= 10; ++i) straight.push_back(Point(float(i * 3), 0));
    QVCanvas::computeBezierCurveKeyPoint(straight, key);
    EXPECT_EQ(key, (std::vector<Point>{Point(0, 0), Point(30, 0)}));

    for (int i = 0; i <= 6; ++i) corner.push_back(Point(float(i * 3), 0));   // to (18, 0)
    for (int i = 1; i <= 6; ++i) corner.push_back(Point(18, float(i * 3)));  // up to (18, 18)
    // key still holds the previous answer; the function replaces its content instead of adding to
    // it.
    QVCanvas::computeBezierCurveKeyPoint(corner, key);
    ASSERT_EQ(key.size(), 3u);
    EXPECT_EQ(key[0], Point(0, 0));
    EXPECT_EQ(key[1], Point(18, 0)) << "the sharpest point of the turn";
    EXPECT_EQ(key[2], Point(18, 18));

    std::vector<Point> two{Point(1, 1), Point(2, 2)};
    QVCanvas::computeBezierCurveKeyPoint(two, key);
    EXPECT_EQ(key, two);
}

TEST_F(QVCanvasTest, CloneToCopiesThePictureUprightAndThePen) {
    QVCanvas* source = this->canvas();
    source->getPen()->setPenSize(1.0f, 0);
    // 200 is above the half alpha that painted() asks for, so the stroke's pixels still count.
    source->getPen()->setPenOpacity(200);
    stroke({Point(2.5f, 5.5f), Point(6.5f, 5.5f)});
    QVCanvas* copy = QVCanvas::create();
    copy->setCanvasSize(40, 20);
    // A dot that is not in the source, so the comparison below fails if cloning adds to the old
    // picture instead of replacing it.
    copy->drawSprite(engine::Sprite::create("dot.png"), Point(30.5f, 10.5f));
    EXPECT_EQ(painted(copy->getRender()), 1);
    source->cloneTo(copy);
    // Comparing whole grids catches a flipped copy too: row 5 of 20 would come out as row 14.
    EXPECT_EQ(grid(copy->getRender()), grid(source->getRender()));
    ASSERT_NE(copy->getPen(), nullptr);
    // The copy gets a pen of its own with the same settings, so changing one does not touch the
    // other.
    EXPECT_NE(copy->getPen(), source->getPen());
    EXPECT_EQ(copy->getPen()->getPenImageFileName(), "dot.png");
    EXPECT_EQ(copy->getPen()->getPenOpacity(), 200);
}

TEST_F(QVCanvasTest, EraserTakesAlphaAwayWhereItStamps) {
    QVCanvas* canvas = this->canvas();
    canvas->clear(1, 0, 0, 1);
    canvas->getPen()->setPenEraserMode(true);
    // Three stamps, at x 2, 3 and 4, taken out of 800 opaque pixels.
    stroke({Point(2.5f, 5.5f), Point(4.5f, 5.5f)});
    EXPECT_EQ(colourAt(canvas->getRender(), 3, 5).a, 0);
    EXPECT_EQ(colourAt(canvas->getRender(), 6, 5), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(painted(canvas->getRender()), 40 * 20 - 3);
}

TEST_F(QVCanvasTest, DoublePenComposesBothLayersIntoThePicture) {
    QVCanvas* canvas = this->canvas(40, 20);
    QVPenDouble* pen = QVPenDouble::create("bar.png", 255, "dot.png");
    ASSERT_NE(pen, nullptr);
    canvas->setPen(pen);
    stroke({Point(10.5f, 5.5f)});
    // The outer bar and the inner dot on top of it.
    EXPECT_EQ(painted(canvas->getRender()), 5);
    EXPECT_TRUE(paintedAt(canvas->getRender(), 8, 5));
    EXPECT_TRUE(paintedAt(canvas->getRender(), 12, 5));
}

}  // namespace
