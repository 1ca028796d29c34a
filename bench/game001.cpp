// The memory game's costs: entering it from the router's row (the layout, status bar and deck
// built, then the first frame drawn, pictures already in the texture cache), and one frame with
// every plate turning against the same frame with the plates still (game code only, no drawing).
// Reads the demo pack from $GLIMORA_BUILD_DIR/assets (default build/release/assets).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/minigame_bench.h"
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/minigames/Game001.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/engine/resources/user_defaults.h"
#include "platform/host/driver.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

using bench_support::Quiet;

void BM_Game001Entry(benchmark::State& state) {
    bench_support::miniGameEntry<Game001>(state, kNextSceneGame001);
}
BENCHMARK(BM_Game001Entry)->Unit(benchmark::kMillisecond);

// The board on a director without a renderer; `turning` runs the game's flip on every plate.
void cardsFrame(benchmark::State& state, bool turning) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(64, 64);
    Quiet quiet;
    engine::Director& director = engine::Director::shared();
    director.setFrameSize(768, 1024);
    director.setDesignResolution(768, 1024);
    engine::Scene* scene = Game001::scene();
    Game001* game = scene ? dynamic_cast<Game001*>(scene->children()[0]) : nullptr;
    if (!game || game->plateArray->count() != Game001::kPlateCount) {
        state.SkipWithError("the board was not built");
        return;
    }
    director.runWithScene(scene);
    director.drawFrame(0);
    if (turning) {
        for (engine::Ref* plate : *game->plateArray) {
            static_cast<engine::Node*>(plate)->runAction(
                engine::RepeatForever::create(engine::Sequence::create(
                    engine::OrbitCamera::create(Game001::kFlipSeconds, 1, 0, 90, 0, 0, 0),
                    engine::OrbitCamera::create(Game001::kFlipSeconds, 1, 90, 0, 0, 0, 0))));
        }
    }
    for (auto _ : state) director.drawFrame(kFrameSeconds);
}

void BM_Game001AllCardsFlipping(benchmark::State& state) {
    cardsFrame(state, true);
}
BENCHMARK(BM_Game001AllCardsFlipping)->Unit(benchmark::kMicrosecond);

void BM_Game001AllCardsStill(benchmark::State& state) {
    cardsFrame(state, false);
}
BENCHMARK(BM_Game001AllCardsStill)->Unit(benchmark::kMicrosecond);

}  // namespace
