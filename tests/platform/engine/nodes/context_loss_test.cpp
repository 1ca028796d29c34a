// A lost GL context: the context is destroyed and made again, then the restore call rebuilds
// programs, textures (from files and kept images) and render targets (from their saved pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {
class ContextLoss : public gltest::SceneTest {};
}  // namespace

TEST_F(ContextLoss, RestoreBringsBackEveryPicture) {
    Node* root = Node::create();
    Sprite* fromFile = Sprite::create(gltest::writeSolidPng(folder_, "r.png", 8, 8, {255, 0, 0, 255}));
    fromFile->setPosition(8, 8);
    root->addChild(fromFile);

    std::vector<uint8_t> green(8 * 8 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
    Texture* keyed = TextureCache::shared().addImage(
        RefPtr<Image>(Image::createFromPixels(green.data(), 8, 8, true)), "_K_QV_SC");
    Sprite* fromKey = Sprite::createWithTexture(keyed);
    fromKey->setPosition(24, 8);
    root->addChild(fromKey);

    // A texture made straight from an image, without the cache (a cover picture).
    std::vector<uint8_t> magenta(4 * 4 * 4);
    for (size_t i = 0; i < magenta.size(); i += 4)
        magenta[i] = 255, magenta[i + 2] = 255, magenta[i + 3] = 255;
    Sprite* cover = Sprite::createWithTexture(
        Texture::createWithImage(RefPtr<Image>(Image::createFromPixels(magenta.data(), 4, 4, true))));
    cover->setPosition(8, 40);
    root->addChild(cover);

    RenderTexture* canvas = RenderTexture::create(8, 8);
    canvas->clear(0, 0, 1, 1);
    RefPtr<Sprite> stamp =
        Sprite::create(gltest::writeSolidPng(folder_, "w.png", 4, 4, {255, 255, 255, 255}));
    stamp->setAnchorPoint(Point(0, 0));
    canvas->begin();
    stamp->visit();
    canvas->end();
    canvas->setPosition(40, 8);
    root->addChild(canvas);
    ColorLayer* layer = ColorLayer::create(Color4B{255, 255, 0, 255}, 8, 8);
    layer->setPosition(50, 30);
    root->addChild(layer);

    drawFrame(root);
    std::vector<uint8_t> before = gltest::pixels(0, 0, 64, 64);

    // Hosts may install the GL hooks more than once; the restore must still run once.
    GLRenderer::install();
    saveGraphicsForBackground();
    ASSERT_TRUE(gltest::context()->recreate());
    Director::shared().restoreAfterContextLoss();

    drawFrame();
    std::vector<uint8_t> after = gltest::pixels(0, 0, 64, 64);
    EXPECT_TRUE(gltest::samePixels(after, before));
    EXPECT_EQ(gltest::pixel(8, 8), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(24, 8), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(gltest::pixel(37, 5), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(gltest::pixel(43, 11), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(gltest::pixel(8, 40), (Color4B{255, 0, 255, 255}));

    // The screen reads back in display order, row 0 at the top.
    RefPtr<Image> screen = readFramebuffer(0, 0, 64, 64);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pixelAt(8, 63 - 8)[0], 255);
    EXPECT_EQ(screen->pixelAt(50, 63 - 30)[1], 255);
    EXPECT_EQ(screen->pixelAt(50, 63 - 30)[0], 255);
    EXPECT_EQ(readFramebuffer(0, 0, 0, 5), nullptr);

    // The render target takes paint again afterwards.
    stamp->setPosition(4, 4);
    canvas->begin();
    stamp->visit();
    canvas->end();
    drawFrame();
    EXPECT_EQ(gltest::pixel(43, 11), (Color4B{255, 255, 255, 255}));
}
