// The friends' prizes: the first-start lock set-up on a fresh store (one flush, beside a flush per
// write), a visit's four draws, the prize scene's entry and its busiest frame (four prizes flying,
// three box skeletons). Runs on the demo pack under $GLIMORA_BUILD_DIR, the store in
// $GLIMORA_BENCH_DIR (default /tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVStore.h"
#include "game/shell/GameApp.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/user_defaults.h"
#include "platform/host/driver.h"
#include "platform/host/recording_host.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

std::string storePath() {
    const char* dir = std::getenv("GLIMORA_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/glimora-friends-" + std::to_string(getpid()) +
           ".store";
}

void finishFrame() {
    uint8_t p[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    benchmark::DoNotOptimize(p[0]);
}

bool launched() {
    static const bool ok = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        engine::UserDefaults::shared().setPath(storePath());
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        engine::FileUtils::shared().setAssetRoot(std::string(build ? build : ".") + "/assets/");
        static engine::EglContext* context = engine::EglContext::create(720, 1280).release();
        if (!context || !host::recordingHost()) return false;
        context->makeCurrent();
        context->bindScreen();
        engine::GLRenderer::install();
        GameApp::installHostHooks();
        host::rendererInit(720, 1280);
        return engine::Director::shared().hasView();
    }();
    return ok;
}

// A store as after a fresh installation's first title.
void freshLocks() {
    QVStore::setBool(ProgressKey::kIsFirstInto, true);
    PrizeScene::addLockWithFirstGame();
}

void BM_AddLockWithFirstGame(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    for (auto _ : state) {
        QVStore::setBool(ProgressKey::kIsFirstInto, true);
        PrizeScene::addLockWithFirstGame();
    }
}
BENCHMARK(BM_AddLockWithFirstGame)->Unit(benchmark::kMillisecond);

// The same writes, each flushed as the ordinary setters do.
void BM_AddLockFlushPerWrite(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    for (auto _ : state) {
        for (int sex : {PrizeScene::kSexBoy, PrizeScene::kSexGirl}) {
            for (int c = 0; c < PrizeScene::categoryCount(sex); ++c) {
                for (int j = 1; j <= PrizeScene::itemCount(sex, c); ++j) {
                    Progress::setItemUnlocked(Progress::itemLockKey(PrizeScene::thumbFolder(sex, c), j),
                                              j <= 2);
                }
            }
        }
    }
}
BENCHMARK(BM_AddLockFlushPerWrite)->Unit(benchmark::kMillisecond);

void BM_PrizeDraws(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    for (engine::Array** array :
         {&PrizeScene::s_prizeSprite, &PrizeScene::s_showPrizeAni, &PrizeScene::s_unlockRandomArray}) {
        *array = engine::Array::create();
        (*array)->retain();
    }
    for (auto _ : state) {
        state.PauseTiming();
        freshLocks();
        PrizeScene::s_prizeSprite->removeAll();
        state.ResumeTiming();
        PrizeScene::getStaticCountPrize(4);
    }
    for (engine::Array** array :
         {&PrizeScene::s_prizeSprite, &PrizeScene::s_showPrizeAni, &PrizeScene::s_unlockRandomArray}) {
        (*array)->release();
        *array = nullptr;
    }
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_PrizeDraws)->Unit(benchmark::kMillisecond);

PrizeScene* show(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<PrizeScene*>(scene->children()[0]) : nullptr;
}

void BM_PrizeSceneEntry(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    freshLocks();
    for (auto _ : state) benchmark::DoNotOptimize(show(PrizeScene::scene()));
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_PrizeSceneEntry)->Unit(benchmark::kMillisecond);

// Four prizes drawn, the box opened and moved, the prizes in flight: one frame's CPU.
void BM_PrizeFrame(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    freshLocks();
    PrizeScene::setStaticCountPrize(4);
    PrizeScene* scene = show(PrizeScene::scene());
    if (!scene || !scene->prizeLayout()) {
        state.SkipWithError("no prize scene: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    scene->prizeBoxOnTouchEnded(scene->prizeLayout()->getSubNodeByKey("prizeBox"), nullptr);
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < 80; ++i) director.drawFrame(kFrameSeconds);  // box moved, first prize out
    for (auto _ : state) {
        director.drawFrame(kFrameSeconds);
        finishFrame();
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_PrizeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
