#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/actions/actions.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/sprite.h"
#include "support/gl_test_context.h"
#include "tests/platform/engine/actions/action_fixture.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

class AnimateTest : public ActionTest {
  protected:
    void SetUp() override {
        if (!gltest::context()) GTEST_SKIP() << "no EGL/GLES2 on this machine";
        ActionTest::SetUp();
        for (uint8_t i = 0; i < 3; ++i) {
            const uint8_t rgba[4] = {static_cast<uint8_t>(80 * i), 0, 0, 255};
            Texture* texture = Texture::createWithPixels(rgba, 1, 1, true);
            ASSERT_NE(texture, nullptr);
            frames.emplace_back(SpriteFrame::create(texture, Rect(0, 0, 1, 1)));
        }
        const uint8_t white[4] = {255, 255, 255, 255};
        original = SpriteFrame::create(Texture::createWithPixels(white, 1, 1, true), Rect(0, 0, 1, 1));
        sprite = Sprite::createWithSpriteFrame(original);
        root->addChild(sprite);
    }
    std::vector<SpriteFrame*> raw() const {
        std::vector<SpriteFrame*> out;
        for (const auto& f : frames) out.push_back(f.get());
        return out;
    }
    // Index of the frame the sprite shows; -1 for the original picture, -2 for anything else.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) return static_cast<int>(i);
        return sprite->isFrameDisplayed(original.get()) ? -1 : -2;
    }
    // Steps of 0.1 s, noting the frame shown after each.
    std::vector<int> play(int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            manager().update(0.1f);
            seen.push_back(shown());
        }
        return seen;
    }

    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<SpriteFrame> original;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndLoops) {
    Animation* animation = Animation::create(raw(), 0.1f, 2);
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->duration(), 0.6f);
    sprite->runAction(Animate::create(animation));
    // First step at no time, then a frame per 0.1 s; the last frame stays.
    EXPECT_EQ(play(8), std::vector<int>({0, 1, 2, 0, 1, 2, 2, 2}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, TheLargestLoopCountPlaysOnEveryWordSize) {
    // "Forever" as the framework asks for it: a loop count of -1 taken as unsigned. Its frame count
    // (3 × 4,294,967,295) lies past 2^32, so any 32-bit step in the arithmetic shows.
    Animation* animation = Animation::create(raw(), 0.1f, 4294967295u);
    ASSERT_NE(animation, nullptr);
    sprite->runAction(Animate::create(animation));
    EXPECT_EQ(play(5), std::vector<int>({0, 1, 2, 0, 1}));
    RefPtr<Animate> animate(Animate::create(animation));
    animate->startWithTarget(sprite);
    struct Case {
        float t;
        int frame;
    } cases[] = {
        {0.5f, 1},  // frame 6,442,450,942 of 12,884,901,885
        {1.0f, 2},  // the very last one
        {0.0f, 0},
    };
    for (const Case& c : cases) {
        animate->update(c.t);
        EXPECT_EQ(shown(), c.frame) << "t " << c.t;
    }
}

TEST_F(AnimateTest, ReversedAndRestoringAnimations) {
    Animation* animation = Animation::create(raw(), 0.1f);
    animation->setRestoreOriginalFrame(true);
    RefPtr<Animate> forward(Animate::create(animation));
    sprite->runAction(forward->reverse());
    EXPECT_EQ(play(4), std::vector<int>({2, 1, 0, -1}));  // the original picture once it ends
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    play(2);
    sprite->stopAllActions();  // stopping restores too
    EXPECT_EQ(shown(), -1);
}

TEST_F(AnimateTest, AnimationNeedsFramesAndOtherNodesAreLeftAlone) {
    EXPECT_EQ(Animation::create({}, 0.1f), nullptr);
    Node* plain = runningNode();
    plain->runAction(Animate::create(Animation::create(raw(), 0.1f)));
    manager().update(0.1f);
    manager().update(0.5f);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

}  // namespace
