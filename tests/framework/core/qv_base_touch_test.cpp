/*
 * Drives sprites and layers with simulated fingers and checks what their touch handling does in
 * return. A typical test sets a node's flags and callbacks, shows it, sends begin, move, end or
 * cancel through the dispatcher, then reads the node's fields and the names the recorder logged.
 * Flags are set before the node is shown because registration with the dispatcher is decided when
 * it enters. The held finger and the toggle selection are static in QVBase and shared between
 * nodes, and table-driven tests reuse one recorder and one clock, so loops remove their node and
 * clear what the next case would see.
 */
#include <cmath>
#include <functional>

#include "qv_touch_support.h"

#include "framework/core/QVLayer.h"
#include "platform/engine/nodes/node.h"

namespace {

using engine::Point;
using qvtest::Recorder;
using qvtest::TouchTest;

using QVBaseTouch = TouchTest;

// ---- taking a touch --------------------------------------------------------------------------------

TEST_F(QVBaseTouch, RefusalRulesLetTheTouchPassToLowerHandlers) {
    // One way of preparing the node or its parent, a touch point, and whether the node should take
    // the touch. The cases start from a clickable sprite centred on (200, 200) that spans 150 to
    // 250 on both axes.
    struct Case {
        const char* name;
        std::function<void(QVSprite*, engine::Node* parent)> setUp;
        Point at;
        bool taken;
    };
    // The corner (150, 250) is taken while (251, 200), one point further out, is not, so the
    // bounds are inclusive. With the node-space rectangle the origin is the sprite's lower left
    // corner: (160, 160) becomes (10, 10) and lies inside the 20 by 20 area, while the sprite's
    // own centre becomes (50, 50) and falls outside it.
    const Case cases[] = {
        {"clickable, inside", [](QVSprite*, engine::Node*) {}, Point(200, 200), true},
        {"edge of the picture counts as inside", [](QVSprite*, engine::Node*) {}, Point(150, 250), true},
        {"neither clickable nor draggable",
         [](QVSprite* s, engine::Node*) {
             // With clickAble off, touchAble is enough to register the node with the dispatcher
             // but not to take a touch, so this case exercises the refusal itself and not a
             // missing registration.
             s->clickAble = false;
             s->touchAble = true;
         },
         Point(200, 200), false},
        {"disabled", [](QVSprite* s, engine::Node*) { s->setEnabled(false, false); }, Point(200, 200), false},
        {"hidden ancestor", [](QVSprite*, engine::Node* p) { p->setVisible(false); }, Point(200, 200), false},
        {"hidden but invisible-touchable",
         [](QVSprite* s, engine::Node* p) {
             // The parent is hidden exactly as in the case before; the flag on the sprite alone
             // turns the refusal into a taken touch.
             p->setVisible(false);
             s->setInvisibleTouchAble(true);
         },
         Point(200, 200), true},
        {"another finger holds a QVBase touch",
         [](QVSprite*, engine::Node*) { QVBase::globalMovingTouchId = 7; }, Point(200, 200), false},
        {"another finger holds one, node not exclusive",
         [](QVSprite* s, engine::Node*) {
             // Same foreign finger as in the previous case. A node that is not exclusive ignores
             // the shared finger id, so it may be touched while another node is held.
             QVBase::globalMovingTouchId = 7;
             s->exclusiveTouch = false;
         },
         Point(200, 200), true},
        {"already touching", [](QVSprite* s, engine::Node*) { s->touching = true; }, Point(200, 200), false},
        {"a second finger was seen", [](QVSprite* s, engine::Node*) { s->secondTouchSeen = true; },
         Point(200, 200), false},
        {"outside", [](QVSprite*, engine::Node*) {}, Point(251, 200), false},
        {"custom world rectangle",
         [](QVSprite* s, engine::Node*) { s->setCustomizeTouchRect(engine::Rect(0, 0, 20, 20), false); },
         Point(10, 10), true},
        {"custom node-space rectangle",
         [](QVSprite* s, engine::Node*) { s->setCustomizeTouchRect(engine::Rect(0, 0, 20, 20), true); },
         Point(160, 160), true},
        {"custom rectangle replaces the picture",
         [](QVSprite* s, engine::Node*) { s->setCustomizeTouchRect(engine::Rect(0, 0, 20, 20), true); },
         Point(200, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->log.clear();
        below_.began = 0;
        // Two of the cases set this static id to 7 by hand. Without the reset, the exclusive nodes
        // of later cases would refuse their touch for the wrong reason.
        QVBase::globalMovingTouchId = -1;
        engine::Node* parent = engine::Node::create();
        QVSprite* s = clickable();
        // Swallowing makes the two counters complementary: a taken touch stops at the sprite, and
        // a refused one arrives at the handler below. Each case can then be checked from both
        // sides.
        s->touchSwallow = true;
        s->setOnTouchAble(recorder_.get(), &Recorder::onTouchAble);
        parent->addChild(s);
        // Runs after the sprite has its parent, which some cases hide, and before show, so that
        // flag changes are in place when the node registers.
        c.setUp(s, parent);
        show(parent);
        dispatcher().beginTouch(0, c.at);
        EXPECT_EQ(recorder_->count("touchAble"), c.taken ? 1 : 0);
        EXPECT_EQ(below_.began, c.taken ? 0 : 1);
        dispatcher().endTouch(0, c.at);
        parent->removeFromParent();
    }
}

// Follows one touch with finger 3 from begin to end. The begin darkens the colour to 166, lowers
// the wanted opacity to 200 and claims the shared finger id; the end undoes these three and clears
// touchId, while primaryTouchId keeps the last finger.
TEST_F(QVBaseTouch, TakenTouchShowsThePressedLookAndHoldsTheFinger) {
    QVSprite* s = show(clickable());
    dispatcher().beginTouch(3, Point(200, 200));
    EXPECT_TRUE(s->touching);
    EXPECT_EQ(QVBase::globalMovingTouchId, 3);
    EXPECT_EQ(s->primaryTouchId, 3);
    EXPECT_EQ(s->getColor2(), (engine::Color3B{166, 166, 166}));
    EXPECT_EQ(s->wantedOpacity, 200);
    EXPECT_TRUE(s->isMaybeClick());
    dispatcher().endTouch(3, Point(200, 200));
    EXPECT_EQ(s->getColor2(), engine::Color3B::white());
    EXPECT_EQ(s->wantedOpacity, 255);
    EXPECT_EQ(QVBase::globalMovingTouchId, -1);
    EXPECT_EQ(s->touchId, -1);
    EXPECT_EQ(s->primaryTouchId, 3) << "kept after the touch";
}

TEST_F(QVBaseTouch, HostTouchesInPixelsReachTheNodeInDesignPoints) {
    engine::Director& director = engine::Director::shared();
    // Half the design size on both axes gives a factor of 2, and y is flipped: pixel (px, py)
    // becomes design (2 * px, 2 * (512 - py)). Pixel x 74 is therefore 148, just left of the
    // sprite's edge at 150, and pixel y 438 is 148, just below it.
    director.setFrameSize(384, 512);  // half the design window, nothing cropped
    director.setDesignResolution(768, 1024);
    show(clickable());
    const int ids[] = {0};
    struct Case {
        float px, py;  // host pixels, y down
        int clicks;
    };
    // Design (200, 200) is pixel (100, 412); the sprite spans pixels x 75..125 and y 387..437.
    const Case cases[] = {{100, 412, 1}, {75, 412, 1}, {74, 412, 0}, {100, 437, 1}, {100, 438, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
        recorder_->log.clear();
        director.handleTouchesBegin(1, ids, &c.px, &c.py);
        director.handleTouchesEnd(1, ids, &c.px, &c.py);
        EXPECT_EQ(recorder_->count("click"), c.clicks);
        // Moves well past the 250 ms double-click window, so the taps of neighbouring cases stay
        // separate.
        clock_.advanceMs(1000);
    }
}

// Exclusivity works across nodes through the static finger id: while finger 0 holds a, b refuses
// finger 1 although b itself is idle. Both nodes swallow, so the single touch counted below is the
// one b refused. Once finger 0 lifts, the id is free and b accepts the same finger.
TEST_F(QVBaseTouch, ExclusiveTouchRefusesASecondFingerOnEveryExclusiveNode) {
    QVSprite* a = clickable(Point(200, 200));
    QVSprite* b = clickable(Point(400, 400));
    a->touchSwallow = b->touchSwallow = true;
    show(a);
    show(b);
    dispatcher().beginTouch(0, Point(200, 200));
    dispatcher().beginTouch(1, Point(400, 400));
    EXPECT_TRUE(a->touching);
    EXPECT_FALSE(b->touching);
    EXPECT_EQ(below_.began, 1);
    dispatcher().endTouch(1, Point(400, 400));
    dispatcher().endTouch(0, Point(200, 200));
    dispatcher().beginTouch(1, Point(400, 400));
    EXPECT_TRUE(b->touching) << "the finger was freed";
    dispatcher().endTouch(1, Point(400, 400));
}

// ---- clicks --------------------------------------------------------------------------------------------

TEST_F(QVBaseTouch, ClickWindowIsStrictlyWithinFifteenPointsAtTheLastMove) {
    // The click window is tested on each axis separately, not as a distance: 14.9 on both axes is
    // about 21 points from the start and still clicks. The limit is strict, so exactly 15 is
    // outside. What counts is the last position, not the path, so a finger that strayed 40 points
    // and came back to 5 clicks.
    struct Case {
        const char* name;
        std::vector<Point> moves;  // offsets from the start
        bool click;
    };
    const Case cases[] = {
        {"still", {}, true},
        {"14.9 right", {{14.9f, 0}}, true},
        {"15 right", {{15, 0}}, false},
        {"14.9 down", {{0, -14.9f}}, true},
        {"15 down", {{0, -15}}, false},
        {"14.9 on both axes", {{14.9f, -14.9f}}, true},
        {"strays and comes back", {{30, 0}, {40, 20}, {5, 5}}, true},
        {"comes back then strays", {{5, 5}, {0, 16}}, false},
    };
    const Point start(200, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->log.clear();
        QVSprite* s = show(clickable());
        dispatcher().beginTouch(0, start);
        for (const Point& m : c.moves) dispatcher().moveTouch(0, start + m);
        // Lifts the finger where the last move left it, so the end adds no offset of its own and
        // the last move alone decides the case.
        const Point end = c.moves.empty() ? start : start + c.moves.back();
        dispatcher().endTouch(0, end);
        EXPECT_EQ(recorder_->count("click"), c.click ? 1 : 0);
        // The end callback does not depend on the click: it arrives once whether or not the finger
        // stayed in the window.
        EXPECT_EQ(recorder_->count("touchEnded"), 1);
        s->removeFromParent();
        clock_.advanceMs(1000);
    }
}

// The pressed look and the click follow different rules. A move of 20 points leaves the window and
// drops the look, which does not come back for the rest of this touch. The click is judged anew
// from the last position, here 1 point from the start, so it still fires.
TEST_F(QVBaseTouch, ClickOnlyNodeLosesThePressedLookOutsideTheWindowForGood) {
    QVSprite* s = show(clickable());
    dispatcher().beginTouch(0, Point(200, 200));
    EXPECT_EQ(s->wantedOpacity, 200);
    dispatcher().moveTouch(0, Point(220, 200));
    EXPECT_EQ(s->wantedOpacity, 255);
    EXPECT_EQ(s->getColor2(), engine::Color3B::white());
    dispatcher().moveTouch(0, Point(201, 200));
    EXPECT_EQ(s->wantedOpacity, 255) << "no pressed look on return";
    dispatcher().endTouch(0, Point(201, 200));
    EXPECT_EQ(recorder_->count("click"), 1) << "but still a click";
}

// The limit is inclusive: 250 ms apart is a double click, 251 ms is not. Three taps also show that
// a double click does not start the count over, since the third tap pairs with the second and
// gives another dblclick. Without a double-click callback, a quick second tap is reported as a
// plain click.
TEST_F(QVBaseTouch, DoubleClickWithinTwoHundredFiftyMilliseconds) {
    struct Case {
        const char* name;
        int64_t gapMs;
        bool withDoubleClick;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"250 ms", 250, true, {"click", "dblclick", "dblclick"}},
        {"251 ms", 251, true, {"click", "click", "click"}},
        {"250 ms without a double-click callback", 250, false, {"click", "click", "click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->log.clear();
        // A bare square has no other callbacks attached, so the whole log can be compared with the
        // expected list; a node from clickable() would add touchEnded entries.
        QVSprite* s = square();
        s->setOnClick(recorder_.get(), &Recorder::onClick);
        if (c.withDoubleClick) s->setOnDblClick(recorder_.get(), &Recorder::onDblClick);
        show(s);
        for (int i = 0; i < 3; ++i) {
            tap(Point(200, 200));
            clock_.advanceMs(c.gapMs);
        }
        EXPECT_EQ(recorder_->log, c.expected);
        s->removeFromParent();
        clock_.advanceMs(10000);
    }
}

// The enabled flag is read at two moments: at the begin, where it refuses the touch, and at the
// end, where it withholds the click. Moves in between do not look at it, so the drag goes on.
// Whether the end counts as a drag depends on the offset: 5 points is inside the click window and
// gives no moveEnded, 40 points is outside and does.
TEST_F(QVBaseTouch, DisabledDuringTheTouchStillDragsButDoesNotClick) {
    QVSprite* s = show(draggable());
    s->setOnClick(recorder_.get(), &Recorder::onClick);
    dispatcher().beginTouch(0, Point(200, 200));
    s->setEnabled(false, false);
    dispatcher().moveTouch(0, Point(240, 200));
    dispatcher().moveTouch(0, Point(205, 200));
    dispatcher().endTouch(0, Point(205, 200));
    EXPECT_EQ(s->positionX(), 205);
    EXPECT_EQ(recorder_->count("click"), 0) << "back in the window, but disabled";
    EXPECT_EQ(recorder_->count("moveEnded"), 0) << "a would-be click of a clickable node is no drag";
    recorder_->log.clear();
    // Aimed at 205 because the first drag left the node there.
    dispatcher().beginTouch(0, Point(205, 200));
    EXPECT_EQ(recorder_->log.size(), 0u) << "a disabled node takes no new touch";
    s->setEnabled(true, false);
    // This finger was refused while the node was disabled, so its end must reach no callback even
    // though the node is enabled again by now. The final count of one touchEnded since the log was
    // cleared confirms it.
    dispatcher().endTouch(0, Point(205, 200));
    dispatcher().beginTouch(0, Point(205, 200));
    s->setEnabled(false, false);
    dispatcher().moveTouch(0, Point(245, 200));
    dispatcher().endTouch(0, Point(245, 200));
    EXPECT_EQ(recorder_->count("click"), 0);
    EXPECT_EQ(recorder_->count("moveEnded"), 1);
    EXPECT_EQ(recorder_->count("touchEnded"), 1);
}

// Visibility matters when a touch starts, not while it runs. A node hidden after the begin goes on
// moving with the finger and gets its end callback, so the held finger is released in the normal
// way.
TEST_F(QVBaseTouch, HiddenDuringTheTouchKeepsReceivingIt) {
    QVSprite* s = show(draggable());
    dispatcher().beginTouch(0, Point(200, 200));
    s->setVisible(false);
    dispatcher().moveTouch(0, Point(230, 200));
    dispatcher().endTouch(0, Point(230, 200));
    EXPECT_EQ(s->positionX(), 230);
    EXPECT_EQ(recorder_->count("touchEnded"), 1);
}

// ---- drags ---------------------------------------------------------------------------------------------

TEST_F(QVBaseTouch, DragFollowsTheFingerAlongAllowedAxesWithinTheRectangle) {
    // Moves are finger offsets from the start at (200, 200), and an empty rectangle means no
    // limit. In the clamped case the finger goes to (300, 300) and the rectangle ends at 150 + 60,
    // giving (210, 210).
    struct Case {
        const char* name;
        bool moveX, moveY, relative;
        engine::Rect limit;
        std::vector<Point> moves;
        Point expected;
    };
    // A rectangle of zero width still limits: x is fixed at 120, and y is held between 100 and
    // 200, so a finger at y 350 gives 200 and one at 50 gives 100. In the relative case the steps
    // are (10, 0) and then (20, 5), which add up to (230, 205).
    const Case cases[] = {
        {"free", true, true, false, {}, {{10, 10}, {40, -30}}, {240, 170}},
        {"x only", true, false, false, {}, {{40, -30}}, {240, 200}},
        {"y only", false, true, false, {}, {{40, -30}}, {200, 170}},
        {"clamped into the rectangle", true, true, false, {150, 150, 60, 60}, {{100, 100}}, {210, 210}},
        {"zero-width rectangle pins x, limits y",
         true,
         true,
         false,
         {120, 100, 0, 100},
         {{50, 50}},
         {120, 200}},
        {"zero-width rectangle, y above the top",
         true,
         true,
         false,
         {120, 100, 0, 100},
         {{50, 150}},
         {120, 200}},
        {"zero-width rectangle, y below the bottom",
         true,
         true,
         false,
         {120, 100, 0, 100},
         {{0, -150}},
         {120, 100}},
        {"relative adds each step", true, true, true, {}, {{10, 0}, {30, 5}}, {230, 205}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSprite* s = draggable();
        s->moveAbleX = c.moveX;
        s->moveAbleY = c.moveY;
        s->setRelativeMove(c.relative);
        s->setCustomizeMoveAbleRect(c.limit);
        show(s);
        const Point start(200, 200);
        dispatcher().beginTouch(0, start);
        for (const Point& m : c.moves) dispatcher().moveTouch(0, start + m);
        EXPECT_EQ(s->position(), c.expected);
        // Read before the touch ends, while the last recorded event is still the one from the
        // final move.
        EXPECT_EQ(recorder_->last.x, c.expected.x) << "the moving event carries the new position";
        dispatcher().endTouch(0, start + c.moves.back());
        s->removeFromParent();
    }
}

// With both axes off the node stays put, yet the moving callback still fires. Its event then
// carries the finger's position, (260, 230), where a drag that moves the node would carry the
// node's new position.
TEST_F(QVBaseTouch, NeitherAxisAllowedReportsTheFingerWithoutMoving) {
    QVSprite* s = draggable();
    s->moveAbleX = s->moveAbleY = false;
    show(s);
    dispatcher().beginTouch(0, Point(200, 200));
    dispatcher().moveTouch(0, Point(260, 230));
    EXPECT_EQ(s->position(), Point(200, 200));
    EXPECT_EQ(recorder_->count("moving"), 1);
    EXPECT_EQ(recorder_->last.x, 260);
    EXPECT_EQ(recorder_->last.y, 230);
    dispatcher().endTouch(0, Point(260, 230));
}

// Two callbacks are asked before the node moves. A refusal from either one leaves x at 200 and
// also suppresses the moving event. The second may instead change the target: it replaces the
// finger's 240 with 123, and the node goes there with a moving event as usual.
TEST_F(QVBaseTouch, VetoesStopTheMove) {
    struct Case {
        const char* name;
        bool beforeMoving, willMoveTo;
        float* snapX;
        float expectedX;
        int movingEvents;
    };
    float snap = 123;
    const Case cases[] = {
        {"both allow", true, true, nullptr, 240, 1},
        {"before-moving refuses", false, true, nullptr, 200, 0},
        {"will-move-to refuses", true, false, nullptr, 200, 0},
        {"will-move-to changes the position", true, true, &snap, 123, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->log.clear();
        // The recorder is shared by the cases, so both answers and the snap value are set again on
        // every pass; otherwise a refusal would carry over to the next case.
        recorder_->allowBeforeMoving = c.beforeMoving;
        recorder_->allowMove = c.willMoveTo;
        // The recorder owns its snap value and deletes it on the next reset, so it is given a heap
        // copy and not the address of the local variable.
        recorder_->snapX.reset(c.snapX ? new float(*c.snapX) : nullptr);
        QVSprite* s = draggable();
        s->setOnBeforeMoving(recorder_.get(), &Recorder::onBeforeMoving);
        s->setOnWillMoveTo(recorder_.get(), &Recorder::onWillMoveTo);
        show(s);
        dispatcher().beginTouch(0, Point(200, 200));
        dispatcher().moveTouch(0, Point(240, 200));
        EXPECT_EQ(s->positionX(), c.expectedX);
        EXPECT_EQ(recorder_->count("moving"), c.movingEvents);
        dispatcher().endTouch(0, Point(240, 200));
        s->removeFromParent();
    }
}

// Offsets are measured from the start of the touch, so x 220 gives 20 and y 195 gives -5. The
// maxima are magnitudes over the whole touch: 60 from x 260, and 10 from y 190 although that move
// went down. The step compares with the previous move, 220 - 230 = -10, and the turn offset with
// the point of reversal, 220 - 260 = -40.
TEST_F(QVBaseTouch, EventsCarryOffsetsMaximaStepsAndTime) {
    QVSprite* s = show(draggable());
    dispatcher().beginTouch(0, Point(200, 200));
    clock_.advanceMs(40);
    dispatcher().moveTouch(0, Point(260, 190));  // right: direction x positive
    dispatcher().moveTouch(0, Point(230, 195));  // back left by 30: the finger turned at (260, 190)
    dispatcher().moveTouch(0, Point(220, 195));
    // Takes a copy because the recorder keeps just the latest event, and ending the touch may
    // replace it.
    const QVTouchEvent e = recorder_->last;
    EXPECT_EQ(e.offsetX, 20);
    EXPECT_EQ(e.worldOffsetY, -5);
    EXPECT_EQ(e.maxWorldOffsetX, 60);
    EXPECT_EQ(e.maxWorldOffsetY, 10);
    EXPECT_EQ(e.stepX, -10);
    EXPECT_EQ(e.turnOffsetX, -40) << "measured from the point where the finger turned";
    EXPECT_EQ(e.elapsedMs, 40);
    EXPECT_EQ(e.x, 220) << "the node's new position";
    dispatcher().endTouch(0, Point(220, 195));
    EXPECT_EQ(recorder_->log.back(), "touchEnded");
    (void)s;
}

// ---- cancel and removal ------------------------------------------------------------------------------

TEST_F(QVBaseTouch, CancelledTouchIsNeverAClickButStillEnds) {
    // The finger moves 3 points, well inside the click window, so a normal end would have been a
    // click. A cancel reports touchCancelled first and then the usual end callbacks. The draggable
    // node gets moveEnded here, whereas a normal end this close to the start gives none on a
    // clickable node.
    struct Case {
        const char* name;
        bool draggable;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"clickable", false, {"touchCancelled", "touchEnded"}},
        {"draggable and clickable", true, {"moving", "touchCancelled", "moveEnded", "touchEnded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->log.clear();
        QVSprite* s = c.draggable ? draggable() : clickable();
        s->setOnClick(recorder_.get(), &Recorder::onClick);
        s->setOnTouchCancelled(recorder_.get(), &Recorder::onTouchCancelled);
        show(s);
        dispatcher().beginTouch(0, Point(200, 200));
        dispatcher().moveTouch(0, Point(203, 200));
        dispatcher().cancelTouch(0, Point(203, 200));
        EXPECT_EQ(recorder_->log, c.expected);
        EXPECT_EQ(s->wantedOpacity, 255) << "look restored";
        EXPECT_EQ(QVBase::globalMovingTouchId, -1) << "finger freed";
        EXPECT_FALSE(s->touching);
        s->removeFromParent();
    }
}

// Leaving the scene must release the static finger id; otherwise the other exclusive nodes would
// go on refusing touches. The begin on b straight after the removal shows that it was released.
// The later end of finger 0 belongs to no node and adds no callback.
TEST_F(QVBaseTouch, RemovingTheNodeDuringItsTouchFreesTheFingerWithoutAnEnd) {
    QVSprite* a = show(clickable(Point(200, 200)));
    QVSprite* b = show(clickable(Point(400, 400)));
    dispatcher().beginTouch(0, Point(200, 200));
    a->removeFromParent();
    EXPECT_EQ(QVBase::globalMovingTouchId, -1);
    EXPECT_FALSE(a->touching);
    dispatcher().beginTouch(1, Point(400, 400));
    EXPECT_TRUE(b->touching);
    dispatcher().endTouch(0, Point(200, 200));
    dispatcher().endTouch(1, Point(400, 400));
    EXPECT_EQ(recorder_->count("touchEnded"), 1) << "only b's";
}

// ---- selection -----------------------------------------------------------------------------------------

TEST_F(QVBaseTouch, ExclusiveToggleSelectionKeepsOneSelected) {
    // Toggle selection is exclusive through one static pointer. Tapping b first deselects a, which
    // restores a's look and logs "A off" before "B on". Tapping b again turns it off, but the
    // pointer still refers to b, so a non-null toggle selection does not mean that the node is
    // selected.
    QVSprite* a = clickable(Point(200, 200));
    QVSprite* b = clickable(Point(400, 400));
    for (QVSprite* s : {a, b}) {
        s->toggleSelectMode = true;
        s->setOnSelected(recorder_.get(), &Recorder::onSelected);
        show(s);
    }
    recorder_->names[a] = "A";
    recorder_->names[b] = "B";
    tap(Point(200, 200));
    clock_.advanceMs(1000);
    tap(Point(400, 400));
    clock_.advanceMs(1000);
    EXPECT_FALSE(a->getIsSelected());
    EXPECT_TRUE(b->getIsSelected());
    EXPECT_EQ(a->wantedOpacity, 255);
    EXPECT_EQ(b->wantedOpacity, 200) << "a selected node keeps the pressed look";
    tap(Point(400, 400));
    EXPECT_FALSE(b->getIsSelected());
    EXPECT_EQ(QVBase::getToggleSelectedObj(), b);
    std::vector<std::string> selections;
    // Picks out the selection entries by the names given above; the other callbacks log names that
    // start with a lower-case letter.
    for (const auto& s : recorder_->log)
        if (s[0] == 'A' || s[0] == 'B') selections.push_back(s);
    EXPECT_EQ(selections, (std::vector<std::string>{"A on", "A off", "B on", "B off"}));
}

// The static selection pointer does not keep its node alive, so the node has to clear it when it
// is destroyed. Otherwise the pointer would dangle after the scope closes.
TEST_F(QVBaseTouch, DestroyedNodeIsForgottenAsTheToggleSelection) {
    {
        engine::RefPtr<QVSprite> s = QVSprite::create();
        s->toggleSelectMode = true;
        s->setIsSelected(true);
        EXPECT_EQ(QVBase::getToggleSelectedObj(), s.get());
        // Drops the pool's reference from create(), leaving the RefPtr as the last owner. Without
        // this the node would outlive the scope and the check below would see it still selected.
        engine::ReleasePool::shared().drain();
    }
    EXPECT_EQ(QVBase::getToggleSelectedObj(), nullptr);
}

// ---- two fingers ---------------------------------------------------------------------------------------

class QVBaseTwoFingers : public TouchTest {
  protected:
    // Second fingers must reach the all-touches handlers: nothing below swallows them.
    void SetUp() override {
        TouchTest::SetUp();
        dispatcher().removeDelegate(&below_);
    }
    // Being both clickable and pinch-enabled, the node is registered twice: as a targeted handler,
    // which claims the first finger, and as an all-touches handler, which sees the second. The
    // flag has to be set before show for the second registration to happen.
    QVSprite* pinchable() {
        QVSprite* s = clickable();
        s->multiTouchScaleEnabled = true;
        return show(s);
    }
    // The second finger lands away from the node; nobody swallows it.
    void secondFinger(const Point& p) { dispatcher().beginTouch(1, p); }
};

// The scale is multiplied by 1 + 2 * change / window width; with a width of 768, a change of 96
// gives 1.25. The first move of a pinch records a distance and does not scale, which is why the
// test begins with a tiny one. The two loops then push far past both limits, and the scale stops
// at 2 and at 0.5.
TEST_F(QVBaseTwoFingers, PinchScalesByTwiceTheDistanceChangeOverTheWindowWidth) {
    QVSprite* s = pinchable();
    dispatcher().beginTouch(0, Point(200, 200));
    secondFinger(Point(500, 200));
    dispatcher().moveTouch(1, Point(500, 200 + 1e-3f));  // primes the distance (300)
    dispatcher().moveTouch(1, Point(596, 200));          // distance 396: +96
    const float width = engine::Director::shared().winSize().width;
    EXPECT_NEAR(s->scale(), 1 + 2 * 96.0f / width, 1e-4);
    for (int x = 600; x < 2000; x += 100) dispatcher().moveTouch(1, Point(float(x), 200));
    EXPECT_FLOAT_EQ(s->scale(), 2.0f) << "never beyond the largest scale";
    for (int x = 1900; x > 220; x -= 100) dispatcher().moveTouch(1, Point(float(x), 200));
    EXPECT_FLOAT_EQ(s->scale(), 0.5f) << "never below the smallest";
    dispatcher().endTouch(1, Point(220, 200));
    dispatcher().endTouch(0, Point(200, 200));
    EXPECT_EQ(recorder_->count("click"), 0) << "a second finger forbids the click";
}

// The limits apply to the size of the scale and the sign is kept apart, so a node at -1 grows to
// -2 on x while y grows to 2.
TEST_F(QVBaseTwoFingers, MirroredNodeStaysMirroredAndAHugePinchNeverFlipsIt) {
    QVSprite* s = pinchable();
    s->setScale(-1, 1);
    dispatcher().beginTouch(0, Point(200, 200));
    secondFinger(Point(700, 200));
    dispatcher().moveTouch(1, Point(701, 200));
    dispatcher().moveTouch(1, Point(1500, 200));
    EXPECT_FLOAT_EQ(s->scaleX(), -2.0f);
    EXPECT_FLOAT_EQ(s->scaleY(), 2.0f);
    // Starts again from a positive scale on both axes, so that a negative result below could come
    // from nothing but the pinch.
    s->setScale(1);
    // 2000 points closer in one move: a factor far below zero, which must not mirror the node.
    dispatcher().moveTouch(1, Point(-500, 200));
    dispatcher().moveTouch(1, Point(201, 200));
    EXPECT_FLOAT_EQ(s->scaleX(), 0.5f);
    dispatcher().endTouch(1, Point(201, 200));
    dispatcher().endTouch(0, Point(200, 200));
}

// The node is not exclusive, so the refusal of finger 2 must come from its own state and not from
// the shared finger id. Lifting the second finger does not clear that state; lifting the first one
// does, after which the node accepts a touch again.
TEST_F(QVBaseTwoFingers, NeitherFingerStartsAnotherTouchUntilTheFirstLifts) {
    QVSprite* s = pinchable();
    s->exclusiveTouch = false;
    s->setOnTouchAble(recorder_.get(), &Recorder::onTouchAble);
    dispatcher().beginTouch(0, Point(200, 200));
    secondFinger(Point(500, 500));
    EXPECT_TRUE(s->secondTouchSeen);
    dispatcher().endTouch(1, Point(500, 500));
    dispatcher().beginTouch(2, Point(210, 210));
    EXPECT_EQ(recorder_->count("touchAble"), 1) << "refused while the first finger is down";
    dispatcher().endTouch(2, Point(210, 210));
    dispatcher().endTouch(0, Point(200, 200));
    dispatcher().beginTouch(2, Point(210, 210));
    EXPECT_TRUE(s->touching);
    dispatcher().endTouch(2, Point(210, 210));
}

// Rotation changes by minus the change of the angle, wrapped into 0 to 360, because a
// counterclockwise turn of the fingers lowers it. From 0 to 90 gives -90, which is 270; from 0 to
// 270 gives -270, which is 90; from 315 to 45 the angle drops by 270 and the result is 270.
TEST_F(QVBaseTwoFingers, TwistTurnsByTheChangeOfTheFingersAngleOnEveryAxis) {
    struct Case {
        const char* name;
        Point from, to;  // second finger relative to the first
        float rotation;
    };
    const Case cases[] = {
        {"0 to 90 degrees (0 is a real angle)", {100, 0}, {0, 100}, 270},
        {"0 to 270 degrees, straight down", {100, 0}, {0, -100}, 90},
        {"90 to 180 degrees, straight left", {0, 100}, {-100, 0}, 270},
        {"45 to 135 degrees", {100, 100}, {-100, 100}, 270},
        {"315 to 45 degrees", {100, -100}, {100, 100}, 270},
    };
    const Point first(200, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSprite* s = clickable();
        s->multiTouchRotateEnabled = true;
        show(s);
        dispatcher().beginTouch(0, first);
        // The begin and the next two moves lie on one ray from the first finger, at 2, 1.5 and 1
        // times the offset. The distance changes but the angle does not, so the rotation is still
        // 0 when the real twist comes.
        dispatcher().beginTouch(1, first + c.from * 2);
        dispatcher().moveTouch(1, first + c.from * 1.5f);  // primes the distance
        dispatcher().moveTouch(1, first + c.from);         // records the angle
        dispatcher().moveTouch(1, first);                  // on the first finger: skipped
        // Two fingers on the same point have no direction, and an angle computed from that zero
        // vector could turn into NaN. The skipped move must also leave the recorded angle in
        // place, since the next move is measured against it.
        EXPECT_FALSE(std::isnan(s->rotation()));
        EXPECT_EQ(s->rotation(), 0);
        dispatcher().moveTouch(1, first + c.to);
        EXPECT_NEAR(s->rotation(), c.rotation, 1e-3);
        dispatcher().endTouch(1, first + c.to);
        dispatcher().endTouch(0, first);
        s->removeFromParent();
    }
}

// Finger 1 was not claimed by the node, so its cancel arrives through the all-touches handler.
// That path clears the touch state and frees the shared finger, but leaves the opacity at 200,
// unlike a cancel of the claimed finger, which restores the look.
TEST_F(QVBaseTwoFingers, TouchesCancelledEndsTheTouchWithoutCallbacks) {
    QVSprite* s = pinchable();
    dispatcher().beginTouch(0, Point(200, 200));
    secondFinger(Point(500, 500));
    dispatcher().cancelTouch(1, Point(500, 500));
    EXPECT_FALSE(s->touching);
    EXPECT_FALSE(s->multiTouching);
    EXPECT_EQ(QVBase::globalMovingTouchId, -1);
    EXPECT_EQ(s->wantedOpacity, 200) << "the look is not restored";
}

// ---- setters, saved values, registration ----------------------------------------------------------------

TEST_F(QVBaseTouch, NullTargetStoresTheCallbackButKeepsTargetAndFlags) {
    // One target is shared by the callbacks, and the setters for click and moving also switch on
    // the matching flag. A null target changes neither: the double-click callback is stored and
    // bound to the target set earlier, and clickAble stays off. The setter for selection touches
    // no flag even with a real target.
    QVSprite* s = square();
    s->setOnClick(nullptr, QVTouchCallback(nullptr));
    EXPECT_FALSE(s->clickAble);
    EXPECT_EQ(s->callbackTarget, nullptr);
    s->setOnMoving(recorder_.get(), &Recorder::onMoving);
    EXPECT_TRUE(s->moveAble);
    EXPECT_FALSE(s->clickAble);
    s->setOnDblClick(static_cast<Recorder*>(nullptr), &Recorder::onDblClick);
    EXPECT_FALSE(s->clickAble);
    EXPECT_EQ(s->callbackTarget, recorder_.get());
    EXPECT_TRUE(bool(s->dblClickCallback)) << "bound to the shared target";
    s->setOnSelected(recorder_.get(), &Recorder::onSelected);
    EXPECT_FALSE(s->clickAble);
    EXPECT_TRUE(s->moveAble);
}

TEST_F(QVBaseTouch, CallbacksBoundToAnotherObjectRunOnThatObject) {
    engine::RefPtr<Recorder> scene = new Recorder();
    // A new object starts with one reference and the RefPtr adds another. Releasing the first
    // leaves the RefPtr as sole owner, so the recorder is freed when the test ends.
    scene->release();
    QVSprite* s = square();
    // The layout is the target; the handler belongs to the scene.
    s->setOnClick(recorder_.get(), engine::bindMember(scene.get(), &Recorder::onClick));
    show(s);
    tap(Point(200, 200));
    EXPECT_EQ(scene->count("click"), 1);
    EXPECT_EQ(recorder_->count("click"), 0);
}

// A duration of 0 restores immediately, while a positive one runs an action that needs frames. The
// frame of 0 seconds starts it; after 0.25 of 0.5 seconds x is halfway from 2 to 1, at 1.5, and
// the next 0.25 completes it.
TEST_F(QVBaseTouch, SavedValuesComeBackAtOnceOrOverADuration) {
    QVSprite* s = show(square());
    s->saveCurrentPosition();
    s->saveCurrentScale();
    s->saveCurrentRotate();
    s->setPosition(0, 0);
    s->setScale(2, 3);
    s->setRotation(90);
    s->restoreSavedPosition(0);
    s->restoreSavedRotate(0);
    EXPECT_EQ(s->position(), Point(200, 200));
    EXPECT_EQ(s->rotation(), 0);
    s->restoreSavedScale(0.5f);
    EXPECT_EQ(s->scaleX(), 2) << "not at once";
    engine::Director& d = engine::Director::shared();
    d.drawFrame(0);
    d.drawFrame(0.25f);
    EXPECT_FLOAT_EQ(s->scaleX(), 1.5f);
    d.drawFrame(0.25f);
    EXPECT_FLOAT_EQ(s->scaleX(), 1);
    EXPECT_FLOAT_EQ(s->scaleY(), 1);

    QVSprite* other = show(square());
    // Gives the sibling a place between the two z values used for s, so that s is drawn last at 5
    // and first at 0 and the child order reveals whether the parent really sorted again.
    other->setZOrder(1);
    s->saveCurrentZOrder();
    s->setZOrder(5);
    EXPECT_EQ(scene_->children().back(), s);
    s->restoreSavedZOrder();
    EXPECT_EQ(s->zOrder(), 0);
    EXPECT_EQ(scene_->children().back(), other) << "reordered in the parent";
}

// The last argument of these calls decides whether the children are included. The saved flag
// returns even on the grandchild, so the walk goes down more than one level. The final call leaves
// the children out, and the child keeps the false from the call before.
TEST_F(QVBaseTouch, SavedEnabledAndAutoRegistrationWalkQVBaseChildren) {
    QVLayer* layer = QVLayer::create();
    QVSprite* child = square();
    QVSprite* grandChild = square();
    child->addChild(grandChild);
    layer->addChild(child);
    layer->saveCurrentEnabled(true);
    // Writes the fields directly, so the restore has to bring back what was saved and cannot rely
    // on the setter.
    layer->enabled = child->enabled = grandChild->enabled = false;
    layer->restoreSavedEnabled(true);
    EXPECT_TRUE(grandChild->enabled);
    layer->setAutoRegisterTouchDelegate(false, true);
    EXPECT_FALSE(grandChild->autoRegisterTouchDelegate);
    layer->setAutoRegisterTouchDelegate(true, false);
    EXPECT_TRUE(layer->autoRegisterTouchDelegate);
    EXPECT_FALSE(child->autoRegisterTouchDelegate);
}

// For a registered node the new priority has to reach the dispatcher's entry as well as the field,
// or touches would go on being delivered in the old order. For a node that is not registered the
// call stores the value and must not create an entry.
TEST_F(QVBaseTouch, NewTouchPriorityMovesALiveRegistration) {
    QVSprite* s = show(clickable());
    ASSERT_NE(dispatcher().findTargeted(s), nullptr);
    s->setNewTouchPriority(-128);
    EXPECT_EQ(s->touchPriority, -128);
    EXPECT_EQ(dispatcher().findTargeted(s)->priority, -128);
    QVSprite* idle = square();
    idle->setNewTouchPriority(-5);
    EXPECT_EQ(idle->touchPriority, -5);
    EXPECT_EQ(dispatcher().findTargeted(idle), nullptr);
}

// Being clickable, draggable or touchable leads to a targeted entry, pinch or twist to an
// all-touches entry, and a node with both kinds of flag gets both. Switching off automatic
// registration overrides them. Removal must clear both entries, since the dispatcher would
// otherwise still refer to a node outside the scene.
TEST_F(QVBaseTouch, RegistrationFollowsTheFlagsOnEnterAndEndsOnExit) {
    struct Case {
        const char* name;
        std::function<void(QVSprite*)> setUp;
        bool targeted, standard;
    };
    const Case cases[] = {
        {"plain", [](QVSprite*) {}, false, false},
        {"clickable", [](QVSprite* s) { s->clickAble = true; }, true, false},
        {"draggable", [](QVSprite* s) { s->moveAble = true; }, true, false},
        {"touchable", [](QVSprite* s) { s->touchAble = true; }, true, false},
        {"pinch", [](QVSprite* s) { s->multiTouchScaleEnabled = true; }, false, true},
        {"twist and click", [](QVSprite* s) { s->multiTouchRotateEnabled = s->clickAble = true; }, true,
         true},
        {"no auto-registration",
         [](QVSprite* s) {
             s->clickAble = true;
             s->autoRegisterTouchDelegate = false;
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSprite* s = square();
        s->touchPriority = -7;
        s->touchSwallow = true;
        c.setUp(s);
        show(s);
        const auto* t = dispatcher().findTargeted(s);
        EXPECT_EQ(t != nullptr, c.targeted);
        // Cases without a targeted entry have no priority or swallow setting to compare.
        if (t) {
            EXPECT_EQ(t->priority, -7);
            EXPECT_TRUE(t->swallows);
        }
        EXPECT_EQ(dispatcher().findStandard(s) != nullptr, c.standard);
        s->removeFromParent();
        EXPECT_EQ(dispatcher().findTargeted(s), nullptr);
        EXPECT_EQ(dispatcher().findStandard(s), nullptr);
    }
}

// The move-in hides the node and places it at home plus the offset, (100, 100 - 300), then shows
// it after the delay and brings it home. The move-out ends the other way round: hidden, and back
// at its home position.
TEST_F(QVBaseTouch, CannedActionsMoveAndRemoveTheNode) {
    engine::Director& d = engine::Director::shared();
    QVSprite* in = show(square(Point(100, 100)));
    in->runActionMoveIn(0.5f, Point(0, -300), 0.5f);
    EXPECT_FALSE(in->isVisible());
    EXPECT_EQ(in->position(), Point(100, -200));
    QVSprite* out = show(square(Point(100, 100)));
    out->runActionMoveOut(0.5f, Point(300, 0), 0);
    engine::RefPtr<QVSprite> removed = show(square());
    removed->runActionDelayRemove(0.4f);
    // The frame of 0 starts the actions without using up any time. The total is then 0.46 s at the
    // removal check, past its 0.4 s delay; 0.66 s when the move-in must be visible, past its 0.5 s
    // delay; and 1.07 s at the end, past delay plus movement. The short frames give a step that
    // follows a timed one an update to run in.
    d.drawFrame(0);
    d.drawFrame(0.45f);
    d.drawFrame(0.01f);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(removed->numberOfRunningActions(), 0u) << "removed with cleanup";
    d.drawFrame(0.2f);
    EXPECT_TRUE(in->isVisible());
    d.drawFrame(0.4f);
    d.drawFrame(0.01f);
    EXPECT_EQ(in->position(), Point(100, 100));
    EXPECT_FALSE(out->isVisible());
    EXPECT_EQ(out->position(), Point(100, 100)) << "put back home at once";
}

// The type code is 1 for a sprite, 2 for a layer and -1 for a plain node or null, so callers can
// pass an unchecked pointer. Conversion gives null for a node without a QVBase part. For the
// others it gives the address of that part, which need not equal the node's own address, hence the
// cast in the comparison.
TEST(QVBaseTypes, NodesAreClassifiedByTheirHost) {
    engine::RefPtr<engine::Node> plain = engine::Node::create();
    engine::RefPtr<QVSprite> sprite = QVSprite::create();
    engine::RefPtr<QVLayer> layer = QVLayer::create();
    EXPECT_EQ(QVBase::nodeQVInstanceType(sprite.get()), 1);
    EXPECT_EQ(QVBase::nodeQVInstanceType(layer.get()), 2);
    EXPECT_EQ(QVBase::nodeQVInstanceType(plain.get()), -1);
    EXPECT_EQ(QVBase::nodeQVInstanceType(nullptr), -1);
    EXPECT_EQ(QVBase::convertToQVBase(plain.get()), nullptr);
    EXPECT_EQ(QVBase::convertToQVBase(layer.get()), static_cast<QVBase*>(layer.get()));
    EXPECT_EQ(layer->getQVInstanceType(), 2);
    // Drops the pool's references from create(), so the nodes are destroyed when the RefPtrs go
    // out of scope; this test has no fixture to do it.
    engine::ReleasePool::shared().drain();
}

}  // namespace
