#include "platform/engine/base/random.h"

#include <atomic>
#include <mutex>
#include <random>

namespace engine {

namespace {
std::mutex g_scriptMutex;
std::atomic<bool> g_scripted{false};
std::vector<int> g_script;
std::size_t g_next = 0;

// The generator is ours, not the C library's: a seed replays the same game on every platform.
// Unseeded it starts as rand() does, from seed 1.
std::mutex g_sourceMutex;
std::mt19937 g_source(1u);

int seededRandom() {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return static_cast<int>(g_source() >> 1);  // the top 31 bits: 0..kRandomMax
}

int clampValue(int value) {
    return value < 0 ? 0 : value;
}
}  // namespace

int randomInt() {
    if (g_scripted.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_scriptMutex);
        if (g_next < g_script.size()) return clampValue(g_script[g_next++]);
    }
    return seededRandom();
}

void seedRandom(unsigned seed) {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source.seed(seed);
}

float randomUnit() {
    return static_cast<float>(static_cast<double>(randomInt()) / kRandomMax);
}

RandomScript::RandomScript(std::vector<int> values) {
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    previous_.swap(g_script);
    previousNext_ = g_next;
    g_script = std::move(values);
    g_next = 0;
    g_scripted.store(true, std::memory_order_release);
}

RandomScript::~RandomScript() {
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    g_script.swap(previous_);
    g_next = previousNext_;
    g_scripted.store(g_next < g_script.size(), std::memory_order_release);
}

std::size_t RandomScript::remaining() const {
    std::lock_guard<std::mutex> lock(g_scriptMutex);
    return g_script.size() - g_next;
}

}  // namespace engine
