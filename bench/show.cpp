// What the show stage costs on a 720 × 1280 phone with the demo pack ($GLIMORA_BUILD_DIR/assets or
// ./assets): composing the girl (five painted layers and a garment of every category), beside the
// 14 template loads a composition would make if every builder read its own template; entering the
// stage (the scene made, then its first frame drawn) on the dance hall with a boy beside her; one
// frame there (the hall's fading pairs, balloons and flower, the blink, both figures), the game's
// own work alone and the whole frame drawn; and starting a date, to the cards' first frame, with
// and without drawing it. GL figures end with a one-pixel read-back so the rasteriser has finished.
#include <benchmark/benchmark.h>

#include "bench/support/game_launch.h"
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/shell/PBase.h"
#include "game/shell/SceneState.h"
#include "game/street/Show.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

using bench_support::finishFrame;
using bench_support::launched;

// A girl wearing something of every category, with five painted make-up layers.
void dressedGirl() {
    SceneState::createMakeUpArray();
    if (g_makeUpArray && g_makeUpArray->count() == 0) {
        for (int i = 0; i < 5; ++i) {
            if (engine::RenderTexture* layer = engine::RenderTexture::create(484, 653)) {
                layer->clear(0.5f, 0.2f, 0.3f, 0.5f);
                g_makeUpArray->add(layer);
            }
        }
    }
    g_flagModel = 2;
    g_flagDressType = 1;
    g_flagWaist = 3;
    g_flagPants = 2;
    g_flagHair = 2;
    g_flagEye = 3;
    g_flagCoat = g_flagEarring = g_flagNecklace = g_flagTiara = g_flagShoe = 1;
    g_flagBracelet = g_flagStockings = g_flagProp = g_flagBag = g_flagSunglasses = 1;
}

// The dance hall, a boy called and standing beside her.
void danceHallWithABoy() {
    dressedGirl();
    g_flagShow = 3;
    g_flagFriendNum = 2;
    g_boyIsHere = 1;
}

::Show* show(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<::Show*>(scene->children()[0]) : nullptr;
}

void leave() {
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}

void BM_ComposeLeadModel(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    dressedGirl();
    QVSprite* girl = PBase::getLeadModelMakeupAndDressup();
    if (!girl || girl->children().empty()) {
        state.SkipWithError("no girl: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    const double parts = double(girl->children().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PBase::getLeadModelMakeupAndDressup());
        state.PauseTiming();
        engine::ReleasePool::shared().drain();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_ComposeLeadModel)->Unit(benchmark::kMillisecond);

// The loads the composition saves: the dress-up template read by each of its 13 builders, and the
// make-up template once.
void BM_FourteenTemplateLoads(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 13; ++i) benchmark::DoNotOptimize(QVLayerJson::create(PBase::kDressUpTemplate));
        benchmark::DoNotOptimize(QVLayerJson::create(PBase::kMakeUpTemplate));
        state.PauseTiming();
        engine::ReleasePool::shared().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FourteenTemplateLoads)->Unit(benchmark::kMillisecond);

void BM_ShowEntry(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    danceHallWithABoy();
    if (!show(::Show::scene())) {
        state.SkipWithError("no stage: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        leave();
        danceHallWithABoy();
        state.ResumeTiming();
        benchmark::DoNotOptimize(show(::Show::scene()));
    }
    leave();
}
BENCHMARK(BM_ShowEntry)->Unit(benchmark::kMillisecond);

// drawn = 0: actions and timers alone; 1: the whole frame, with its draw calls.
void BM_ShowFrame(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    danceHallWithABoy();
    ::Show* stage = show(::Show::scene());
    if (!stage || !stage->m_friendBody) {
        state.SkipWithError("no stage or no friend");
        return;
    }
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < 60; ++i) director.drawFrame(kFrameSeconds);  // past the entry's hooks
    for (auto _ : state) {
        if (drawn) {
            director.drawFrame(kFrameSeconds);
            finishFrame();
        } else {
            director.actionManager().update(kFrameSeconds);
            director.scheduler().tick(kFrameSeconds);
        }
    }
    if (drawn) state.counters["draws"] = engine::GLRenderer::shared().lastFrameDrawCalls();
    leave();
}
BENCHMARK(BM_ShowFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// drawn = 0: the date laid out and its first frame's actions and timers; 1: that frame drawn too.
void BM_DateStart(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    danceHallWithABoy();
    ::Show* stage = show(::Show::scene());
    if (!stage || !stage->m_friendBody) {
        state.SkipWithError("no stage or no friend");
        return;
    }
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < 60; ++i) director.drawFrame(kFrameSeconds);
    for (auto _ : state) {
        stage->showTakeLayer();
        if (drawn) {
            director.drawFrame(kFrameSeconds);
            finishFrame();
        } else {
            director.actionManager().update(kFrameSeconds);
            director.scheduler().tick(kFrameSeconds);
        }
        state.PauseTiming();
        stage->removeTakeLayer();
        stage->m_friendBody->removeChildByTag(::Show::kBubbleTag, true);
        engine::ReleasePool::shared().drain();
        state.ResumeTiming();
    }
    leave();
}
BENCHMARK(BM_DateStart)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
