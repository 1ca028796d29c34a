// The mini-games as their benchmarks see them: each benchmark runs on a fresh director, texture
// cache and store (a temporary one), the log silenced, the demo pack read from
// $GLIMORA_BUILD_DIR/assets (default build/release/assets); and the entry benchmark every game has.
#pragma once

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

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

namespace bench_support {

constexpr float kMiniGameFrameSeconds = 1.0f / 60;

// Everything a benchmark changed is put back when it ends.
struct Quiet {
    Quiet() : sink(engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {})) {
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        engine::FileUtils::shared().setAssetRoot(std::string(build ? build : "build/release") + "/assets/");
        char pattern[] = "/tmp/minigame_bench_XXXXXX";
        engine::UserDefaults::shared().setPath(std::string(mkdtemp(pattern)) + "/store.xml");
        g_isFromActivityToGame = 0;
    }
    ~Quiet() {
        engine::Director::shared().reset();
        engine::TextureCache::shared().reset();
        engine::FileUtils::shared().reset();
        engine::UserDefaults::shared().reset();
        SceneState::resetAll();
        engine::setLogSink(sink);
    }
    engine::LogSink sink;
};

// Entering game `Game` from the router's row `row` at 768 × 1024: the scene built, then its first
// frame drawn, pictures already in the texture cache after the first round.
template <typename Game>
void miniGameEntry(benchmark::State& state, int row) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(768, 1024);
    Quiet quiet;
    host::rendererInit(768, 1024);
    engine::Director& director = engine::Director::shared();
    const Middle::SceneFactory factory = Middle::sceneFactory(row);
    if (!factory) {
        state.SkipWithError("the router's row has no scene");
        return;
    }
    for (auto _ : state) {
        engine::Scene* scene = factory();
        director.replaceScene(scene);
        director.drawFrame(kMiniGameFrameSeconds);
        glFinish();  // the frame really drawn, not just queued
    }
    engine::Scene* shown = director.runningScene();
    if (!shown || shown->children().empty() || !dynamic_cast<Game*>(shown->children()[0]))
        state.SkipWithError("the game is not on screen");
    GameApp::destroy();
}

}  // namespace bench_support
