/*
 * Exercises QVSkeletonAnimation end to end: playback and callbacks, slot pictures, cloning, taps
 * and slot geometry. The main fixture writes a small skeleton, its atlas and plain coloured PNGs
 * to a folder, widget() loads a node from them at the point (32, 32), and tests then draw a frame
 * and read pixels back or advance time with run(). Tests that play an animation draw the node once
 * before they start it. Page textures, skeleton records and the release pool are shared by the
 * whole process, so tests clear or drain them where lifetime matters. The geometry test at the end
 * draws nothing and works on a ready-made skeleton instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/content/QVSkeletonAnimation.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/page_texture.h"
#include "tests/platform/skeleton/fixture.h"
#include "tests/support/gl_test_context.h"

namespace {

using engine::Color4B;
using engine::Point;

// One bone, a 40 × 40 slot "body" centred on it, an empty slot, events and three animations.
const char* kSkeleton = R"({
  "bones": [ { "name": "root" }, { "name": "torso", "parent": "root" } ],
  "slots": [ { "name": "body", "bone": "torso", "attachment": "body" }, { "name": "empty", "bone": "root" } ],
  "skins": { "default": { "body": { "body": { "width": 40, "height": 40 } } } },
  "events": { "hit": { "int": 1, "float": 2.5 } },
  "animations": {
    "events": {
      "bones": { "torso": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } },
      "events": [ { "time": 0.5, "name": "hit", "int": 7, "float": 0.25, "string": "boom" },
                  { "time": 0.8, "name": "hit" } ] },
    "loop": { "bones": { "torso": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 60 } ] } } },
    "other": { "bones": { "torso": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 0 } ] } } }
  }
})";

// The single region covers the whole 40 × 40 page, the same size as the red.png that SetUp writes,
// so the body slot draws solid red. The region name has to equal the attachment name in the
// skeleton.
const char* kAtlas =
    "\nred.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 40, 40\n  orig: 40, 40\n  offset: 0, 0\n  index: -1\n";

// Flattens each event into one string so a whole callback can be compared at once. The float is
// cut to four characters, not rounded: 2.5 becomes "2.500000" and then "2.50". Values of 10 or
// more would lose a decimal.
struct Listener : engine::Ref {
    void onCompleted(engine::Node*, int track) { completed.push_back(track); }
    void onEvent(engine::Node*, const std::string& name, float f, int i, const std::string& s, int track) {
        events.push_back(name + " " + std::to_string(i) + " " + std::to_string(f).substr(0, 4) + " '" + s +
                         "' " + std::to_string(track));
    }
    std::vector<int> completed;
    std::vector<std::string> events;
};

class SkeletonWidget : public gltest::SceneTest {
  protected:
    void SetUp() override {
        gltest::SceneTest::SetUp();
        if (IsSkipped()) return;
        // Transparent black makes a pixel that nothing covers read {0, 0, 0, 0}, which the tests
        // use to prove that a spot is empty.
        engine::GLRenderer::shared().setClearColor(engine::Color4F{0, 0, 0, 0});
        gltest::writeSolidPng(folder_, "red.png", 40, 40, {255, 0, 0, 255});
        gltest::writeSolidPng(folder_, "blue.png", 64, 32, {0, 0, 255, 255});
        gltest::writeSolidPng(folder_, "green.png", 8, 8, {0, 255, 0, 255});
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before widget() opens them.
        std::ofstream(folder_ + "w.atlas") << kAtlas;
        std::ofstream(folder_ + "w.json") << kSkeleton;
        // The RefPtr takes its own reference, and the release that follows gives up the one from
        // new. The fixture is then the sole owner and the listener ends with it.
        listener_ = new Listener();
        listener_->release();
    }
    void TearDown() override {
        if (IsSkipped()) return;
        // Names registered by one test, such as "other.png", would otherwise still resolve in the
        // next one. This goes before the base class takes down what it set up.
        skeleton::clearPageTextures();
        gltest::SceneTest::TearDown();
    }
    // The caller gets a plain pointer and owes no release. A test that drains the release pool and
    // still needs the node must hold it in a RefPtr, as the clone tests do.
    QVSkeletonAnimation* widget() {
        QVSkeletonAnimation* node =
            QVSkeletonAnimation::createWithFile(folder_ + "w.json", folder_ + "w.atlas");
        if (!node) return nullptr;
        // The 40 × 40 body is centred here, so it covers 12 to 52 on both axes. The pixel and
        // touch coordinates in the tests rely on that.
        node->setPosition(32, 32);
        node->setOnSkeletonCompleted(listener_.get(), &Listener::onCompleted);
        node->setOnSkeletonEventsTrigger(listener_.get(), &Listener::onEvent);
        return node;
    }
    // Frames of dt without drawing: actions, then per-frame updates and timers.
    static void run(float seconds, float dt = 0.05f) {
        // Adding dt repeatedly drifts, so after 12 steps of 0.05 t may sit just under 0.6. The
        // small slack stops that from adding a thirteenth step; it must stay well below dt.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            engine::Director::shared().actionManager().update(dt);
            engine::Director::shared().scheduler().tick(dt);
        }
    }
    static void expectNear(Color4B got, Color4B want) {
        // Two levels of slack per channel absorb rounding in blending and premultiplication.
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
        EXPECT_NEAR(got.a, want.a, 2);
    }
    // All nodes that widget() makes in one test report to this listener, so their records land in
    // the same lists. GoogleTest builds a new fixture for each test, so the lists start empty.
    engine::RefPtr<Listener> listener_;
};

TEST_F(SkeletonWidget, PlaysAndFiresItsEventsAndCompletion) {
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    drawFrame(node);
    node->playAnimation("events", false, 0);
    EXPECT_EQ(node->getPlayingAnimationName(0), "events");
    // Stops between the events at 0.5 and 0.8, so only the first has fired, with the values given
    // on its own key instead of the kind's.
    run(0.6f);
    EXPECT_EQ(listener_->events, std::vector<std::string>{"hit 7 0.25 'boom' 0"});
    // Brings the total to 1.2 s, past the second event and past the end at 1 s. The rotate keys of
    // this animation turn nothing; they only stretch it to that length.
    run(0.6f);
    EXPECT_EQ(listener_->events.size(), 2u);
    EXPECT_EQ(listener_->events[1], "hit 1 2.50 '' 0") << "the kind's values; no text gives \"\"";
    EXPECT_EQ(listener_->completed, std::vector<int>{0});
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_EQ(node->getPlayingAnimationName(0), "") << "a finished one-shot is not playing";
    EXPECT_EQ(node->getAnimationName(0), "events") << "but it was the last started";
}

TEST_F(SkeletonWidget, LoopsCompleteEveryPassAndKeepPlaying) {
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    drawFrame(node);
    node->playAnimation("loop", true, 1);
    EXPECT_TRUE(node->isAnimationLoop(1));
    EXPECT_FALSE(node->isAnimationLoop(0)) << "empty track";
    EXPECT_FALSE(node->isAnimationLoop(7)) << "beyond the tracks in use";
    // A track with nothing on it counts as completed, while the loop just started on track 1 does
    // not yet.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_FALSE(node->isSkeletonAniCompleted(1));
    // The loop lasts 1 s, so passes end at 1 s and 2 s and the third is half done. That gives two
    // completions, both for track 1.
    run(2.5f);
    EXPECT_EQ(listener_->completed, (std::vector<int>{1, 1}));
    EXPECT_TRUE(node->isSkeletonAniCompleted(1)) << "a loop counts once its first pass is over";
    EXPECT_EQ(node->getPlayingAnimationName(1), "loop");
    node->stopAnimation(1);
    EXPECT_EQ(node->getPlayingAnimationName(1), "");
    EXPECT_EQ(node->getAnimationName(3), "");
}

TEST_F(SkeletonWidget, QueuedAnimationDelayCountsFromTheStartOfTheOneBefore) {
    struct Case {
        float delay;
        float before, after;  // seconds at which the queued one has not / has started
    };
    // The animation before lasts 1 s. Delay 0 starts the queued one at its end, 1.0 s; 0.5 starts
    // it 0.5 s after the first began; -0.3 counts back from the end, 1.0 - 0.3 = 0.7 s. Each pair
    // of times brackets that moment.
    for (const Case& c : {Case{0, 0.9f, 1.05f}, Case{0.5f, 0.4f, 0.55f}, Case{-0.3f, 0.6f, 0.75f}}) {
        SCOPED_TRACE(c.delay);
        QVSkeletonAnimation* node = widget();
        ASSERT_NE(node, nullptr);
        drawFrame(node);
        node->playAnimation("events", false, 0);
        node->addAnimation("other", false, 0, c.delay);
        // Steps of 0.01 keep the frame error far below the 0.15 s between the two checks.
        run(c.before, 0.01f);
        EXPECT_EQ(node->getAnimationName(0), "events");
        run(c.after - c.before, 0.01f);
        EXPECT_EQ(node->getAnimationName(0), "other");
    }
}

TEST_F(SkeletonWidget, FadeThatStopsActionsAlsoFreezesTheSkeleton) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopActions" : "keep actions");
        QVSkeletonAnimation* node = widget();
        ASSERT_NE(node, nullptr);
        drawFrame(node);
        node->playAnimation("loop", true, 0);
        run(0.2f);
        const float before = node->state().current(0)->time;
        node->runActionFadeOut(0.5f, 0, true, 0, stop);
        // Runs past the 0.5 s fade so its end is reached. The loop gets to about 0.8 s at most,
        // still inside its first pass.
        run(0.6f);
        EXPECT_EQ(node->opacity(), 0);
        EXPECT_FALSE(node->isVisible()) << "hidden at the end";
        const float after = node->state().current(0)->time;
        if (stop) {
            // Exact equality, because the track time must not move even by one step, although the
            // fade itself still runs to opacity 0.
            EXPECT_FLOAT_EQ(after, before);
        } else {
            EXPECT_NEAR(after, before + 0.6f, 0.01);
        }
    }
}

TEST_F(SkeletonWidget, SlotPictureFillsTheSetupRectangle) {
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    drawFrame(node);
    expectNear(gltest::pixel(32, 32), {255, 0, 0, 255});
    expectNear(gltest::pixel(55, 32), {0, 0, 0, 0});

    node->setSlotTexture("body", folder_ + "blue.png", "RGBA8888");
    // Repeating the call checks that a replacement frees the attachment it replaces instead of
    // piling up a second one.
    node->setSlotTexture("body", folder_ + "blue.png", "RGBA8888");
    EXPECT_EQ(node->slotAttachmentCount(), 1u) << "the first replacement was freed";
    drawFrame(node);
    // A 64 × 32 picture stretched over the 40 × 40 setup rectangle.
    expectNear(gltest::pixel(32, 32), {0, 0, 255, 255});
    // Together these points tell stretching from native size. Unscaled, 64 × 32 around (32, 32)
    // would cover x 0 to 64 and y 16 to 48, so (50, 50) and (14, 14) would be empty and (55, 32)
    // would be blue.
    expectNear(gltest::pixel(50, 50), {0, 0, 255, 255});
    expectNear(gltest::pixel(14, 14), {0, 0, 255, 255});
    expectNear(gltest::pixel(55, 32), {0, 0, 0, 0});
    expectNear(gltest::pixel(32, 55), {0, 0, 0, 0});

    EXPECT_FALSE(node->clearSlotTexture("nope"));
    // Clearing leaves the slot empty and does not bring the red atlas picture back, as the pixel
    // below shows.
    EXPECT_TRUE(node->clearSlotTexture("body"));
    EXPECT_EQ(node->slotAttachmentCount(), 0u);
    drawFrame(node);
    expectNear(gltest::pixel(32, 32), {0, 0, 0, 0});
}

TEST_F(SkeletonWidget, SlotPictureFromARegisteredTexture) {
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    engine::Texture* green = engine::TextureCache::shared().load(folder_ + "green.png");
    ASSERT_NE(green, nullptr);
    skeleton::registerPageTexture("other.png", green);

    node->setSlotTexture("body", green);
    // The texture overload must leave nothing registered under its own key, and must not touch
    // names that others registered.
    EXPECT_EQ(skeleton::registeredPageTexture(QVSkeletonAnimation::kSlotTextureKey), nullptr);
    EXPECT_EQ(skeleton::registeredPageTexture("other.png"), green) << "other names stay";
    drawFrame(node);
    expectNear(gltest::pixel(32, 32), {0, 255, 0, 255});

    // A registered name is used instead of a file, which need not exist.
    skeleton::registerPageTexture("virtual/blue.png",
                                  engine::TextureCache::shared().load(folder_ + "blue.png"));
    node->setSlotTexture("body", "virtual/blue.png", "RGBA8888");
    drawFrame(node);
    expectNear(gltest::pixel(32, 32), {0, 0, 255, 255});
}

TEST_F(SkeletonWidget, UnusableSlotPicturesChangeNothing) {
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    node->setSlotTexture("body", folder_ + "blue.png", "RGBA8888");
    // Comparing this pointer later proves that a failed call kept the very same attachment, not
    // merely one that looks alike.
    skeleton::Attachment* shown = node->skeleton().findSlot("body")->attachment();
    struct Case {
        const char* slot;
        std::string file;
    };
    // Three ways to fail: an unknown slot, a file that does not exist, and a real slot with no
    // attachment, which has no setup rectangle to fill.
    for (const Case& c : {Case{"nope", folder_ + "green.png"}, Case{"body", folder_ + "missing.png"},
                          Case{"empty", folder_ + "green.png"}}) {
        SCOPED_TRACE(c.slot + (" " + c.file));
        node->setSlotTexture(c.slot, c.file, "RGBA8888");
        EXPECT_EQ(node->skeleton().findSlot("body")->attachment(), shown);
        EXPECT_EQ(node->slotAttachmentCount(), 1u);
    }
    // The cast gives the null a type, so this goes to the texture overload.
    node->setSlotTexture("body", static_cast<engine::Texture*>(nullptr));
    EXPECT_EQ(node->skeleton().findSlot("body")->attachment(), shown);
    drawFrame(node);
    expectNear(gltest::pixel(32, 32), {0, 0, 255, 255});
}

TEST_F(SkeletonWidget, SlotAtlasTextHasTheRegionAtThePictureSize) {
    // The 600-character name would expose any fixed-size buffer used to build the text.
    const std::string text = QVSkeletonAnimation::slotAtlasText(
        "pics/a_long_folder_name/" + std::string(600, 'x') + ".png", "RGBA8888", 64, 32);
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
    // The leading newline before the page name is the same layout as in kAtlas.
    EXPECT_EQ(text.rfind("\npics/a_long_folder_name/", 0), 0u);
    EXPECT_NE(text.find("format: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\nqvattachment\n"),
              std::string::npos);
    EXPECT_NE(text.find("  rotate: false\n  xy: 0, 0\n  size: 64.000000, 32.000000\n"
                        "  orig: 64.000000, 32.000000\n  offset: 0, 0\n  index: -1\n"),
              std::string::npos);
    EXPECT_GT(text.size(), 600u) << "long names are kept whole";
}

TEST_F(SkeletonWidget, ClonesShareDataOrReadTheFilesAgain) {
    // Held in a RefPtr so that the test decides when the original goes.
    engine::RefPtr<QVSkeletonAnimation> original = widget();
    ASSERT_TRUE(original);
    original->clickAble = true;
    original->setColor2(engine::Color3B{10, 20, 30});
    original->setOpacity(99);

    engine::RefPtr<QVSkeletonAnimation> shared = original->cloneWithSkeletonData(true, true);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->skeletonData(), original->skeletonData());
    // The clone points at the same data without owning it, which is why its survival after the
    // original is gone is checked further down.
    EXPECT_FALSE(shared->isOwnsSkeletonData());
    EXPECT_EQ(shared->getSkeletonDataFile(), original->getSkeletonDataFile());
    EXPECT_TRUE(shared->clickAble);
    EXPECT_EQ(shared->opacity(), 99);
    EXPECT_EQ(shared->getColor2(), (engine::Color3B{10, 20, 30}));

    auto* copy = dynamic_cast<QVSkeletonAnimation*>(original->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->skeletonData(), original->skeletonData()) << "read from the files again";
    EXPECT_EQ(copy->getAtlasFile(), folder_ + "w.atlas");

    // The data outlives the node it was cloned from.
    original.reset();
    // Dropping the RefPtr is not enough while the pool may still hold a reference. No RefPtr holds
    // copy, so it must not be used after this point.
    engine::ReleasePool::shared().drain();
    drawFrame(shared.get());
    shared->playAnimation("loop", true, 0);
    // The loop has turned the body by about 6 degrees, which still covers the sampled centre.
    run(0.1f);
    expectNear(gltest::pixel(32, 32), {4, 0, 0, 99});  // red tinted 10/255, premultiplied by 99/255
}

TEST_F(SkeletonWidget, ClonesOfARecordShareTheRecord) {
    QVSkeletonData* record =
        QVSkeletonDataCache::getInstance()->addSkeletonData(folder_ + "w.json", folder_ + "w.atlas");
    ASSERT_NE(record, nullptr);
    {
        engine::RefPtr<QVSkeletonAnimation> node = QVSkeletonAnimation::createWithData(record);
        ASSERT_TRUE(node);
        auto* copy = dynamic_cast<QVSkeletonAnimation*>(node->clone(false, false));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getSkeletonDataRecord(), record);
        EXPECT_EQ(copy->skeletonData(), record->getRawSkeletonData());
        engine::ReleasePool::shared().drain();
    }
    // The block has ended, so node's RefPtr is gone, and this drain clears whatever the pool still
    // holds. Only then can the record count as unused; a reference leaked by either node would
    // leave the count above 0.
    engine::ReleasePool::shared().drain();
    QVSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_EQ(QVSkeletonDataCache::getInstance()->recordCount(), 0u);
}

TEST_F(SkeletonWidget, TapInsideTheSkeletonsBoxClicks) {
    struct Clicks : engine::Ref {
        void onClick(engine::Node*, engine::Touch*) { ++count; }
        int count = 0;
    };
    engine::RefPtr<Clicks> clicks(new Clicks());
    clicks->release();
    QVSkeletonAnimation* node = widget();
    ASSERT_NE(node, nullptr);
    node->setOnClick(clicks.get(), &Clicks::onClick);
    drawFrame(node);
    engine::TouchDispatcher& touches = engine::Director::shared().touchDispatcher();
    // (40, 40) is 8 from the node on each axis and (60, 60) is 28. Half of the 40-wide box is 20,
    // so only the first tap hits.
    for (Point p : {Point(40, 40), Point(60, 60)}) {
        touches.beginTouch(0, p);
        touches.endTouch(0, p);
    }
    EXPECT_EQ(clicks->count, 1) << "only inside the 40 × 40 box";
    // Half of 64 is 32, so the tap that missed at a distance of 28 now counts.
    node->setTouchAbleSize(engine::Size(64, 64));
    touches.beginTouch(0, Point(60, 60));
    touches.endTouch(0, Point(60, 60));
    EXPECT_EQ(clicks->count, 2);
}

// Geometry on the runtime's test skeleton: root at (100, 50), the body slot's picture offset (3, 4)
// and turned 30 degrees on the arm, which is turned 90.
class SkeletonWidgetGeometry : public ::testing::Test, protected skeleton::test::Fixture {};

TEST_F(SkeletonWidgetGeometry, SlotAnchorPositionAndInfo) {
    engine::RefPtr<QVSkeletonAnimation> node = QVSkeletonAnimation::createWithData(data.get());
    ASSERT_TRUE(node);
    node->setPosition(10, 20);
    // No frame runs in this test, so the bones' world transforms are computed by hand before
    // positions are read.
    node->skeleton().updateWorldTransform();

    const Point anchor = node->getSlotAnchorPoint("body");
    // The picture offset (3, 4) is turned back by the picture's 30 degrees, giving about (4.598,
    // 1.964). Divided by the 100 × 100 size and taken from the centre, that is 0.5 - 0.04598 =
    // 0.45402 and 0.5 - 0.01964 = 0.48036.
    EXPECT_NEAR(anchor.x, 0.454019f, 1e-5);
    EXPECT_NEAR(anchor.y, 0.480359f, 1e-5);
    // The root's world position is counted once more on top of the bone's.
    const Point at = node->getSlotWorldPosition("body");
    // Node, root and arm in that order: the arm's world position (110, 50) already contains the
    // root's (100, 50).
    EXPECT_FLOAT_EQ(at.x, 10 + 100 + 110);
    EXPECT_FLOAT_EQ(at.y, 20 + 50 + 50);
    EXPECT_EQ(node->getBoneWorldPosition("arm"), at);
    Point a, p;
    engine::Size size;
    float rotation = 0;
    node->getSlotInfo("body", a, p, size, rotation);
    EXPECT_EQ(size, engine::Size(100, 100));
    // This is the arm's rotation alone; the picture's own 30 degrees are not added.
    EXPECT_FLOAT_EQ(rotation, 90);

    // Unknown or empty slots answer neutral values.
    node->clearSlotTexture("body");
    EXPECT_EQ(node->getSlotAnchorPoint("body"), Point(0.5f, 0.5f));
    EXPECT_EQ(node->getSlotAnchorPoint("nope"), Point(0.5f, 0.5f));
    EXPECT_EQ(node->getSlotWorldPosition("nope"), Point());
    // The variables still hold the values from "body", so a zero size proves that an unknown slot
    // overwrites them.
    node->getSlotInfo("nope", a, p, size, rotation);
    EXPECT_EQ(size, engine::Size());
    EXPECT_EQ(node->getAnimation("linear")->name(), "linear");
    EXPECT_EQ(node->getAnimation("nope"), nullptr);
    // Drops the pool's reference so that the local RefPtr is the last holder, and the node goes
    // before the fixture's data does.
    engine::ReleasePool::shared().drain();
}

}  // namespace
