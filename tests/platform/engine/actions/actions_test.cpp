/*
 * Runs actions on nodes through the director's action manager, stepping frames by hand, and
 * compares the node's properties halfway and at the end with worked-out values. Tables of cases
 * drive the stock actions and ease wrappers, each on a fresh node; the ease curves are also
 * checked as plain functions. The remaining tests cover what happens around an action: which nodes
 * a fade touches, what a callback keeps alive, and how a custom action starts, stops and is
 * copied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/actions/actions.h"
#include "platform/engine/base/ref_ptr.h"
#include "tests/platform/engine/actions/action_fixture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::kFrame;
using actions_test::OpaqueNode;

namespace {

// The node every end-state case starts from.
void setStart(OpaqueNode* node) {
    // Each value separates behaviours that a plainer start would blur: unequal scales tell the
    // axes apart, 350 degrees makes the shorter arc cross 360, and opacity 100 shows whether a
    // fade begins from the current value.
    node->setPosition(10, 20);
    node->setScale(2, 3);
    node->setRotation(350);
    node->value = 100;
    node->setVisible(true);
}

struct EndStateCase {
    const char* name;
    std::function<Action*()> make;
    std::function<float(const OpaqueNode*)> read;
    float halfway;  // the value after half the duration (1 s actions)
    float end;
};

float x(const OpaqueNode* n) {
    return n->positionX();
}
float y(const OpaqueNode* n) {
    return n->positionY();
}
float sx(const OpaqueNode* n) {
    return n->scaleX();
}
float sy(const OpaqueNode* n) {
    return n->scaleY();
}
float rotation(const OpaqueNode* n) {
    return n->rotation();
}
float opacity(const OpaqueNode* n) {
    return n->opacity();
}
float visible(const OpaqueNode* n) {
    return n->isVisible() ? 1 : 0;
}
float orbitZ(const OpaqueNode* n) {
    return n->orbitZAngle();
}
float orbitX(const OpaqueNode* n) {
    return n->orbitXAngle();
}

using ActionsTest = ActionTest;

TEST_F(ActionsTest, EachActionReachesItsEndState) {
    // Rotation starts at 350. To 10 the difference is -340, which becomes +20, so halfway is 360,
    // yet the end is set to 10 and not 370. To -380 the arc is -10, since -380 and 340 are the
    // same direction: halfway 345, end exactly -380. Both full fades pass 127.5 halfway and round
    // to 128. ScaleBy multiplies, so -1 takes x from 2 through 0 to -2.
    const EndStateCase cases[] = {
        {"move to", [] { return MoveTo::create(1, Point(110, -20)); }, x, 60, 110},
        {"move by", [] { return MoveBy::create(1, Point(0, -40)); }, y, 0, -20},
        {"bezier to ends at its end point",
         [] {
             // The control points are absolute positions. At t = 0.5 the cubic weights are 1/8,
             // 3/8, 3/8 and 1/8, so y is 20/8 + 0 + 0 + 60/8 = 10.
             return BezierTo::create(1, {0, 0}, {0, 0}, {50, 60});
         },
         y, 10, 60},
        {"scale to one value sets both axes", [] { return ScaleTo::create(1, 4); }, sy, 3.5f, 4},
        {"scale to two values", [] { return ScaleTo::create(1, 1, 5); }, sx, 1.5f, 1},
        {"scale by -1 passes through 0", [] { return ScaleBy::create(1, -1, 1); }, sx, 0, -2},
        {"scale by multiplies", [] { return ScaleBy::create(1, 1, 2); }, sy, 4.5f, 6},
        {"rotate to takes the shorter arc through 360", [] { return RotateTo::create(1, 10); }, rotation, 360,
         10},
        {"rotate to the other way", [] { return RotateTo::create(1, 200); }, rotation, 275, 200},
        {"rotate to a far value ends exactly on it", [] { return RotateTo::create(1, -380); }, rotation, 345,
         -380},
        {"rotate by", [] { return RotateBy::create(1, 90); }, rotation, 395, 440},
        {"fade in from 0 whatever the opacity", [] { return FadeIn::create(1); }, opacity, 128, 255},
        {"fade out from 255 whatever the opacity", [] { return FadeOut::create(1); }, opacity, 128, 0},
        {"fade to from the current opacity", [] { return FadeTo::create(1, 30); }, opacity, 65, 30},
        {"delay changes nothing", [] { return Delay::create(1); }, x, 10, 10},
        {"place", [] { return Place::create(Point(-5, 7)); }, y, 7, 7},
        {"hide", [] { return Hide::create(); }, visible, 0, 0},
        {"orbit z angle", [] { return OrbitCamera::create(1, 1, 0, 0, 90, 0, 0); }, orbitZ, 45, 90},
        {"orbit x angle", [] { return OrbitCamera::create(1, 1, 0, 0, 0, 10, -20); }, orbitX, 0, -10},
        {"eased move ends exactly", [] { return EaseBackOut::create(MoveTo::create(1, Point(33.3f, 0))); }, x,
         NAN, 33.3f},
    };
    for (const EndStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpaqueNode* node = runningNode<OpaqueNode>();
        setStart(node);
        node->runAction(c.make());
        frames(31);  // the first step, then half a second
        // Summed float frame times make the halfway value approximate, but the end value below
        // must match exactly, so an action has to finish on its target rather than near it.
        if (!std::isnan(c.halfway)) EXPECT_NEAR(c.read(node), c.halfway, 1e-3);
        runOut(node);
        EXPECT_EQ(c.read(node), c.end);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, ShowMakesAHiddenNodeVisible) {
    Node* node = runningNode();
    node->setVisible(false);
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, FadesDoNothingOnNodesWithoutOpacityAndNeverReachChildren) {
    Node* plain = runningNode();
    OpaqueNode* child = engine::create<OpaqueNode>();
    child->value = 200;
    plain->addChild(child);
    plain->runAction(Sequence::create(FadeOut::create(0.1f), FadeTo::create(0.1f, 9), FadeIn::create(0.1f)));
    OpaqueNode* parent = runningNode<OpaqueNode>();
    OpaqueNode* grandchild = engine::create<OpaqueNode>();
    grandchild->value = 200;
    parent->addChild(grandchild);
    parent->runAction(FadeOut::create(0.1f));
    // 19 frames follow the first step, about 0.317 s, enough for three fades of 0.1 s, so the
    // sequence runs to its end even on a node without opacity.
    frames(20);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    EXPECT_EQ(child->value, 200);
    EXPECT_EQ(parent->value, 0);
    EXPECT_EQ(grandchild->value, 200);
}

TEST_F(ActionsTest, CallbacksGetTheNodeAndTheDataAndKeepTheirObjectAlive) {
    struct Listener : Ref {
        Node* seen = nullptr;
        void* data = nullptr;
        int plainCalls = 0;
        void plain() { ++plainCalls; }
        void withNode(Node* n) { seen = n; }
        void withData(Node* n, void* d) {
            seen = n;
            data = d;
            release();  // drops the last reference from inside its own call
            // The listener can still be used after that release because the callback holds a
            // reference of its own; the count shows it.
            alive = referenceCount() >= 1;
        }
        bool alive = false;
    };
    Node* node = runningNode();
    Listener* listener = new Listener;
    int payload = 5;
    node->runAction(CallFunc::create(bindMember(listener, &Listener::plain)));
    node->runAction(CallFunc::create(bindMember(listener, &Listener::withNode)));
    frames(1);
    EXPECT_EQ(listener->plainCalls, 1);
    EXPECT_EQ(listener->seen, node);
    listener->seen = nullptr;
    // Kept outside the listener, which may be gone once the frame has ended.
    bool aliveInside = false;
    node->runAction(CallFunc::create(Callback<void(Node*, void*)>(listener,
                                                                  [listener, &aliveInside](Node* n, void* d) {
                                                                      listener->withData(n, d);
                                                                      aliveInside = listener->alive &&
                                                                                    listener->data == d &&
                                                                                    listener->seen == n;
                                                                  }),
                                     &payload));
    frames(1);
    EXPECT_TRUE(aliveInside);
    EXPECT_EQ(CallFunc::create(Callback<void()>()), nullptr);  // nothing to call: refused
}

struct MidpointCase {
    EaseCurve curve;
    float half;
};

// In and out curves mirror each other, out(t) = 1 - in(1 - t), so each pair adds up to 1 at the
// midpoint: 0.25 and 0.75 for quad, -0.0876975 and 1.0876975 for back. The in-out curves join
// their halves there and give 0.5.
TEST(EaseCurves, MidpointsAndEnds) {
    const MidpointCase cases[] = {
        {EaseCurve::SineIn, 0.2928932f},    {EaseCurve::SineOut, 0.7071068f},
        {EaseCurve::SineInOut, 0.5f},       {EaseCurve::QuadIn, 0.25f},
        {EaseCurve::QuadOut, 0.75f},        {EaseCurve::QuadInOut, 0.5f},
        {EaseCurve::CubicIn, 0.125f},       {EaseCurve::CubicOut, 0.875f},
        {EaseCurve::CubicInOut, 0.5f},      {EaseCurve::QuartIn, 0.0625f},
        {EaseCurve::QuartOut, 0.9375f},     {EaseCurve::QuartInOut, 0.5f},
        {EaseCurve::QuintIn, 0.03125f},     {EaseCurve::QuintOut, 0.96875f},
        {EaseCurve::QuintInOut, 0.5f},      {EaseCurve::ExpoIn, 0.03125f},
        {EaseCurve::ExpoOut, 0.96875f},     {EaseCurve::ExpoInOut, 0.5f},
        {EaseCurve::CircleIn, 0.1339746f},  {EaseCurve::CircleOut, 0.8660254f},
        {EaseCurve::CircleInOut, 0.5f},     {EaseCurve::BackIn, -0.0876975f},
        {EaseCurve::BackOut, 1.0876975f},   {EaseCurve::BackInOut, 0.5f},
        {EaseCurve::ElasticIn, -0.015625f}, {EaseCurve::ElasticOut, 1.015625f},
        {EaseCurve::ElasticInOut, 0.5f},    {EaseCurve::BounceIn, 0.234375f},
        {EaseCurve::BounceOut, 0.765625f},  {EaseCurve::BounceInOut, 0.5f},
    };
    for (const MidpointCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        EXPECT_NEAR(easeValue(c.curve, 0.5f), c.half, 1e-5);
        EXPECT_NEAR(easeValue(c.curve, 0), 0, 1e-5);
        EXPECT_NEAR(easeValue(c.curve, 1), 1, 1e-5);
    }
    // Back in-out overshoots by 1.525 times as much as back in: its quarter point.
    const float s = kBackOvershoot * kBackInOutFactor;
    EXPECT_NEAR(easeValue(EaseCurve::BackInOut, 0.25f), 0.5f * 0.25f * ((s + 1) * 0.5f - s), 1e-6);
    // Cubic weights of 1/8, 3/8, 3/8 and 1/8 over the values 0, 1, 1, 1 give 7/8. At input 1 the
    // result is the last value, 0.9 in the next check, and is not forced to 1.
    EXPECT_NEAR(bezierEase(0.5f, 0, 1, 1, 1), 0.875f, 1e-6);
    EXPECT_NEAR(bezierEase(1, 0, 1, 1, 0.9f), 0.9f, 1e-6);
}

// Halfway values are the curve's output at 0.5 times the distance of 100: back in gives
// -0.0876975, so the node stands at -8.76975, behind its start.
TEST_F(ActionsTest, EaseActionsFeedTheirCurveToTheInnerAction) {
    struct Case {
        const char* name;
        std::function<IntervalAction*(IntervalAction*)> wrap;
        float halfway;  // of a move from 0 to 100
    };
    const Case cases[] = {
        {"sine out", [](IntervalAction* a) { return EaseSineOut::create(a); }, 70.71068f},
        {"back in", [](IntervalAction* a) { return EaseBackIn::create(a); }, -8.76975f},
        {"elastic in with its own period", [](IntervalAction* a) { return EaseElasticIn::create(a, 0.3f); },
         -1.5625f},
        {"by curve", [](IntervalAction* a) { return Ease::create(EaseCurve::QuadIn, a); }, 25},
        {"cubic bezier", [](IntervalAction* a) { return EaseBezier::create(a, 0, 1, 1, 1); }, 87.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = runningNode();
        // Held so that the action outlives its run and can be cloned afterwards.
        RefPtr<Action> eased(c.wrap(MoveTo::create(1, Point(100, 0))));
        node->runAction(eased);
        frames(31);
        EXPECT_NEAR(node->positionX(), c.halfway, 1e-3);
        runOut(node);
        EXPECT_EQ(node->positionX(), 100);
        // A clone eases the same way, on its own inner action.
        Node* other = runningNode();
        // The original has finished by now; the clone must start from zero progress, or 31 frames
        // would not put it halfway.
        other->runAction(eased->clone());
        frames(31);
        EXPECT_NEAR(other->positionX(), c.halfway, 1e-3);
    }
}

// A custom action as game code writes one: shakes the node about its start position and puts it
// back when stopped.
class Shake : public IntervalAction {
  public:
    static Shake* create(float duration, float strength) { return engine::create<Shake>(duration, strength); }
    bool init(float duration, float strength) {
        strength_ = strength;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override {
        // The base class goes first because it sets target_. The origin is taken at each start, so
        // a copy run later shakes about the place its own node has then.
        IntervalAction::startWithTarget(target);
        origin_ = target->position();
    }
    // Reaching t = 1 writes the origin itself, so a full run ends in place.
    void update(float t) override { target_->setPosition(origin_ + Point(t < 1 ? strength_ : 0, 0)); }
    void stop() override {
        // Uses target_ before the base class's stop, which may clear it.
        target_->setPosition(origin_);
        IntervalAction::stop();
    }
    Shake* clone() const override { return pooledCopy(*this); }

  private:
    float strength_ = 0;
    Point origin_;
};

TEST_F(ActionsTest, CustomActionsStartUpdateStopAndCopy) {
    Node* node = runningNode();
    node->setPosition(5, 5);
    RefPtr<Shake> shake(Shake::create(0.5f, 3));
    node->runAction(shake);
    frames(2);
    EXPECT_EQ(node->positionX(), 8);
    node->stopAction(shake);  // stop puts it back
    EXPECT_EQ(node->positionX(), 5);
    // The copy carries the duration but no target, so it can run on its own; it starts from x = 5
    // and ends there.
    RefPtr<Shake> copy(shake->clone());
    EXPECT_EQ(copy->duration(), 0.5f);
    EXPECT_EQ(copy->target(), nullptr);
    node->runAction(copy);
    runOut(node);
    EXPECT_EQ(node->positionX(), 5);
}

}  // namespace
