// A touch offered across 200 registered handlers: layers in a running scene that hit-test the
// touch against their bounding box, as the game's buttons do; only the last one asked claims it.
#include <benchmark/benchmark.h>

#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

namespace {

using namespace engine;

// Measures touch dispatch in two ways: through the shared director with real layers in a scene,
// and through a private dispatcher with bare delegates. The first includes the cost of hit-testing
// and ends in a claimed touch; the second has handlers that just decline, leaving mostly the
// dispatcher's own walk.
constexpr int kHandlers = 200;

struct Button : Layer {
    bool touchBegan(Touch* touch) override {
        // The touch is brought into the button's own space first, so the rectangle starts at 0, 0
        // wherever the button stands.
        Point p = convertToNodeSpace(touch->location());
        return Rect(0, 0, contentSize().width, contentSize().height).containsPoint(p);
    }
    void touchMoved(Touch*) override { ++moves; }
    void touchEnded(Touch*) override { ++ends; }
    int moves = 0, ends = 0;
};

void BM_TapAcross200Handlers(benchmark::State& state) {
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    for (int i = 0; i < kHandlers; ++i) {
        Button* button = engine::create<Button>();
        // The other buttons form a grid starting at 300, 300, ten to a row; the last stands at
        // 660, 870. None is near the touch at 120, 120.
        button->setContentSize(Size(50, 50));
        // The first registered (asked last, at equal priority) covers the touch point.
        button->setPosition(i == 0 ? Point(100, 100)
                                   : Point(300 + float(i % 10) * 40, 300 + float(i / 10) * 30));
        button->setTouchMode(TouchMode::OneByOne);
        button->setTouchEnabled(true);
        scene->addChild(button);
    }
    director.runWithScene(scene);
    // A frame of zero length brings the scene up before the first touch, without advancing time.
    director.drawFrame(0);
    TouchDispatcher& dispatcher = director.touchDispatcher();
    for (auto _ : state) {
        // Each round ends its touch, so id 0 is free for the next.
        dispatcher.beginTouch(0, Point(120, 120));
        dispatcher.moveTouch(0, Point(121, 121));
        dispatcher.endTouch(0, Point(122, 122));
    }
    ReleasePool::shared().drain();
    director.reset();
}
BENCHMARK(BM_TapAcross200Handlers)->Unit(benchmark::kMicrosecond);

void BM_BeganDeclinedBy200Handlers(benchmark::State& state) {
    TouchDispatcher dispatcher;
    struct Decliner : TargetedTouchDelegate {
        bool touchBegan(Touch*) override { return false; }
    };
    // The vector gets its full size before any address is registered; growing it later could move
    // the handlers and leave the dispatcher with dangling pointers.
    std::vector<Decliner> handlers(kHandlers);
    // Priorities cycle through 0 to 6, so registration order differs from priority order: handler
    // 7 has priority 0, handler 6 priority 6.
    for (int i = 0; i < kHandlers; ++i) dispatcher.addTargetedDelegate(&handlers[i], i % 7, true);
    for (auto _ : state) {
        dispatcher.beginTouch(0, Point(1, 1));
        dispatcher.endTouch(0, Point(1, 1));
    }
    ReleasePool::shared().drain();
    // The handlers are destroyed before the dispatcher, which was declared first, so their
    // registrations are dropped here.
    dispatcher.reset();
}
BENCHMARK(BM_BeganDeclinedBy200Handlers)->Unit(benchmark::kMicrosecond);

}  // namespace
