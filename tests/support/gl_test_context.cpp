/*
 * Shares one headless GL context across the test process and gives drawing tests a known state to
 * start from. DrawingTest makes that context current, then resets the cached GL state, the
 * matrices and the screen. SceneTest runs this first and then adds a temporary folder, the
 * director's frame and the render hooks; its teardown undoes the director side before the drawing
 * side. The helpers that read or clear pixels flush the shared quad batcher first, so that quads
 * drawn earlier reach the frame buffer before the read or the clear.
 */
#include "gl_test_context.h"

#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/resources/image.h"

namespace gltest {

namespace {
// Never destroyed: static destruction order would otherwise tear the context down before the
// textures and programs that still name GL objects.
engine::EglContext* g_context = nullptr;
// Set before the first attempt, so a machine without GL fails once and later calls return null
// without trying again.
bool g_tried = false;
}  // namespace

engine::EglContext* context(int width, int height) {
    if (!g_tried) {
        g_tried = true;
        g_context = engine::EglContext::create(width, height).release();
    }
    if (!g_context) return nullptr;
    g_context->makeCurrent();
    // Runs on every call, since a context created at 64 × 64 may later serve a test that asks for
    // another size. A failed resize returns null, which DrawingTest::SetUp turns into a skip.
    if (!g_context->resize(width, height)) return nullptr;
    g_context->bindScreen();
    glViewport(0, 0, width, height);
    return g_context;
}

// Leaves the size and the bound frame buffer of an existing context alone; with none yet, it goes
// through the sized overload.
engine::EglContext* context() {
    if (g_context) {
        g_context->makeCurrent();
        return g_context;
    }
    return context(64, 64);
}

::testing::AssertionResult samePixels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                                      int tolerance) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " bytes against " << want.size();
    size_t first = got.size(), count = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // The bound is inclusive: with a tolerance of 2, 10 against 12 passes and 10 against 13
        // counts as a difference.
        if (std::abs(int(got[i]) - int(want[i])) <= tolerance) continue;
        // Keeps the first index only. If byte 6 is the first to differ, the message says pixel 1
        // (6 / 4), channel 2 (6 % 4), which is blue.
        if (count++ == 0) first = i;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << count << " bytes differ by more than " << tolerance << ", first at pixel " << first / 4
           << " channel " << first % 4 << ": " << int(got[first]) << " against " << int(want[first]);
}

engine::Color4B pixel(int x, int y) {
    engine::QuadBatcher::shared().flush();
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> pixels(int x, int y, int width, int height) {
    engine::QuadBatcher::shared().flush();
    // The cast makes the whole product size_t. RGBA rows are always a multiple of 4 bytes, so GL's
    // default pack alignment adds no padding and the buffer fits exactly.
    std::vector<uint8_t> out(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

void clear(const engine::Color4B& c) {
    engine::QuadBatcher::shared().flush();
    glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::string tempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glimora-gl-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "/tmp/";
    return std::string(buf.data()) + "/";
}

std::string writeSolidPng(const std::string& folder, const std::string& name, int width, int height,
                          const engine::Color4B& c) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    engine::Image image;
    image.initWithPixels(px.data(), width, height, false);
    // Plain concatenation: the folder must already end with "/", as the result of tempFolder does.
    std::string path = folder + name;
    image.save(path);
    return path;
}

void DrawingTest::SetUp() {
    if (!context(width_, height_)) GTEST_SKIP() << "no EGL/GLES2 on this machine";
    // The context outlives each test, so state cached during an earlier one may no longer match
    // what GL holds.
    engine::GLState::shared().invalidate();
    engine::GLState::shared().resetDrawCalls();
    useScreenProjection(width_, height_);
    clear({0, 0, 0, 0});
}

void DrawingTest::TearDown() {
    engine::QuadBatcher::shared().flush();
    engine::ReleasePool::shared().drain();
    engine::MatrixStack::projection().reset();
    engine::MatrixStack::modelView().reset();
}

void DrawingTest::useScreenProjection(int width, int height) {
    engine::MatrixStack::projection().reset();
    // One unit is one pixel, with the origin at the lower left as in pixel(), so a test can read
    // back at the coordinates it drew to.
    engine::MatrixStack::projection().load(
        engine::Mat4::orthographic(0, float(width), 0, float(height), -1024, 1024));
    engine::MatrixStack::modelView().reset();
}

void SceneTest::SetUp() {
    DrawingTest::SetUp();
    // The skip in the base SetUp returns from that function only, so it has to be tested here
    // before going on.
    if (IsSkipped()) return;
    folder_ = tempFolder();
    setFrame(width_, height_, designWidth_, designHeight_);
    engine::GLRenderer::install();
}

void SceneTest::setFrame(int width, int height, float designWidth, float designHeight) {
    context(width, height);
    engine::Director& director = engine::Director::shared();
    director.setFrameSize(float(width), float(height));
    director.setDesignResolution(designWidth, designHeight);
}

void SceneTest::TearDown() {
    engine::QuadBatcher::shared().flush();
    engine::Director::shared().reset();
    engine::TextureCache::shared().reset();
    engine::SpriteFrameCache::shared().reset();
    DrawingTest::TearDown();
    // The renderer is shared between tests, so a clear colour set by one would otherwise show in
    // the next.
    engine::GLRenderer::shared().setClearColor(engine::Color4F{0, 0, 0, 1});
}

void SceneTest::drawFrame(engine::Node* content) {
    engine::Director& director = engine::Director::shared();
    engine::Scene* scene = director.runningScene();
    if (!scene) {
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }
    // The scene is reused from call to call; emptying it keeps the previous content out of this
    // frame. With null content the frame shows an empty scene.
    scene->removeAllChildren();
    if (content) scene->addChild(content);
    director.drawFrame(0);
}

void SceneTest::drawFrame() {
    engine::Director::shared().drawFrame(0);
}

}  // namespace gltest

namespace engine {
void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
