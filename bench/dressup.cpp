// What the dress-up room costs on a 720 × 1280 phone with the demo pack ($GLIMORA_BUILD_DIR/assets
// or ./assets): entering it (the scene made, then its first frame drawn), with its pictures in
// the texture cache and cold; its busiest frame (a list running back, the sparkle, the strip);
// and one garment change, with the garment's picture cached and decoded for the first time.
// GL figures end with a one-pixel read-back so the rasteriser has finished.
#include <benchmark/benchmark.h>

#include "bench/support/game_launch.h"

#include <string>

#include "framework/content/QVScrollLayer.h"
#include "game/makeover/DressUp.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

using bench_support::finishFrame;
using bench_support::launched;

DressUp* show(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<DressUp*>(scene->children()[0]) : nullptr;
}

void BM_DressUpEntry(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    if (!show(DressUp::scene())) {
        state.SkipWithError("no dress-up room: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            show(engine::Scene::create());
            engine::ReleasePool::shared().drain();
            engine::TextureCache::shared().removeUnused();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(show(DressUp::scene()));
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_DressUpEntry)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DressUpBusiestFrame(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    DressUp* room = show(DressUp::scene());
    if (!room) {
        state.SkipWithError("no dress-up room");
        return;
    }
    engine::Director& director = engine::Director::shared();
    for (auto _ : state) {
        state.PauseTiming();
        // A first opening of the longest list, which then runs back, and a pick's sparkle.
        DressUp::resetStatics();
        room->scrollMenu->setSelectedItem(DressUp::kDress);
        room->onClickScrollMenu(nullptr, nullptr);
        QVScrollItem* item = room->sideScroll ? room->sideScroll->getItem(0) : nullptr;
        if (item) room->onSideClick(item->getContentNode(), nullptr);
        director.drawFrame(kFrameSeconds);
        state.ResumeTiming();
        director.drawFrame(kFrameSeconds);
        finishFrame();
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_DressUpBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_DressChange(benchmark::State& state) {
    const bool firstPick = state.range(0) != 0;
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    DressUp* room = show(DressUp::scene());
    if (!room) {
        state.SkipWithError("no dress-up room");
        return;
    }
    room->scrollMenu->setSelectedItem(DressUp::kDress);
    room->onClickScrollMenu(nullptr, nullptr);
    if (!room->sideScroll) {
        state.SkipWithError("no dress list");
        return;
    }
    engine::Node* a = room->sideScroll->getItem(3)->getContentNode();
    engine::Node* b = room->sideScroll->getItem(4)->getContentNode();
    room->onSideClick(a, nullptr);
    room->onSideClick(b, nullptr);
    engine::TextureCache& cache = engine::TextureCache::shared();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (firstPick) {
            state.PauseTiming();
            const std::string file = flip ? "dressUp/dress/dress/004.png" : "dressUp/dress/dress/005.png";
            cache.removeTextureForKey(engine::FileUtils::shared().fullPathFor(file));
            state.ResumeTiming();
        }
        room->onSideClick(flip ? a : b, nullptr);
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_DressChange)->ArgName("firstPick")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
