#include "platform/engine/base/random.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex g_scriptMutex;
std::atomic<bool> g_scripted{false};
std::vector<int> g_script;
std::size_t g_next = 0;

int systemRandom() {
    long long value = std::rand();
    // C only promises RAND_MAX >= 32767; widen to the full 31 bits where it is smaller.
    if constexpr (RAND_MAX < kRandomMax) {
        value = (value * (static_cast<long long>(RAND_MAX) + 1) + std::rand()) %
                (static_cast<long long>(kRandomMax) + 1);
    }
    return static_cast<int>(value);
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
    return systemRandom();
}

void seedRandom(unsigned seed) {
    std::srand(seed);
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
