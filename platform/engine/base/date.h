// Local dates as text: localtime_r and strftime, honouring TZ (re-read on every call, so a test
// that sets TZ sees it at once). "Now" comes from the wall-clock seam (base/clock.h).
// Depends on the C library and base/clock.h.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Day stamps such as "20240131".
constexpr const char* kDayFormat = "%Y%m%d";
// Second stamps such as "20240131235959".
constexpr const char* kSecondFormat = "%Y%m%d%H%M%S";

// `seconds` since the epoch in the local time zone, through strftime; "" when it cannot be
// formatted, a second this platform's time_t cannot hold included.
std::string formatLocalTime(const char* format, std::int64_t seconds);
// The wall clock's current second, formatted.
std::string formatLocalNow(const char* format);

}  // namespace engine
