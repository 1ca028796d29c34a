// A lost GL context while the game is away: the painted render targets come back with their
// pixels through the second renderer call, and the scene stays as it was.
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/resources/image.h"
#include "shell_fixture.h"

namespace {

class ContextLossTest : public ShellTest {};

TEST_F(ContextLossTest, PaintedRenderTargetsSurviveThroughBackgroundAndRestore) {
    GameApp::installHostHooks([] { engine::GLRenderer::install(); });
    host::rendererInit(64, 64);
    frame();
    engine::RefPtr<engine::RenderTexture> paint = engine::RenderTexture::create(8, 8);
    ASSERT_NE(paint.get(), nullptr);
    paint->clear(1, 0, 0, 1);
    engine::Scene* running = director().runningScene();

    host::pause();
    ASSERT_TRUE(gltest::context()->recreate());  // the device drops the context while away
    clock_.advanceMs(1000);
    host::resume();
    host::rendererInit(64, 64);
    frame();

    EXPECT_EQ(director().runningScene(), running);
    engine::RefPtr<engine::Image> image = paint->newImage();
    ASSERT_NE(image.get(), nullptr);
    const unsigned char* px = image->pixels();
    for (int i = 0; i < 8 * 8; ++i) {
        ASSERT_EQ(px[i * 4 + 0], 255) << i;
        ASSERT_EQ(px[i * 4 + 1], 0) << i;
        ASSERT_EQ(px[i * 4 + 3], 255) << i;
    }
}

}  // namespace
