// Render targets, colour layers, scissor and read-back on the real GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/fade_transition.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// Returns the four channels by value, as stored in the image, so the colour stays valid after a
// temporary image holder is gone.
Color4B at(Image* image, int x, int y) {
    const uint8_t* p = image->pixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Adds coloured sprites to the GL scene fixture. Each call of solid() writes a picture file and
// loads it, so the stamps go through the same loading path as ordinary sprites.
class RenderTarget : public gltest::SceneTest {
  protected:
    // A sprite of a solid premultiplied picture, its lower-left corner at (x, y).
    Sprite* solid(Color4B straight, float x, float y, int w, int h) {
        // Textures are cached by path, so each picture gets a new name; a repeated one could bring
        // back an earlier picture.
        std::string name = "s" + std::to_string(counter_++) + ".png";
        Sprite* s = Sprite::create(gltest::writeSolidPng(folder_, name, w, h, straight));
        s->setAnchorPoint(Point(0, 0));
        s->setPosition(x, y);
        return s;
    }
    int counter_ = 0;
};

}  // namespace

TEST_F(RenderTarget, IsExactlyTheAskedSizeAndStartsClear) {
    // Odd sizes and a single pixel show that the target is not rounded up to a power of two.
    for (auto [w, h] : {std::pair{484, 653}, std::pair{1, 1}, std::pair{37, 5}}) {
        RenderTexture* rt = RenderTexture::create(w, h);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->texture()->pixelWidth(), w);
        EXPECT_EQ(rt->texture()->pixelHeight(), h);
        EXPECT_TRUE(rt->texture()->isPremultiplied());
        EXPECT_EQ(rt->contentSize(), Size(float(w), float(h)));
        EXPECT_EQ(rt->anchorPoint(), Point(0.5f, 0.5f));
        EXPECT_EQ(rt->sprite()->blendFunc(), BlendFunc::premultiplied());
        RefPtr<Image> image = rt->newImage();
        ASSERT_TRUE(image);
        // The far corner is read because a buffer smaller than asked would show there first.
        EXPECT_EQ(at(image, w - 1, h - 1), (Color4B{0, 0, 0, 0}));
    }
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    RenderTexture* withDepth = RenderTexture::create(16, 16, PixelFormat::RGBA8888, true);
    ASSERT_NE(withDepth, nullptr);
    withDepth->clear(0, 1, 0, 1);
    EXPECT_EQ(at(RefPtr<Image>(withDepth->newImage()), 0, 0), (Color4B{0, 255, 0, 255}));
}

TEST_F(RenderTarget, DrawsNodesWithTheirOwnTransformOnlyAndRestoresTheScreen) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    // Whatever the outer model-view says, inside the target a node draws with its own transform.
    MatrixStack::modelView().load(Mat4::fromAffine(AffineTransform::translation(100, 100)));
    GLint screenFbo = 0, fboInside = 0, viewport[4];
    // The screen's framebuffer is read instead of taken to be 0, as a test context may draw into a
    // framebuffer object of its own.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    // Numbers unlike the 16 × 16 target, so a viewport left over from it would show in the checks
    // after end().
    glViewport(1, 2, 30, 40);
    rt->beginWithClear(0, 0, 0, 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboInside);
    EXPECT_NE(fboInside, screenFbo);
    // Were the outer translation by (100, 100) applied, the sprite would fall outside the target
    // and the read-back would find no red.
    solid({255, 0, 0, 255}, 0, 8, 16, 8)->visit();  // the upper half
    rt->end();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboInside);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(fboInside, screenFbo);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 40);
    EXPECT_EQ(MatrixStack::modelView().top(), Mat4::fromAffine(AffineTransform::translation(100, 100)));

    // Read-back in display order: row 0 is the top (red); in GL order row 0 is the bottom.
    RefPtr<Image> flipped = rt->newImage(true);
    RefPtr<Image> unflipped = rt->newImage(false);
    // The red covers GL rows 8..15. Flipped, these become rows 0..7, so row 0 is red and row 15 is
    // clear.
    EXPECT_EQ(at(flipped, 3, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(flipped, 3, 15), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(at(unflipped, 3, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(at(unflipped, 3, 15), (Color4B{255, 0, 0, 255}));
}

TEST_F(RenderTarget, ShowsItsPicturesUprightCentredOnItsPosition) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->begin();
    solid({255, 0, 0, 255}, 0, 8, 16, 8)->visit();
    rt->end();
    rt->setPosition(32, 32);
    drawFrame(rt);
    // Centred on (32, 32), the target covers 24..39 both ways. Screen y 38 is its row 14, in the
    // red half, and y 26 is its row 2, in the clear half.
    EXPECT_EQ(gltest::pixel(30, 38), (Color4B{255, 0, 0, 255}));  // upper half red
    EXPECT_EQ(gltest::pixel(30, 26), (Color4B{0, 0, 0, 255}));    // lower half clear over black
    EXPECT_EQ(gltest::pixel(24, 38), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(23, 38), (Color4B{0, 0, 0, 255}));  // left of position - 8
}

TEST_F(RenderTarget, MaskAndEraserBlendsCutThePainting) {
    // GL_ZERO as source factor means the stamp adds no colour of its own; its alpha just scales
    // what is already painted. An alpha of 128 erases to 255 × (1 - 128/255) = 127 and masks to
    // 255 × 128/255 = 128. Alpha is scaled together with red, so the result stays premultiplied.
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B stamp;     // straight colour in the stamp's file
        Color4B expected;  // the painting (opaque red) where the stamp fell
    } cases[] = {
        {"eraser", {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {0, 0, 0, 255}, {0, 0, 0, 0}},
        {"half eraser", {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {0, 0, 0, 128}, {127, 0, 0, 127}},
        {"mask keeps where opaque", {GL_ZERO, GL_SRC_ALPHA}, {255, 255, 255, 255}, {255, 0, 0, 255}},
        {"mask halves", {GL_ZERO, GL_SRC_ALPHA}, {255, 255, 255, 128}, {128, 0, 0, 128}},
        {"mask cuts where clear", {GL_ZERO, GL_SRC_ALPHA}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(16, 16);
        rt->clear(1, 0, 0, 1);
        Sprite* stamp = solid(c.stamp, 0, 0, 8, 16);  // the left half
        stamp->setBlendFunc(c.blend);
        // A plain begin() keeps the red painted by clear(); clearing here would leave the stamp
        // nothing to cut.
        rt->begin();
        stamp->visit();
        rt->end();
        RefPtr<Image> image = rt->newImage();
        Color4B got = at(image, 2, 8);
        // One step of tolerance per channel leaves room for the rounding of the blend.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR((&got.r)[k], (&c.expected.r)[k], 1) << c.name << " channel " << k;
        // x 12 lies outside the 8 pixels the stamp covers, so the painting must be untouched
        // there.
        EXPECT_EQ(at(image, 12, 8), (Color4B{255, 0, 0, 255})) << c.name;
    }
}

TEST_F(RenderTarget, NestedBeginEndRestoresTheOuterTarget) {
    RenderTexture* outer = RenderTexture::create(16, 16);
    RenderTexture* inner = RenderTexture::create(8, 8);
    outer->beginWithClear(0, 1, 0, 1);
    // Opened while the outer target is still open, so its end() has to bring back the outer target
    // and not the screen.
    inner->beginWithClear(0, 0, 1, 1);
    solid({255, 0, 0, 255}, 0, 0, 4, 4)->visit();
    inner->end();
    // Back in the outer target with its size and projection: a 4×4 stamp at (12, 12).
    solid({255, 255, 255, 255}, 12, 12, 4, 4)->visit();
    outer->end();

    RefPtr<Image> o = outer->newImage(false);
    RefPtr<Image> i = inner->newImage(false);
    EXPECT_EQ(at(o, 1, 1), (Color4B{0, 255, 0, 255}));
    // With the inner 8 × 8 viewport still in force, the white stamp would not reach this pixel.
    EXPECT_EQ(at(o, 13, 13), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(at(i, 1, 1), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(i, 6, 6), (Color4B{0, 0, 255, 255}));
    // A depth of 1 on both stacks shows that each push made by the two begins was popped again.
    EXPECT_EQ(MatrixStack::projection().depth(), 1u);
    EXPECT_EQ(MatrixStack::modelView().depth(), 1u);
}

TEST_F(RenderTarget, WorksInsideTheFramesDrawAndManyTimesAFrame) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    // Paints into the target from inside its own draw, while the frame is being drawn. Three
    // passes without a clear must add up: stamps 2 wide at x 0, 2 and 4 fill 0..5 and leave x 6
    // clear.
    struct Painter : Node {
        RenderTexture* target = nullptr;
        Sprite* stamp = nullptr;
        void draw() override {
            for (int i = 0; i < 3; ++i) {
                target->begin();
                stamp->setPosition(float(i * 2), 0);
                stamp->visit();
                target->end();
            }
        }
    };
    RefPtr<Painter> painter = new Painter();
    // The RefPtr holds its own reference, so the one that came with new is given up here.
    painter->release();
    painter->target = rt;
    painter->stamp = solid({255, 0, 0, 255}, 0, 0, 2, 2);
    Node* root = Node::create();
    // Added before the target's own node, so the painting is done by the time the target is shown
    // in the same frame.
    root->addChild(painter.get());
    rt->setPosition(32, 32);
    root->addChild(rt);
    drawFrame(root);
    RefPtr<Image> image = rt->newImage(false);
    for (int x : {0, 2, 4}) EXPECT_EQ(at(image, x, 0), (Color4B{255, 0, 0, 255})) << x;
    EXPECT_EQ(at(image, 6, 0), (Color4B{0, 0, 0, 0}));
    // And on screen the target showed what it held (bottom-left stamp at 28..30).
    EXPECT_EQ(gltest::pixel(28, 28), (Color4B{255, 0, 0, 255}));
}

TEST_F(RenderTarget, ReattachedFramebufferFollowsReplacedPixels) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    std::vector<uint8_t> green(4 * 4 * 4);
    // Sets green and alpha of each 4-byte pixel and leaves red and blue at 0.
    for (size_t k = 0; k < green.size(); k += 4) green[k + 1] = 255, green[k + 3] = 255;
    RefPtr<Image> image = Image::createFromPixels(green.data(), 4, 4, true);
    ASSERT_TRUE(rt->texture()->replacePixels(image));
    // Ties the framebuffer to the texture's new pixels before anything reads or draws through it.
    rt->reattachFramebuffer();
    EXPECT_EQ(at(RefPtr<Image>(rt->newImage()), 1, 1), (Color4B{0, 255, 0, 255}));
    rt->begin();
    solid({255, 0, 0, 255}, 0, 0, 2, 2)->visit();
    rt->end();
    RefPtr<Image> after = rt->newImage(false);
    EXPECT_EQ(at(after, 0, 0), (Color4B{255, 0, 0, 255}));
    // The red stamp covers just the 2 × 2 corner; green elsewhere shows that begin() drew onto the
    // replaced pixels.
    EXPECT_EQ(at(after, 3, 3), (Color4B{0, 255, 0, 255}));
}

TEST_F(RenderTarget, ScissorBoxIsInDesignSpaceAtACroppedFrame) {
    // 720×1280 frame of a 768×1024 design: scale 1.25, design x 96 at frame x 0.
    setFrame(720, 1280, 768, 1024);
    // The height sets the scale, 1280 / 1024 = 1.25. The frame then shows 720 / 1.25 = 576 of the
    // 768 design units across, and half of the 192 left over is the 96 cut off on the left. The
    // scissor is switched off after the children, so it does not clip what is drawn later.
    struct Clipped : Node {
        void visit() override {
            enableScissor(Rect(136, 200, 80, 40));
            Node::visit();
            disableScissor();
        }
    };
    RefPtr<Clipped> clip = new Clipped();
    clip->release();
    // Created without a size, the layer reaches past the scissor box, so the edges found below are
    // those of the box.
    clip->addChild(ColorLayer::create(Color4B{255, 0, 0, 255}));
    drawFrame(clip.get());
    // (136 - 96) × 1.25 = 50 .. 150 across, 250 .. 300 up.
    EXPECT_EQ(gltest::pixel(50, 250), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(149, 299), (Color4B{255, 0, 0, 255}));
    // The lower bounds belong to the box and the upper ones do not: 50 and 149 are red, 49 and 150
    // are black.
    EXPECT_EQ(gltest::pixel(49, 260), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(150, 260), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(60, 300), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTarget, ColourAndGradientLayersFillTheirBox) {
    ColorLayer* layer = ColorLayer::create(Color4B{0, 0, 255, 128}, 20, 10);
    layer->setPosition(4, 4);
    EXPECT_EQ(layer->opacity(), 128);
    drawFrame(layer);
    // Blue at alpha 128 over black gives 255 × 128/255 = 128. The box spans x 4..23, so x 25 stays
    // black.
    EXPECT_NEAR(gltest::pixel(5, 5).b, 128, 1);
    EXPECT_EQ(gltest::pixel(25, 5), (Color4B{0, 0, 0, 255}));
    layer->setOpacity(255);
    layer->setColor(Color3B{0, 255, 0});
    drawFrame();
    EXPECT_EQ(gltest::pixel(5, 5), (Color4B{0, 255, 0, 255}));

    // Default direction: start colour at the top, end at the bottom.
    GradientLayer* g = GradientLayer::create(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255});
    g->setContentSize(Size(64, 64));
    drawFrame(g);
    // Sampled just inside the ends, where the ramp is about 1.5/64 of the way along: roughly 249
    // of one colour and 6 of the other, hence limits instead of exact values.
    Color4B top = gltest::pixel(32, 62), bottom = gltest::pixel(32, 1);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    // The vector points from the start colour to the end colour, so (1, 0) puts red on the left
    // and blue on the right.
    g->setVector(Point(1, 0));
    drawFrame();
    EXPECT_GT(gltest::pixel(1, 32).r, 240);
    EXPECT_GT(gltest::pixel(62, 32).b, 240);
}

TEST_F(RenderTarget, FadeOverlayDarkensTheSceneAtItsMiddle) {
    Scene* first = Scene::create();
    first->addChild(ColorLayer::create(Color4B{255, 255, 255, 255}));
    Director& director = Director::shared();
    director.runWithScene(first);
    director.drawFrame(0);
    EXPECT_EQ(gltest::pixel(10, 10), (Color4B{255, 255, 255, 255}));
    Scene* second = Scene::create();
    // White like the first scene, so any darkening comes from the fade and not from the change of
    // scene.
    second->addChild(ColorLayer::create(Color4B{255, 255, 255, 255}));
    director.replaceSceneWithFade(second, 1.0f);
    // A frame of zero length lets the transition begin, so the quarter second that follows is
    // measured from its start.
    director.drawFrame(0);
    director.drawFrame(0.25f);
    Color4B quarter = gltest::pixel(10, 10);
    // The first half of the 1 s fade goes to black. After 0.25 s the overlay is half opaque and
    // white drops to about 127; after 0.5 s it is fully dark.
    EXPECT_NEAR(quarter.r, 127, 3);
    director.drawFrame(0.25f);
    EXPECT_LT(gltest::pixel(10, 10).r, 3);
}
