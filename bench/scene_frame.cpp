// One frame of a busy scene without GL: a tree of 2,000 nodes (a scene, 40 layers of 49 leaves)
// with 500 running actions and a per-frame update, visited into the matrix stacks.
#include <benchmark/benchmark.h>

#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

namespace {

using namespace engine;

// Builds the tree and its actions once, then times drawFrame alone, each call advancing the scene
// by a sixtieth of a second. The shared director owns the run: it is given the scene before the
// first frame and reset after the last, so the next benchmark does not inherit it.
constexpr int kLayers = 40;
constexpr int kLeavesPerLayer = 49;  // 1 + 40 + 40 * 49 = 2,001 nodes
constexpr int kActions = 500;

// Summing dt gives the per-frame update a result that can be read after the loop.
struct Ticker : Node {
    void update(float dt) override { elapsed += dt; }
    float elapsed = 0;
};

void BM_FrameOf2000NodesAnd500Actions(benchmark::State& state) {
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    int actions = 0;
    for (int l = 0; l < kLayers; ++l) {
        Layer* layer = Layer::create();
        layer->setPosition(Point(float(l), float(l)));
        // Layers take z-orders -1, 0, 1 in turn, so the order they are added in differs from their
        // drawing order.
        scene->addChild(layer, l % 3 - 1);
        for (int i = 0; i < kLeavesPerLayer; ++i) {
            Node* leaf = Node::create();
            leaf->setContentSize(Size(40, 40));
            leaf->setAnchorPoint(Point(0.5f, 0.5f));
            leaf->setPosition(Point(float(i * 15 % 768), float(i * 21 % 1024)));
            leaf->setRotation(float(i));
            layer->addChild(leaf, i % 5 - 2);
            // The first 500 leaves get one action each: all of layers 0 to 9, which hold 490, and
            // ten leaves of layer 10.
            if (actions < kActions) {
                // Odd counts spin and even ones move 10 right and back within a second, so no leaf
                // drifts away. Both repeat forever, which keeps all 500 running however many
                // frames are timed.
                Action* a =
                    (actions % 2)
                        ? static_cast<Action*>(RepeatForever::create(RotateBy::create(1, 360)))
                        : static_cast<Action*>(RepeatForever::create(Sequence::create(
                              MoveBy::create(0.5f, Point(10, 0)), MoveBy::create(0.5f, Point(-10, 0)))));
                leaf->runAction(a);
                ++actions;
            }
        }
    }
    Ticker* ticker = engine::create<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    director.runWithScene(scene);
    // A first frame with no time passing keeps the one-off work of starting the scene out of the
    // measurement.
    director.drawFrame(0);
    for (auto _ : state) director.drawFrame(1.0f / 60);
    benchmark::DoNotOptimize(ticker->elapsed);
    director.reset();
}
BENCHMARK(BM_FrameOf2000NodesAnd500Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
