/*
 * Runs QVSprite through its life with small PNG files written for each test: creation, lazy and
 * asynchronous loading, pressed and disabled looks, fades, sprite frames, cloning and geometry.
 * The fixture makes its folder the asset root and runs a scene, so the tests can use relative
 * picture names and send touches through the director's dispatcher. An asynchronous request shows
 * its picture only after deliverAsync has ticked the scheduler, so checks made before that call
 * see the old picture. Fades move on only with the frames that a test draws by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "framework/core/QVSprite.h"
#include "support/gl_test_context.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

using engine::Point;
using engine::Size;

// Pictures of distinct sizes, so the picture a sprite shows can be told by its content size.
// The placeholder is 2 × 2.
class QVSpriteTest : public gltest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // by itself before it touches folders, textures or the director.
        if (IsSkipped()) return;
        mkdir((folder_ + "base").c_str(), 0755);
        mkdir((folder_ + "dress").c_str(), 0755);
        gltest::writeSolidPng(folder_, "base/none.png", 2, 2, {0, 0, 0, 0});
        gltest::writeSolidPng(folder_, "base/frameleft.png", 4, 4, {255, 255, 255, 255});
        // The variants follow the rule of base name, "_" and a word: "s" gives a_s.png and "d"
        // gives a_d.png. There is deliberately no a_x.png, as one test needs a variant that can't
        // be found.
        gltest::writeSolidPng(folder_, "dress/a.png", 10, 10, {255, 0, 0, 255});
        gltest::writeSolidPng(folder_, "dress/a_s.png", 12, 12, {0, 255, 0, 255});
        gltest::writeSolidPng(folder_, "dress/a_d.png", 14, 14, {0, 0, 255, 255});
        gltest::writeSolidPng(folder_, "dress/b.png", 16, 16, {255, 255, 0, 255});
        gltest::writeSolidPng(folder_, "big.png", 20, 30, {255, 255, 255, 255});
        // Has to come before a test creates its first sprite, since names such as "dress/a.png"
        // are looked up under this root.
        engine::FileUtils::shared().setAssetRoot(folder_);
        scene_ = engine::Scene::create();
        engine::Director::shared().runWithScene(scene_);
    }
    void TearDown() override {
        // A skipped test never changed the asset root, so there is nothing to put back.
        if (!IsSkipped()) engine::FileUtils::shared().reset();
        // The id is static and outlives the sprites; a value left by one test's touch would still
        // be there in the next.
        QVBase::globalMovingTouchId = -1;
        SceneTest::TearDown();
    }
    // Ticks the scheduler until the texture cache has nothing pending, sleeping 1 ms between
    // rounds so that the loading gets real time to finish. The limit of 2000 rounds turns a load
    // that never completes into a failed expectation instead of a hanging test. With nothing
    // pending it returns without a single tick.
    static void deliverAsync() {
        for (int i = 0; i < 2000 && engine::TextureCache::shared().pendingAsync() > 0; ++i) {
            engine::Director::shared().scheduler().tick(0.016f);
            if (engine::TextureCache::shared().pendingAsync() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static engine::TouchDispatcher& dispatcher() { return engine::Director::shared().touchDispatcher(); }

    engine::Scene* scene_ = nullptr;
};

// A file that can't be found gives null, not a sprite with the placeholder. An explicit null frame
// gives null as well, while the call without an argument makes a sprite that is already marked as
// coming from a frame.
TEST_F(QVSpriteTest, CreatedFromAFileKeepsItsName) {
    QVSprite* s = QVSprite::create("dress/a.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSpriteFileName(), "dress/a.png");
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_FALSE(s->spriteFromFrame);
    EXPECT_EQ(s->contentSize(), Size(10, 10));
    EXPECT_EQ(QVSprite::create("dress/missing.png"), nullptr);
    EXPECT_EQ(QVSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_TRUE(QVSprite::createWithSpriteFrame()->spriteFromFrame);
}

TEST_F(QVSpriteTest, LazySpriteShowsThePlaceholderUntilLoadedKeepingItsAnchor) {
    QVSprite* s = QVSprite::spriteWithoutLoad("big.png");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(s->getSpriteFileName(), "big.png");
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    // The anchor is set while the sprite is 2 × 2 and must come through both size changes, to 20 ×
    // 30 on loading and back on unloading.
    s->setAnchorPoint(Point(0, 1));
    // Opacity and colour set on an unloaded sprite are only remembered. The placeholder stays at
    // 255 and white, and loading applies 100 and the new colour.
    s->setOpacity2(100);
    s->setColor2({10, 20, 30});
    EXPECT_EQ(s->opacity(), 255) << "waits for the real picture";
    EXPECT_EQ(s->color(), engine::Color3B::white());
    s->loadSpriteTexture(false);
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_EQ(s->contentSize(), Size(20, 30));
    EXPECT_EQ(s->anchorPoint(), Point(0, 1));
    EXPECT_EQ(s->opacity(), 100);
    EXPECT_EQ(s->color(), (engine::Color3B{10, 20, 30}));
    // Unloading gives up the picture but not its name, which is what a later load without a name
    // goes by.
    s->unloadSpriteTexture();
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    EXPECT_EQ(s->anchorPoint(), Point(0, 1));
    EXPECT_EQ(s->getSpriteFileName(), "big.png");
}

// The loaded flag tells that a picture was asked for, not that it is on screen: between request
// and arrival it is true while the size is still that of the placeholder.
TEST_F(QVSpriteTest, AsyncLoadCountsAsLoadedAtOnceAndShowsThePictureOnArrival) {
    QVSprite* s = QVSprite::spriteWithoutLoad("big.png");
    s->setAnchorPoint(Point(1, 0));
    s->setOpacity2(90);
    s->loadSpriteTexture(true);
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    deliverAsync();
    EXPECT_EQ(s->contentSize(), Size(20, 30));
    EXPECT_EQ(s->anchorPoint(), Point(1, 0));
    EXPECT_EQ(s->opacity(), 90);
}

// Each case asks for big.png, then changes its mind before the texture can arrive. Whatever order
// the answers come in, the sprite must end up with what was asked last, so an answer to an older
// request may not touch it.
TEST_F(QVSpriteTest, StaleAsyncCompletionsAreDropped) {
    struct Case {
        const char* name;
        void (*afterRequest)(QVSprite*);
        Size expected;
        bool loaded;
    };
    const Case cases[] = {
        {"unloaded before the texture arrives", [](QVSprite* s) { s->unloadSpriteTexture(); }, Size(2, 2),
         false},
        {"another picture loaded at once meanwhile",
         [](QVSprite* s) { s->loadSpriteTexture("dress/b.png", false); }, Size(16, 16), true},
        {"press and release swaps, the last one wins",
         [](QVSprite* s) {
             // Together with big.png, three pictures have now been requested. Only b.png may
             // remain, so 12 × 12 or 20 × 30 at the end would mean that an older answer got
             // through.
             s->loadSpriteTexture("dress/a_s.png", true);
             s->loadSpriteTexture("dress/b.png", true);
         },
         Size(16, 16), true},
        {"unloaded and loaded again",
         [](QVSprite* s) {
             // The same name is requested twice with an unload between, so telling answers apart
             // by file name alone would not separate the two requests.
             s->unloadSpriteTexture();
             s->loadSpriteTexture(true);
         },
         Size(20, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds a reference of its own, so the sprite is still there for the checks whatever the
        // loader lets go of during deliverAsync.
        engine::RefPtr<QVSprite> s = QVSprite::spriteWithoutLoad("big.png");
        s->loadSpriteTexture(true);
        c.afterRequest(s.get());
        deliverAsync();
        EXPECT_EQ(s->contentSize(), c.expected);
        EXPECT_EQ(s->isSpriteLoaded(), c.loaded);
    }
}

// While a request is open the loader holds one reference, so a sprite dropped by its owner in the
// meantime is not destroyed under it. The count falling by exactly one shows that the reference is
// given back once, with the answer.
TEST_F(QVSpriteTest, LoaderKeepsTheSpriteAliveUntilItAnswers) {
    QVSprite* s = QVSprite::spriteWithoutLoad("big.png");
    s->loadSpriteTexture(true);
    const unsigned held = s->referenceCount();
    EXPECT_GT(held, 1u);
    deliverAsync();
    EXPECT_EQ(s->referenceCount(), held - 1);
}

// A failed load, at once or asynchronous, keeps the old 10 × 10 picture on show instead of falling
// back to the placeholder.
TEST_F(QVSpriteTest, MissingPictureLeavesTheCurrentOneAndCountsAsLoaded) {
    QVSprite* s = QVSprite::create("dress/a.png");
    s->loadSpriteTexture("dress/none_such.png", false);
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_EQ(s->contentSize(), Size(10, 10));
    s->loadSpriteTexture("dress/none_such.png", true);
    deliverAsync();
    EXPECT_EQ(s->contentSize(), Size(10, 10));
}

// Presses and releases a sprite for each way of naming the pressed picture. In the row with the
// missing variant the name still changes to a_x.png while the picture stays 10 × 10; the release
// works from that name and gets back to a.png.
TEST_F(QVSpriteTest, PressedLookSwapsThePictureBySuffix) {
    struct Case {
        const char* name;
        void (*setUp)(QVSprite*);
        const char* pressed;
        Size pressedSize;
        const char* released;
    };
    const Case cases[] = {
        {"suffix and word", [](QVSprite* s) { s->setSelectedSpriteSuffix("_", "s", false); }, "dress/a_s.png",
         Size(12, 12), "dress/a.png"},
        {"missing variant: the release still returns",
         [](QVSprite* s) { s->setSelectedSpriteSuffix("_", "x", false); }, "dress/a_x.png", Size(10, 10),
         "dress/a.png"},
        {"whole file",
         [](QVSprite* s) {
             // With whole files there is no suffix to take off b.png on release, so the picture to
             // return to is named as well.
             s->setSelectedFileName("dress/b.png");
             s->setNormalFileName("dress/a.png");
         },
         "dress/b.png", Size(16, 16), "dress/a.png"},
        {"asynchronous swap", [](QVSprite* s) { s->setSelectedSpriteSuffix("_", "s", true); },
         "dress/a_s.png", Size(12, 12), "dress/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSprite* s = QVSprite::create("dress/a.png");
        s->setPosition(100, 100);
        // Set before addChild, because adding the node to the running scene is what registers it
        // for touches.
        s->clickAble = true;
        c.setUp(s);
        scene_->addChild(s);
        dispatcher().beginTouch(0, Point(100, 100));
        // Needed by the asynchronous row; in the others nothing is pending and it returns at once.
        deliverAsync();
        EXPECT_EQ(s->getSpriteFileName(), c.pressed);
        EXPECT_EQ(s->contentSize(), c.pressedSize);
        EXPECT_EQ(s->color(), (engine::Color3B{166, 166, 166})) << "the tint survives the swap";
        EXPECT_EQ(s->opacity(), 200);
        dispatcher().endTouch(0, Point(100, 100));
        deliverAsync();
        EXPECT_EQ(s->getSpriteFileName(), c.released);
        EXPECT_EQ(s->contentSize(), Size(10, 10));
        EXPECT_EQ(s->opacity(), 255);
        // The next row puts its sprite at the same point, so this one must not be left there to
        // take the touch.
        s->removeFromParent();
    }
}

// With an empty name there is nothing to build a variant from; the calls must not make up a name
// such as "_s" or bring in the placeholder.
TEST_F(QVSpriteTest, SwapsWithoutAFileNameDoNothing) {
    QVSprite* s = QVSprite::create();
    s->loadSpriteTextureAddSuffix("_", "s", false);
    s->loadSpriteTextureRemoveSuffix("_", false);
    EXPECT_EQ(s->getSpriteFileName(), "");
    EXPECT_EQ(s->contentSize(), Size(0, 0));
}

TEST_F(QVSpriteTest, DisabledLookSwapsAndRecursesIntoQVBaseChildren) {
    QVSprite* s = QVSprite::create("dress/a.png");
    QVSprite* child = QVSprite::create("dress/a.png");
    child->setDisabledSpriteSuffix("_", "d");
    s->addChild(child);
    s->setDisabledSpriteSuffix("_", "d");
    // The second argument passes the change on to the children, each of which uses its own
    // disabled look.
    s->setEnabled(false, true);
    EXPECT_FALSE(s->isEnabled());
    EXPECT_EQ(s->getSpriteFileName(), "dress/a_d.png");
    EXPECT_EQ(s->contentSize(), Size(14, 14));
    EXPECT_EQ(child->getSpriteFileName(), "dress/a_d.png");
    s->setEnabled(true, false);
    EXPECT_EQ(s->getSpriteFileName(), "dress/a.png");
    EXPECT_EQ(child->getSpriteFileName(), "dress/a_d.png") << "not recursive this time";
    // A whole file name takes the place of the suffix set earlier: the result is b.png itself, not
    // a name joined with "_".
    s->setDisabledFileName("dress/b.png");
    s->setEnabled(false, false);
    EXPECT_EQ(s->getSpriteFileName(), "dress/b.png");
}

TEST_F(QVSpriteTest, FadesNeedALoadedPictureAndEndAtTheWantedOpacity) {
    engine::Director& d = engine::Director::shared();
    QVSprite* lazy = QVSprite::spriteWithoutLoad("dress/a.png");
    scene_->addChild(lazy);
    // Neither fade starts an action on a sprite whose picture isn't loaded.
    lazy->runActionFadeIn(0.2f, 0, false, 0, false);
    lazy->runActionFadeOut(0.2f, 0, true, 0, false);
    EXPECT_EQ(lazy->numberOfRunningActions(), 0u);

    QVSprite* s = QVSprite::create("dress/a.png");
    scene_->addChild(s);
    s->setOpacity2(120);
    s->setVisible(false);
    s->runActionFadeIn(0.2f, 0, false, 0, false);
    EXPECT_EQ(s->numberOfRunningActions(), 0u) << "hidden and not asked to show";
    // Asked to show this time, the fade starts from 0. The frames below add up to 0.36 s, more
    // than the 0.2 and 0.1 of the call together.
    s->runActionFadeIn(0.2f, 0.1f, true, 0, false);
    EXPECT_EQ(s->opacity(), 0);
    d.drawFrame(0);
    d.drawFrame(0.2f);
    EXPECT_TRUE(s->isVisible());
    d.drawFrame(0.15f);
    d.drawFrame(0.01f);
    EXPECT_EQ(s->opacity(), 120) << "ends at the wanted opacity, not 255";

    s->runActionFadeOut(0.2f, 0, true, 0, true);
    d.drawFrame(0);
    d.drawFrame(0.25f);
    d.drawFrame(0.01f);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->opacity(), 0);

    // Ends at its own target and leaves wantedOpacity at 120, the value a fade-in goes back to.
    s->runActionFadeTo(0.2f, 60, 0, false);
    d.drawFrame(0);
    d.drawFrame(0.25f);
    d.drawFrame(0.01f);
    EXPECT_EQ(s->opacity(), 60) << "fade-to runs on a hidden sprite";
    EXPECT_EQ(s->wantedOpacity, 120);
}

TEST_F(QVSpriteTest, SpriteFramesReloadByName) {
    // The frame is an 8 × 4 piece of the 16 × 16 picture, so the size tells the frame from the
    // whole texture. It must be in the cache before the sprite is created by name.
    engine::Texture* t = engine::TextureCache::shared().load("dress/b.png");
    engine::SpriteFrameCache::shared().addFrame(engine::SpriteFrame::create(t, engine::Rect(0, 0, 8, 4)),
                                                "strip");
    QVSprite* s = QVSprite::createWithSpriteFrameName("strip");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->spriteFromFrame);
    EXPECT_EQ(s->getSpriteFileName(), "strip");
    s->setAnchorPoint(Point(0, 0));
    s->setOpacity2(50);
    s->unloadSpriteTexture();
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    s->loadSpriteTexture(true);
    EXPECT_EQ(s->contentSize(), Size(8, 4)) << "frames come at once";
    EXPECT_EQ(s->anchorPoint(), Point(0, 0));
    EXPECT_EQ(s->opacity(), 50);
    QVBase* copy = s->clone(false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(static_cast<QVSprite*>(copy)->spriteFromFrame);
    EXPECT_EQ(copy->nodeInstance()->contentSize(), Size(8, 4));
}

// The clone's first argument decides about the callback target, clickAble and touch priority;
// look, position and tag are copied either way. The double-click interval and the asynchronous
// flag of the pressed look are not carried over.
TEST_F(QVSpriteTest, CloneCopiesTheSourceAndTheSettings) {
    engine::RefPtr<engine::Node> target = engine::Node::create();
    QVSprite* s = QVSprite::create("dress/a.png");
    s->setOnClick(target.get(), QVTouchCallback([](engine::Node*, engine::Touch*) {}));
    s->setPosition(30, 40);
    s->setScale(2, 3);
    s->setRotation(45);
    s->setAnchorPoint(Point(0, 0));
    s->setOpacity(77);
    s->setColor2({1, 2, 3});
    s->setBlendFunc({1, 0});
    s->touchPriority = -128;
    s->doubleClickInterval = 100;
    s->setUserTag(7);
    s->setSelectedSpriteSuffix("_", "s", true);

    for (bool withCallbacks : {true, false}) {
        SCOPED_TRACE(withCallbacks ? "with callbacks" : "without");
        auto* copy = static_cast<QVSprite*>(s->clone(withCallbacks, false));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getSpriteFileName(), "dress/a.png");
        EXPECT_EQ(copy->position(), Point(30, 40));
        EXPECT_EQ(copy->scaleY(), 3);
        EXPECT_EQ(copy->rotation(), 45);
        EXPECT_EQ(copy->anchorPoint(), Point(0, 0));
        EXPECT_EQ(copy->opacity(), 77);
        EXPECT_EQ(copy->getColor2(), (engine::Color3B{1, 2, 3}));
        EXPECT_EQ(copy->blendFunc(), (engine::BlendFunc{1, 0}));
        EXPECT_EQ(copy->getUserTag(), 7);
        EXPECT_EQ(copy->selectedSpriteSuffix, "_");
        EXPECT_EQ(copy->selectedFileName, "s");
        EXPECT_FALSE(copy->selectedAsync);
        EXPECT_EQ(copy->doubleClickInterval, 250) << "not copied";
        EXPECT_EQ(copy->clickAble, withCallbacks);
        EXPECT_EQ(copy->touchPriority, withCallbacks ? -128 : 0);
        EXPECT_EQ(copy->callbackTarget, withCallbacks ? target.get() : nullptr);
    }
}

TEST_F(QVSpriteTest, CloneOfALazySpriteStaysLazyAndAFailedCopyIsNull) {
    QVSprite* lazy = QVSprite::spriteWithoutLoad("big.png");
    auto* copy = static_cast<QVSprite*>(lazy->clone(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getSpriteFileName(), "big.png");
    EXPECT_EQ(copy->contentSize(), Size(2, 2));

    QVSprite* gone = QVSprite::create("dress/a.png");
    // Changes only the name and loads nothing, so the sprite itself still shows a.png. The clone
    // loads by that name, fails and returns null, which callers have to expect.
    gone->setSpriteFileName("dress/deleted.png");
    EXPECT_EQ(gone->clone(true, false), nullptr);
}

// One corner picture is flipped to serve all four corners, clockwise from the top left of the 10 ×
// 10 sprite. Deselecting hides the corners and keeps them as children, so selecting again need not
// add four more.
TEST_F(QVSpriteTest, SelectionFrameSitsOnTheCorners) {
    QVSprite* s = QVSprite::create("dress/a.png");
    s->selectedFrameEnabled = true;
    s->setEffect(true);
    ASSERT_NE(s->frameCorners[0], nullptr);
    EXPECT_EQ(s->childrenCount(), 4u);
    EXPECT_EQ(s->frameCorners[0]->position(), Point(0, 10));
    EXPECT_EQ(s->frameCorners[1]->position(), Point(10, 10));
    EXPECT_EQ(s->frameCorners[2]->position(), Point(10, 0));
    EXPECT_EQ(s->frameCorners[3]->position(), Point(0, 0));
    EXPECT_TRUE(s->frameCorners[1]->isFlipX());
    EXPECT_TRUE(s->frameCorners[2]->isFlipX() && s->frameCorners[2]->isFlipY());
    EXPECT_TRUE(s->frameCorners[3]->isFlipY());
    s->setEffect(false);
    EXPECT_FALSE(s->frameCorners[2]->isVisible());
    EXPECT_EQ(s->childrenCount(), 4u) << "made once";
}

TEST_F(QVSpriteTest, GeometryFollowsTheTransform) {
    QVSprite* s = QVSprite::create("big.png");
    // With the anchor at the lower left, the world rectangle starts exactly at the position (5,
    // 6), and scale 2 turns 20 × 30 into 40 × 60.
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(5, 6);
    s->setScale(2);
    scene_->addChild(s);
    EXPECT_EQ(s->getContentScaleSize(), Size(40, 60));
    EXPECT_EQ(s->getContentRectNotTransform(), engine::Rect(0, 0, 20, 30));
    EXPECT_EQ(s->getContentRectInWorld(), engine::Rect(5, 6, 40, 60));
}

}  // namespace
