// The framework's periphery, each against the nearest plain way of doing the same:
// - preloading ten layouts (30 pictures and a skeleton each) frame by frame, against building them
//   with QVLayerJson::create; the longest frame is reported as max_frame_ms;
// - a 12 × 16 grid of 64-px tiles over 768 × 1024, against one quad of a repeating texture;
// - a 24-item wheel dragged every frame, and the wheel's own share of it (the drag alone);
// - ten 256-px colour-HSL sprites, against ten plain sprites.
// Drawing goes through Mesa's software GL, so frame times are the CPU's.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVLayerJsonPreload.h"
#include "framework/content/QVSkeletonDataCache.h"
#include "framework/content/QVWheelLayer.h"
#include "framework/core/QVLayerTile.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVSpriteShader.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/gl/gl_state.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

using namespace engine;

// Each benchmark opens a Stage, writes the pictures and layouts it needs into the Stage's
// temporary folder, and times its loop. The drawing ones give the director a scene and draw one
// frame with a zero step before timing, so that setting up the scene stays out of the result. The
// GL context is shared by the whole process, while the director, the caches and the asset root are
// set up and cleared by each Stage. A benchmark has to check `ok` before it touches any of them.
constexpr int kWidth = 768;
constexpr int kHeight = 1024;

// The context is released from its owner and kept for the life of the process. If creating it
// fails, the null is kept too, and later calls return it without trying again.
EglContext* context() {
    static EglContext* ctx = EglContext::create(kWidth, kHeight).release();
    if (ctx) {
        ctx->makeCurrent();
        ctx->bindScreen();
        glViewport(0, 0, kWidth, kHeight);
    }
    return ctx;
}

// Reading a pixel back makes GL complete the drawing issued so far, so the frame's cost falls
// inside the timing. The pixel's value does not matter.
void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

// A quiet log, a GL context, the director at 768 × 1024 with the renderer, and a fresh asset folder.
struct Stage {
    // The old log sink is saved before anything can fail, because the destructor puts it back even
    // when there is no context and `ok` stays false.
    explicit Stage(benchmark::State& state) {
        sink = setLogSink([](LogPriority, const std::string&, const std::string&) {});
        if (!context()) {
            state.SkipWithError("no EGL");
            return;
        }
        ok = true;
        GLState::shared().invalidate();
        Director& director = Director::shared();
        director.setFrameSize(kWidth, kHeight);
        director.setDesignResolution(kWidth, kHeight);
        GLRenderer::install();
        char pattern[] = "/tmp/periphery_bench_XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        FileUtils::shared().setAssetRoot(folder);
    }
    // Goes from users to resources: the director lets go of its scene, the pool frees what was
    // waiting, and only then are the caches cleared. Being a destructor, it also covers the early
    // returns.
    ~Stage() {
        Director::shared().reset();
        ReleasePool::shared().drain();
        QVSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        TextureCache::shared().reset();
        FileUtils::shared().reset();
        setLogSink(sink);
    }
    // Writes an opaque square whose green runs with the pixel index modulo 251. At side 64, row 1
    // starts at green 64 and row 4 at 256 % 251 = 5, so neighbouring rows differ. A shade of 90
    // gives red 90 and blue 165.
    void picture(const std::string& name, int side, uint8_t shade) {
        std::vector<uint8_t> px(size_t(side) * side * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = shade;
            px[i + 1] = uint8_t(i / 4 % 251);
            px[i + 2] = uint8_t(255 - shade);
            px[i + 3] = 255;
        }
        if (Image* image = Image::createFromPixels(px.data(), side, side, false)) image->save(folder + name);
    }
    LogSink sink;
    std::string folder;
    bool ok = false;
};

// ---- preloading --------------------------------------------------------------------------------

constexpr int kPicturesPerLayout = 30;

// The attachment name `body` has to match the region name in atlasText, and its 64 × 64 size the
// page picture written by writeLayouts.
const char* kSkeletonJson = R"({"skeleton": {"width": 64, "height": 64}, "bones": [{"name": "root"}],
 "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
 "skins": {"default": {"body": {"body": {"width": 64, "height": 64}}}},
 "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}})";

std::string atlasText(const std::string& page) {
    return "\n" + page +
           "\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nbody\n  rotate: false\n"
           "  xy: 0, 0\n  size: 64, 64\n  orig: 64, 64\n  offset: 0, 0\n  index: -1\n";
}

// Layout n: 30 pictures of its own and skeleton n.
void writeLayouts(Stage& stage, int count) {
    // File names carry the layout's number, so no two layouts share a picture and each has to load
    // its own: ten layouts make 10 × (30 + 1) = 310 picture files. Shades may wrap round a byte,
    // as 9 * 31 + 29 = 308 becomes 52, which only changes a colour.
    for (int n = 0; n < count; ++n) {
        const std::string id = std::to_string(n);
        std::string children;
        for (int p = 0; p < kPicturesPerLayout; ++p) {
            const std::string name = "l" + id + "_" + std::to_string(p) + ".png";
            stage.picture(name, 64, uint8_t(n * 31 + p));
            children +=
                "{\"classname\": \"ImageView\", \"options\": {\"classname\": \"ImageView\", \"name\": \"p" +
                std::to_string(p) + "\", \"x\": " + std::to_string(p * 20) +
                ", \"fileNameData\": {\"path\": \"" + name + "\"}}, \"children\": []},";
        }
        stage.picture("hero" + id + ".png", 64, uint8_t(n * 7));
        std::ofstream(stage.folder + "hero" + id + ".json") << kSkeletonJson;
        std::ofstream(stage.folder + "hero" + id + ".atlas") << atlasText("hero" + id + ".png");
        // `customProperty` is a JSON text held inside a JSON string, hence the doubly escaped
        // quotes. This widget comes last and so carries no comma.
        children +=
            "{\"classname\": \"JXSpineView\", \"options\": {\"classname\": \"JXSpineView\", \"name\": "
            "\"hero\", \"customProperty\": "
            "\"{\\\"JsonFile\\\": \\\"hero" +
            id + ".json\\\", \\\"AtlasFile\\\": \\\"hero" + id + ".atlas\\\"}\"}, \"children\": []}";
        std::ofstream(stage.folder + "layout" + id + ".json")
            << "{\"textures\": [], \"texturesPng\": [], \"widgetTree\": {\"classname\": \"Panel\", "
               "\"options\": "
               "{\"classname\": \"Panel\", \"name\": \"root\", \"width\": 768, \"height\": 1024}, "
               "\"children\": ["
            << children << "]}}";
    }
}

// Skeleton data goes first, so a page texture that nothing else holds is already unused when the
// texture cache is swept. Whatever is still in use stays loaded.
void forgetLoaded() {
    QVSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    TextureCache::shared().removeUnused();
}

void BM_PreloadLayouts(benchmark::State& state) {
    Stage stage(state);
    if (!stage.ok) return;
    const int count = int(state.range(0));
    writeLayouts(stage, count);
    Director& director = Director::shared();
    // The scene is empty, so the frames timed below carry little besides the preloading.
    director.runWithScene(Scene::create());
    director.drawFrame(0);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetLoaded();
        state.ResumeTiming();
        int delivered = 0;
        for (int n = 0; n < count; ++n)
            QVLayerJsonPreload::getInstance()->asyncPreload("layout" + std::to_string(n) + ".json", nullptr,
                                                            [&](const std::string&, void*) { ++delivered; });
        // The round lasts until every layout has reported. That also keeps `delivered`, which the
        // callbacks capture by reference, alive for as long as they need it.
        while (delivered < count) {
            const auto start = std::chrono::steady_clock::now();
            director.drawFrame(1.0f / 60);
            // Measures drawFrame alone and keeps the maximum over all rounds, not an average,
            // since one long frame is what a player would notice.
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["max_frame_ms"] = longest;
    QVLayerJsonPreload::getInstance()->reset();
}
BENCHMARK(BM_PreloadLayouts)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CreateLayoutsAtOnce(benchmark::State& state) {
    Stage stage(state);
    if (!stage.ok) return;
    const int count = int(state.range(0));
    writeLayouts(stage, count);
    for (auto _ : state) {
        state.PauseTiming();
        // The last round's layouts must be freed before forgetLoaded, or their pictures and
        // skeletons would still be in use and this round would find them cached.
        ReleasePool::shared().drain();
        forgetLoaded();
        state.ResumeTiming();
        for (int n = 0; n < count; ++n)
            benchmark::DoNotOptimize(QVLayerJson::create("layout" + std::to_string(n) + ".json"));
    }
    // Read before the Stage clears the caches, so these are the counts left by the last round.
    state.counters["textures"] = double(TextureCache::shared().count());
    state.counters["skeletons"] = double(QVSkeletonDataCache::getInstance()->recordCount());
}
BENCHMARK(BM_CreateLayoutsAtOnce)->Arg(10)->Unit(benchmark::kMillisecond);

// ---- tiles ---------------------------------------------------------------------------------------

void BM_TileLayerFrame(benchmark::State& state) {
    Stage stage(state);
    if (!stage.ok) return;
    stage.picture("tile.png", 64, 90);
    Scene* scene = Scene::create();
    // 12 × 64 = 768 and 16 × 64 = 1024, so the grid is exactly as large as the screen.
    QVLayerTile* tiles = QVLayerTile::create("tile.png", 1, 12, 16);
    tiles->setPosition(0, kHeight);
    scene->addChild(tiles);
    Director& director = Director::shared();
    director.runWithScene(scene);
    director.drawFrame(0);
    for (auto _ : state) {
        director.drawFrame(1.0f / 60);
        finishFrame();
    }
    state.counters["draws"] = GLRenderer::shared().lastFrameDrawCalls();
}
BENCHMARK(BM_TileLayerFrame)->Unit(benchmark::kMillisecond);

void BM_RepeatingTextureQuad(benchmark::State& state) {
    Stage stage(state);
    if (!stage.ok) return;
    stage.picture("tile.png", 64, 90);
    Texture* texture = TextureCache::shared().load("tile.png");
    // The quad's rectangle is larger than the 64-px picture, so its texture coordinates run to 12
    // and 16 and need GL_REPEAT. OpenGL ES 2 allows that only for power-of-two sides, which 64 is.
    // These raw calls go past GLState, so its record is invalidated afterwards.
    glBindTexture(GL_TEXTURE_2D, texture->name());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GLState::shared().invalidate();
    Scene* scene = Scene::create();
    Sprite* quad = Sprite::createWithTexture(texture, Rect(0, 0, kWidth, kHeight));
    quad->setAnchorPoint(Point(0, 0));
    scene->addChild(quad);
    Director& director = Director::shared();
    director.runWithScene(scene);
    director.drawFrame(0);
    for (auto _ : state) {
        director.drawFrame(1.0f / 60);
        finishFrame();
    }
}
BENCHMARK(BM_RepeatingTextureQuad)->Unit(benchmark::kMillisecond);

// ---- the wheel -------------------------------------------------------------------------------------

constexpr int kWheelItems = 24;

QVWheelLayer* makeWheel(Stage& stage, Scene* scene) {
    stage.picture("item.png", 64, 160);
    QVWheelLayer* wheel = QVWheelLayer::create();
    Array* items = Array::create();
    for (int i = 0; i < kWheelItems; ++i) {
        QVLayer* layer = QVLayer::create();
        QVSprite* content = QVSprite::create("item.png");
        content->setPosition(layer->contentSize().width / 2 + 300, layer->contentSize().height / 2);
        layer->addChild(content);
        items->add(QVWheelItem::create(layer, content));
    }
    wheel->initWithItems(items, 15, 200, Color3B{166, 166, 166}, 50);
    wheel->setPosition(kWidth / 2, kHeight / 2);
    scene->addChild(wheel);
    return wheel;
}

// A finger going round the wheel's centre, 3 degrees a frame.
Point fingerAt(int step) {
    // The finger circles (384, 512) at radius 300, the same distance at which makeWheel sets the
    // pictures from their layers' centres. Step 0 is (684, 512) and step 30, at 90 degrees, is
    // (384, 812).
    const float rad = float(step) * 3 * 3.14159265f / 180;
    return Point(kWidth / 2 + 300 * std::cos(rad), kHeight / 2 + 300 * std::sin(rad));
}

void dragWheel(benchmark::State& state, bool draw) {
    Stage stage(state);
    if (!stage.ok) return;
    Scene* scene = Scene::create();
    makeWheel(stage, scene);
    Director& director = Director::shared();
    director.runWithScene(scene);
    director.drawFrame(0);
    TouchDispatcher& touches = director.touchDispatcher();
    // The touch begins after the first frame, when the wheel's scene is already running, and stays
    // down through the whole loop.
    touches.beginTouch(0, fingerAt(0));
    int step = 0;
    for (auto _ : state) {
        // Steps wrap at 100, so after 297 degrees the finger goes straight to 0, one jump of 63
        // degrees in every hundred moves.
        touches.moveTouch(0, fingerAt(++step % 100));
        if (draw) {
            director.drawFrame(1.0f / 60);
            finishFrame();
        }
    }
    touches.endTouch(0, fingerAt(step % 100));
}

void BM_WheelSpinFrame(benchmark::State& state) {
    dragWheel(state, true);
}
BENCHMARK(BM_WheelSpinFrame)->Unit(benchmark::kMillisecond);

// The wheel's own work: the drag without the frame.
void BM_WheelDragOnly(benchmark::State& state) {
    dragWheel(state, false);
}
BENCHMARK(BM_WheelDragOnly)->Unit(benchmark::kMicrosecond);

// ---- blend-mode sprites -----------------------------------------------------------------------------

constexpr int kBlendSprites = 10;

void spritesFrame(benchmark::State& state, bool hsl) {
    Stage stage(state);
    if (!stage.ok) return;
    stage.picture("face.png", 256, 200);
    Scene* scene = Scene::create();
    for (int i = 0; i < kBlendSprites; ++i) {
        Sprite* sprite = nullptr;
        if (hsl) {
            auto* shader = QVSpriteShader::createWithFile<QVSpriteShaderColorHSL>("face.png");
            if (shader) shader->setMaskColor(Color3B{uint8_t(i * 25), 120, 200});
            sprite = shader;
        } else {
            sprite = Sprite::create("face.png");
        }
        // Catches a failure of either kind of sprite, since a null shader sprite is passed on as
        // null.
        if (!sprite) {
            state.SkipWithError("no sprite");
            return;
        }
        // Three columns of 256 px fill the width: sprite 0 sits at (128, 128) and sprite 9 at
        // (128, 896). None overlap, so both variants cover the same pixels.
        sprite->setPosition(float(128 + i % 3 * 256), float(128 + i / 3 * 256));
        scene->addChild(sprite);
    }
    Director& director = Director::shared();
    director.runWithScene(scene);
    director.drawFrame(0);
    for (auto _ : state) {
        director.drawFrame(1.0f / 60);
        finishFrame();
    }
}

void BM_BlendSpriteFrame(benchmark::State& state) {
    spritesFrame(state, true);
}
BENCHMARK(BM_BlendSpriteFrame)->Unit(benchmark::kMillisecond);

void BM_PlainSpriteFrame(benchmark::State& state) {
    spritesFrame(state, false);
}
BENCHMARK(BM_PlainSpriteFrame)->Unit(benchmark::kMillisecond);

}  // namespace
