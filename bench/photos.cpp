// What the photo path costs on a 720 × 1280 phone: capturing a scene of large pictures into a
// screenshot (beside the plain path of a new target and a second upload each time) and the street
// itself from the demo pack ($GLIMORA_BUILD_DIR/assets), saving it as JPEG and PNG, un-premultiplying a
// read-back against the plain per-channel float loop, and a paint-bucket fill of a ring's inside.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "bench/support/game_launch.h"
#include "framework/core/QVGraphics.h"
#include "framework/core/QVUtils.h"
#include "game/shell/SceneState.h"
#include "game/street/Street.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

// Times pixel work on images in plain memory first, then captures and saves that draw through GL.
// The pixel benchmarks keep a spare copy of their input and put it back with the clock paused,
// because the routine under test overwrites the image it is given. The GL benchmarks ask context()
// first and skip themselves if it fails, then build their scene once outside the timed loop. The
// director, the texture cache and the last screenshot are shared by the whole process, so each of
// them clears away what it left there.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Alpha runs from 0 to 255 over and over along the pixels, and the colours are fixed fractions of
// it, so none exceeds its alpha, as premultiplied data requires. Pixel 200 has alpha 200 and
// stores 150, 100, 50, which divide back to 191, 127, 63.
engine::RefPtr<engine::Image> screen() {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t alpha = uint8_t(i / 4 % 256);
        pixels[i] = uint8_t(alpha * 3 / 4);
        pixels[i + 1] = uint8_t(alpha / 2);
        pixels[i + 2] = uint8_t(alpha / 4);
        pixels[i + 3] = alpha;
    }
    return engine::RefPtr<engine::Image>(
        engine::Image::createFromPixels(pixels.data(), kWidth, kHeight, true));
}

void BM_UnblendAlpha(benchmark::State& state) {
    auto image = screen();
    std::vector<uint8_t> original(image->pixels(), image->pixels() + image->byteCount());
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, later passes would divide pixels that were already divided: 150 at alpha
        // 200 becomes 191, then 243, then sticks at 255.
        std::copy(original.begin(), original.end(), image->pixels());
        state.ResumeTiming();
        QVGraphics::unblendAlpha(image.get());
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_UnblendAlpha)->Unit(benchmark::kMillisecond);

// The same conversion worked out channel by channel in floats.
void BM_UnblendAlphaPlainLoop(benchmark::State& state) {
    auto image = screen();
    std::vector<uint8_t> original(image->pixels(), image->pixels() + image->byteCount());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(original.begin(), original.end(), image->pixels());
        state.ResumeTiming();
        uint8_t* p = image->pixels();
        for (size_t i = 0, n = image->byteCount(); i < n; i += 4) {
            const float f = p[i + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) {
                // Alpha 0 makes f zero, so this case must come before the division; 0 / 0 would
                // give a NaN that cannot be converted to a byte. A colour left over at alpha 0
                // goes to full, and zero stays zero.
                if (p[i + 3] == 0) {
                    p[i + c] = p[i + c] ? 255 : 0;
                } else {
                    const float v = p[i + c] / f;
                    // The cap matters when a colour is larger than its alpha, since converting a
                    // float beyond 255 to uint8_t is undefined. Other values are cut, not rounded:
                    // 127.5 gives 127.
                    p[i + c] = v >= 255.0f ? 255 : uint8_t(v);
                }
            }
        }
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_UnblendAlphaPlainLoop)->Unit(benchmark::kMillisecond);

// A ring 20 pixels thick a little inside the screen's edge; the fill paints its inside.
void BM_FillColor(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The four strips run the full width or height of the picture; the next test cuts off
            // their ends. Pixel (50, 10) lies in a strip but outside the ring, so it stays white.
            const bool band = (x >= 40 && x < 60) || (x >= kWidth - 60 && x < kWidth - 40) ||
                              (y >= 40 && y < 60) || (y >= kHeight - 60 && y < kHeight - 40);
            const bool within = x >= 40 && x < kWidth - 40 && y >= 40 && y < kHeight - 40;
            if (band && within) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                // Alpha keeps its 255, so the ring matches the opaque black passed to fillColor as
                // the second colour. It encloses 600 × 1160 pixels, x 60 to 659 and y 60 to 1219.
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    engine::RefPtr<engine::Image> image(
        engine::Image::createFromPixels(pixels.data(), kWidth, kHeight, false));
    for (auto _ : state) {
        state.PauseTiming();
        // The fill has to start on white each time; otherwise later passes would begin in an area
        // that is already red.
        std::copy(pixels.begin(), pixels.end(), image->pixels());
        state.ResumeTiming();
        QVGraphics::fillColor(image.get(), {kWidth / 2.0f, kHeight / 2.0f}, {255, 0, 0, 255},
                              engine::Color4B{0, 0, 0, 255}, 40);
        benchmark::DoNotOptimize(image->pixels());
    }
}
BENCHMARK(BM_FillColor)->Unit(benchmark::kMillisecond);

// --- capture and save, on the software GL --------------------------------------------------------

// The game launched on the software GL (one context for every capture benchmark here).
bool context() {
    return bench_support::launched();
}

// A stand-in for a scene: a backdrop and twenty large pictures over the design canvas.
engine::Layer* sceneLayer() {
    engine::Director& director = engine::Director::shared();
    director.setFrameSize(kWidth, kHeight);
    director.setDesignResolution(768, 1024);
    engine::GLRenderer::install();
    engine::GLState::shared().invalidate();
    std::vector<uint8_t> px(256 * 256 * 4);
    // The bytes wrap at 256, and a row of 1,024 bytes advances the pattern by a whole number of
    // wraps, so all rows are alike and the picture shows vertical stripes. The next loop then
    // makes every pixel opaque.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(px.data(), 256, 256, true));
    engine::Layer* layer = engine::Layer::create();
    // This reference belongs to the caller, who must release the layer when finished.
    layer->retain();
    engine::Sprite* backdrop = engine::Sprite::createWithTexture(picture.get());
    // 256 × 4 is 1,024, the height of the design canvas and more than its width of 768.
    backdrop->setScale(4.0f);
    backdrop->setPosition(384, 512);
    layer->addChild(backdrop);
    for (int i = 0; i < 20; ++i) {
        engine::Sprite* s = engine::Sprite::createWithTexture(picture.get());
        // Four columns 180 apart and five rows 200 apart: i = 7 lands at (640, 300). The steps are
        // shorter than the 256-pixel pictures, so neighbours overlap and parts of the canvas are
        // painted several times.
        s->setPosition(float(100 + i % 4 * 180), float(100 + i / 4 * 200));
        layer->addChild(s);
    }
    return layer;
}

void BM_CaptureScreen(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no EGL");
    engine::Layer* layer = sceneLayer();
    for (auto _ : state) benchmark::DoNotOptimize(QVUtils::captureScreen(layer, true));
    // The capture outlives the loop as the last screenshot, so it is dropped here before the layer
    // goes.
    QVUtils::releaseLastScreenShot();
    layer->release();
}
BENCHMARK(BM_CaptureScreen)->Unit(benchmark::kMillisecond);

// The same capture with a new target each time and the picture uploaded again as a texture.
void plainCapture(engine::Node* node) {
    engine::Director& director = engine::Director::shared();
    const float s = director.scaleX();
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(
        int(director.visibleSize().width * s), int(director.visibleSize().height * s),
        engine::PixelFormat::RGBA8888, true));
    // Scaling the node turns design units into the target's pixels, so it has to happen before the
    // visit. Afterwards the scale is set to 1, not to its earlier value, so callers should pass an
    // unscaled node.
    node->setScale(s);
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    node->setScale(1);
    engine::RefPtr<engine::Image> image(target->newImage(true));
    // Takes away the texture the previous pass stored under this key, so that addImage has to
    // upload the new picture instead of finding the old one.
    engine::TextureCache::shared().removeTextureForKey("plain");
    benchmark::DoNotOptimize(engine::TextureCache::shared().addImage(image.get(), "plain"));
}

void BM_CaptureScreenPlainPath(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no EGL");
    engine::Layer* layer = sceneLayer();
    for (auto _ : state) plainCapture(layer);
    engine::TextureCache::shared().removeTextureForKey("plain");
    layer->release();
}
BENCHMARK(BM_CaptureScreenPlainPath)->Unit(benchmark::kMillisecond);

// The camera's own case: the street as the title leaves it, on screen, captured in screen pixels;
// plain = 1: by the plain path.
void BM_CaptureStreet(benchmark::State& state) {
    const bool plain = state.range(0) != 0;
    if (!context()) return state.SkipWithError("no GL view or no host");
    // These globals are set before Street::scene() so that the street is built from them.
    g_flagModel = 2;
    g_flagEnterFromWelcome = 1;
    g_streetScrollPos = -1;
    engine::Director& director = engine::Director::shared();
    director.replaceScene(Street::scene());
    // The frame brings the replacement scene in, so runningScene() below is the street's scene and
    // has been drawn once before timing starts.
    director.drawFrame(1.0f / 60);
    engine::Scene* scene = director.runningScene();
    engine::Node* street = scene && !scene->children().empty() ? scene->children()[0] : nullptr;
    // A null pointer also fails this cast, so the one test covers no running scene, a scene
    // without children and a first child of another type.
    if (!dynamic_cast<Street*>(street)) return state.SkipWithError("no street: set GLIMORA_BUILD_DIR");
    for (auto _ : state) {
        if (plain) {
            plainCapture(street);
        } else {
            benchmark::DoNotOptimize(QVUtils::captureScreen(street, true));
        }
    }
    QVUtils::releaseLastScreenShot();
    engine::TextureCache::shared().removeTextureForKey("plain");
    // An empty scene and one more frame push the street off the director; draining the pool then
    // frees what was waiting there.
    director.replaceScene(engine::Scene::create());
    director.drawFrame(1.0f / 60);
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_CaptureStreet)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveLastScreenShot(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no EGL");
    const bool jpeg = state.range(0) != 0;
    engine::Layer* layer = sceneLayer();
    // Saving works on the last screenshot, so one capture is made before the loop and its cost
    // stays out of the figures.
    QVUtils::captureScreen(layer, true);
    // mkdtemp writes the final name over the X's, so this must be a writable array; rmdir later
    // uses the same buffer.
    char folder[] = "/tmp/glimora-bench-XXXXXX";
    const std::string path = std::string(mkdtemp(folder)) + (jpeg ? "/shot.jpg" : "/shot.png");
    for (auto _ : state) benchmark::DoNotOptimize(QVUtils::saveLastScreenShot(path, jpeg, !jpeg));
    // The file goes first because rmdir refuses a folder that is not empty. Every pass writes the
    // same path, so there is only one file to remove.
    unlink(path.c_str());
    rmdir(folder);
    QVUtils::releaseLastScreenShot();
    layer->release();
}
BENCHMARK(BM_SaveLastScreenShot)->Arg(1)->Arg(0)->ArgName("jpeg")->Unit(benchmark::kMillisecond);

}  // namespace
