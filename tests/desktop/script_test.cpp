#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/script.h"
#include "desktop/tour.h"

namespace {

using runner::Event;
using runner::EventKind;

Event touch(double time, EventKind kind, int finger, float x, float y) {
    Event e;
    e.time = time, e.kind = kind, e.finger = finger, e.x = x, e.y = y;
    return e;
}
Event key(double time, EventKind kind, std::string name = {}) {
    Event e;
    e.time = time, e.kind = kind, e.name = std::move(name);
    return e;
}

Event expect(double time, float x, float y, unsigned colour, int tolerance) {
    Event e;
    e.time = time, e.kind = EventKind::Expect, e.x = x, e.y = y, e.colour = colour, e.tolerance = tolerance;
    return e;
}

TEST(Script, WrittenEventsReadBackExactly) {
    std::vector<Event> events = {
        touch(0, EventKind::Down, 0, 384, 512),
        touch(1.0 / 60, EventKind::Move, 0, 384.125f, 0.1f),  // values without a short decimal form
        touch(1.0 / 60, EventKind::Down, 7, -3.5f, 1023),
        touch(0.1 + 0.2, EventKind::Up, 0, 1e-7f, 99999),
        touch(0.4, EventKind::Cancel, 7, 0, 0),
        key(1, EventKind::Back),
        key(1, EventKind::Menu),
        key(2, EventKind::Pause),
        key(2.5, EventKind::Resume),
        key(3, EventKind::LoseContext),
        key(3, EventKind::Shot, "title-01.a_b"),
        expect(3, 384, 512.5f, 0xA0C0E0, 24),
        expect(3, 0, 0, 0x000000, 0),
        key(86400, EventKind::Quit),
    };
    runner::ParseResult back = runner::parseScript(runner::writeScript(events));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.events, events);
}

TEST(Script, ReadsRelativeTimesCommentsAndShorthands) {
    runner::ParseResult r = runner::parseScript(
        "# a walk\n"
        "\n"
        "1 tap 10 20        # finger 0 down and up\n"
        "+0.5 drag 0 0 30 0 0.05\n"
        "  +1   shot   end\n"
        "+0 expect 1 2 ff0080\n");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<Event> expected = {
        touch(1, EventKind::Down, 0, 10, 20),
        touch(1 + runner::kTapSeconds, EventKind::Up, 0, 10, 20),
        touch(1.5, EventKind::Down, 0, 0, 0),
        // 0.05 s is three frames: a move each frame, the last one at the end point.
        touch(1.5 + 0.05 / 3, EventKind::Move, 0, 10, 0),
        touch(1.5 + 0.05 * 2 / 3, EventKind::Move, 0, 20, 0),
        touch(1.55, EventKind::Move, 0, 30, 0),
        touch(1.55, EventKind::Up, 0, 30, 0),
        key(2.5, EventKind::Shot, "end"),
        expect(2.5, 1, 2, 0xFF0080, runner::kDefaultTolerance),
    };
    ASSERT_EQ(r.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(r.events[i].time, expected[i].time, 1e-9) << i;
        EXPECT_EQ(r.events[i].kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(r.events[i].x, expected[i].x) << i;
        EXPECT_EQ(r.events[i].name, expected[i].name) << i;
        EXPECT_EQ(r.events[i].colour, expected[i].colour) << i;
        EXPECT_EQ(r.events[i].tolerance, expected[i].tolerance) << i;
    }
}

TEST(Script, EventsComeOutInTimeOrderKeepingTheOrderOfEqualTimes) {
    runner::ParseResult r = runner::parseScript("2 back\n1 down 1 0 0\n1 down 2 5 5\n0.5 menu\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].kind, EventKind::Menu);
    EXPECT_EQ(r.events[1].finger, 1);
    EXPECT_EQ(r.events[2].finger, 2);
    EXPECT_EQ(r.events[3].kind, EventKind::Back);
}

TEST(Script, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"back", "line 1: a time and a command are needed"},
        {"0 back\nsoon back", "line 2: bad time \"soon\""},
        {"-1 back", "line 1: bad time \"-1\""},
        {"1 +-2 back", "line 1: unknown command \"+-2\""},
        {"1 jump", "line 1: unknown command \"jump\""},
        {"1 down 0 10", "line 1: down takes 3 arguments"},
        {"1 back now", "line 1: bad number \"now\""},
        {"1 menu 3", "line 1: menu takes 0 arguments"},
        {"1 down 1.5 0 0", "line 1: a finger is a whole number 0 to 1000"},
        {"1 tap 1 nan", "line 1: bad number \"nan\""},
        {"1 tap 1 1e9", "line 1: bad number \"1e9\""},
        {"1 drag 0 0 1 1 -1", "line 1: drag lasts 0 to 60 seconds"},
        {"1 shot ../outside", "line 1: shot takes one plain file name (letters, digits, - _ .)"},
        {"1 shot a/b", "line 1: shot takes one plain file name (letters, digits, - _ .)"},
        {"1 shot", "line 1: shot takes one plain file name (letters, digits, - _ .)"},
        {"100000 back", "line 1: time beyond a day"},
        {"1 expect 1 2 A0C0E", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        {"1 expect 1 2 A0C0EG", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        {"1 expect 1 2 A0C0E0 300", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        {"1 expect 1 A0C0E0", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
    };
    for (const Case& c : cases) {
        runner::ParseResult r = runner::parseScript(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(Script, MissingFileIsAnError) {
    runner::ParseResult r = runner::readScriptFile("/nonexistent/glimora.script");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot read /nonexistent/glimora.script");
}

TEST(Tour, EachStepEndsWithItsNumberedShotAndStepsFollowEachOther) {
    std::vector<runner::TourStep> steps = {{"first", "0.5 tap 1 2", 1.0}, {"second", "+0.25 back", 2.0}};
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(runner::buildTour(steps, events, error)) << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    EXPECT_EQ(events[2], key(1.0, EventKind::Shot, "01-first"));
    EXPECT_EQ(events[3], key(1.25, EventKind::Back));
    EXPECT_EQ(events[4], key(3.0, EventKind::Shot, "02-second"));

    EXPECT_FALSE(runner::buildTour({{"broken", "1 fly", 1.0}}, events, error));
    EXPECT_EQ(error, "tour step broken: line 1: unknown command \"fly\"");
    ASSERT_TRUE(runner::buildTour(runner::tourSteps(), events, error)) << error;
}

}  // namespace
