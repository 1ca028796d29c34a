// The cost of stepping running actions over one frame: 500 nodes under a running root, each with
// a looping move sequence (the usual idle animation), an eased scale, or a fade-and-call series.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/actions/actions.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/node.h"

using namespace engine;

namespace {

// Shared by both benchmarks. Split by i % 3 it gives 167 move sequences, 167 eased scales and 166
// fade series.
constexpr int kActionCount = 500;
constexpr float kFrameSeconds = 1.0f / 60;

// Keeps an opacity of its own and reports having one, so the fades below write to a real value
// through a virtual call.
struct OpaqueNode : Node {
    uint8_t value = 255;
    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return value; }
    void setOpacity(uint8_t o) override { value = o; }
};

IntervalAction* actionFor(int i, int* calls) {
    switch (i % 3) {
        case 0:
            return RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})));
        case 1:
            // Index 1 scales to 1.2, index 4 to 0.8, index 7 to 1.2 again.
            return RepeatForever::create(EaseBackOut::create(ScaleTo::create(0.7f, i % 2 ? 1.2f : 0.8f)));
        default:
            return RepeatForever::create(
                Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f),
                                 CallFunc::create(Callback<void()>([calls] { ++*calls; }))));
    }
}

void ActionsFrame(benchmark::State& state) {
    ActionManager& manager = Director::shared().actionManager();
    Node* root = Node::create();
    // Holds the root through the drain below; the release after the loop gives this reference
    // back.
    root->retain();
    root->onEnter();
    int calls = 0;
    for (int i = 0; i < kActionCount; ++i) {
        Node* node = create<OpaqueNode>();
        root->addChild(node);
        node->runAction(actionFor(i, &calls));
    }
    ReleasePool::shared().drain();
    for (auto _ : state) manager.update(kFrameSeconds);
    state.counters["actions"] = kActionCount;
    benchmark::DoNotOptimize(calls);
    // The fade callbacks keep a pointer to the local `calls`, so the actions have to be gone
    // before this function returns.
    root->onExit();
    root->removeAllChildren();
    root->release();
    manager.reset();
    ReleasePool::shared().drain();
}
BENCHMARK(ActionsFrame);

struct Ticker : Ref {
    int runs = 0;
    void onTimer(float) { ++runs; }
};

// 500 timers on plain objects at mixed intervals, one tick each iteration.
void TimersTick(benchmark::State& state) {
    Scheduler scheduler;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kActionCount; ++i) {
        Ticker* t = new Ticker;
        tickers.push_back(t);
        // The intervals are 0, 0.05, 0.10 and 0.15 s. At 1/60 s a tick, 0.05 s spans three ticks
        // and 0.15 s spans nine, so the work differs from tick to tick.
        scheduler.schedule(bindMember(t, &Ticker::onTimer), (i % 4) * 0.05f);
    }
    for (auto _ : state) scheduler.tick(kFrameSeconds);
    for (Ticker* t : tickers) t->release();
}
BENCHMARK(TimersTick);

}  // namespace
