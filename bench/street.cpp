// What the street costs on a 720 × 1280 phone with the demo pack ($GLIMORA_BUILD_DIR/assets or
// ./assets): entering it (the scene made, then its first frame drawn), with its pictures in the
// texture cache and cold (every picture decoded again, as after the router freed them); and one
// frame of the 80 s glide, the game's own work alone (update, parallax, actions: the action manager
// and the scheduler) and the whole frame drawn by Mesa. GL figures end with a one-pixel read-back so the
// rasteriser has finished.
#include <benchmark/benchmark.h>

#include "bench/support/game_launch.h"
#include "framework/content/QVScrollLayer.h"
#include "game/shell/SceneState.h"
#include "game/street/Street.h"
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

Street* show(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<Street*>(scene->children()[0]) : nullptr;
}

// As the title leaves it: house 001 first, the glide on entry.
void fromTheTitle() {
    g_flagModel = 2;
    g_flagEnterFromWelcome = 1;
    g_streetScrollPos = -1;
}

void BM_StreetEntry(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    fromTheTitle();
    if (!show(Street::scene())) {
        state.SkipWithError("no street: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        show(engine::Scene::create());
        engine::ReleasePool::shared().drain();
        if (cold) engine::TextureCache::shared().removeUnused();
        fromTheTitle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(show(Street::scene()));
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_StreetEntry)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of the glide: the strip moving, the panorama following, the lights fading and
// flipping, the girl's skeleton posing. drawn = 0: actions and updates alone; 1: the whole frame.
void BM_StreetGlideFrame(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    fromTheTitle();
    Street* street = show(Street::scene());
    if (!street || !street->m_streetScroll) {
        state.SkipWithError("no street");
        return;
    }
    engine::Director& director = engine::Director::shared();
    director.drawFrame(kFrameSeconds);  // the entry's hook: the glide starts
    for (auto _ : state) {
        if (drawn) {
            director.drawFrame(kFrameSeconds);
            finishFrame();
        } else {
            director.actionManager().update(kFrameSeconds);
            director.scheduler().tick(kFrameSeconds);
        }
        // The strip starts over before it reaches the end, so every frame is a gliding one.
        if (street->m_streetScroll->position().x < street->m_streetScroll->getMinPosition() / 2) {
            state.PauseTiming();
            street->m_streetScroll->stopAllActions();
            street->m_streetScroll->setPositionX(street->m_streetScroll->getMaxPosition());
            g_streetScrollPos = -1;
            street->onEnterTransitionDidFinish();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(street->m_panorama);
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_StreetGlideFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
