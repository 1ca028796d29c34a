// The word spelling's costs: entering it from the router's row (the layout, status bar, bubbles
// and the first word built, then the first frame drawn, pictures already in the texture cache);
// a drawn frame with one bubble dragged through the other nine; and the push-apart alone.
// Reads the demo pack from $GLIMORA_BUILD_DIR/assets (default build/release/assets).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/minigame_bench.h"
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/minigames/Game002.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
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

void BM_Game002Entry(benchmark::State& state) {
    bench_support::miniGameEntry<Game002>(state, kNextSceneGame002);
}
BENCHMARK(BM_Game002Entry)->Unit(benchmark::kMillisecond);

// The game on screen with its first word's bubbles floating and bubble 0 held.
Game002* dragReady(engine::Director& director) {
    host::rendererInit(768, 1024);
    director.replaceScene(Game002::scene());
    for (int i = 0; i < 3; ++i) director.drawFrame(kFrameSeconds);
    engine::Scene* shown = director.runningScene();
    Game002* game =
        shown && !shown->children().empty() ? dynamic_cast<Game002*>(shown->children()[0]) : nullptr;
    if (!game || game->bubbles.size() != static_cast<std::size_t>(Game002::kBubblesPerWord)) return nullptr;
    game->dragged = game->bubbles[0].node;
    return game;
}

// The held bubble sweeps along both rows and back, so it keeps running into the others.
engine::Point sweep(int step) {
    const int phase = step % 240;
    const float t = phase < 120 ? phase / 120.0f : (240 - phase) / 120.0f;
    return engine::Point(60 + 648 * t, (step / 240) % 2 ? 720 : 500);
}

void BM_Game002DragFrame(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(768, 1024);
    Quiet quiet;
    engine::Director& director = engine::Director::shared();
    Game002* game = dragReady(director);
    if (!game) {
        state.SkipWithError("the board was not built");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        game->timeTens = 6;  // the minute never runs out, which would end the drag
        game->dragged->setPosition(sweep(step++));
        director.drawFrame(kFrameSeconds);
        glFinish();
    }
    GameApp::destroy();
}
BENCHMARK(BM_Game002DragFrame)->Unit(benchmark::kMillisecond);

void BM_Game002PushApart(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(768, 1024);
    Quiet quiet;
    engine::Director& director = engine::Director::shared();
    Game002* game = dragReady(director);
    if (!game) {
        state.SkipWithError("the board was not built");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        game->dragged->setPosition(sweep(step++));
        game->bubbleImpactTestAction(game->dragged);
    }
    GameApp::destroy();
}
BENCHMARK(BM_Game002PushApart)->Unit(benchmark::kMicrosecond);

}  // namespace
