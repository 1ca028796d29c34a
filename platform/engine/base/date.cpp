/*
 * Turns seconds since the epoch into local text, with an empty string for whatever cannot be
 * formatted.
 */
#include "platform/engine/base/date.h"

#include <ctime>

#include "platform/engine/base/clock.h"
#include "platform/engine/base/log.h"

namespace engine {

std::string formatLocalTime(const char* format, std::int64_t seconds) {
    if (!format || !*format) return {};
    const std::time_t asTime = static_cast<std::time_t>(seconds);
    // A 32-bit time_t cannot hold 2147483648, so the cast comes back as a different number and the
    // call is refused instead of giving a wrong date.
    if (static_cast<std::int64_t>(asTime) != seconds) {
        ENGINE_LOG("date: %lld seconds lie outside this platform's time_t", static_cast<long long>(seconds));
        return {};
    }
    // localtime_r need not look at TZ again; tzset makes changes made while running count.
    tzset();
    std::tm local{};
    if (!localtime_r(&asTime, &local)) {
        ENGINE_LOG("date: cannot convert %lld seconds to local time", static_cast<long long>(seconds));
        return {};
    }
    char text[128];
    // strftime returns 0 when the result and its terminator exceed the 128 bytes; the text is then
    // empty.
    std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string formatLocalNow(const char* format) {
    return formatLocalTime(format, wallClockSeconds());
}

}  // namespace engine
