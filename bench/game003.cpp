// The shopping list's cost of entering it from the router's row: the layout, status bar, goods
// and the shuffled list built, then the first frame drawn, pictures already in the texture cache.
// Reads the demo pack from $GLIMORA_BUILD_DIR/assets (default build/release/assets).
#include <benchmark/benchmark.h>

#include "bench/support/minigame_bench.h"
#include "game/minigames/Game003.h"
#include "game/shell/Middle.h"

namespace {

void BM_Game003Entry(benchmark::State& state) {
    bench_support::miniGameEntry<Game003>(state, kNextSceneGame003);
}
BENCHMARK(BM_Game003Entry)->Unit(benchmark::kMillisecond);

}  // namespace
