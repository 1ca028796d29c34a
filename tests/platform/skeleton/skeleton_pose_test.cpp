/*
 * Checks the pose side of a skeleton without drawing or a node: bone world transforms, region
 * corners, setup values, skins and attachment lookup. A Skeleton is built on shared SkeletonData
 * and starts in the setup pose, but world values are read only after updateWorldTransform() has
 * run. Expected numbers are worked out by hand from the fixture, whose arm is turned 90 degrees
 * with a scale of 2 along its own x axis.
 */
#include <gtest/gtest.h>

#include "platform/skeleton/skeleton.h"
#include "tests/platform/skeleton/fixture.h"

namespace skeleton {
namespace {

// Needed because float sine and cosine of 90 degrees do not give exact zeros and ones.
constexpr float kTolerance = 1e-4f;

struct WorldCase {
    const char* name;
    const char* handFlags;  // inserted into the hand bone's JSON
    float rotation, scaleX, scaleY;
    float m00, m01, m10, m11;
};

class SkeletonPose : public ::testing::Test, protected test::Fixture {};

TEST_F(SkeletonPose, WorldTransformsOfARotatedScaledChainMatchHandComputedValues) {
    // The hand's matrix is built from summed angles and multiplied scales, not as a product of the
    // two bones' matrices. Inheriting both gives 90 + 30 = 120 degrees and scale 2 x 1, so m00 = 2
    // cos 120 = -1 and m10 = 2 sin 120 = 1.732; a matrix product would give m00 = -0.5. Without
    // inherited rotation the angle stays 30, and without inherited scale the factor stays 1.
    const WorldCase cases[] = {
        {"inherits both", "", 120, 2, 1, -1, -0.8660254f, 1.7320508f, -0.5f},
        {"own rotation", R"(, "inheritRotation": false)", 30, 2, 1, 1.7320508f, -0.5f, 1, 0.8660254f},
        {"own scale", R"(, "inheritScale": false)", 120, 1, 1, -0.5f, -0.8660254f, 0.8660254f, -0.5f},
    };
    for (const WorldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = test::kSkeletonJson;
        std::string handJson = R"("rotation": 30 })";
        // Takes in the hand's closing brace so that the flags can go before it; the brace is then
        // added again.
        json.replace(json.find(handJson), handJson.size(),
                     std::string(R"("rotation": 30)") + c.handFlags + " }");
        engine::RefPtr<SkeletonData> data = read(json);
        ASSERT_TRUE(data);
        Skeleton pose(data);
        pose.updateWorldTransform();

        Bone& arm = *pose.findBone("arm");
        EXPECT_NEAR(arm.worldX(), 110, kTolerance);
        EXPECT_NEAR(arm.worldY(), 50, kTolerance);
        EXPECT_NEAR(arm.worldRotation(), 90, kTolerance);
        EXPECT_NEAR(arm.m00(), 0, kTolerance);
        EXPECT_NEAR(arm.m01(), -1, kTolerance);
        EXPECT_NEAR(arm.m10(), 2, kTolerance);
        EXPECT_NEAR(arm.m11(), 0, kTolerance);

        // The hand sits 5 along the arm's x axis, which the arm turns up and doubles.
        Bone& hand = *pose.findBone("hand");
        // The same position is expected in the three cases: the flags change the hand's turn and
        // size, while its offset still goes through the arm's full matrix, 50 + 2 x 5 = 60.
        EXPECT_NEAR(hand.worldX(), 110, kTolerance);
        EXPECT_NEAR(hand.worldY(), 60, kTolerance);
        EXPECT_NEAR(hand.worldRotation(), c.rotation, kTolerance);
        EXPECT_NEAR(hand.worldScaleX(), c.scaleX, kTolerance);
        EXPECT_NEAR(hand.worldScaleY(), c.scaleY, kTolerance);
        EXPECT_NEAR(hand.m00(), c.m00, kTolerance);
        EXPECT_NEAR(hand.m01(), c.m01, kTolerance);
        EXPECT_NEAR(hand.m10(), c.m10, kTolerance);
        EXPECT_NEAR(hand.m11(), c.m11, kTolerance);
    }
}

TEST_F(SkeletonPose, RegionWorldVerticesGoThroughAttachmentAndBone) {
    Skeleton pose(data);
    pose.x = 1;
    pose.y = -2;
    pose.updateWorldTransform();
    Slot& body = *pose.findSlot("body");
    auto* region = static_cast<RegionAttachment*>(body.attachment());
    ASSERT_NE(region, nullptr);
    // Four x, y pairs going round the quad from the bottom-left corner, so pairs 0 and 2 are
    // opposite, as are 1 and 3. The first corner is (-15.301, -64.301) on the arm, which gives x =
    // 64.301 + 110 and y = 2 x -15.301 + 50, before the skeleton's own offset of 1 and -2.
    float v[8];
    region->computeWorldVertices(pose.x, pose.y, body.bone(), v);
    // Bottom-left: (-50, -50) turned 30 degrees plus (3, 4), then through the arm.
    EXPECT_NEAR(v[0], 174.30127f + 1, 1e-3f);
    EXPECT_NEAR(v[1], 19.39746f - 2, 1e-3f);
    // The square stays a square twice as long along the arm's axis: opposite corners are
    // symmetric about the attachment's centre.
    float cx = (v[0] + v[4]) / 2, cy = (v[1] + v[5]) / 2;
    EXPECT_NEAR((v[2] + v[6]) / 2, cx, 1e-3f);
    EXPECT_NEAR((v[3] + v[7]) / 2, cy, 1e-3f);
    EXPECT_NEAR(cx, 110 - 4 + 1, 1e-3f);  // centre (3, 4) on the arm: x' = -y, y' = 2x
    EXPECT_NEAR(cy, 50 + 6 - 2, 1e-3f);
}

TEST_F(SkeletonPose, SetupPoseGivesSlotColourAndAttachment) {
    Skeleton pose(data);
    Slot& body = *pose.findSlot("body");
    EXPECT_FLOAT_EQ(body.r, 1);
    // The fixture's colour is ff8040ff: 0x80 is 128 and 0x40 is 64, each divided by 255.
    EXPECT_FLOAT_EQ(body.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(body.b, 64 / 255.0f);
    // No skin has been set, so the lookup by name finds the default skin's attachment.
    EXPECT_EQ(body.attachment(), pose.attachment("body", "body"));
    EXPECT_TRUE(pose.findSlot("hat")->data().additive);
    EXPECT_FALSE(body.data().additive);
    EXPECT_EQ(pose.findSlot("nothing"), nullptr);
    EXPECT_EQ(pose.findBone("nothing"), nullptr);
    EXPECT_EQ(pose.rootBone()->data().name, "root");
}

TEST_F(SkeletonPose, SkinsSwitchAndSlotsResetToSetup) {
    Skeleton pose(data);
    Slot& body = *pose.findSlot("body");
    Slot& hat = *pose.findSlot("hat");
    Attachment* defaultBody = body.attachment();
    Attachment* defaultHat = hat.attachment();

    // An unknown name is refused and leaves the current skin as it was, here none.
    EXPECT_FALSE(pose.setSkin("missing"));
    EXPECT_EQ(pose.skin(), nullptr);

    // From no skin: the slots take the new skin's setup attachments; the hat falls back to the
    // default skin, which has it.
    ASSERT_TRUE(pose.setSkin("b"));
    ASSERT_NE(body.attachment(), defaultBody);
    EXPECT_EQ(static_cast<RegionAttachment*>(body.attachment())->path, "body_b");
    EXPECT_EQ(hat.attachment(), defaultHat);
    EXPECT_EQ(pose.attachment("body", "body"), body.attachment());
    // Skin b has no "hat2", so the lookup goes on to the default skin, where hat is slot 1.
    EXPECT_EQ(pose.attachment("hat", "hat2"), data->defaultSkin->attachment(1, "hat2"));

    // Changes by hand, then the slots' setup pose: colour, attachment through the current skin.
    ASSERT_TRUE(pose.setAttachment("hat", "hat2"));
    body.r = body.g = body.b = body.a = 0;
    ASSERT_TRUE(pose.setAttachment("body", ""));
    EXPECT_EQ(body.attachment(), nullptr);
    // Resetting looks attachments up again through the current skin, so body gets skin b's region
    // back and not the default one.
    pose.setSlotsToSetupPose();
    EXPECT_EQ(hat.attachment(), defaultHat);
    EXPECT_EQ(static_cast<RegionAttachment*>(body.attachment())->path, "body_b");
    EXPECT_FLOAT_EQ(body.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(body.a, 1);

    // From one skin to another: what the old skin showed is swapped by name.
    pose.setSkin(data->defaultSkin);
    EXPECT_EQ(body.attachment(), defaultBody);
}

TEST_F(SkeletonPose, SetAttachmentRefusesUnknownNames) {
    Skeleton pose(data);
    Attachment* before = pose.findSlot("hat")->attachment();
    EXPECT_FALSE(pose.setAttachment("hat", "nothing"));
    EXPECT_FALSE(pose.setAttachment("nothing", "hat"));
    EXPECT_EQ(pose.findSlot("hat")->attachment(), before);
    // Slot indexes below and above the valid range give null.
    EXPECT_EQ(pose.attachment(-1, "hat"), nullptr);
    EXPECT_EQ(pose.attachment(99, "hat"), nullptr);
}

TEST_F(SkeletonPose, AttachmentTimeRunsOnTheSkeletonClock) {
    Skeleton pose(data);
    pose.update(0.5f);
    ASSERT_TRUE(pose.setAttachment("hat", "hat2"));
    // The time counts from the moment the attachment was set, at 0.5 on the skeleton's clock, and
    // not from the skeleton's start; a further 0.25 then reads as 0.25.
    EXPECT_FLOAT_EQ(pose.findSlot("hat")->attachmentTime(), 0);
    pose.update(0.25f);
    EXPECT_FLOAT_EQ(pose.findSlot("hat")->attachmentTime(), 0.25f);
}

TEST_F(SkeletonPose, DataStaysAliveWhileASkeletonUsesIt) {
    engine::RefPtr<SkeletonData> local = read(test::kSkeletonJson);
    SkeletonData* raw = local.get();
    auto pose = std::make_unique<Skeleton>(raw);
    // One reference is local's and one the skeleton's. After local is reset, raw stays usable
    // because of the second.
    EXPECT_EQ(raw->referenceCount(), 2u);
    local.reset();
    EXPECT_EQ(pose->data().bones.size(), 3u);
    EXPECT_EQ(raw->referenceCount(), 1u);
}

}  // namespace
}  // namespace skeleton
