// The title build's first-start set-up: about 280 store writes and one flush, and a write-and-flush
// as every later writer does it. Runs in $GLIMORA_BENCH_DIR (default /tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/resources/user_defaults.h"

namespace {

// Times the key-value store by separating its costs: many writes with one flush, the same number
// of writes without a flush, and a single write with a flush on a filled store. Key names are
// built before timing. A round counter feeds the values, so a key gets a new value each round and
// no write repeats what is stored.
constexpr int kWrites = 280;

std::string storePath() {
    const char* dir = std::getenv("GLIMORA_BENCH_DIR");
    // The process id keeps simultaneous runs apart, but benchmarks within one process share the
    // path. An empty variable counts as unset.
    return std::string(dir && *dir ? dir : "/tmp") + "/glimora-bench-" + std::to_string(getpid()) + ".store";
}

std::vector<std::string> keys() {
    std::vector<std::string> names;
    // The trailing index makes keys unique: 1 gives girl1_1 and 15 gives girl1_15.
    for (int i = 0; i < kWrites; ++i)
        names.push_back((i % 2 ? "girl" : "boy") + std::to_string(i % 14) + "_" + std::to_string(i));
    return names;
}

void BM_280WritesAndFlush(benchmark::State& state) {
    std::string path = storePath();
    engine::UserDefaults store(path);
    std::vector<std::string> names = keys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kWrites; ++i) {
            // A key keeps its type across rounds: 94 are ints and 186 are bools, whose value flips
            // each round.
            if (i % 3 == 0) {
                store.setInt(names[i], round + i);
            } else {
                store.setBool(names[i], (round + i) % 2 == 0);
            }
        }
        benchmark::DoNotOptimize(store.flush());
    }
    unlink(path.c_str());
}
BENCHMARK(BM_280WritesAndFlush)->Unit(benchmark::kMicrosecond);

void BM_280WritesOnly(benchmark::State& state) {
    engine::UserDefaults store(storePath());
    std::vector<std::string> names = keys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kWrites; ++i) store.setInt(names[i], round + i);
    }
}
BENCHMARK(BM_280WritesOnly)->Unit(benchmark::kMicrosecond);

// One write then a flush, on a store of 280 keys: what every later writer pays.
void BM_OneWriteAndFlush(benchmark::State& state) {
    std::string path = storePath();
    engine::UserDefaults store(path);
    std::vector<std::string> names = keys();
    // These writes are left unflushed, so the first timed flush covers them too; the timed key
    // then makes 281.
    for (int i = 0; i < kWrites; ++i) store.setInt(names[i], i);
    int round = 0;
    for (auto _ : state) {
        store.setInt("friendMood001", ++round);
        benchmark::DoNotOptimize(store.flush());
    }
    unlink(path.c_str());
}
BENCHMARK(BM_OneWriteAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
