/*
 * Applies animations and single timelines to a skeleton at chosen times and compares the bones,
 * slots, draw order and fired events with values worked out by hand. Each apply call takes the
 * previous and the current time, because attachment and event keys act when they are passed, while
 * bone and colour values are computed from the current time. A previous time of -1 lies before a
 * key at 0, so that key counts as passed. The skeletons start in the setup pose of the shared
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/skeleton/skeleton.h"
#include "tests/platform/skeleton/fixture.h"

namespace skeleton {
namespace {

class AnimationTimelines : public ::testing::Test, protected test::Fixture {
  protected:
    // Poses a fresh setup skeleton with one animation at one time.
    void pose(Skeleton& skeleton, const char* name, float time, float alpha = 1) {
        // A failed assertion leaves this helper but not the calling test, which would go on to
        // compare the unposed skeleton.
        const Animation* animation = data->findAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        animation->apply(skeleton, -1, time, false, nullptr, alpha);
    }
};

// Expected values are absolute, not offsets from the setup. Rotation and translation keys add to
// the setup values: "linear" at 0.25 s gives 90 + 22.5 = 112.5.
struct BoneCase {
    const char* animation;
    float time;
    float rotation, x, y, scaleX, scaleY;  // of the arm (setup: 90, 10, 0, 2, 1)
};

TEST_F(AnimationTimelines, BoneTimelinesFollowLinearSteppedAndBezierCurves) {
    const BoneCase cases[] = {
        {"linear", 0, 90, 10, 0, 2, 1},
        {"linear", 0.25f, 112.5f, 10, 0, 2, 1},
        {"linear", 1, 180, 10, 0, 2, 1},
        {"linear", 2, 180, 10, 0, 2, 1},  // held at the last key
        {"stepped", 0.5f, 90, 10, 0, 2, 1},
        {"stepped", 0.999f, 90, 10, 0, 2, 1},
        {"stepped", 1, 180, 50, -20, 2, 1},
        // Bezier [0, 0, 1, 0]: x(s) = 3s^2 - 2s^3 and y(s) = s^3, so y is 0.125 where x is 0.5
        // and 0.015625 where x is 0.15625; scale keys multiply the setup scale.
        {"bezier", 0.5f, 90, 22.5f, 12.5f, 3, 2},
        {"bezier", 0.15625f, 90, 11.5625f, 1.5625f, 2.3125f, 1.3125f},
    };
    // Each case gets a new skeleton, so channels that its animation does not key show setup values
    // and not leftovers of the case before.
    for (const BoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        Skeleton skeleton(data);
        pose(skeleton, c.animation, c.time);
        Bone& arm = *skeleton.findBone("arm");
        EXPECT_NEAR(arm.rotation, c.rotation, 1e-3f);
        EXPECT_NEAR(arm.x, c.x, 1e-3f);
        EXPECT_NEAR(arm.y, c.y, 1e-3f);
        EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-3f);
        EXPECT_NEAR(arm.scaleY, c.scaleY, 1e-3f);
    }
}

// Full strength would turn the arm to 180. Half strength goes half way there from the current 90,
// which gives 135.
TEST_F(AnimationTimelines, AlphaMixesOverTheCurrentPose) {
    Skeleton skeleton(data);
    pose(skeleton, "linear", 1, 0.5f);
    EXPECT_NEAR(skeleton.findBone("arm")->rotation, 135, 1e-3f);
}

// The timeline is built directly for bone index 1, the arm, with two keys. Subtracting the setup
// 90 leaves the key's angle, and std::remainder folds it into -180 to 180, so the check accepts
// any equivalent full turn.
TEST_F(AnimationTimelines, RotationTakesTheShortWayRound) {
    Skeleton skeleton(data);
    BoneTimeline turn(BoneTimeline::kRotate, 1, 2);
    turn.setKey(0, 0, 170);
    turn.setKey(1, 1, -170);
    turn.apply(skeleton, -1, 0.25f, nullptr, 1);
    // 170 -> 190 (= -170): a quarter of the way is 175, not 170 - 85.
    EXPECT_NEAR(std::remainder(skeleton.findBone("arm")->rotation - 90, 360.0f), 175, 1e-3f);
}

// The colour key replaces the slot's setup colour: green at 0.25 s is 0.75, although the setup
// green is about half. Hand-set pictures survive the step from 0.25 to 0.4 s because no attachment
// key lies between them.
TEST_F(AnimationTimelines, AttachmentAndColourKeys) {
    Skeleton skeleton(data);
    const Animation& looks = *data->findAnimation("looks");
    Slot& hat = *skeleton.findSlot("hat");
    Slot& body = *skeleton.findSlot("body");

    looks.apply(skeleton, -1, 0.25f, false, nullptr);
    EXPECT_EQ(hat.attachment(), skeleton.attachment("hat", "hat2"));
    EXPECT_NEAR(body.g, 0.75f, 1e-4f);
    EXPECT_NEAR(body.a, 0.75f, 1e-4f);

    // A picture set by hand stays until the next key is passed.
    ASSERT_TRUE(skeleton.setAttachment("hat", "hat"));
    looks.apply(skeleton, 0.25f, 0.4f, false, nullptr);
    EXPECT_EQ(hat.attachment(), skeleton.attachment("hat", "hat"));
    looks.apply(skeleton, 0.4f, 0.75f, false, nullptr);
    EXPECT_EQ(hat.attachment(), nullptr);  // the null key clears the slot
    EXPECT_NEAR(body.r, 0.25f, 1e-4f);

    // Looping round passes the first key again.
    looks.apply(skeleton, 0.75f, 1.1f, true, nullptr);
    EXPECT_EQ(hat.attachment(), skeleton.attachment("hat", "hat2"));
}

// The last event key sets the length, 0.9 s. A key exactly at the current time counts as passed,
// so the step from 0.6 to 0.9 s fires both remaining keys.
TEST_F(AnimationTimelines, EventKeysCarryTheirValuesOrTheKindsDefaults) {
    Skeleton skeleton(data);
    const Animation& events = *data->findAnimation("events");
    EXPECT_FLOAT_EQ(events.duration(), 0.9f);
    std::vector<const Event*> fired;
    events.apply(skeleton, -1, 0.6f, false, &fired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->data->name, "hit");
    EXPECT_EQ(fired[0]->intValue, 7);
    EXPECT_FLOAT_EQ(fired[0]->floatValue, 0.25f);
    EXPECT_EQ(fired[0]->stringValue, "boom");

    fired.clear();
    events.apply(skeleton, 0.6f, 0.9f, false, &fired);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0]->intValue, 1);
    EXPECT_FLOAT_EQ(fired[0]->floatValue, 2.5f);
    EXPECT_EQ(fired[0]->stringValue, "default");
    EXPECT_EQ(fired[1]->data->name, "tick");
    EXPECT_FALSE(fired[1]->hasString);

    // Wrapping round a loop fires what was left before the end, once.
    fired.clear();
    // With looping on, 1.0 s wraps to 0.1 s in an animation of 0.9 s. The keys passed are those
    // after 0.85 s and those up to 0.1 s, which leaves "tick" alone.
    events.apply(skeleton, 0.85f, 1.0f, true, &fired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->data->name, "tick");
}

// The key at 0.5 s moves "body" one place later, so "hat" takes the first place. The key at 1 s
// has no offsets and brings the setup order back, as does resetting the slots.
TEST_F(AnimationTimelines, DrawOrderKeysReorderSlotsAndRestoreSetup) {
    Skeleton skeleton(data);
    const Animation& swap = *data->findAnimation("swap");
    swap.apply(skeleton, -1, 0.5f, false, nullptr);
    ASSERT_EQ(skeleton.drawOrder().size(), 2u);
    EXPECT_EQ(skeleton.drawOrder()[0]->data().name, "hat");
    EXPECT_EQ(skeleton.drawOrder()[1]->data().name, "body");
    swap.apply(skeleton, 0.5f, 1, false, nullptr);
    EXPECT_EQ(skeleton.drawOrder()[0]->data().name, "body");
    swap.apply(skeleton, -1, 0.5f, false, nullptr);
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(skeleton.drawOrder()[0]->data().name, "body");
}

}  // namespace
}  // namespace skeleton
