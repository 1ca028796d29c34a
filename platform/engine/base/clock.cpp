/*
 * Serves the system time or a manual time held in two process-wide atomics, which a ManualClock
 * overwrites and later puts back, so nested clocks must be destroyed in reverse order of creation.
 */
#include "platform/engine/base/clock.h"

#include <sys/time.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> g_manual{false};
std::atomic<std::int64_t> g_manualMs{0};
}  // namespace

std::int64_t wallClockMs() {
    if (g_manual.load(std::memory_order_acquire)) return g_manualMs.load(std::memory_order_relaxed);
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + static_cast<std::int64_t>(now.tv_usec) / 1000;
}

std::int64_t wallClockSeconds() {
    std::int64_t ms = wallClockMs();
    // Floor, so that a manual clock set before the epoch still gives the second it lies in.
    std::int64_t seconds = ms / 1000;
    // Division truncates toward zero: -1500 ms gives -1 with remainder -500, so one more is taken
    // off for -2.
    if (ms % 1000 < 0) --seconds;
    return seconds;
}

ManualClock::ManualClock(std::int64_t startMs)
    : hadOverride_(g_manual.load()), previousMs_(g_manualMs.load()) {
    g_manualMs.store(startMs);
    // Stored after the time: this release pairs with the acquire in wallClockMs, so a reader that
    // sees the flag also sees the time.
    g_manual.store(true, std::memory_order_release);
}

ManualClock::~ManualClock() {
    g_manualMs.store(previousMs_);
    g_manual.store(hadOverride_, std::memory_order_release);
}

void ManualClock::setMs(std::int64_t ms) {
    g_manualMs.store(ms);
}
void ManualClock::advanceMs(std::int64_t ms) {
    g_manualMs.fetch_add(ms);
}
std::int64_t ManualClock::nowMs() const {
    return g_manualMs.load();
}

}  // namespace engine
