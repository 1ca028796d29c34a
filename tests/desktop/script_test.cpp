/*
 * Checks the script language as text and as events, without starting the program. Small builders
 * make the expected events, the parser turns script text into a time-ordered list, and the tests
 * compare the two, often sending the list through the writer and the parser again to see that
 * nothing is lost. Refused lines are held to their exact messages. The tour tests at the end build
 * on the same parser, since a tour step is a piece of script with a name and a length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/script.h"
#include "desktop/tour.h"

namespace {

using runner::Event;
using runner::EventKind;

// The builders set only the fields their kind uses and leave the others at Event's defaults. Whole
// events are compared with ==, so the parser has to leave those fields alone too.
Event touch(double time, EventKind kind, int finger, float x, float y) {
    Event e;
    e.time = time, e.kind = kind, e.finger = finger, e.x = x, e.y = y;
    return e;
}
// Makes the events without a position. Of the kinds built here, only a shot carries a name.
Event key(double time, EventKind kind, std::string name = {}) {
    Event e;
    e.time = time, e.kind = kind, e.name = std::move(name);
    return e;
}

Event gotoScene(double time, int scene) {
    Event e;
    e.time = time, e.kind = EventKind::Goto, e.scene = scene;
    return e;
}

// The colour is one number, 0xRRGGBB, as the script writes it in six hex digits.
Event expect(double time, float x, float y, unsigned colour, int tolerance) {
    Event e;
    e.time = time, e.kind = EventKind::Expect, e.x = x, e.y = y, e.colour = colour, e.tolerance = tolerance;
    return e;
}

// Times and positions are compared exactly, not nearly, so the writer must print enough digits to
// give back the same value. 0.1 + 0.2 is there because it is not the double nearest to 0.3, and a
// rounded "0.3" would fail.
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
        gotoScene(4, 2),
        [] {
            // A backdrop carries its number in the same field as a goto, so only the kind is
            // changed.
            Event e = gotoScene(4, 4);
            e.kind = EventKind::Backdrop;
            return e;
        }(),
        key(86400, EventKind::Quit),
    };
    runner::ParseResult back = runner::parseScript(runner::writeScript(events));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.events, events);
}

TEST(Script, ReadsRelativeTimesCommentsAndShorthands) {
    // A + counts from the time written for the line before, not from the end of what that line
    // does. The drag starts at 1 + 0.5 = 1.5 although the tap's release comes after 1, and the
    // shot falls at 1.5 + 1 = 2.5 although the drag lasts until 1.55.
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
    // Must hold before the loop, which indexes both lists by the same i.
    ASSERT_EQ(r.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Times reached by adding and dividing may differ in the last bits, hence the small
        // allowance; the exact comparison belongs to the round-trip test.
        EXPECT_NEAR(r.events[i].time, expected[i].time, 1e-9) << i;
        EXPECT_EQ(r.events[i].kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(r.events[i].x, expected[i].x) << i;
        EXPECT_EQ(r.events[i].name, expected[i].name) << i;
        EXPECT_EQ(r.events[i].colour, expected[i].colour) << i;
        EXPECT_EQ(r.events[i].tolerance, expected[i].tolerance) << i;
    }
}

TEST(Script, EventsComeOutInTimeOrderKeepingTheOrderOfEqualTimes) {
    // The lines are out of order on purpose. Sorted they run 0.5, 1, 1, 2, and the two at 1 must
    // keep finger 1 before finger 2: a sort that is not stable could swap them.
    runner::ParseResult r = runner::parseScript("2 back\n1 down 1 0 0\n1 down 2 5 5\n0.5 menu\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].kind, EventKind::Menu);
    EXPECT_EQ(r.events[1].finger, 1);
    EXPECT_EQ(r.events[2].finger, 2);
    EXPECT_EQ(r.events[3].kind, EventKind::Back);
}

TEST(Script, RefusesMalformedLinesNamingTheLine) {
    // Many cases sit just past a limit: tolerance 256 of 255, backdrop 5 of 4, 61 seconds of 60.
    // Others fix which complaint comes first: "back now" fails on the number before the count of
    // arguments is looked at, while "menu 3" has a good number and fails on the count. A drag from
    // 86399 lasting 2 s is refused for its end, 86401, though its start is allowed.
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
        {"1 goto", "line 1: goto takes 1 arguments"},
        {"1 goto 2.5", "line 1: a scene is a whole number 0 to 1000"},
        {"1 goto -1", "line 1: a scene is a whole number 0 to 1000"},
        {"1 backdrop 5", "line 1: a backdrop is a whole number 0 to 4"},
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
        // strtoul would take a sign or a prefix: a colour is six hex digits and nothing else.
        {"1 expect 1 2 -00001", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        {"1 expect 1 2 +FFFFF", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        {"1 expect 1 2 0x1234", "line 1: expect takes X Y RRGGBB and a tolerance 0 to 255"},
        // What ends after the last readable time could not be read back once written.
        {"86400 tap 1 1", "line 1: time beyond a day"},
        {"86399 drag 0 0 1 1 2", "line 1: time beyond a day"},
        {"86400 tap-node box", "line 1: time beyond a day"},
        {"1 tap-node", "line 1: tap-node takes a widget name (or tag:N) first"},
        {"1 tap-node tag:x", "line 1: tap-node takes a widget name (or tag:N) first"},
        {"1 tap-node box 1", "line 1: tap-node takes NAME and an offset DX DY"},
        {"1 tap-node box 1 2 3", "line 1: tap-node takes NAME and an offset DX DY"},
        {"1 drag-node box 1 2", "line 1: drag-node takes NAME, an offset DX DY, BY_X BY_Y and SECONDS"},
        {"1 drag-node box 1 2 3 4", "line 1: drag-node takes NAME, an offset DX DY, BY_X BY_Y and SECONDS"},
        {"1 drag-node box 1 2 61", "line 1: drag lasts 0 to 60 seconds"},
        {"1 expect-node box",
         "line 1: expect-node takes NAME, an offset DX DY, RRGGBB and a tolerance 0 to 255"},
        {"1 expect-node box 1 FFFFFF",
         "line 1: expect-node takes NAME, an offset DX DY, RRGGBB and a tolerance 0 to 255"},
        {"1 expect-node box 1 2 FFFFFF 256",
         "line 1: expect-node takes NAME, an offset DX DY, RRGGBB and a tolerance 0 to 255"},
        {"1 expect-node box 1 2 3 FFFFFF 4",
         "line 1: expect-node takes NAME, an offset DX DY, RRGGBB and a tolerance 0 to 255"},
        {"# size 720x1280 big\n", "line 1: a size is WxH, each side 1 to 4096, not \"big\""},
        {"# size 0x1280\n", "line 1: a size is WxH, each side 1 to 4096, not \"0x1280\""},
        {"# size\n", "line 1: size names one or more WxH"},
    };
    // The whole message is compared, so a change of wording or a different line number fails too.
    for (const Case& c : cases) {
        runner::ParseResult r = runner::parseScript(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(Script, LinesOnNamedWidgetsReadAndWriteBackAsWritten) {
    // Written exactly as the writer puts it, with single spaces, capital hex digits and the
    // tolerance spelled out, because the text is compared letter by letter further down. The name
    // 001 checks that a widget's name may look like a number.
    const std::string text =
        "0.5 tap-node layer_rect001\n"
        "1 tap-node tag:126 -3.5 12\n"
        "2 drag-node list 0 -200 0.05\n"
        "3 drag-node item 4 5 100 0 0\n"
        "4 expect-node frameCard001 E975EB 10\n"
        "4 expect-node 001 0 -120 75E5EB 24\n";
    runner::ParseResult r = runner::parseScript(text);
    ASSERT_TRUE(r.ok) << r.error;
    // The tap: a down on the widget (offset in its points), the release where it went down.
    EXPECT_EQ(r.events[0].node, "layer_rect001");
    EXPECT_EQ(r.events[0].kind, EventKind::Down);
    EXPECT_FALSE(r.events[0].follows);
    EXPECT_EQ(r.events[1].kind, EventKind::Up);
    EXPECT_TRUE(r.events[1].follows);
    EXPECT_DOUBLE_EQ(r.events[1].time, 0.5 + runner::kTapSeconds);
    EXPECT_EQ(r.events[2].x, -3.5f);
    EXPECT_EQ(r.events[2].y, 12.0f);
    // The drag: three moves in design points from the down, the release at the end.
    ASSERT_EQ(r.events[4].kind, EventKind::Down);
    EXPECT_EQ(r.events[5].kind, EventKind::Move);
    // 0.05 s at 60 frames a second is three moves, so the first covers a third of -200, about
    // -66.7, and the third lands on -200 exactly.
    EXPECT_FLOAT_EQ(r.events[5].y, -200.0f / 3);
    EXPECT_EQ(r.events[7].y, -200.0f);
    EXPECT_EQ(r.events[8].kind, EventKind::Up);
    EXPECT_EQ(r.events[8].y, -200.0f);
    EXPECT_TRUE(r.events[8].follows);
    // A zero-length drag still moves once, onto its end.
    EXPECT_EQ(r.events[10].kind, EventKind::Move);
    // The move holds the distance dragged and not the offset on the widget: it is 100, not 4 +
    // 100.
    EXPECT_EQ(r.events[10].x, 100.0f);
    EXPECT_EQ(r.events[12].colour, 0xE975EBu);
    EXPECT_EQ(r.events[12].tolerance, 10);

    // Written back: one line each, as written, and read back the same.
    std::string written = runner::writeScript(r.events);
    // The writer has to fold the events of a tap or drag back into the single line they came from;
    // listing downs, moves and ups one by one would not give this text.
    EXPECT_EQ(written, text);
    runner::ParseResult back = runner::parseScript(written);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.events, r.events);
    // Small hex digits are read as well, to the same value as capitals.
    EXPECT_EQ(runner::parseScript("1 expect-node box 75e5eb").events.at(0).colour, 0x75E5EBu);
}

TEST(Script, FirstLineMayNameTheScreenSizes) {
    // The two spaces before the last size are meant: the reader accepts them and the writer below
    // puts back one.
    runner::ParseResult r = runner::parseScript("# size 768x1024 720x1280  1080x2340\n1 back\n");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<runner::ScreenSize> sizes = {{768, 1024}, {720, 1280}, {1080, 2340}};
    EXPECT_EQ(r.sizes, sizes);
    EXPECT_EQ(runner::writeSizeLine(sizes), "# size 768x1024 720x1280 1080x2340\n");
    // Only the first line says it; elsewhere it is a comment like any other.
    EXPECT_TRUE(runner::parseScript("# a walk\n# size 1x1\n").sizes.empty());
    EXPECT_TRUE(runner::parseScript("1 back\n# size 720x1280\n").sizes.empty());
    // "sizes" only begins like the keyword. It must be taken as an ordinary comment and not as a
    // size line with bad sizes, which would be an error.
    EXPECT_TRUE(runner::parseScript("# sizes are for later\n").ok);
}

TEST(Script, MissingFileIsAnError) {
    runner::ParseResult r = runner::readScriptFile("/nonexistent/glimora.script");
    EXPECT_FALSE(r.ok);
    // The end of the message is the system's own text for the failure.
    EXPECT_EQ(r.error, "cannot read /nonexistent/glimora.script: No such file or directory");
}

TEST(Tour, EachStepEndsWithItsNumberedShotAndStepsFollowEachOther) {
    // Each step is a name, its script and how long it lasts. The first runs from 0 to 1.0; the
    // second starts there, so its +0.25 means 1.25, and after its 2.0 seconds it ends at 3.0.
    std::vector<runner::TourStep> steps = {{"first", "0.5 tap 1 2", 1.0}, {"second", "+0.25 back", 2.0}};
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(runner::buildTour(steps, events, error)) << error;
    // The tap gives two events, the back one, and each step adds its shot: 2 + 1 + 1 + 1.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    // The shot's name is the step's place, counted from 1 in two digits, and then its name.
    EXPECT_EQ(events[2], key(1.0, EventKind::Shot, "01-first"));
    EXPECT_EQ(events[3], key(1.25, EventKind::Back));
    EXPECT_EQ(events[4], key(3.0, EventKind::Shot, "02-second"));

    // The parser's message comes through with the step's name in front; its line number counts
    // within the step's own script.
    EXPECT_FALSE(runner::buildTour({{"broken", "1 fly", 1.0}}, events, error));
    EXPECT_EQ(error, "tour step broken: line 1: unknown command \"fly\"");
    // The tour the program ships with must build as well, so a typing error in one of its steps
    // shows up here without playing it.
    ASSERT_TRUE(runner::buildTour(runner::tourSteps(), events, error)) << error;
}

}  // namespace
