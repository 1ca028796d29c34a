/*
 * Builds layout documents as text, loads them into a QVLayerJson and checks how their animations
 * are stored, timed, eased, looped, replaced and stopped. The string helpers nest: frames go into
 * a node entry, node entries into an animation, and animations into the layout that loadWith()
 * loads. After that a test plays an animation by name and moves time by hand through advance(),
 * which steps the shared action manager, then reads the sprites' properties. Playing alone does
 * not place a sprite at its first frame, so the tests call advance(0) before they check a starting
 * state.
 */
#include <cmath>

#include "framework/core/QVSprite.h"
#include "layout_fixture.h"
#include "platform/engine/actions/ease_curves.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/action_manager.h"

namespace {

using engine::EaseCurve;
using engine::Node;
using engine::Point;
using layouttest::layout;
using layouttest::widget;

// The name becomes the key under which node() finds the sprite and by which animation entries
// refer to it.
std::string sprite(const std::string& name) {
    return widget("ImageView", name, R"("fileNameData": {"path": "star.png"})");
}

// A frame; `extra` adds members.
std::string frame(int id, float x, const std::string& extra = "") {
    // Members left out take neutral values: the tests see a frame without them as height 0 from
    // the panel's centre, no rotation, scale 1 and opacity 255.
    return "{\"frameid\": " + std::to_string(id) + ", \"positionx\": " + std::to_string(x) +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Here `extra` adds members beside the frame list, such as "ActionTag", which sets the tag of the
// action that runs on this node.
std::string nodeEntry(const std::string& name, const std::string& frames, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\"" + (extra.empty() ? "" : ", " + extra) + ", \"actionframelist\": [" +
           frames + "]}";
}

// With a unit time of 0.1 s, frame id 10 lies at 1.0 s. `extra` adds members of the animation
// itself, such as "loop".
std::string animation(const std::string& name, const std::string& nodes, const std::string& extra = "") {
    return "{\"name\": \"" + name + "\", \"unittime\": 0.1" + (extra.empty() ? "" : ", " + extra) +
           ", \"actionnodelist\": [" + nodes + "]}";
}

// Keeps the loaded layer referenced for the whole test, so that nodes and animations reached
// through it stay valid.
class LayoutAnimation : public layouttest::LayoutTest {
  protected:
    // Loads sprites named by `names` inside a 200 × 100 panel "box" at (20, 30), anchored at its
    // centre: a frame position (0, 0) is the point (100, 50) of the panel.
    QVLayerJson* loadWith(const std::vector<std::string>& names, const std::string& animations) {
        // The sprites are children of the panel, so the positions the tests read are in the
        // panel's space and its own (20, 30) does not show in them.
        std::string children;
        for (const std::string& n : names) children += (children.empty() ? "" : ",") + sprite(n);
        layer_ =
            load(layout(widget("Panel", "box", R"("x": 20, "y": 30, "width": 200, "height": 100)", children),
                        animations));
        // Returns null when loading fails, which is why callers wrap loadWith() in ASSERT_TRUE
        // before they use node().
        if (layer_) drawFrame(layer_.get());
        return layer_.get();
    }
    Node* node(const std::string& key) { return layer_->getSubNodeByKey(key); }
    // Takes the time since the last call, not a point on the timeline.
    static void advance(float seconds) { engine::Director::shared().actionManager().update(seconds); }

    engine::RefPtr<QVLayerJson> layer_;
};

TEST_F(LayoutAnimation, KeyFramesMoveTurnScaleAndFadeOnTheTimeline) {
    // "a" has a step of 1.0 s to frame 10 and one of 1.5 s to frame 25, so it ends at 2.5 s. The
    // second step repeats every value but x, so the others must hold still during it.
    const std::string a =
        nodeEntry("a", frame(0, 0) + "," + frame(10, 50, R"("positiony": 20, "rotation": 90, "scalex": 2,
                                                              "scaley": 3, "opacity": 55)") +
                           "," + frame(25, -50, R"("positiony": 20, "rotation": 90, "scalex": 2,
                                                                     "scaley": 3, "opacity": 55)"));
    // "b" ends last, at 30 × 0.1 = 3.0 s, and so sets the duration of the whole animation.
    const std::string b = nodeEntry("b", frame(0, 0) + "," + frame(30, 10));
    ASSERT_TRUE(loadWith({"a", "b"}, animation("move", a + "," + b)));
    EXPECT_FLOAT_EQ(layer_->getAnimationDuration("move"), 3.0f);
    EXPECT_FALSE(layer_->isAnimationLoop("move"));
    Node* sprite = node("a");
    // Moves the sprite away from where frame 0 puts it, so that the position check after
    // advance(0) proves the frame was applied.
    sprite->setPosition(0, 0);

    layer_->playAnimation("move", false);
    EXPECT_TRUE(layer_->isAnimationPlaying("move"));
    EXPECT_TRUE(sprite->actionByTag(0));  // "ActionTag" absent: tag 0, which the engine tells from "no tag"
    advance(0);                           // the first frame sets the starting state at once
    EXPECT_EQ(sprite->position(), Point(100, 50));

    // The first sample is halfway between frames 0 and 10: x goes from 100 to 150 and gives 125, y
    // from 50 to 70 gives 60, scale x from 1 to 2 gives 1.5, and opacity from 255 to 55 gives 155.
    struct Sample {
        float dt;
        Point position;
        float rotation, scaleX, scaleY;
        int opacity;
    } samples[] = {
        {0.5f, {125, 60}, 45, 1.5f, 2, 155},  // half of the 1.0 s step to frame 10
        {0.5f, {150, 70}, 90, 2, 3, 55},
        {0.75f, {100, 70}, 90, 2, 3, 55},  // half of the 1.5 s step to frame 25
        {0.75f, {50, 70}, 90, 2, 3, 55},
    };
    for (const Sample& s : samples) {
        advance(s.dt);
        EXPECT_NEAR(sprite->positionX(), s.position.x, 1e-3);
        EXPECT_NEAR(sprite->positionY(), s.position.y, 1e-3);
        EXPECT_NEAR(sprite->rotation(), s.rotation, 1e-3);
        EXPECT_NEAR(sprite->scaleX(), s.scaleX, 1e-4);
        EXPECT_NEAR(sprite->scaleY(), s.scaleY, 1e-4);
        // Opacity is a whole number, so it may be off by one from rounding.
        EXPECT_NEAR(sprite->opacity(), s.opacity, 1);
    }
    EXPECT_TRUE(layer_->isAnimationPlaying("move"));  // "b" runs to 3.0 s
    // The samples add up to 2.5 s; 0.6 s more passes the end at 3.0 s. "b" then rests at 100 + 10
    // = 110.
    advance(0.6f);
    EXPECT_FALSE(layer_->isAnimationPlaying("move"));
    EXPECT_NEAR(node("b")->positionX(), 110, 1e-3);
}

float linear(float t) {
    return t;
}

TEST_F(LayoutAnimation, EveryTweenTypeEasesItsStep) {
    struct Case {
        int tween;
        std::string parameters;
        float (*curve)(float);
    };
    // One step of 1.0 s from x 0 to x 100 per node; sampled at 0.3 s and 0.8 s.
    const std::vector<std::pair<int, EaseCurve>> families = {
        {1, EaseCurve::SineIn},     {2, EaseCurve::SineOut},    {3, EaseCurve::SineInOut},
        {4, EaseCurve::QuadIn},     {5, EaseCurve::QuadOut},    {6, EaseCurve::QuadInOut},
        {7, EaseCurve::CubicIn},    {8, EaseCurve::CubicOut},   {9, EaseCurve::CubicInOut},
        {10, EaseCurve::QuartIn},   {11, EaseCurve::QuartOut},  {12, EaseCurve::QuartInOut},
        {13, EaseCurve::QuintIn},   {14, EaseCurve::QuintOut},  {15, EaseCurve::QuintInOut},
        {16, EaseCurve::ExpoIn},    {17, EaseCurve::ExpoOut},   {18, EaseCurve::ExpoInOut},
        {19, EaseCurve::CircleIn},  {20, EaseCurve::CircleOut}, {21, EaseCurve::CircleInOut},
        {22, EaseCurve::ElasticIn}, {23, EaseCurve::BackOut},   {24, EaseCurve::BackInOut},
        {25, EaseCurve::BounceIn},  {26, EaseCurve::BounceOut}, {27, EaseCurve::BounceInOut},
    };
    // Cases without a numbered curve. Type -1 takes a Bezier curve from items 2 to 5 of its eight
    // parameters, counted from 0; too few or no parameters, type 0 and the unknown type 28 all run
    // evenly.
    struct Plain {
        std::string tween;  // members of the frame
        bool bezier;
    } plain[] = {
        {R"("tweenType": -1, "tweenParameter": [0, 0, 0.1, 0.9, 0.2, 1.0, 0, 0])", true},
        {R"("tweenType": -1, "tweenParameter": [0, 0, 0.1, 0.9, 0.2, 1.0])", false},  // six items: none
        {R"("tweenType": -1)", false},
        {R"("tweenType": 28)", false},
        {R"("tweenType": 0)", false},
    };
    std::vector<std::string> names;
    std::string nodes;
    // Frame x -100 and 0 are offsets from the panel's centre at 100, so each sprite travels from 0
    // to 100 and its x is 100 times the eased fraction. The tween members go on the later frame,
    // the one that ends the step.
    auto add = [&](const std::string& name, const std::string& members) {
        names.push_back(name);
        nodes += (nodes.empty() ? "" : ",") + nodeEntry(name, frame(0, -100) + "," + frame(10, 0, members));
    };
    for (const auto& f : families)
        add("t" + std::to_string(f.first), "\"tweenType\": " + std::to_string(f.first));
    // The prefixes "t" and "p" keep the two groups' names apart, since both are numbered and share
    // one layout.
    for (size_t i = 0; i < std::size(plain); ++i) add("p" + std::to_string(i), plain[i].tween);
    ASSERT_TRUE(loadWith(names, animation("eases", nodes)));

    layer_->playAnimation("eases", true);
    advance(0);
    float elapsed = 0;
    // The samples are points in time, while advance() wants differences: 0.3 s first, then 0.5 s
    // to reach 0.8 s.
    for (float t : {0.3f, 0.8f}) {
        advance(t - elapsed);
        elapsed = t;
        for (const auto& f : families) {
            SCOPED_TRACE("tween " + std::to_string(f.first) + " at " + std::to_string(t));
            EXPECT_NEAR(node("t" + std::to_string(f.first))->positionX(),
                        100 * engine::easeValue(f.second, t), 0.01);
        }
        for (size_t i = 0; i < std::size(plain); ++i) {
            SCOPED_TRACE(plain[i].tween);
            const float expected = plain[i].bezier ? engine::bezierEase(t, 0.1f, 0.9f, 0.2f, 1.0f) : t;
            EXPECT_NEAR(node("p" + std::to_string(i))->positionX(), 100 * expected, 0.01);
        }
    }
    // Overshooting curves really overshoot: back out beyond the end, elastic in before the start.
    EXPECT_GT(node("t23")->positionX(), 100);
    // Completes the 1.0 s step: the overshoot must have come back to the end point.
    advance(0.2f);
    EXPECT_NEAR(node("t23")->positionX(), 100, 1e-3);
}

// The repeat comes from the "loop" member of the document; playAnimation() is not told to loop.
TEST_F(LayoutAnimation, LoopingRunsUntilStopped) {
    ASSERT_TRUE(loadWith(
        {"a"}, animation("spin", nodeEntry("a", frame(0, 0) + "," + frame(10, 50), R"("ActionTag": 7)"),
                         R"("loop": true)")));
    EXPECT_TRUE(layer_->isAnimationLoop("spin"));
    layer_->playAnimation("spin", false);
    advance(0);
    // 12 × 0.45 s is 5.4 s, more than five passes of the 1.0 s step, and most steps do not fall on
    // the end of a pass.
    for (int i = 0; i < 12; ++i) advance(0.45f);
    EXPECT_TRUE(layer_->isAnimationPlaying("spin"));
    EXPECT_TRUE(node("a")->actionByTag(7));
    layer_->stopAnimation("spin");
    EXPECT_FALSE(layer_->isAnimationPlaying("spin"));

    // Playing again starts from the first step.
    layer_->playAnimation("spin", false);
    // The sprite was stopped partway; back at 100, it stands at frame 0 again.
    advance(0);
    EXPECT_NEAR(node("a")->positionX(), 100, 1e-3);
    layer_->stopAllAnimation();
    EXPECT_FALSE(layer_->isAnimationPlaying("spin"));
}

// The second argument of playAnimation() is the restart flag. No time passes here, so an action
// that disappears was stopped, not finished.
TEST_F(LayoutAnimation, RestartDecidesWhetherOtherActionsSurvive) {
    ASSERT_TRUE(loadWith(
        {"a"}, animation("go", nodeEntry("a", frame(0, 0) + "," + frame(10, 50), R"("ActionTag": 3)"))));
    Node* sprite = node("a");
    // Stands for an action started by other code: its tag 99 differs from the animation's 3, and
    // nothing ends it early.
    auto* other = engine::RotateBy::create(10, 360);
    other->setTag(99);
    sprite->runAction(other);
    layer_->playAnimation("go", false);
    EXPECT_TRUE(sprite->actionByTag(99));
    layer_->playAnimation("go", false);  // replaying keeps one action of the animation
    // The two are the foreign rotation and one action of "go"; without the replacement the second
    // play would make three.
    EXPECT_EQ(sprite->numberOfRunningActions(), 2u);
    layer_->playAnimation("go", true);
    EXPECT_FALSE(sprite->actionByTag(99));
    EXPECT_TRUE(sprite->actionByTag(3));
}

TEST_F(LayoutAnimation, NamesDecideWhatIsStoredAndInWhichOrderItPlays) {
    // Shared by several animations so that their actions meet on one sprite with the same tag 5.
    const std::string go = nodeEntry("a", frame(0, 0) + "," + frame(10, 50), R"("ActionTag": 5)");
    const std::string animations =
        animation("b", go) + "," + animation("a", go) + "," + animation("dup", go) + "," +
        animation("dup", nodeEntry("a", frame(0, 0) + "," + frame(20, 50), R"("ActionTag": 5)")) + "," +
        "{\"unittime\": 0.1, \"actionnodelist\": [" + go + "]}," +  // no name: ignored
        animation("empty", "") + "," +                              // no nodes: ignored
        animation("ghost", nodeEntry("nobody", frame(0, 0)) + "," + nodeEntry("a", "")) + "," +
        animation("back", nodeEntry("a", frame(0, 0) + "," + frame(20, 10) + "," + frame(10, 20)));
    // Eight entries go in and five names remain: the two "dup" entries count once, and the
    // nameless and the empty one are dropped.
    ASSERT_TRUE(loadWith({"a"}, animations));
    EXPECT_EQ(layer_->getAnimationCount(), 5);  // a, b, back, dup, ghost
    // A later animation of the same name replaces the earlier one (which ends at frame 10).
    EXPECT_FLOAT_EQ(layer_->getAnimationDuration("dup"), 2.0f);
    // Entries whose nodes are all unknown or have no frames leave an empty animation.
    ASSERT_TRUE(layer_->getAnimation("ghost"));
    // The first entry of "ghost" names a widget that does not exist and the second has no frames,
    // so neither adds a node, yet the animation itself is kept.
    EXPECT_TRUE(layer_->getAnimation("ghost")->animNodes.empty());
    EXPECT_EQ(layer_->getAnimationDuration("ghost"), 0);
    // Frames that go back in time make steps of no length.
    EXPECT_FLOAT_EQ(layer_->getAnimationDuration("back"), 2.0f);
    EXPECT_EQ(layer_->getAnimation("empty"), nullptr);

    // All animations play in name order: "b" runs after "a" and stops its action of the same tag.
    layer_->playAllAnimation(false);
    // "a", "b" and "dup" use tag 5 on this sprite, and "dup" is the last of them in name order.
    // "back" plays before it, but without an "ActionTag" its action has tag 0 and does not
    // compete.
    EXPECT_EQ(node("a")->actionByTag(5), layer_->getAnimation("dup")->animActions[0].get());
    layer_->stopAllAnimation();
    layer_->playAnimation("a", false);
    layer_->playAnimation("b", false);
    // The tag rule holds for separate plays too: even without restart, "b" pushes out the action
    // of "a".
    EXPECT_EQ(node("a")->actionByTag(5), layer_->getAnimation("b")->animActions[0].get());

    // Unknown names do nothing and store nothing.
    layer_->playAnimation("nope", true);
    layer_->stopAnimation("nope");
    EXPECT_FALSE(layer_->isAnimationPlaying("nope"));
    EXPECT_FALSE(layer_->isAnimationLoop("nope"));
    EXPECT_EQ(layer_->getAnimationDuration("nope"), 0);
    // The lookups above must not have created an entry for "nope".
    EXPECT_EQ(layer_->getAnimationCount(), 5);
}

TEST_F(LayoutAnimation, AnimationsFollowReplacedAndRemovedNodes) {
    // Both nodes get the same movement, so that one can be replaced and the other removed within a
    // single animation.
    ASSERT_TRUE(loadWith({"a", "b"}, animation("go", nodeEntry("a", frame(0, 0) + "," + frame(10, 50)) + "," +
                                                         nodeEntry("b", frame(0, 0) + "," + frame(10, 50)))));
    engine::RefPtr<QVSprite> fresh(QVSprite::create("star.png"));
    Node* old = node("a");
    // Keeps the replaced sprite alive, so its action count can still be read after the swap.
    engine::RefPtr<Node> keepOld(old);
    layer_->replaceSubNode("a", fresh.get(), false);
    layer_->playAnimation("go", true);
    advance(0);
    advance(1);
    // The new sprite has taken over the key and the animation: from 100 it moves 50 to the right
    // in 1.0 s.
    EXPECT_NEAR(fresh->positionX(), 150, 1e-3);
    EXPECT_EQ(old->numberOfRunningActions(), 0u);

    layer_->removeSubNode("b", true);
    // Removing a node must also take it out of the animations that were built with it, leaving the
    // replacement as the one entry.
    ASSERT_EQ(layer_->getAnimation("go")->animNodes.size(), 1u);
    EXPECT_EQ(layer_->getAnimation("go")->animNodes[0], fresh.get());
    engine::ReleasePool::shared().drain();  // "b" is gone now
    // Had the animation kept a pointer to "b", this play would reach a freed node.
    layer_->playAnimation("go", true);
    EXPECT_TRUE(layer_->isAnimationPlaying("go"));
}

// Loads twice into the same layer, the second time while an animation of the first document is
// playing.
TEST_F(LayoutAnimation, ASecondLoadDropsTheFirstLoadsAnimations) {
    ASSERT_TRUE(loadWith({"a"}, animation("go", nodeEntry("a", frame(0, 0) + "," + frame(10, 50)))));
    layer_->playAnimation("go", true);
    write("plain.json", layout(sprite("a")));
    ASSERT_TRUE(layer_->initFromJsonFile("plain.json"));
    EXPECT_EQ(layer_->getAnimationCount(), 0);
    // The one key left is "a" of the new document; "box" from the first load must not linger.
    EXPECT_EQ(layer_->getSubNodeCount(), 1);
    EXPECT_EQ(layer_->getJsonFileName(), "plain.json");
}

}  // namespace
