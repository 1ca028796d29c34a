/*
 * Runs the framework's small actions on real nodes, with the director's clock stepped by hand.
 * Most tests attach nodes to the fixture's scene, start an action and advance frames of a chosen
 * length, then look at the node. A frame of zero length starts an action, and the later ones carry
 * it on. Sounds are checked on the recording audio device, and random delays on a scripted number
 * source, so that the results are exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/QVActions.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/random.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "support/temp_store.h"

namespace {

using engine::Point;

class QVActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        engine::Director::shared().runWithScene(scene_);
        engine::Director::shared().drawFrame(0);
    }
    void TearDown() override {
        // The director lets go of the scene before the pool is drained, so the nodes can be freed
        // there. The raw scene_ pointer must not be used after this.
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
    }
    static void frame(float dt) { engine::Director::shared().drawFrame(dt); }
    engine::Scene* scene_ = nullptr;
};

TEST_F(QVActionsTest, RemoveEndsASequenceByDetachingTheNode) {
    // Held by the test, because the scene drops its own reference when the action detaches the
    // node.
    engine::RefPtr<engine::Node> spark = engine::Node::create();
    scene_->addChild(spark.get());
    spark->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.2f, Point(50, 60)), QVActionRemove::create()));
    frame(0);
    frame(0.1f);
    EXPECT_EQ(spark->parent(), scene_);
    // The total is now 0.21 s, just past the 0.2 s move, so the move ends and the removal runs
    // within this one frame.
    frame(0.11f);
    EXPECT_EQ(spark->parent(), nullptr);
    EXPECT_EQ(spark->position(), Point(50, 60));
    EXPECT_EQ(spark->numberOfRunningActions(), 0u) << "removed with cleanup";

    // On a node that is no longer in a tree it does nothing.
    QVActionRemove* again = QVActionRemove::create();
    // Driven by hand, since the point is a second removal when the node has no parent.
    again->startWithTarget(spark.get());
    again->update(1);
    EXPECT_EQ(spark->parent(), nullptr);
    EXPECT_NE(dynamic_cast<QVActionRemove*>(again->clone()), nullptr);
}

TEST_F(QVActionsTest, ShowAndHideActOnTheirOwnNodeAndKeepItAlive) {
    engine::Node* runner = engine::Node::create();
    engine::RefPtr<engine::Node> other = engine::Node::create();
    scene_->addChild(runner);
    other->setVisible(false);
    // Compared before and after creation: the action takes one reference, which keeps its node
    // alive until it runs.
    const unsigned before = other->referenceCount();
    QVActionShow* show = QVActionShow::create(other.get());
    EXPECT_EQ(other->referenceCount(), before + 1);
    // The runner is hidden too, so showing the wrong node would be noticed.
    runner->setVisible(false);
    runner->runAction(show);
    frame(0);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(runner->isVisible());
    runner->runAction(QVActionHide::create(other.get()));
    frame(0);
    EXPECT_FALSE(other->isVisible());
}

TEST_F(QVActionsTest, ZOrderEnabledAndUserTagActOnTheRunningNode) {
    QVSprite* sprite = QVSprite::create();
    engine::Node* plain = engine::Node::create();
    engine::Node* sibling = engine::Node::create();
    scene_->addChild(sprite);
    scene_->addChild(plain);
    // At order 1 the sibling stands between the expected results: the sprite has to pass it to
    // reach the back of the list at 2, and the plain node goes to the front at -1.
    scene_->addChild(sibling, 1);
    sprite->runAction(engine::Sequence::create(QVActionSetZOrder::create(2),
                                               QVActionSetEnabled::create(false, true),
                                               QVActionSetUserTag::create(4.5f)));
    // Plain nodes have no enabled flag or user tag: the steps are skipped.
    plain->runAction(engine::Sequence::create(QVActionSetEnabled::create(false, true),
                                              QVActionSetUserTag::create(3), QVActionSetZOrder::create(-1)));
    // This frame starts the sequences, and the short one after it takes them through their last
    // step.
    frame(0);
    frame(0.01f);
    EXPECT_EQ(scene_->children().back(), sprite);
    EXPECT_FALSE(sprite->isEnabled());
    EXPECT_EQ(sprite->getUserTag(), 4.5f);
    EXPECT_EQ(scene_->children().front(), plain);
}

TEST_F(QVActionsTest, StopEffectStopsThatSoundOnly) {
    TempStore store;
    // Sound state is shared by the whole process, so it is cleared here and again at the end of
    // the test.
    audio::Engine::reset();
    QVUtils::resetAudioState();
    audio::RecordingEngine* device = audio::recording();
    ASSERT_NE(device, nullptr);
    // Registered by its path, but played below by the bare name without folder and extension.
    QVUtils::addEffectOnce("sound/loop.mp3");
    const unsigned first = QVUtils::playEffect("loop", true);
    // Two plays of one file get separate ids, which lets the action stop the first and leave the
    // second running.
    const unsigned second = QVUtils::playEffect("loop", true);
    scene_->runAction(
        engine::Sequence::create(engine::Delay::create(0.1f), QVActionStopEffect::create(first)));
    frame(0);
    EXPECT_TRUE(device->isEffectActive(first));
    frame(0.11f);
    EXPECT_FALSE(device->isEffectActive(first));
    EXPECT_TRUE(device->isEffectActive(second));
    QVUtils::resetAudioState();
    audio::Engine::reset();
}

TEST_F(QVActionsTest, RandomDelayOfAnEmptyRangeIsItsMinimum) {
    // The script holds one number, and finding it still there at the end proves that neither delay
    // asked for one.
    engine::RandomScript script({123});
    QVActionDelayTimeRandom* delay = QVActionDelayTimeRandom::create(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(delay->duration(), 0.5f);
    EXPECT_FLOAT_EQ(QVActionDelayTimeRandom::create(2, 1)->duration(), 2) << "max below min";
    EXPECT_EQ(script.remaining(), 1u) << "nothing drawn";
}

TEST_F(QVActionsTest, RandomDelayDrawsANewLengthAtEveryStart) {
    // Drawn in units of 1/10000 s from [0, 20000): once when made, then at each start.
    engine::RandomScript script({1, 5000, 15000, 19999, 0});
    std::vector<float> fired;
    float now = 0;
    engine::Node* bubble = engine::Node::create();
    scene_->addChild(bubble);
    QVActionDelayTimeRandom* wait = QVActionDelayTimeRandom::create(1, 3);
    // The first number, 1, gives 1 + 1 / 10000 s. This length is replaced when the action starts.
    EXPECT_FLOAT_EQ(wait->duration(), 1.0001f);
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        wait, engine::CallFunc::create(engine::Callback<void()>([&] { fired.push_back(now); })))));
    frame(0);
    while (now < 9) {
        // The time moves on before the frame is drawn, so the callback records the moment at which
        // that frame ends.
        now += 0.05f;
        frame(0.05f);
    }
    // 1.5, then 2.5, then 2.9999, then 1.0 s.
    const std::vector<float> expected = {1.5f, 4.0f, 6.9999f, 7.9999f};
    // The loop runs on beyond the fourth firing, so there may be more entries than expected ones.
    ASSERT_GE(fired.size(), expected.size());
    // A firing is noticed only at the end of a 0.05 s frame, so it may come up to one step late.
    // The same margin holds in each round, which means that the lateness does not add up.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(fired[i], expected[i], 0.051f) << "round " << i;
}

}  // namespace
