// What the spa room costs on a 720 x 1280 phone with the demo pack ($GLIMORA_BUILD_DIR/assets or
// ./assets): entering it, warm and cold; one move of a cream stroke against the mask stamp alone;
// one wash tick; and a frame with the foam at its limit. GL figures end with a one-pixel
// read-back so the rasteriser has finished.
#include <benchmark/benchmark.h>

#include "bench/support/game_launch.h"

#include <string>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/SceneState.h"
#include "game/makeover/Spa.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

using bench_support::finishFrame;
using bench_support::launched;

Spa* show(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<Spa*>(scene->children()[0]) : nullptr;
}

void leave() {
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}

// Entering the room: both girls, nine pages, every texture and canvas made and filled.
void BM_SpaEntry(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    g_flagModel = 2;
    if (!show(Spa::scene())) {
        state.SkipWithError("no spa: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        leave();
        if (cold) engine::TextureCache::shared().removeUnused();
        state.ResumeTiming();
        benchmark::DoNotOptimize(show(Spa::scene()));
    }
    leave();
}
BENCHMARK(BM_SpaEntry)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One move of a cream stroke: the mask stamped, then the face texture drawn again from the cream
// and the mask. peer = 1: the mask stamp alone, what the move costs without the face redraw.
void BM_SpaCreamStrokeMove(benchmark::State& state) {
    const bool peer = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    Spa* spa = show(Spa::scene());
    if (!spa || !spa->faceCanvas) {
        state.SkipWithError("no spa");
        return;
    }
    spa->currentPage = 3;
    const engine::Point face = spa->bigModel->convertToWorldSpace(engine::Point(380, 513));
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, face));
    spa->startCreamStroke("faceBubble", engine::Point(0, 20), 1.5f, touch.get());
    float dx = 0;
    for (auto _ : state) {
        dx = dx > 100 ? -100 : dx + 3;
        touch->moveTo(face + engine::Point(dx, 0));
        if (peer) {
            spa->faceCanvas->doTouchMoved(touch.get());
        } else {
            spa->moveCreamStroke(touch.get());
        }
        finishFrame();
    }
    spa->endCreamStroke(touch.get());
    leave();
}
BENCHMARK(BM_SpaCreamStrokeMove)->ArgName("peer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One wash tick on a face page: the brush into the cream mask and the dirt mask, both redrawn.
void BM_SpaWashTick(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    Spa* spa = show(Spa::scene());
    engine::Node* shower = spa ? spa->pages[3]->getSubNodeByKey("shower") : nullptr;
    if (!shower || !spa->dirtTexture) {
        state.SkipWithError("no spa");
        return;
    }
    spa->currentPage = 3;
    spa->dirtTexture->setVisible(true);
    for (auto _ : state) {
        spa->onWashFaceActionTimer(shower);
        finishFrame();
    }
    leave();
}
BENCHMARK(BM_SpaWashTick)->Unit(benchmark::kMicrosecond);

// A whole frame with the foam at its limit of 300 bubbles on the hair.
void BM_SpaFoamFrame(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    Spa* spa = show(Spa::scene());
    if (!spa || !spa->bubbleLayer) {
        state.SkipWithError("no spa");
        return;
    }
    for (int i = 0; i < Spa::kMaxBubbles; ++i) {
        QVSprite* bubble = QVSprite::create("spa/bubbleAndFlower/001.png");
        if (!bubble) break;
        bubble->setPosition(engine::Point(float(i % 20) * 15, float(i / 20) * 25));
        bubble->setScale(0.8f);
        spa->bubbleLayer->addChild(bubble);
    }
    engine::Director& director = engine::Director::shared();
    for (auto _ : state) {
        director.drawFrame(kFrameSeconds);
        finishFrame();
    }
    leave();
}
BENCHMARK(BM_SpaFoamFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
