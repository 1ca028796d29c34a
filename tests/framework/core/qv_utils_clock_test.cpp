/*
 * Checks the time, random number and click throttle helpers of QVUtils against a clock moved by
 * hand and a scripted list of random values, so that each expected result is exact. The clock or
 * script object is created before the calls that depend on it. The throttle remembers passes
 * between calls, so its test resets it at both ends.
 */
#include <gtest/gtest.h>

#include "framework/core/QVUtils.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/random.h"

namespace {

TEST(QVUtilsClock, MillisecondReadsTheWallClock) {
    engine::ManualClock clock(1700000000123);
    EXPECT_EQ(QVUtils::millisecond(), 1700000000123);
    clock.advanceMs(250);
    EXPECT_EQ(QVUtils::millisecond(), 1700000000373);
}

TEST(QVUtilsRandom, RandomIntIsTheNextValueModuloN) {
    engine::RandomScript script({7, 12, 2147483647, 5});
    EXPECT_EQ(QVUtils::randomInt(5), 2);
    EXPECT_EQ(QVUtils::randomInt(4), 0);
    // Even the largest 32-bit signed value gives a non-negative result, here 647.
    EXPECT_EQ(QVUtils::randomInt(1000), 2147483647 % 1000);
    EXPECT_EQ(QVUtils::randomInt(1), 0);
    EXPECT_EQ(script.remaining(), 0u);
}

TEST(QVUtilsRandom, RandomIntOfZeroOrLessIsZeroAndDrawsNothing) {
    engine::RandomScript script({9});
    EXPECT_EQ(QVUtils::randomInt(0), 0);
    EXPECT_EQ(QVUtils::randomInt(-5), 0);
    // The 9 is still waiting, so neither call consumed a value.
    EXPECT_EQ(script.remaining(), 1u);
}

TEST(QVUtilsClickThrottle, PassesOnlyAfterMoreThanTheIntervalSinceTheLastPass) {
    QVUtils::resetClickThrottle();
    engine::ManualClock clock(10000);
    EXPECT_TRUE(QVUtils::canClick(1500));
    struct Step {
        int64_t advanceMs;
        bool passes;
    };
    // Refused clicks do not prolong the wait: 1501 ms after the pass at 10000, the click passes.
    const Step steps[] = {{1, false}, {700, false}, {799, false}, {1, true}, {1500, false}, {1, true}};
    // Time since the pass at 10000 grows to 1, 701 and 1500 ms, all refused, then 1501 passes. The
    // wait restarts there, so 1500 is refused again and 1501 passes.
    for (const Step& s : steps) {
        clock.advanceMs(s.advanceMs);
        EXPECT_EQ(QVUtils::canClick(1500), s.passes) << "at " << clock.nowMs();
    }
    // Keys are independent, and the first call of a key always passes.
    EXPECT_TRUE(QVUtils::canClick("playClick", 3000));
    // No time has passed since the line above.
    EXPECT_FALSE(QVUtils::canClick("playClick", 3000));
    QVUtils::resetClickThrottle();
}

}  // namespace
