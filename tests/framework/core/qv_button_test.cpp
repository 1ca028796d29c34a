/*
 * Checks buttons and numbered frame animations with time moved by hand. The button tests tap
 * through the touch fixture, step the action manager in 0.01 s ticks and count plays on a
 * recording audio device, so that click, sound and bounce can be compared. Click effect and click
 * sound are static settings of QVButton, which the fixture puts back after each test. The
 * animation tests write solid PNG pictures of different sizes into a temporary folder and tell the
 * showing frame by the sprite's width.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/QVButton.h"
#include "framework/core/QVSpriteAni.h"
#include "framework/core/QVUtils.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/actions/animate.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/temp_store.h"
#include "tests/framework/core/qv_touch_support.h"
#include "tests/support/gl_test_context.h"

namespace {

using engine::Point;

class Buttons : public qvtest::TouchTest {
  protected:
    void SetUp() override {
        TouchTest::SetUp();
        store_ = std::make_unique<TempStore>();
        audio::Engine::reset();
        QVUtils::resetAudioState();
        QVUtils::addEffectOnce("sound/button.mp3");
        QVUtils::addEffectOnce("sound/pop.mp3");
        // Fetched after the engine reset above; the fixture keeps a plain pointer and does not
        // delete it.
        device_ = audio::recording();
    }
    void TearDown() override {
        // Both settings are static, so a value left here would reach the buttons of the next test.
        QVButton::setClickEffectDefault(0);
        QVButton::setClickButtonSoundName("button");
        QVUtils::resetAudioState();
        audio::Engine::reset();
        store_.reset();
        TouchTest::TearDown();
    }
    QVButton* button() {
        QVButton* b = QVButton::create();
        b->setContentSize(engine::Size(100, 100));
        b->setPosition(200, 200);
        b->setOnClick(recorder_.get(), &qvtest::Recorder::onClick);
        return show(b);
    }
    static void run(float seconds) {
        // The added half rounds to the nearest step: 0.35 s gives int(35.5) = 35 ticks, even if
        // the float product falls just short of 35.
        for (int i = 0; i < int(seconds * 100 + 0.5f); ++i)
            engine::Director::shared().actionManager().update(0.01f);
    }
    std::size_t sounds() const { return device_->callsOf(audio::Op::PlayEffect).size(); }

    std::unique_ptr<TempStore> store_;
    audio::RecordingEngine* device_ = nullptr;
};

TEST_F(Buttons, ClickEffectDefaultsApplyToButtonsMadeAfterwards) {
    struct Case {
        clickEffectType effect;
        std::size_t sounds;
        bool bounces;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(c.effect);
        QVButton* earlier = button();
        // Moved out of the way, so that the tap at (200, 200) meets only the second button.
        earlier->setPosition(400, 400);
        QVButton::setClickEffectDefault(c.effect);
        QVButton* b = button();
        // A button takes the default when it is created, so changing it afterwards leaves this one
        // at 0.
        EXPECT_EQ(earlier->clickEffect, 0);
        device_->clearCalls();
        recorder_->log.clear();
        tap(Point(200, 200));
        EXPECT_EQ(recorder_->count("click"), 1);
        EXPECT_EQ(sounds(), c.sounds);
        // Looked up before any time passes, while a bounce started by the tap must still be
        // running under its tag.
        EXPECT_EQ(b->actionByTag(QVButton::kBounceActionTag) != nullptr, c.bounces);
        run(0.7f);
        EXPECT_FLOAT_EQ(b->scale(), 1.0f);
        // Back to 0 before the next round, whose earlier button is expected to start with effect
        // 0.
        QVButton::setClickEffectDefault(0);
        earlier->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(Buttons, TapDuringTheBounceIsDropped) {
    QVButton::setClickEffectDefault(1);
    QVButton::setClickButtonSoundName("pop");
    QVButton* b = button();
    EXPECT_EQ(b->clickSoundName, "pop");
    tap(Point(200, 200));
    run(0.3f);
    EXPECT_GT(b->scale(), 1.0f) << "mid-bounce";
    // run() steps the actions alone, so the touch fixture's clock has to be moved on separately.
    clock_.advanceMs(300);
    tap(Point(200, 200));
    EXPECT_EQ(recorder_->count("click"), 1);
    EXPECT_EQ(sounds(), 1u);
    // With the 0.3 s above this makes 0.65 s of action time, enough for the bounce to end and the
    // next tap to count.
    run(0.35f);
    clock_.advanceMs(400);
    tap(Point(200, 200));
    EXPECT_EQ(recorder_->count("click"), 2);
    EXPECT_EQ(device_->callsOf(audio::Op::PlayEffect).back().file, "sound/pop.mp3");
}

TEST_F(Buttons, TitleIsACentredLabelMadeOnFirstNeed) {
    QVButton* b = button();
    EXPECT_EQ(b->titleControl, nullptr);
    b->setTitleFontSize(30);
    engine::LabelTTF* label = b->getTitleControl();
    ASSERT_NE(label, nullptr);
    // Setting the font size is enough to create the label, but it stays hidden until a title is
    // set.
    EXPECT_FALSE(label->isVisible());
    // Half of the button's 100 × 100 content size.
    EXPECT_EQ(label->position(), Point(50, 50));
    EXPECT_EQ(label->fontName(), "Arial");
    EXPECT_FLOAT_EQ(label->fontSize(), 30);
    b->setTitle("Go");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Go");
    EXPECT_EQ(label->parent(), b);
    EXPECT_EQ(b->getTitleControl(), label);
}

// ---- frame animations ------------------------------------------------------------------------------

class FrameAnimation : public gltest::DrawingTest {
  protected:
    void SetUp() override {
        gltest::DrawingTest::SetUp();
        if (IsSkipped()) return;
        folder_ = gltest::tempFolder();
        engine::FileUtils::shared().setAssetRoot(folder_);
        std::filesystem::create_directories(folder_ + "spa/tweezers1");
        gltest::writeSolidPng(folder_, "spa/tweezers1/1.png", 10, 10, {255, 0, 0, 255});
        gltest::writeSolidPng(folder_, "spa/tweezers1/2.png", 20, 20, {0, 255, 0, 255});
        // Number 3 is left out on purpose. The widths 10, 20 and 40 tell the frames apart.
        gltest::writeSolidPng(folder_, "spa/tweezers1/4.png", 40, 40, {0, 0, 255, 255});
    }
    void TearDown() override {
        if (IsSkipped()) return;
        engine::Director::shared().reset();
        engine::ReleasePool::shared().drain();
        engine::TextureCache::shared().reset();
        engine::FileUtils::shared().reset();
        gltest::DrawingTest::TearDown();
    }
    static void run(float seconds) {
        for (int i = 0; i < int(seconds * 100 + 0.5f); ++i)
            engine::Director::shared().actionManager().update(0.01f);
    }
    std::string folder_;
};

TEST_F(FrameAnimation, NumberedPicturesBecomeFramesAndMissingOnesAreLeftOut) {
    engine::RefPtr<QVSpriteAni> s = QVSpriteAni::create("spa/tweezers1/1.png");
    ASSERT_TRUE(s);
    s->initAni("spa/tweezers1/", 2, 0.2f, 1, true, 1, 1);
    ASSERT_NE(s->getAnimation(), nullptr);
    EXPECT_EQ(s->getAnimation()->frames().size(), 2u);
    EXPECT_FLOAT_EQ(s->getAnimation()->delayPerFrame(), 0.2f);
    EXPECT_TRUE(s->getAnimation()->restoresOriginalFrame());

    s->initAni("spa/tweezers1/", 4, 0.1f, 1, false, 1, 1);  // 3.png is missing
    ASSERT_NE(s->getAnimation(), nullptr);
    EXPECT_EQ(s->getAnimation()->frames().size(), 3u);

    // A failed build also drops the animation left by the call before, rather than keeping the old
    // one.
    s->initAni("spa/none/", 3, 0.1f, 1, false, 1, 1);
    EXPECT_EQ(s->getAnimation(), nullptr) << "no picture at all: no animation";
}

TEST_F(FrameAnimation, PlayRestartsFromTheFirstFrameAndStopRestores) {
    engine::RefPtr<QVSpriteAni> s = QVSpriteAni::create("spa/tweezers1/1.png");
    ASSERT_TRUE(s);
    engine::Director::shared().runWithScene(engine::Scene::create());
    engine::Director::shared().runningScene()->addChild(s.get());
    s->initAni("spa/tweezers1/", 2, 0.2f, 1, false, 1, 1);
    s->playAni(false, false, false);
    // At 0.2 s a frame, 0.25 s lands in the second picture, which is 20 wide.
    run(0.25f);
    EXPECT_FLOAT_EQ(s->contentSize().width, 20) << "second frame";
    // Played again in mid-run: 0.05 s later the first picture shows. Had the old run gone on, it
    // would be at 0.3 s and still on the second.
    s->playAni(false, false, false);
    run(0.05f);
    EXPECT_FLOAT_EQ(s->contentSize().width, 10) << "restarted";
    EXPECT_NE(s->actionByTag(QVSpriteAni::kAnimationActionTag), nullptr);
    s->stopAni(true);
    EXPECT_EQ(s->actionByTag(QVSpriteAni::kAnimationActionTag), nullptr);
    EXPECT_FLOAT_EQ(s->contentSize().width, 10);

    s->initAni("spa/tweezers1/", 2, 0.1f, -1, false, 1, 1);
    s->playAni(true, false, true);
    // Two frames of 0.1 s make a 0.2 s pass, so 1.0 s covers five passes; an action still found by
    // its tag must be repeating.
    run(1.0f);
    EXPECT_NE(s->actionByTag(QVSpriteAni::kAnimationActionTag), nullptr) << "forever";
}

}  // namespace
