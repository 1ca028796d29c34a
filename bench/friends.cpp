// The friends' prizes and rooms: the first-start lock set-up on a fresh store (one flush, beside a
// flush per write), a visit's four draws, the prize scene's entry and its busiest frame (four
// prizes flying, three box skeletons), the dressing rooms' entry and a category's first and later
// openings. Runs on the demo pack under $GLIMORA_BUILD_DIR, the store in $GLIMORA_BENCH_DIR
// (default /tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVStore.h"
#include "game/shell/GameApp.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "game/street/FriendRoom.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/engine/resources/user_defaults.h"
#include "platform/host/driver.h"
#include "platform/host/recording_host.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// From the box's tap to the first prize out of it, and the frames the prizes then stay in flight.
constexpr int kFramesToFlight = 80;
constexpr int kFlightFrames = 30;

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

// An empty store, as on a new installation: every write that follows changes a value.
void emptyStore() {
    QVStore::flush();
    unlink(storePath().c_str());
    engine::UserDefaults::shared().setPath(storePath());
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
        state.PauseTiming();
        emptyStore();
        state.ResumeTiming();
        PrizeScene::addLockWithFirstGame();
    }
}
BENCHMARK(BM_AddLockWithFirstGame)->Unit(benchmark::kMillisecond);

// The same writes on the same empty store, each flushed as the ordinary setters do (the store
// skips a write that changes nothing, so each round starts empty again).
void BM_AddLockFlushPerWrite(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        emptyStore();
        state.ResumeTiming();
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

// A visit with four prizes drawn, the box opened and moved, the first prize out; every earlier
// frame finished, so the next one measured is the visit's own.
PrizeScene* prizesInFlight() {
    freshLocks();
    PrizeScene::setStaticCountPrize(4);
    PrizeScene* scene = show(PrizeScene::scene());
    if (!scene || !scene->prizeLayout()) return nullptr;
    scene->prizeBoxOnTouchEnded(scene->prizeLayout()->getSubNodeByKey("prizeBox"), nullptr);
    engine::Director& director = engine::Director::shared();
    for (int i = 0; i < kFramesToFlight; ++i) director.drawFrame(kFrameSeconds);
    glFinish();
    return scene;
}

// One frame of prizes in flight. The visit is made again, untimed, every kFlightFrames frames so
// that every frame measured has its prizes flying: a frame after the visit's end draws less.
void BM_PrizeFrame(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    if (!prizesInFlight()) {
        state.SkipWithError("no prize scene: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    engine::Director& director = engine::Director::shared();
    int frames = 0;
    for (auto _ : state) {
        if (++frames > kFlightFrames) {
            state.PauseTiming();
            prizesInFlight();
            frames = 1;
            state.ResumeTiming();
        }
        director.drawFrame(kFrameSeconds);
        finishFrame();
    }
    show(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_PrizeFrame)->Unit(benchmark::kMillisecond);

// ---- the dressing rooms ----------------------------------------------------------------------------

// Boy 2 or girl 1 called on the street's phone, the store as after the first title.
engine::Scene* roomScene(bool girl) {
    g_flagFriendNum = girl ? 1 : 2;
    return girl ? GirlFriend::scene() : BoyFriend::scene();
}

FriendRoom* showRoom(engine::Scene* scene) {
    engine::Director& director = engine::Director::shared();
    director.replaceScene(scene);
    director.drawFrame(kFrameSeconds);
    finishFrame();
    return scene && !scene->children().empty() ? dynamic_cast<FriendRoom*>(scene->children()[0]) : nullptr;
}

// Arg 0 the boy's room, 1 the girl's: the room built and its first frame drawn.
void BM_FriendRoomEntry(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    freshLocks();
    const bool girl = state.range(0) == 1;
    for (auto _ : state) benchmark::DoNotOptimize(showRoom(roomScene(girl)));
    showRoom(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_FriendRoomEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The boy's tops opened from the bar. Arg 1: the category's first opening in the process (every
// thumbnail loaded at once, the lock badges, the list shown at its far end for the roll back);
// arg 0: a later one, loaded lazily. Between rounds, untimed, the list is closed again and a frame
// drawn, and the textures nothing shows any more are released, as the room's bar does.
void BM_FriendRoomOpenCategory(benchmark::State& state) {
    if (!launched()) {
        state.SkipWithError("no GL view or no host");
        return;
    }
    freshLocks();
    FriendRoom* room = showRoom(roomScene(false));
    if (!room || !room->m_bar) {
        state.SkipWithError("no room: set GLIMORA_BUILD_DIR to a build with the pack");
        return;
    }
    const bool first = state.range(0) == 1;
    constexpr int kTops = 0;
    engine::Director& director = engine::Director::shared();
    for (auto _ : state) {
        state.PauseTiming();
        if (room->m_sideList) {
            room->m_bar->setSelectedItem(kTops);  // the same item again closes its list
            room->onClickScrollMenu(nullptr, nullptr);
        }
        room->m_bar->setSelectedItem(-1);
        BoyFriend::friendSideScrollIsFirstRun[kTops] = first;
        director.drawFrame(kFrameSeconds);
        finishFrame();
        engine::TextureCache::shared().removeUnused();
        state.ResumeTiming();
        room->m_bar->setSelectedItem(kTops);
        room->onClickScrollMenu(nullptr, nullptr);
        benchmark::DoNotOptimize(room->m_sideList);
    }
    showRoom(engine::Scene::create());
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_FriendRoomOpenCategory)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
