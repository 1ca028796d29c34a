// Sprites on the real GL: placement through the transform and the no-border view, initialisers
// and live re-initialisation, flips, colour, opacity and blending, frames, batches, batching.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/nodes/sprite_batch.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// Draws sprites through the real renderer and reads single pixels back, so geometry, texture
// coordinates and blending are judged by what reaches the frame. A typical test writes a picture
// into its folder, creates a sprite from it, changes its properties, hands it to drawFrame and
// samples points just inside and just outside the expected area, with y counted upwards. Calling
// drawFrame without a node draws what was shown before once more, which lets a test change a live
// sprite and look again. Textures and named frames go through the shared caches, and batching is
// checked by the renderer's count of draw calls.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kClear{0, 0, 0, 255};  // the renderer's clear colour

class SpriteDrawing : public gltest::SceneTest {
  protected:
    // A PNG of one colour in the test's folder.
    std::string png(const std::string& name, int w, int h, Color4B c = kRed) {
        return gltest::writeSolidPng(folder_, name, w, h, c);
    }
    // A PNG whose four quadrants differ: top-left red, top-right green, bottom-left blue,
    // bottom-right white (rows top first).
    std::string quadrantsPng(const std::string& name, int w, int h) {
        // Four bytes a pixel in r, g, b, a order, with the rows appended from the top down.
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The halves use integer division: at 16 by 16, rows 0 to 7 are the top and
                // columns 0 to 7 the left. An odd size would give the extra row or column to the
                // bottom or right.
                bool top = y < h / 2, left = x < w / 2;
                Color4B c = top ? (left ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255})
                                : (left ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 255, 255});
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        }
        // The local reference keeps the image alive until save has written it.
        RefPtr<Image> image = Image::createFromPixels(px.data(), w, h, false);
        image->save(folder_ + name);
        return folder_ + name;
    }
};

}  // namespace

TEST_F(SpriteDrawing, QuadLandsWhereTheTransformSays) {
    // The sides differ, so a quarter turn that failed to swap width and height would show.
    std::string file = png("r.png", 8, 4);
    struct Case {
        const char* name;
        Point position;
        // A fraction of the picture's size. At (0.5, 0.5) the 8 by 4 picture starts at (20 - 4, 20
        // - 2) = (16, 18); at (1, 1) it starts at (20 - 8, 20 - 4) = (12, 16).
        Point anchor;
        // Degrees. A quarter turn about the centre makes the picture 4 wide and 8 high, starting
        // at (20 - 2, 20 - 4) = (18, 16).
        float rotation;
        // A negative factor mirrors about the anchor. With the anchor at the left edge, sx -1
        // covers x 12 to 20 instead of 20 to 28, and sy -2 covers y 12 to 20.
        float sx, sy;
        Rect covered;  // pixels, y up
    } cases[] = {
        {"anchor centre", {20, 20}, {0.5f, 0.5f}, 0, 1, 1, {16, 18, 8, 4}},
        {"anchor lower-left", {20, 20}, {0, 0}, 0, 1, 1, {20, 20, 8, 4}},
        {"anchor upper-right", {20, 20}, {1, 1}, 0, 1, 1, {12, 16, 8, 4}},
        {"rotated 90 clockwise", {20, 20}, {0.5f, 0.5f}, 90, 1, 1, {18, 16, 4, 8}},
        {"scaled 2", {20, 20}, {0, 0}, 0, 2, 2, {20, 20, 16, 8}},
        {"negative x scale mirrors about the anchor", {20, 20}, {0, 0}, 0, -1, 1, {12, 20, 8, 4}},
        {"negative y scale", {20, 20}, {0, 0}, 0, 1, -2, {20, 12, 8, 8}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(file);
        ASSERT_NE(s, nullptr);
        s->setPosition(c.position);
        s->setAnchorPoint(c.anchor);
        s->setRotation(c.rotation);
        s->setScale(c.sx, c.sy);
        drawFrame(s);
        const Rect& r = c.covered;
        // The far edges of a Rect lie one past the last covered pixel: {16, 18, 8, 4} ends at
        // pixel (23, 21). Two opposite corners must be red, and the pixel beyond the middle of
        // each side must be clear, so a quad that is too small, too large or shifted by one fails.
        EXPECT_EQ(gltest::pixel(int(r.minX()), int(r.minY())), kRed) << c.name;
        EXPECT_EQ(gltest::pixel(int(r.maxX()) - 1, int(r.maxY()) - 1), kRed) << c.name;
        EXPECT_EQ(gltest::pixel(int(r.minX()) - 1, int(r.midY())), kClear) << c.name;
        EXPECT_EQ(gltest::pixel(int(r.maxX()), int(r.midY())), kClear) << c.name;
        EXPECT_EQ(gltest::pixel(int(r.midX()), int(r.minY()) - 1), kClear) << c.name;
        EXPECT_EQ(gltest::pixel(int(r.midX()), int(r.maxY())), kClear) << c.name;
    }
}

TEST_F(SpriteDrawing, NoBorderViewCropsTheDesignWindow) {
    std::string file = png("r.png", 16, 16);
    struct Case {
        int fw, fh;
        Point design;  // sprite's lower-left corner in design points
        Rect covered;  // in frame pixels
    } cases[] = {
        // Scale 1.25, viewport (-120, 0, 960, 1280): design x 96 is frame x 0.
        {720, 1280, {106, 10}, {12.5f, 12.5f, 20, 20}},
        {720, 1280, {96, 1000}, {0, 1250, 20, 20}},
        // Scale 2, nothing cropped.
        {1536, 2048, {0, 0}, {0, 0, 32, 32}},
        {1536, 2048, {752, 1008}, {1504, 2016, 32, 32}},
    };
    for (const Case& c : cases) {
        // The larger of the two ratios wins: 720 / 768 is 0.9375 and 1280 / 1024 is 1.25, so the
        // view is 960 wide and starts at (720 - 960) / 2 = -120. Design x 106 therefore lands at
        // 106 * 1.25 - 120 = 12.5.
        setFrame(c.fw, c.fh, 768, 1024);
        Sprite* s = Sprite::create(file);
        // Sprites start with a centred anchor, so it is moved to make the position mean the
        // lower-left corner.
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(c.design);
        drawFrame(s);
        const Rect& r = c.covered;
        // An edge at 12.5 runs through the centre of pixel 12, whose colour would hang on
        // rounding. Rounding up samples pixel 13, which is wholly covered; at the far edge, 32.5
        // becomes pixel 31.
        EXPECT_EQ(gltest::pixel(int(std::ceil(r.minX())), int(std::ceil(r.minY()))), kRed) << c.fw;
        EXPECT_EQ(gltest::pixel(int(r.maxX()) - 1, int(r.maxY()) - 1), kRed) << c.fw;
        // The guards keep the samples inside the frame: a sprite starting at x 0 has no column to
        // its left, and one ending at 1504 + 32 = 1536 has none to its right.
        if (r.minX() >= 1) EXPECT_EQ(gltest::pixel(int(r.minX()) - 1, int(r.midY())), kClear) << c.fw;
        if (r.maxX() < c.fw)
            EXPECT_EQ(gltest::pixel(int(std::ceil(r.maxX())), int(r.midY())), kClear) << c.fw;
    }
}

TEST_F(SpriteDrawing, PremultipliedPicturesBlendAndFadeCorrectly) {
    // Straight (255, 0, 0, 128) in the file, premultiplied to (128, 0, 0, 128) at load; drawn over
    // an opaque blue background.
    std::string file = png("half.png", 8, 8, Color4B{255, 0, 0, 128});
    // An opaque blue background makes the share that shows through the sprite measurable in the
    // blue channel.
    GLRenderer::shared().setClearColor(Color4F{0, 0, 1, 1});
    struct Case {
        const char* name;
        uint8_t opacity;
        Color3B color;
        // Source plus background times (1 - source alpha). Plain gives red 128 and blue 255 - 128
        // = 127. At opacity 128 colour and alpha both fall to about 64, giving blue 191. Black
        // tint removes the red but keeps alpha 128, so blue stays 127.
        Color4B expected;
    } cases[] = {
        {"plain", 255, Color3B::white(), {128, 0, 127, 255}},
        {"half opacity scales colour too", 128, Color3B::white(), {64, 0, 191, 255}},
        {"tinted black", 255, Color3B::black(), {0, 0, 127, 255}},
        {"invisible", 0, Color3B::white(), {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(file);
        // The expected numbers hold only for premultiplied texels, so the test stops here if
        // loading did not convert them.
        ASSERT_TRUE(s->texture()->isPremultiplied());
        EXPECT_EQ(s->blendFunc(), BlendFunc::premultiplied());
        s->setPosition(32, 32);
        s->setOpacity(c.opacity);
        s->setColor(c.color);
        drawFrame(s);
        Color4B got = gltest::pixel(32, 32);
        // Values are rounded at loading, when opacity is applied and when blending, so a
        // difference of 2 is allowed.
        EXPECT_NEAR(got.r, c.expected.r, 2) << c.name;
        EXPECT_NEAR(got.g, c.expected.g, 2) << c.name;
        EXPECT_NEAR(got.b, c.expected.b, 2) << c.name;
    }
}

TEST_F(SpriteDrawing, StraightTexturesUseStraightBlendingAndOpacityOnlyInAlpha) {
    std::vector<uint8_t> px(4 * 4 * 4);
    // The vector starts as zeros, so setting the first and fourth byte of each pixel gives opaque
    // red.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
    RefPtr<Image> image = Image::createFromPixels(px.data(), 4, 4, false);
    Texture* t = TextureCache::shared().addImage(image, "straight");
    Sprite* s = Sprite::createWithTexture(t);
    EXPECT_EQ(s->blendFunc(), BlendFunc::straight());
    s->setOpacity(128);
    // The colour bytes stay at 255 here. A premultiplied texture needs them scaled with the
    // opacity, while straight blending multiplies by alpha itself and would darken the sprite
    // twice.
    EXPECT_EQ(s->quad().bl.color, (Color4B{255, 255, 255, 128}));
    s->setPosition(32, 32);
    drawFrame(s);
    // Red 255 at alpha 128 over the black clear colour gives 128.
    EXPECT_NEAR(gltest::pixel(32, 32).r, 128, 2);
}

TEST_F(SpriteDrawing, TextureTopShowsAtTheSpriteTopAndFlipsMirrorIt) {
    std::string file = quadrantsPng("q.png", 16, 16);
    struct Case {
        bool flipX, flipY;
        Color4B topLeft;
    } cases[] = {
        {false, false, {255, 0, 0, 255}},
        {true, false, {0, 255, 0, 255}},
        {false, true, {0, 0, 255, 255}},
        {true, true, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create(file);
        s->setAnchorPoint(Point(0, 0));
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        drawFrame(s);
        // On a 16 by 16 sprite at the origin, (2, 13) lies well inside the upper left quadrant. A
        // flip in x brings the green quadrant there, one in y the blue, and both together the
        // white from the opposite corner.
        EXPECT_EQ(gltest::pixel(2, 13), c.topLeft) << c.flipX << c.flipY;
    }
}

TEST_F(SpriteDrawing, TextureRectsAndQuarterTurnedFramesShowTheRightPixels) {
    std::string file = quadrantsPng("q.png", 16, 16);
    Texture* t = TextureCache::shared().load(file);
    // The top-right quadrant alone: all green.
    Sprite* part = Sprite::createWithTexture(t, Rect(8, 0, 8, 8));
    // Texture rectangles count y down from the top of the picture, so y 0 picks the upper row. The
    // content size follows the rectangle, not the whole texture.
    EXPECT_EQ(part->contentSize(), Size(8, 8));
    part->setAnchorPoint(Point(0, 0));
    drawFrame(part);
    // Samples near two opposite corners would catch a strip of a neighbouring quadrant at either
    // end.
    EXPECT_EQ(gltest::pixel(1, 1), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(gltest::pixel(6, 6), (Color4B{0, 255, 0, 255}));

    // The whole picture declared as stored a quarter turn clockwise: turned back, the stored
    // top-right corner (green) is the picture's top-left, the stored bottom-right (white) its
    // top-right and the stored top-left (red) its bottom-left.
    Sprite* turned = Sprite::createWithTexture(t, Rect(0, 0, 16, 16), true);
    turned->setAnchorPoint(Point(0, 0));
    drawFrame(turned);
    EXPECT_EQ(gltest::pixel(2, 13), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(gltest::pixel(13, 13), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(gltest::pixel(2, 2), (Color4B{255, 0, 0, 255}));
}

TEST_F(SpriteDrawing, ReinitialisingALiveSpriteKeepsPlacementAndResetsLook) {
    std::string small = png("small.png", 4, 4);
    std::string big = png("big.png", 10, 6, Color4B{0, 255, 0, 255});
    Node* parent = Node::create();
    Sprite* s = Sprite::create(small);
    parent->addChild(s, 3, 77);
    Node* child = Node::create();
    s->addChild(child);
    // From here to the content size each property gets a value unlike its default, so one that is
    // kept can be told from one that is reset.
    s->setPosition(30, 31);
    s->setScale(2, 3);
    s->setRotation(45);
    s->setVisible(false);
    s->setFlipX(true);
    s->setAnchorPoint(Point(0, 1));
    s->setColor(Color3B{1, 2, 3});
    s->setOpacity(9);
    s->setBlendFunc(BlendFunc{GL_ZERO, GL_SRC_ALPHA});
    s->setContentSize(Size(100, 100));

    ASSERT_TRUE(s->initWithFile(big));
    EXPECT_EQ(s->texture(), TextureCache::shared().textureForKey(big));
    // What belongs to the picture starts over: the 100 by 100 content size gives way to 10 by 6,
    // and the anchor, colour, opacity and blending return to their defaults.
    EXPECT_EQ(s->textureRect(), Rect(0, 0, 10, 6));
    EXPECT_EQ(s->contentSize(), Size(10, 6));
    EXPECT_EQ(s->anchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(s->color(), Color3B::white());
    EXPECT_EQ(s->opacity(), 255);
    EXPECT_EQ(s->blendFunc(), BlendFunc::premultiplied());
    // Position, scale, rotation, visibility and the place in the tree survive, so code holding the
    // sprite need not set them again.
    EXPECT_EQ(s->position(), Point(30, 31));
    EXPECT_EQ(s->scaleX(), 2);
    EXPECT_EQ(s->scaleY(), 3);
    EXPECT_EQ(s->rotation(), 45);
    EXPECT_FALSE(s->isVisible());
    // Flipping is kept along with the placement, although colour and opacity are reset.
    EXPECT_TRUE(s->isFlipX());
    EXPECT_EQ(s->zOrder(), 3);
    EXPECT_EQ(s->tag(), 77);
    EXPECT_EQ(s->parent(), parent);
    EXPECT_EQ(s->childrenCount(), 1u);

    // A failed re-initialisation changes nothing.
    EXPECT_FALSE(s->initWithFile(folder_ + "missing.png"));
    EXPECT_FALSE(s->initWithSpriteFrameName("no such frame"));
    EXPECT_EQ(s->textureRect(), Rect(0, 0, 10, 6));
    EXPECT_EQ(s->texture(), TextureCache::shared().textureForKey(big));
}

TEST_F(SpriteDrawing, FailedCreationsGiveNull) {
    EXPECT_EQ(Sprite::create(folder_ + "missing.png"), nullptr);
    // A null frame and an unknown frame name are answered like an unreadable file, so callers have
    // one result to test for.
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing"), nullptr);
    EXPECT_EQ(SpriteBatch::create(folder_ + "missing.png"), nullptr);
}

TEST_F(SpriteDrawing, EmptySpriteDrawsNothingAndTakesATextureLater) {
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture(), nullptr);
    EXPECT_EQ(s->contentSize(), Size(0, 0));
    s->setPosition(32, 32);
    drawFrame(s);
    // Without a texture the sprite submits no quad at all, rather than an empty or untextured one.
    EXPECT_EQ(GLRenderer::shared().lastFrameDrawCalls(), 0u);
    // A sprite that had no texture takes its rectangle and content size from the first one it is
    // given.
    s->setTexture(TextureCache::shared().load(png("r.png", 4, 4)));
    EXPECT_EQ(s->contentSize(), Size(4, 4));
    drawFrame();
    EXPECT_EQ(gltest::pixel(32, 32), kRed);
}

TEST_F(SpriteDrawing, ContentSizeChangesTheBoxButNotTheDrawnQuad) {
    Sprite* s = Sprite::create(png("r.png", 8, 8));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(10, 10);
    s->setContentSize(Size(40, 40));
    // Layout follows the content size that was set, while the quad keeps the 8 by 8 of the texture
    // rectangle.
    EXPECT_EQ(s->boundingBox(), Rect(10, 10, 40, 40));
    EXPECT_EQ(s->quad().tr.x, 8);
    drawFrame(s);
    // The picture covers 10 to 17 on both axes, so (17, 17) is its last pixel; (20, 20) lies
    // inside the 40 by 40 box but outside the picture.
    EXPECT_EQ(gltest::pixel(17, 17), kRed);
    EXPECT_EQ(gltest::pixel(20, 20), kClear);
}

TEST_F(SpriteDrawing, FramesFromTheCacheKeepTheirTrimOffset) {
    Texture* t = TextureCache::shared().load(png("r.png", 8, 8));
    // An 8×8 picture trimmed from a 16×16 original, sitting 4 right and 4 up of centre.
    SpriteFrameCache::shared().addFrame(
        SpriteFrame::create(t, Rect(0, 0, 8, 8), false, Point(4, 4), Size(16, 16)), "trimmed");
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(16, 16));
    // Centring 8 in 16 leaves a margin of (16 - 8) / 2 = 4, and the offset of 4 moves the quad's
    // corner to 8.
    EXPECT_EQ(s->quad().bl.x, 8);
    EXPECT_EQ(s->quad().bl.y, 8);
    s->setAnchorPoint(Point(0, 0));
    drawFrame(s);
    // The picture fills 8 to 15, and (4, 4) falls in the trimmed margin, which belongs to the
    // content size but is not drawn.
    EXPECT_EQ(gltest::pixel(12, 12), kRed);
    EXPECT_EQ(gltest::pixel(4, 4), kClear);
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::shared().frameByName("trimmed")));
}

TEST_F(SpriteDrawing, AThousandSpritesOfOneTextureAreOneDrawCall) {
    Texture* t = TextureCache::shared().load(png("dot.png", 2, 2));
    Node* root = Node::create();
    for (int i = 0; i < 1000; ++i) {
        Sprite* s = Sprite::createWithTexture(t);
        // Positions run in rows of 60 and the angle differs from sprite to sprite, so the single
        // draw call shows that a change of transform does not end a run.
        s->setPosition(float(i % 60), float(i / 60));
        s->setRotation(float(i));
        root->addChild(s);
    }
    drawFrame(root);
    EXPECT_EQ(GLRenderer::shared().lastFrameDrawCalls(), 1u);

    // A second texture between them splits the run.
    Sprite* other = Sprite::create(png("other.png", 2, 2));
    // All children share z 0 and are drawn in order of arrival: the run of 1000, the other
    // texture, then the first texture again, which makes three calls.
    root->addChild(other);
    root->addChild(Sprite::createWithTexture(t));
    drawFrame();
    EXPECT_EQ(GLRenderer::shared().lastFrameDrawCalls(), 3u);
}

TEST_F(SpriteDrawing, BatchTakesOnlySpritesOfItsTextureAndSkipsHiddenOnes) {
    std::string file = png("r.png", 4, 4);
    // Room for two is requested and three sprites are accepted below, so the batch has to grow.
    SpriteBatch* batch = SpriteBatch::create(file, 2);
    ASSERT_NE(batch, nullptr);
    Sprite* a = Sprite::createWithTexture(batch->texture());
    Sprite* b = Sprite::createWithTexture(batch->texture());
    b->setVisible(false);
    Sprite* stranger = Sprite::create(png("g.png", 4, 4, Color4B{0, 255, 0, 255}));
    batch->addChild(a);
    batch->addChild(b);
    // The stranger has its own texture, and a batch draws with a single one, so it is refused: it
    // gets no parent and is not counted.
    batch->addChild(stranger);
    batch->addChild(Sprite::createWithTexture(batch->texture()));
    EXPECT_EQ(batch->childrenCount(), 3u);
    EXPECT_GE(batch->capacity(), 3u);
    EXPECT_EQ(stranger->parent(), nullptr);
    batch->setBlendFunc(BlendFunc::straight());
    // Setting the blend on the batch also reaches sprites that are already in it.
    EXPECT_EQ(a->blendFunc(), BlendFunc::straight());
    a->setPosition(10, 10);
    b->setPosition(30, 30);
    drawFrame(batch);
    EXPECT_EQ(gltest::pixel(10, 10), kRed);
    EXPECT_EQ(gltest::pixel(30, 30), kClear);
    EXPECT_EQ(GLRenderer::shared().lastFrameDrawCalls(), 1u);

    // Moved out and in again without cleanup.
    batch->removeAllChildren(false);
    EXPECT_EQ(batch->childrenCount(), 0u);
    // No frame has run since the removal, so the release pool has not been drained and the sprite
    // can still be used without having been retained.
    batch->addChild(a);
    EXPECT_EQ(batch->childrenCount(), 1u);
}

TEST_F(SpriteDrawing, BlendFollowsTheTextureUntilChosen) {
    // With every byte at 255 the pixels are the same straight or premultiplied, so the two
    // textures differ here in how they are marked, not in their colour.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    Texture* straight = TextureCache::shared().addImage(
        RefPtr<Image>(Image::createFromPixels(px.data(), 4, 4, false)), "straight");
    Texture* premultiplied = TextureCache::shared().load(png("p.png", 4, 4));
    Sprite* s = Sprite::createWithTexture(premultiplied);
    s->setTexture(straight);
    EXPECT_EQ(s->blendFunc(), BlendFunc::straight());
    // An explicit choice stops the blend from following the texture, so the next setTexture must
    // leave it alone.
    s->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    s->setTexture(premultiplied);
    EXPECT_EQ(s->blendFunc(), (BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}));
    // Re-initialising goes back to the texture's own.
    s->initWithTexture(straight);
    EXPECT_EQ(s->blendFunc(), BlendFunc::straight());
    // The earlier choice is forgotten, not just overwritten: the blend follows the next texture
    // again.
    s->setTexture(premultiplied);
    EXPECT_EQ(s->blendFunc(), BlendFunc::premultiplied());
}
