/*
 * Checks how a layer passes work on to its children, takes touches, fades, clones itself and clips
 * its drawing. Most tests put QVSprite children beside plain engine sprites, because many layer
 * operations reach QVBase children and leave plain ones alone, while the fades in and out act on
 * both. Touch and fade tests need the layer in the running scene; fades then advance through
 * director frames. The clipping tests read back pixels and the layer's last scissor box, using a
 * frame whose scale differs from the design window's.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Size;

class QVLayerTest : public gltest::SceneTest {
  protected:
    // A 64 × 96 pixel frame over a 64 × 64 design window. Since the shapes differ, clipping has to
    // handle both scale and a horizontal offset.
    QVLayerTest() : SceneTest(64, 96, 64, 64) {}
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        mkdir((folder_ + "base").c_str(), 0755);
        // The transparent 2 × 2 picture is what an unloaded sprite falls back to, which is why a
        // size of (2, 2) is expected after unloading.
        gltest::writeSolidPng(folder_, "base/none.png", 2, 2, {0, 0, 0, 0});
        gltest::writeSolidPng(folder_, "a.png", 10, 10, {255, 0, 0, 255});
        gltest::writeSolidPng(folder_, "a_s.png", 12, 12, {0, 255, 0, 255});
        gltest::writeSolidPng(folder_, "wide.png", 40, 20, {255, 255, 255, 255});
        engine::FileUtils::shared().setAssetRoot(folder_);
        scene_ = engine::Scene::create();
        engine::Director::shared().runWithScene(scene_);
    }
    void TearDown() override {
        if (!IsSkipped()) engine::FileUtils::shared().reset();
        // These two are static and outlive the test, so they are put back even when it was
        // skipped.
        QVUtils::s_isCaptureScreen = false;
        QVBase::globalMovingTouchId = -1;
        SceneTest::TearDown();
    }
    static QVSprite* sprite(const char* file, const Point& at) {
        QVSprite* s = QVSprite::create(file);
        // With the anchor at the corner, the position is the lower left corner and the expected
        // rectangles can be added up directly.
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(at);
        return s;
    }
    static engine::Sprite* plain(const Point& at) {
        engine::Sprite* s = engine::Sprite::create("a.png");
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(at);
        return s;
    }
    static void run(float seconds) {
        engine::Director& d = engine::Director::shared();
        // The empty frame gives newly started actions a step before the frame that carries the
        // whole time. The short last one leaves room for whatever follows their end.
        d.drawFrame(0);
        d.drawFrame(seconds);
        d.drawFrame(0.01f);
    }

    // Not owned here: the scene is handed to the director.
    engine::Scene* scene_ = nullptr;
};

// ---- recursion -------------------------------------------------------------------------------------

TEST_F(QVLayerTest, LookOperationsReachQVBaseChildrenOnlyAndRecurse) {
    QVLayer* layer = QVLayer::create();
    QVSprite* child = sprite("a.png", Point(0, 0));
    engine::Sprite* plainChild = plain(Point(20, 0));
    QVLayer* inner = QVLayer::create();
    QVSprite* deep = sprite("a.png", Point(0, 20));
    inner->addChild(deep);
    // The plain child goes in first, so getColor2 has to skip it to find the first QVBase child.
    layer->addChild(plainChild);
    layer->addChild(child);
    layer->addChild(inner);

    layer->setOpacity2(100);
    layer->setColor2({1, 2, 3});
    EXPECT_EQ(child->opacity(), 100);
    EXPECT_EQ(deep->opacity(), 100);
    EXPECT_EQ(deep->color(), (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(plainChild->opacity(), 255);
    EXPECT_EQ(plainChild->color(), engine::Color3B::white());
    EXPECT_EQ(layer->getColor2(), (engine::Color3B{1, 2, 3})) << "the first QVBase child's";
    EXPECT_EQ(QVLayer::create()->getColor2(), engine::Color3B::white());

    // Separator and suffix go in before the extension: a.png becomes a_s.png. Removal later cuts
    // from the separator up to the extension.
    layer->loadSpriteTextureAddSuffix("_", "s", false);
    EXPECT_EQ(deep->getSpriteFileName(), "a_s.png");
    layer->loadSpriteTextureRemoveSuffix("_", false);
    EXPECT_EQ(deep->getSpriteFileName(), "a.png");

    // The second argument selects recursion: with false the layer alone is switched, with true the
    // nested layer and its sprite follow.
    layer->setEnabled(false, false);
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(deep->isEnabled());
    layer->setEnabled(false, true);
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_FALSE(deep->isEnabled());

    // Unloading hides the layer itself and swaps the pictures of QVBase descendants, however deep;
    // the plain sprite keeps its 10 × 10 picture.
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(deep->isSpriteLoaded());
    EXPECT_EQ(deep->contentSize(), Size(2, 2));
    EXPECT_EQ(plainChild->contentSize(), Size(10, 10));
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(deep->isSpriteLoaded());
    EXPECT_EQ(deep->opacity(), 100) << "the wanted opacity survives the reload";
}

TEST_F(QVLayerTest, ContentRectangleIsTheUnionOfTheQVBaseChildren) {
    QVLayer* layer = QVLayer::create();
    layer->setPosition(100, 50);
    scene_->addChild(layer);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(100, 50, 64, 64)) << "no children: the layer itself";
    layer->addChild(plain(Point(-30, -30)));
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(100, 50, 64, 64)) << "plain children do not count";
    layer->addChild2(sprite("a.png", Point(10, 20)));
    layer->addChild2(sprite("wide.png", Point(30, 5)), 3, 44);
    // The sprites span x 10..20, y 20..30 and x 30..70, y 5..25. Their union is (10, 5) with size
    // 60 × 25, and the layer's position (100, 50) moves it to (110, 55).
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(110, 55, 60, 25));
    EXPECT_EQ(layer->getContentRectNotTransform(), Rect(10, 5, 60, 25));
    EXPECT_EQ(layer->getContentScaleSize(), Size(60, 25));
    // The extra arguments of addChild2 are z order and tag, here 3 and 44.
    EXPECT_EQ(layer->childByTag(44)->zOrder(), 3);
}

TEST_F(QVLayerTest, LayerTakesTouchesOnItsChildrensAreaOnly) {
    struct Case {
        const char* name;
        bool withQVChild;
        Point at;
        bool taken;
    };
    // The layer is 64 × 64 at the origin, so (60, 60) lies inside it and (70, 60) outside. Once a
    // QVBase child exists, its box from (100, 100) to (110, 110) replaces that area.
    const Case cases[] = {
        {"plain children: its own size", false, Point(60, 60), true},
        {"plain children: outside its size", false, Point(70, 60), false},
        {"QVBase child: on the child", true, Point(105, 105), true},
        {"QVBase child: inside the layer, off the child", true, Point(20, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVLayer* layer = QVLayer::create();
        layer->clickAble = true;
        layer->addChild(plain(Point(100, 100)));
        if (c.withQVChild) layer->addChild2(sprite("a.png", Point(100, 100)));
        scene_->addChild(layer);
        auto& d = engine::Director::shared().touchDispatcher();
        d.beginTouch(0, c.at);
        // Read while the finger is still down, before endTouch.
        EXPECT_EQ(layer->touching, c.taken);
        d.endTouch(0, c.at);
        // Removed so that it cannot take the touch meant for the next case.
        layer->removeFromParent();
    }
}

TEST_F(QVLayerTest, PinchLayerRegistersForAllTouchesThroughTheEngineLayer) {
    QVLayer* layer = QVLayer::create();
    // The settings are made before addChild, since the layer is expected to be registered with
    // them as soon as it is in the scene.
    layer->multiTouchScaleEnabled = true;
    layer->clickAble = true;
    layer->touchPriority = -3;
    scene_->addChild(layer);
    auto& d = engine::Director::shared().touchDispatcher();
    // Stops the test here if the entry is missing, because the next check reads through the
    // pointer.
    ASSERT_NE(d.findTargeted(layer), nullptr);
    EXPECT_EQ(d.findTargeted(layer)->priority, -3);
    // A pinch layer stands in both lists at once, and leaving the scene must clear both.
    EXPECT_NE(d.findStandard(layer), nullptr);
    layer->removeFromParent();
    EXPECT_EQ(d.findTargeted(layer), nullptr);
    EXPECT_EQ(d.findStandard(layer), nullptr);
}

// ---- fades -----------------------------------------------------------------------------------------

TEST_F(QVLayerTest, FadeInShowsHiddenNodesDownToTheGivenDepth) {
    struct Case {
        const char* name;
        bool layerHidden, showHidden;
        int depth;
        bool layerVisible, hiddenChildrenVisible;
    };
    // Depth counts levels below the layer: 0 shows the layer alone, 1 its direct children too. A
    // hidden layer that is not to be shown stays hidden with its children.
    const Case cases[] = {
        {"hidden layer, not asked to show", true, false, 1, false, false},
        {"hidden layer, depth 0", true, true, 0, true, false},
        {"hidden layer, depth 1", true, true, 1, true, true},
        {"visible layer, depth 1", false, true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVLayer* layer = QVLayer::create();
        QVSprite* shown = sprite("a.png", Point());
        QVSprite* hidden = sprite("a.png", Point());
        engine::Sprite* plainShown = plain(Point());
        engine::Sprite* plainHidden = plain(Point());
        hidden->setVisible(false);
        plainHidden->setVisible(false);
        layer->addChild(shown);
        layer->addChild(hidden);
        layer->addChild(plainShown);
        layer->addChild(plainHidden);
        layer->setVisible(!c.layerHidden);
        scene_->addChild(layer);
        // Starts low, so that reaching 255 proves a fade has run.
        shown->setOpacity(10);
        plainShown->setOpacity(10);
        layer->runActionFadeIn(0.2f, 0, c.showHidden, c.depth, true);
        // Longer than the 0.2 s fade, so the final values can be checked.
        run(0.25f);
        EXPECT_EQ(layer->isVisible(), c.layerVisible);
        EXPECT_EQ(hidden->isVisible(), c.hiddenChildrenVisible);
        EXPECT_EQ(plainHidden->isVisible(), c.hiddenChildrenVisible);
        if (c.layerVisible) {
            EXPECT_EQ(shown->opacity(), 255);
            EXPECT_EQ(plainShown->opacity(), 255) << "plain children are faded in as well";
        }
        layer->removeFromParent();
    }
}

TEST_F(QVLayerTest, FadeOutHidesTheLayerAfterDurationAndDelay) {
    QVLayer* empty = QVLayer::create();
    scene_->addChild(empty);
    // Duration 0.2 s plus delay 0.1 s puts the hiding at 0.3 s: still visible after 0.25 s, hidden
    // after 0.35 s. With no children, the layer has to time this itself.
    empty->runActionFadeOut(0.2f, 0.1f, true, 0, false);
    engine::Director& d = engine::Director::shared();
    d.drawFrame(0);
    d.drawFrame(0.25f);
    EXPECT_TRUE(empty->isVisible());
    d.drawFrame(0.1f);
    EXPECT_FALSE(empty->isVisible());

    QVLayer* layer = QVLayer::create();
    QVSprite* child = sprite("a.png", Point());
    engine::Sprite* plainChild = plain(Point());
    layer->addChild(child);
    layer->addChild(plainChild);
    scene_->addChild(layer);
    layer->runActionFadeOut(0.2f, 0, true, 0, false);
    run(0.25f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(child->opacity(), 0);
    EXPECT_TRUE(child->isVisible()) << "depth 0: the children are not hidden";
    EXPECT_EQ(plainChild->opacity(), 0);
    // Depth 0 spares the QVBase child from being hidden, but a plain child is hidden once faded
    // out.
    EXPECT_FALSE(plainChild->isVisible());
}

TEST_F(QVLayerTest, FadeToReachesQVBaseChildrenOnly) {
    QVLayer* layer = QVLayer::create();
    QVSprite* child = sprite("a.png", Point());
    engine::Sprite* plainChild = plain(Point());
    layer->addChild(child);
    layer->addChild(plainChild);
    scene_->addChild(layer);
    // Unlike the fades in and out, this one leaves plain children as they are.
    layer->runActionFadeTo(0.2f, 40, 0, false);
    run(0.25f);
    EXPECT_EQ(child->opacity(), 40);
    EXPECT_EQ(plainChild->opacity(), 255);
}

// ---- clones ----------------------------------------------------------------------------------------

TEST_F(QVLayerTest, CloneCopiesQVBaseChildrenAndPlainSpritesOnRequest) {
    QVLayer* layer = QVLayer::create();
    layer->setContentSize(Size(30, 40));
    layer->setAnchorHonoured(true);
    layer->addChild2(sprite("a.png", Point(1, 2)), 5, 11);
    engine::Texture* texture = engine::TextureCache::shared().load("wide.png");
    // An 8 × 6 part of a 40 × 20 picture, so a copy that took the full texture would show in
    // textureRect.
    engine::Sprite* part = engine::Sprite::createWithTexture(texture, Rect(0, 0, 8, 6));
    part->setPosition(3, 4);
    layer->addChild(part, -1, 12);
    // A bare node is neither a QVBase nor a sprite and is left out of both clones, hence the
    // counts 1 and 2.
    layer->addChild(engine::Node::create(), 0, 13);

    // The second argument decides whether plain sprites are copied as well.
    auto* without = static_cast<QVLayer*>(layer->clone(true, false));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->contentSize(), Size(30, 40));
    EXPECT_TRUE(without->isAnchorHonoured());
    ASSERT_EQ(without->childrenCount(), 1u);
    EXPECT_EQ(without->childByTag(11)->zOrder(), 5);
    EXPECT_EQ(without->childByTag(11)->position(), Point(1, 2));

    auto* with = static_cast<QVLayer*>(layer->clone(true, true));
    ASSERT_EQ(with->childrenCount(), 2u);
    auto* twin = dynamic_cast<engine::Sprite*>(with->childByTag(12));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->zOrder(), -1);
    EXPECT_EQ(twin->position(), Point(3, 4));
    // The twin shares the same texture object instead of loading another.
    EXPECT_EQ(twin->texture(), texture);
    EXPECT_EQ(twin->textureRect(), Rect(0, 0, 8, 6)) << "the same part of the texture, not all of it";
}

// ---- clipping --------------------------------------------------------------------------------------

// The frame is 64 × 96 pixels for a 64 × 64 design window: scale 1.5, 16 pixels cropped on each
// side horizontally, so design x maps to pixel 1.5 x - 16 and design y to 1.5 y.
TEST_F(QVLayerTest, ClipAreaIsInDesignSpaceAtACroppedFrame) {
    QVLayer* layer = QVLayer::create();
    layer->addChild(engine::ColorLayer::create(Color4B{255, 0, 0, 255}, 64, 64));
    layer->setClipArea(Rect(16, 16, 32, 16), false);
    drawFrame(layer);
    // Design (16..48, 16..32) -> pixels x 8..56, y 24..48.
    EXPECT_EQ(layer->lastScissorRect, Rect(8, 24, 48, 24));
    struct Probe {
        int x, y;
        bool red;
    };
    // The points sit on both sides of each edge: column 8 and row 24 are the first inside, 55 and
    // 47 the last, while 7, 56, 23 and 48 are just outside.
    const Probe probes[] = {{8, 24, true},   {55, 47, true},  {7, 30, false},
                            {56, 30, false}, {30, 23, false}, {30, 48, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(gltest::pixel(p.x, p.y).r == 255, p.red);
    }
}

TEST_F(QVLayerTest, ClipInParentSpaceFollowsTheParent) {
    engine::Node* holder = engine::Node::create();
    holder->setPosition(8, 0);
    QVLayer* layer = QVLayer::create();
    layer->setPosition(20, 20);  // the layer moves, the clip stays with the parent
    layer->addChild(engine::ColorLayer::create(Color4B{255, 0, 0, 255}, 64, 64));
    layer->setClipArea(Rect(16, 16, 32, 16), true);
    holder->addChild(layer);
    drawFrame(holder);
    // The parent's offset of 8 moves the clip to design x 24, and 1.5 × 24 - 16 = 20; y is 1.5 ×
    // 16 = 24. The layer's own (20, 20) does not enter.
    EXPECT_EQ(layer->lastScissorRect, Rect(20, 24, 48, 24));
}

TEST_F(QVLayerTest, NestedClipsIntersectAndTheOuterClipHoldsForLaterChildren) {
    QVLayer* outer = QVLayer::create();
    outer->setClipArea(Rect(0, 0, 32, 64), false);  // design x 0..32 -> pixels -16..32
    QVLayer* inner = QVLayer::create();
    // In pixels this is x 8..80, y 0..48. Cut by the outer box, x 8..32 remains for the inner
    // content.
    inner->setClipArea(Rect(16, 0, 48, 32), false);  // design x 16..64, y 0..32
    inner->addChild(engine::ColorLayer::create(Color4B{0, 255, 0, 255}, 64, 64));
    outer->addChild(inner);
    // Drawn after the inner layer: must still be clipped by the outer one.
    engine::ColorLayer* after = engine::ColorLayer::create(Color4B{0, 0, 255, 255}, 64, 64);
    after->setPosition(0, 32);
    // The z order of 1 places it after the inner layer, which has 0.
    outer->addChild(after, 1);
    drawFrame(outer);
    struct Probe {
        int x, y;
        Color4B color;
    };
    const Probe probes[] = {
        {20, 20, {0, 255, 0, 255}},  // inside both boxes
        {40, 20, {0, 0, 0, 255}},    // inside the inner box only: cut by the outer one
        {4, 20, {0, 0, 0, 255}},     // inside the outer box only, inner content
        {20, 60, {0, 0, 255, 255}},  // the later child inside the outer box
        {50, 60, {0, 0, 0, 255}},    // the later child outside the outer box
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(gltest::pixel(p.x, p.y), p.color);
    }
}

TEST_F(QVLayerTest, CaptureReusesTheBoxOfTheLastScreenDraw) {
    QVLayer* layer = QVLayer::create();
    layer->addChild(engine::ColorLayer::create(Color4B{255, 0, 0, 255}, 64, 64));
    layer->setClipArea(Rect(16, 16, 32, 16), false);
    drawFrame(layer);
    const Rect screenBox = layer->lastScissorRect;
    // Moves the clip to design (0..32, 0..16), which is pixels x -16..32, y 0..24. A box computed
    // anew would therefore differ from the saved one.
    layer->setPosition(-16, -16);
    QVUtils::s_isCaptureScreen = true;
    drawFrame();
    EXPECT_EQ(layer->lastScissorRect, screenBox);
    // Row 30 lies in the old box, rows 24..48, but above the new one, which ends at 24. Row 10,
    // checked next, is the reverse.
    EXPECT_EQ(gltest::pixel(30, 30).r, 255) << "drawn through the old box";
    EXPECT_EQ(gltest::pixel(30, 10).r, 0);
    QVUtils::s_isCaptureScreen = false;
    drawFrame();
    // With the flag off the box is worked out again from the moved layer. It is kept unclamped, so
    // its left edge may be negative.
    EXPECT_EQ(layer->lastScissorRect, Rect(-16, 0, 48, 24));
}

}  // namespace
