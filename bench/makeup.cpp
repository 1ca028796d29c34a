// What the make-up room costs on a 720×1280 phone screen, the game launched as a host does on
// the demo pack ($GLIMORA_BUILD_DIR/assets or ./assets): building the room up to its first frame
// (its pictures cached, or the cache emptied first), a frame while a lipstick stroke is under way,
// the same frame without a stroke, and the stroke's composition alone (the reveal picture
// through the mask into the stroke texture). Each ends with the one-pixel read-back of bench/drawing.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVTouchEvent.h"
#include "game/makeover/MakeUp.h"
#include "game/shell/GameApp.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/host/driver.h"

namespace {

constexpr float kStep = 1.0f / 60;

void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

// The game launched once for the binary, past its splash.
bool launched() {
    static const bool ok = [] {
        static engine::EglContext* context = engine::EglContext::create(720, 1280).release();
        if (!context) return false;
        context->makeCurrent();
        context->bindScreen();
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        engine::FileUtils::shared().setAssetRoot(std::string(build ? build : ".") + "/assets/");
        // As a device does: the engine's GL renderer draws the screen.
        GameApp::installHostHooks([] { engine::GLRenderer::install(); });
        host::rendererInit(720, 1280);
        for (int i = 0; i < 200; ++i) host::runFrameWithStep(kStep);
        return host::isLaunched();
    }();
    return ok;
}

MakeUp* showRoom() {
    engine::Scene* scene = MakeUp::scene(nullptr);
    if (!scene) return nullptr;
    engine::Director::shared().replaceScene(scene);
    engine::Director::shared().drawFrame(kStep);
    return dynamic_cast<MakeUp*>(scene->children()[0]);
}

void BM_MakeUpEntry(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    if (!launched() || !showRoom()) {
        state.SkipWithError("no GL or no demo pack: set GLIMORA_BUILD_DIR");
        return;
    }
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::Director::shared().replaceScene(engine::Scene::create());
            engine::Director::shared().drawFrame(kStep);
            engine::TextureCache::shared().removeUnused();
            state.ResumeTiming();
        }
        if (!showRoom()) state.SkipWithError("the room was not built");
        finishFrame();
    }
}
BENCHMARK(BM_MakeUpEntry)->ArgName("cached0_cold1")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A lipstick pulled out of page 6 and drawn to and fro over the lips, one move a frame.
struct Stroke {
    MakeUp* room = nullptr;
    engine::Node* applier = nullptr;
    engine::RefPtr<engine::Touch> touch;
    int step = 0;

    bool start() {
        room = showRoom();
        if (!room || !room->pages[6]) return false;
        room->pager->showPage(6, false, false);
        applier = room->pages[6]->getSubNodeByKey("movegoods001");
        touch = engine::Touch::create(0, engine::Point(461, 210));
        room->onScrollItemDragActionTimer(applier, touch.get());
        return room->isTouchDrawOn() && room->revealPicture;
    }
    void move() {
        touch->moveTo(engine::Point(421 + float(step++ % 80), 210));
        QVTouchEvent event;
        event.touch = touch.get();
        room->onScrollItemMoving(applier, &event);
    }
};

void BM_MakeUpPaintingFrame(benchmark::State& state) {
    Stroke stroke;
    if (!launched() || !stroke.start()) {
        state.SkipWithError("no GL, no demo pack or no stroke");
        return;
    }
    for (auto _ : state) {
        stroke.move();
        engine::Director::shared().drawFrame(kStep);
        finishFrame();
    }
}
BENCHMARK(BM_MakeUpPaintingFrame)->Unit(benchmark::kMillisecond);

// The same room without a stroke: what the screen costs by itself.
void BM_MakeUpIdleFrame(benchmark::State& state) {
    if (!launched() || !showRoom()) {
        state.SkipWithError("no GL or no demo pack");
        return;
    }
    for (auto _ : state) {
        engine::Director::shared().drawFrame(kStep);
        finishFrame();
    }
}
BENCHMARK(BM_MakeUpIdleFrame)->Unit(benchmark::kMillisecond);

void BM_MakeUpStrokeComposition(benchmark::State& state) {
    Stroke stroke;
    if (!launched() || !stroke.start()) {
        state.SkipWithError("no GL, no demo pack or no stroke");
        return;
    }
    MakeUp* room = stroke.room;
    for (auto _ : state) {
        stroke.move();
        room->touchDrawing(room->targetLayer, room->strokeTexture, room->canvasNode(), room->revealPicture);
        room->strokeTexture->begin();
        finishFrame();
        room->strokeTexture->end();
    }
}
BENCHMARK(BM_MakeUpStrokeComposition)->Unit(benchmark::kMillisecond);

}  // namespace
