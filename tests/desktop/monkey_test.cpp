/*
 * Checks the planner of random input and the parser of the runner's command line by calling both
 * directly, without starting the program. The planner tests compare whole plans or replay their
 * events through a small model of fingers and pausing. The option tests feed literal argument
 * arrays and compare the parsed fields or the exact error text, so rewording a message breaks
 * them.
 */
#include <gtest/gtest.h>

#include <map>

#include "desktop/monkey.h"
#include "desktop/options.h"

namespace {

using runner::EventKind;

TEST(Monkey, SameSeedSamePlanOtherSeedOtherPlan) {
    runner::TouchArea area;
    runner::MonkeyPlan a = runner::planMonkey(300, 42, area, 1.0);
    runner::MonkeyPlan b = runner::planMonkey(300, 42, area, 1.0);
    runner::MonkeyPlan c = runner::planMonkey(300, 43, area, 1.0);
    EXPECT_EQ(a.events, b.events);
    EXPECT_NE(a.events, c.events);
    // The requested 300 counts actions, not events: one action such as a drag can need several
    // events, so the sum is taken over the action tally.
    int total = 0;
    for (const auto& [action, count] : a.actions) total += count;
    EXPECT_EQ(total, 300);
}

TEST(Monkey, TouchesStayInTheAreaAndEveryFingerIsLiftedInOrder) {
    runner::TouchArea area{100, 50, 300, 400};  // a cropped screen's visible part
    runner::MonkeyPlan plan = runner::planMonkey(3000, 9, area, 2.0);
    // Indexing creates an unseen finger as up, so its first Down passes while a Move or lift
    // before any Down fails.
    std::map<int, bool> down;
    // Starts at the plan's own start time, so the first event is checked as well. Equal times are
    // allowed; going backwards stops the test.
    double last = 2.0;
    bool pausedNow = false;
    for (const runner::Event& e : plan.events) {
        ASSERT_GE(e.time, last);
        last = e.time;
        switch (e.kind) {
            case EventKind::Down:
                EXPECT_FALSE(down[e.finger]) << "finger " << e.finger << " put down twice at " << e.time;
                down[e.finger] = true;
                break;
            case EventKind::Move:
                EXPECT_TRUE(down[e.finger]) << "finger " << e.finger << " moved while up at " << e.time;
                break;
            // A cancelled touch ends the finger just as a lift does, and the same finger may go
            // down again afterwards.
            case EventKind::Up:
            case EventKind::Cancel:
                EXPECT_TRUE(down[e.finger]) << "finger " << e.finger << " lifted while up at " << e.time;
                down[e.finger] = false;
                break;
            case EventKind::Pause:
                pausedNow = true;
                break;
            case EventKind::Resume:
                pausedNow = false;
                break;
            default:
                break;
        }
        // Only the Down position is bounded; moves may go further. With this area the accepted x
        // runs from 100 - 200 = -100 to 100 + 300 + 200 = 600, and y from -150 to 650.
        if (e.kind == EventKind::Down) {
            // Pinches reach a little past the area: the screen's edge is a place fingers go too.
            EXPECT_GE(e.x, area.x - 200);
            EXPECT_LE(e.x, area.x + area.width + 200);
            EXPECT_GE(e.y, area.y - 200);
            EXPECT_LE(e.y, area.y + area.height + 200);
        }
    }
    // A plan must not end in the middle of a touch or while paused, whatever action comes last.
    for (const auto& [finger, isDown] : down) EXPECT_FALSE(isDown) << "finger " << finger << " left down";
    EXPECT_FALSE(pausedNow);
    // An action missing from the tally reads as 0 and fails, so renaming one in the planner needs
    // the same change here. The 3000 actions give the rarer kinds room to occur with this fixed
    // seed.
    for (const char* action : {"tap", "drag", "press", "pinch", "cancel", "back", "menu", "pause"})
        EXPECT_GT(plan.actions[action], 0) << action;
}

// Covers values given as separate words. The count passed to the parser must match the array, here
// 14 with the program name. The host answer splits into the number 18 and the text after the
// equals sign.
TEST(Options, ReadsTheRunnersOptions) {
    const char* argv[] = {"glimora", "--headless", "--size",        "1080x1920",   "--monkey", "500",
                          "--seed",  "7",          "--host-answer", "18=2.0|beta", "--answer", "N",
                          "--out",   "o"};
    runner::ParsedOptions p = runner::parseOptions(14, argv);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, runner::Mode::Headless);
    EXPECT_EQ(p.options.width, 1080);
    EXPECT_EQ(p.options.height, 1920);
    EXPECT_EQ(p.options.monkey, 500);
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_EQ(p.options.hostAnswers.at(18), "2.0|beta");
    EXPECT_EQ(p.options.yesNo, 'N');
    EXPECT_EQ(p.options.out, "o");
}

// Only the first equals sign separates name from value, so --out=a=b yields "a=b". The host answer
// is split twice: first into 18=1.0|x, then into 18 and "1.0|x".
TEST(Options, TakesEveryValueAlsoAfterAnEqualsSign) {
    const char* argv[] = {"glimora",        "--size=720x1280",        "--frames=9",
                          "--seed=3",       "--host-answer=18=1.0|x", "--out=a=b",
                          "--script=s.txt", "--start-time=0"};
    runner::ParsedOptions p = runner::parseOptions(8, argv);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 720);
    EXPECT_EQ(p.options.height, 1280);
    EXPECT_TRUE(p.options.sizeGiven);
    EXPECT_EQ(p.options.frames, 9);
    EXPECT_EQ(p.options.seed, 3u);
    EXPECT_EQ(p.options.hostAnswers.at(18), "1.0|x");
    EXPECT_EQ(p.options.out, "a=b");
    EXPECT_EQ(p.options.script, "s.txt");
    EXPECT_EQ(p.options.startSeconds, 0);
    // The word after a joined value is an option again, not its value.
    const char* next[] = {"glimora", "--out=o", "--tour"};
    p = runner::parseOptions(3, next);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.tour);
}

TEST(Options, HelpNamesEveryWindowKeyAndTheMonkey) {
    std::string help = runner::usage("glimora");
    // The space in "F1 " matters: without it the entry for F12 would satisfy the search.
    for (const char* part : {"Shift", "Escape", "F1 ", "F12", "The monkey:", "--name=value", "tap-node",
                             "expect-node", "# size", "1080x2340"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(Options, RefusesBadValuesAndClashingPlays) {
    // Each row holds the arguments after the program name and the full message expected. For
    // sizes, 768 lacks a height, 0x100 is a zero width rather than a hex number, and 5000 exceeds
    // 4096. An empty joined value counts as missing where a value is needed, yet is still refused
    // by a plain switch such as --headless.
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--size", "768"}, "--size wants WxH, each 1 to 4096 (see --help)"},
        {{"--size", "0x100"}, "--size wants WxH, each 1 to 4096 (see --help)"},
        {{"--size", "5000x100"}, "--size wants WxH, each 1 to 4096 (see --help)"},
        {{"--frames", "-3"}, "--frames wants a count"},
        {{"--frames"}, "--frames wants a count"},
        {{"--monkey", "0"}, "--monkey wants a count of actions"},
        {{"--answer", "maybe"}, "--answer wants Y or N"},
        {{"--host-answer", "x=1"}, "--host-answer wants ACTION=TEXT"},
        {{"--script"}, "--script wants a path"},
        {{"--tour", "--monkey", "5"}, "--tour, --monkey and --script go one at a time"},
        {{"--fly"}, "unknown option --fly (see --help)"},
        {{"--size="}, "--size wants WxH, each 1 to 4096 (see --help)"},
        {{"--script="}, "--script wants a path"},
        {{"--frames=x"}, "--frames wants a count"},
        {{"--tour=yes"}, "--tour takes no value"},
        {{"--headless="}, "--headless takes no value"},
        {{"--fly=1"}, "unknown option --fly (see --help)"},
    };
    for (const Case& c : cases) {
        // Unlike the array main() receives, this one has no null pointer at its end, so the parser
        // must stop at the count, notably when --frames is the last word.
        std::vector<const char*> argv = {"glimora"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        runner::ParsedOptions p = runner::parseOptions(int(argv.size()), argv.data());
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
    EXPECT_NE(runner::usage("glimora").find("1536x2048"), std::string::npos);
}

}  // namespace
