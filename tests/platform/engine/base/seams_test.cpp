/*
 * Checks the replaceable sources of time and chance, and the date text built on them. ManualClock
 * and RandomScript take over for as long as they are in scope; they nest, and leaving the inner
 * one brings back the outer one's state. TimeZone does the same for the TZ variable, so the date
 * tests give fixed texts on any machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "platform/engine/base/clock.h"
#include "platform/engine/base/date.h"
#include "platform/engine/base/random.h"

namespace {

TEST(WallClock, FollowsTheSystemClockWithoutOverride) {
    std::int64_t ms = engine::wallClockMs();
    std::int64_t system = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
    // std::time drops the milliseconds, which alone can differ by almost 1000, and the second may
    // turn between the two reads.
    EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(system), 2000.0);
}

TEST(WallClock, ManualClockSetsAdvancesAndRestoresNested) {
    std::int64_t before = engine::wallClockMs();
    {
        engine::ManualClock outer(1000);
        EXPECT_EQ(engine::wallClockMs(), 1000);
        outer.advanceMs(249);
        EXPECT_EQ(engine::wallClockMs(), 1249);
        EXPECT_EQ(engine::wallClockSeconds(), 1);
        {
            engine::ManualClock inner(-1500);
            EXPECT_EQ(engine::wallClockSeconds(), -2);  // floor, not truncation
            inner.setMs(5000);
            EXPECT_EQ(engine::wallClockMs(), 5000);
        }
        // Setting the inner clock to 5000 left the outer one where it was.
        EXPECT_EQ(engine::wallClockMs(), 1249);
    }
    EXPECT_GE(engine::wallClockMs(), before);
}

TEST(Random, ScriptedValuesComeFirstThenTheSeededSequence) {
    // The first two seeded values are noted, then the same seed is set again, so the generator
    // must yield a and b once more.
    engine::seedRandom(42);
    int a = engine::randomInt();
    int b = engine::randomInt();
    engine::seedRandom(42);
    {
        engine::RandomScript script({7, engine::kRandomMax, -5});
        EXPECT_EQ(engine::randomInt(), 7);
        {
            engine::RandomScript inner({1});
            EXPECT_EQ(engine::randomInt(), 1);
            // A spent inner script falls through to the generator and not to the outer script,
            // which therefore still has two values.
            EXPECT_EQ(engine::randomInt(), a);  // inner script spent
        }
        EXPECT_EQ(script.remaining(), 2u);
        // The largest integer maps to exactly 1, so the unit range includes its upper end.
        EXPECT_FLOAT_EQ(engine::randomUnit(), 1.0f);
        EXPECT_EQ(engine::randomInt(), 0);  // negative script values clamp
        // Scripted values don't advance the generator: its second value is still next.
        EXPECT_EQ(engine::randomInt(), b);
    }
}

TEST(Random, ASeedGivesTheSameFirstDrawsOnEveryPlatform) {
    // std::mt19937's outputs for these seeds, halved to 31 bits: a replay's --seed means the same
    // game wherever it runs.
    struct Case {
        unsigned seed;
        int draws[4];
    } cases[] = {
        {1, {895547922, 2141438069, 1546885062, 2002651684}},
        {42, {804318771, 1710563033, 2041643438, 393923207}},
        {4294967295u, {209663185, 239673489, 1959327238, 1208374819}},
    };
    for (const Case& c : cases) {
        engine::seedRandom(c.seed);
        for (int draw : c.draws) EXPECT_EQ(engine::randomInt(), draw) << "seed " << c.seed;
    }
    // Leaves the generator at a fixed seed instead of wherever the last case stopped.
    engine::seedRandom(1);
}

TEST(Random, StaysInRangeAndVaries) {
    engine::seedRandom(1);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = engine::randomInt();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, engine::kRandomMax);
        seen.insert(v);
        float u = engine::randomUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Draws are not required to be unique, so a few repeats among the 1000 are allowed; a stuck or
    // short-cycled generator would fall far below this.
    EXPECT_GT(seen.size(), 990u);
}

// Sets TZ for one test and puts the old value back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // The text is copied because setenv may invalidate the pointer that getenv returned.
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
    }
    ~TimeZone() {
        // A variable that was unset is removed again, since an empty TZ is not the same as none.
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library take up the restored zone.
        tzset();
    }

  private:
    bool had_;
    std::string old_;
};

TEST(LocalDate, FormatsInTheZoneInForce) {
    // 1700000000 s is 2023-11-14 22:13:20 UTC.
    constexpr std::time_t kSeconds = 1700000000;
    struct Case {
        const char* zone;
        const char* day;
        const char* second;
    };
    // In TZ strings the sign is reversed: JST-9 is nine hours ahead of UTC, so 22:13:20 becomes
    // 07:13:20 on the next day, and XST5 is five hours behind, 17:13:20.
    const Case cases[] = {
        {"UTC0", "20231114", "20231114221320"},
        {"JST-9", "20231115", "20231115071320"},  // east of Greenwich: already the next day
        {"XST5", "20231114", "20231114171320"},
        {"YST-0:30", "20231114", "20231114224320"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.zone);
        EXPECT_EQ(engine::formatLocalTime(engine::kDayFormat, kSeconds), c.day) << c.zone;
        EXPECT_EQ(engine::formatLocalTime(engine::kSecondFormat, kSeconds), c.second) << c.zone;
    }
}

TEST(LocalDate, SecondsPast2038StayWhole) {
    // 2100-01-01 00:00:00 UTC, past what a 32-bit time_t holds.
    constexpr std::int64_t kSeconds = 4102444800LL;
    TimeZone zone("UTC0");
    engine::ManualClock clock(kSeconds * 1000 + 500);
    EXPECT_EQ(engine::wallClockSeconds(), kSeconds);
    // Where time_t is 32 bits the date cannot be formatted: an empty text, never a 1901 one.
    EXPECT_EQ(engine::formatLocalNow(engine::kDayFormat), sizeof(std::time_t) >= 8 ? "21000101" : "");
}

TEST(LocalDate, NowComesFromTheWallClock) {
    TimeZone zone("JST-9");
    // The 999 ms are cut off, so the text still shows second 20; one more millisecond makes it 21.
    engine::ManualClock clock(1700000000LL * 1000 + 999);
    EXPECT_EQ(engine::formatLocalNow(engine::kSecondFormat), "20231115071320");
    clock.advanceMs(1);
    EXPECT_EQ(engine::formatLocalNow(engine::kSecondFormat), "20231115071321");
    // The day turns at local midnight: 15:00 UTC in this zone.
    clock.setMs((1700000000LL + 16 * 3600 + 46 * 60 + 39) * 1000);
    EXPECT_EQ(engine::formatLocalNow(engine::kDayFormat), "20231115");
    clock.advanceMs(1000);
    EXPECT_EQ(engine::formatLocalNow(engine::kDayFormat), "20231116");
    EXPECT_EQ(engine::formatLocalNow(""), "");
}

}  // namespace
