// The wall clock, in milliseconds since the epoch, behind a seam that tests set and advance.
// The frame driver's dt is separate (a monotonic clock in the director); this clock serves
// double-click windows, debounces and local dates. Depends on nothing but the C library.
#pragma once

#include <cstdint>

namespace engine {

// gettimeofday as a double of milliseconds, truncated; the manual time while one is set.
std::int64_t wallClockMs();
// Whole seconds since the epoch from the same source (for local dates). 64 bits whatever time_t
// is: on 32-bit ARM time_t ends in January 2038.
std::int64_t wallClockSeconds();

// Sets the clock by hand until the object is destroyed, then restores whatever was in force
// before (the system clock or an outer manual clock). Thread-safe reads.
class ManualClock {
  public:
    explicit ManualClock(std::int64_t startMs);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void setMs(std::int64_t ms);
    void advanceMs(std::int64_t ms);
    std::int64_t nowMs() const;

  private:
    bool hadOverride_;
    std::int64_t previousMs_;
};

}  // namespace engine
