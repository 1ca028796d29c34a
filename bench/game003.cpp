// The shopping list's cost of entering it from the router's row: the layout, status bar, goods
// and the shuffled list built, then the first frame drawn, pictures already in the texture cache.
// Reads the demo pack from $GLIMORA_BUILD_DIR/assets (default build/release/assets).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/minigames/Game003.h"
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

struct Quiet {
    Quiet() : sink(engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {})) {
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        engine::FileUtils::shared().setAssetRoot(std::string(build ? build : "build/release") + "/assets/");
        char pattern[] = "/tmp/game003_bench_XXXXXX";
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

void BM_Game003Entry(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(768, 1024);
    Quiet quiet;
    host::rendererInit(768, 1024);
    engine::Director& director = engine::Director::shared();
    const Middle::SceneFactory factory = Middle::sceneFactory(kNextSceneGame003);
    if (!factory) {
        state.SkipWithError("row 3 has no scene");
        return;
    }
    for (auto _ : state) {
        engine::Scene* scene = factory();
        director.replaceScene(scene);
        director.drawFrame(kFrameSeconds);
        glFinish();  // the frame really drawn, not just queued
    }
    engine::Scene* shown = director.runningScene();
    if (!shown || shown->children().empty() || !dynamic_cast<Game003*>(shown->children()[0]))
        state.SkipWithError("the game is not on screen");
    GameApp::destroy();
}
BENCHMARK(BM_Game003Entry)->Unit(benchmark::kMillisecond);

}  // namespace
