// A fling of a 100-item free-scrolling list, frame by frame: the drag through the touch
// dispatcher (items and list both see it), the release that starts the settle, then 30 frames of
// actions and timers at 60 per second. With lazy loading every frame's end re-shows a page range.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/content/QVScrollLayer.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"

namespace {

using engine::Point;

constexpr int kItems = 100;
constexpr int kFrames = 30;

void BM_FlingOf100ItemList(benchmark::State& state) {
    const bool lazy = state.range(0) != 0;
    engine::ManualClock clock(1'000'000);
    engine::Director& director = engine::Director::shared();
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);

    std::vector<QVBase*> contents;
    for (int i = 0; i < kItems; ++i) {
        QVSprite* s = QVSprite::create();
        s->setContentSize(engine::Size(90, 90));
        s->setPosition(50, 50);
        contents.push_back(s);
    }
    QVHScrollLayer* list = QVHScrollLayer::create();
    list->pagingEnabled = false;
    list->initWithItems(QVScrollLayer::itemsWithQVBaseArray(contents, 100, 100), engine::Rect(0, 0, 700, 100),
                        nullptr, lazy, nullptr, {}, 255, engine::Color3B::white(), true, false, true, 0,
                        false);
    scene->addChild(list);
    engine::TouchDispatcher& touches = director.touchDispatcher();

    int64_t frames = 0;
    for (auto _ : state) {
        list->setPosition(-3000, 0);
        touches.beginTouch(0, Point(400, 50));
        for (int step = 1; step <= 6; ++step) {
            clock.advanceMs(25);
            touches.moveTouch(0, Point(400 - 15.0f * step, 50));
        }
        touches.endTouch(0, Point(310, 50));
        for (int frame = 0; frame < kFrames; ++frame) {
            director.actionManager().update(1 / 60.0f);
            director.scheduler().tick(1 / 60.0f);
            ++frames;
        }
        benchmark::DoNotOptimize(list->positionX());
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    engine::ReleasePool::shared().drain();
    director.reset();
    engine::ReleasePool::shared().drain();
}
BENCHMARK(BM_FlingOf100ItemList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
