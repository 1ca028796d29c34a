// The street's daily-task board on the demo pack: the renewal at the first street build of a day,
// the board's pictures, marks, progress and gift, the explanations with their voice lines and the
// ways into the task scenes, and the hint bubble; real taps on the real layouts.
#include <cstdlib>
#include <set>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVStore.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/shell/shell_fixture.h"
#include "game/street/Street.h"
#include "platform/engine/base/random.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"

namespace {

using engine::Point;

// Noon UTC (the tests' zone) of 1 January 2024.
constexpr std::int64_t kDay1Ms = 1'704'110'400'000;
// 24 * 60 * 60 * 1000. Added to noon it gives noon of the next day, well away from the change of
// date at midnight.
constexpr std::int64_t kDayMs = 86'400'000;
// The letter follows the task, a for task 1 to d for task 4, and the number follows the kind. Task
// 3 has a single line, which serves whatever kind it is given.
constexpr const char* kVoiceFiles[] = {
    "sound/dub_task_a_01.mp3", "sound/dub_task_a_02.mp3", "sound/dub_task_a_03.mp3",
    "sound/dub_task_a_04.mp3", "sound/dub_task_b_01.mp3", "sound/dub_task_b_02.mp3",
    "sound/dub_task_b_03.mp3", "sound/dub_task_c_01.mp3", "sound/dub_task_d_01.mp3",
    "sound/dub_task_d_02.mp3", "sound/dub_task_d_03.mp3",
};

// Runs the real street on a manual clock and a temporary store. A test builds the street, sets the
// day's tasks, opens the board and taps nodes in its layout, then reads dialogs by depth, sounds
// from the log and progress from the store. Depth tells the dialogs apart: 1000 is the board and
// 1200 an explanation. Because building the street may renew the tasks, anything a test wants
// stored has to be written after that, or with today's date.
class StreetTaskBoardTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The base may have skipped the test, and its return does not end this function.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        Common::loadEffect();
        // The street registers the explanations' voice lines when it is built.
        for (const char* voice : kVoiceFiles) QVUtils::addEffectOnce(voice);
        // Fixes the date at 20240101, so the day comparisons do not depend on when the tests run.
        clock_.setMs(kDay1Ms);
    }

    // The street on screen (its build renews a fresh store's tasks), then the day's tasks as given:
    // state and kind of tasks 1 to 4.
    Street* street(const int (&states)[4], const int (&kinds)[4]) {
        engine::Scene* scene = Street::scene();
        if (!scene || scene->children().empty()) return nullptr;
        // The scene must be running before tapNode can reach its nodes through the dispatcher.
        director().runWithScene(scene);
        streetScene_ = scene;
        frame();
        // A fresh store is renewed during the build, which would overwrite earlier values. State
        // -1 is an open task and 1 a finished one. Tasks count from 1 and the arrays from 0, hence
        // t - 1.
        for (int t = 1; t <= 4; ++t) {
            Progress::setDutyState(t, states[t - 1]);
            Progress::setDutyKind(t, kinds[t - 1]);
        }
        return dynamic_cast<Street*>(scene->children()[0]);
    }
    // The usual starting point: all four tasks open, with kinds 2, 3, 1 and 2.
    Street* street() { return street({-1, -1, -1, -1}, {2, 3, 1, 2}); }

    static QVLayerJson* layoutOf(JXModalDialog* dialog) {
        // Null goes in and comes out as null, so a dialog that did not open reaches the test's own
        // assertion.
        return dialog ? dynamic_cast<QVLayerJson*>(dialog->getContent()) : nullptr;
    }
    // The open dialogs on the street, by z-order.
    static JXModalDialog* dialogAt(Street* s, int z) {
        JXModalDialog* found = nullptr;
        for (engine::Node* child : s->children()) {
            auto* dialog = dynamic_cast<JXModalDialog*>(child);
            // A closed dialog can still be a child for a while as it leaves, so isShowing is
            // needed to tell it from an open one.
            if (dialog && dialog->zOrder() == z && dialog->isShowing()) found = dialog;
        }
        return found;
    }
    // The board opened and popped in.
    QVLayerJson* openBoard(Street* s) {
        s->showDutyFrame();
        // Waits for the opening movement to end, so that taps land where the nodes finally stand.
        runMs(1000);
        return layoutOf(s->m_dutyDialog);
    }
    // Collects the visible nodes whose key starts with the prefix. Comparing whole sets also
    // catches a picture that is shown by mistake, which single lookups would miss.
    static std::set<std::string> visibleOf(QVLayerJson* layout, const std::string& prefix) {
        std::set<std::string> out;
        for (int i = 0; i < layout->getSubNodeCount(); ++i) {
            const std::string& key = layout->getSubKeyByIndex(i);
            // rfind from position 0 matches at the start only, so a key with the prefix further in
            // is not taken.
            if (key.rfind(prefix, 0) == 0 && layout->getSubNodeByIndex(i)->isVisible()) out.insert(key);
        }
        return out;
    }
    static bool visible(QVLayerJson* layout, const std::string& key) {
        engine::Node* node = layout->getSubNodeByKey(key);
        // A missing key counts as not visible and does not crash the test.
        return node && node->isVisible();
    }
    void tapNode(engine::Node* node) {
        const engine::Size size = node->contentSize();
        // The centre is worked out at the moment of the tap, so a node still moving is hit where
        // it is now.
        const Point p = node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    std::vector<std::string> voices() {
        std::vector<std::string> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) {
            // Keeps only the task lines, so click sounds do not disturb the comparisons.
            if (c.file.rfind("sound/dub_task_", 0) == 0) out.push_back(c.file);
        }
        return out;
    }
    int effectCount(const std::string& file) {
        int n = 0;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) n += c.file == file;
        return n;
    }
    // The router comes on within 0.75 s (it may already be fading on into the scene it routes to).
    bool middleIsNext() {
        // Looks after every frame because the router may be on screen only briefly; a single look
        // at the end could miss it.
        for (std::int64_t ms = 0; ms < 750; ms += kFrameMs) {
            frame();
            engine::Scene* running = director().runningScene();
            if (running && !running->children().empty() && dynamic_cast<Middle*>(running->children()[0]))
                return true;
        }
        return false;
    }
    // Kept to check later that the street is still the running scene.
    engine::Scene* streetScene_ = nullptr;
};

// ---- renewal -------------------------------------------------------------------------------------------

TEST_F(StreetTaskBoardTest, TasksAreRenewedOnlyAtTheFirstBuildOfADayWithNoneOpen) {
    // One street serves every case, since initDuty can be called again directly and reads its
    // input from the store and the clock.
    Street* s = street();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* name;
        const char* lastDay;  // null: a fresh installation
        int states[4];
        std::int64_t nowMs;
        bool renewed;
    };
    // Any date other than today's counts as a new day, even a later one after the clock was put
    // back. An open task blocks the renewal, as the last row shows.
    const Case cases[] = {
        {"fresh installation", nullptr, {0, 0, 0, 0}, kDay1Ms, true},
        {"same day, all done", "20240101", {1, 1, 1, 1}, kDay1Ms, false},
        {"new day, all done", "20240101", {1, 1, 1, 1}, kDay1Ms + kDayMs, true},
        {"new year", "20231231", {1, 1, 1, 1}, kDay1Ms, true},
        {"clock put back", "20240105", {1, 1, 1, 1}, kDay1Ms, true},
        {"new day, task 3 open", "20240101", {1, 1, -1, 1}, kDay1Ms + kDayMs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the store for this case only, so values from the previous row cannot leak in.
        TempStore store;
        // With no last day nothing at all is written, which leaves the store as a new installation
        // has it.
        if (c.lastDay) {
            Progress::setLastDay(c.lastDay);
            for (int t = 1; t <= 4; ++t) {
                Progress::setDutyState(t, c.states[t - 1]);
                Progress::setDutyKind(t, 1);
                Progress::setBubble(t, 1);
            }
            Progress::setIsGetTodayPrize(true);
            Progress::setIsPrizeDay(true);
        }
        clock_.setMs(c.nowMs);
        // A draw plus 1 is the kind. The three draws go to tasks 1, 2 and 4, giving 4, 3 and 2.
        // Task 3 takes no draw and is set to kind 1, so a further draw would shift the others.
        engine::RandomScript draws({3, 2, 1});  // kinds 4, 3 and 2
        s->initDuty();
        EXPECT_EQ(Progress::lastDay(), QVUtils::getSystemYMD()) << "the day is recorded either way";
        if (c.renewed) {
            for (int t = 1; t <= 4; ++t) {
                EXPECT_EQ(Progress::dutyState(t), -1) << t;
                EXPECT_EQ(Progress::bubble(t), 0) << t;
            }
            EXPECT_EQ(Progress::dutyKind(1), 4);
            EXPECT_EQ(Progress::dutyKind(2), 3);
            EXPECT_EQ(Progress::dutyKind(3), 1);
            EXPECT_EQ(Progress::dutyKind(4), 2);
            // Yesterday's gift flags must go with yesterday's tasks; if they stayed, the new day's
            // gift would already count as taken.
            EXPECT_FALSE(Progress::isGetTodayPrize());
            EXPECT_FALSE(Progress::isPrizeDay());
        } else {
            for (int t = 1; t <= 4; ++t) EXPECT_EQ(Progress::dutyState(t), c.states[t - 1]) << t;
            // The stored kind 1 differs from the 4 that the scripted draws would give, so an
            // unwanted renewal would show here.
            EXPECT_EQ(Progress::dutyKind(1), 1);
            EXPECT_TRUE(Progress::isGetTodayPrize());
        }
    }
}

TEST_F(StreetTaskBoardTest, OpenTaskAtTheDaysFirstBuildWaitsForALaterDay) {
    // The first build of a day decides for that whole day. The date is recorded even when an open
    // task prevents the renewal, so finishing the task later the same day does not bring new ones.
    Street* s = street({1, 1, -1, 1}, {1, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    Progress::setLastDay("20240101");
    clock_.setMs(kDay1Ms + kDayMs);
    s->initDuty();  // day 2, task 3 still open: the day passes
    EXPECT_EQ(Progress::lastDay(), "20240102");
    // With this the open task is gone, and the recorded date is the only thing left that holds the
    // renewal back.
    Progress::setDutyState(3, 1);  // finished later that day
    s->initDuty();
    EXPECT_EQ(Progress::dutyState(3), 1) << "not on the same day";
    // Day 3 differs from the recorded day 2 and nothing is open, so both conditions are met at
    // last.
    clock_.setMs(kDay1Ms + 2 * kDayMs);
    s->initDuty();
    EXPECT_EQ(Progress::dutyState(3), -1) << "renewed on day 3";
}

// ---- the board --------------------------------------------------------------------------------------------

TEST_F(StreetTaskBoardTest, TaskButtonOpensTheBoardOnceAndStopsTheWaitingGiftsSparkle) {
    // All four done today, the gift not taken: the street greets with a sparkle on its button.
    Progress::setLastDay(QVUtils::getSystemYMD());
    // Written before the street is built, because the sparkle is decided during the build. Today's
    // date, stored above, stops that build from renewing the finished tasks.
    for (int t = 1; t <= 4; ++t) {
        Progress::setDutyState(t, 1);
        Progress::setDutyKind(t, 1);
    }
    Street* s = street({1, 1, 1, 1}, {1, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_taskParticle, nullptr);
    // The street clears its member when the button is tapped, so the particle system is remembered
    // here to check that it has stopped emitting.
    engine::ParticleSystem* sparkle = s->m_taskParticle;
    runMs(500);
    tapNode(s->m_taskButton);
    EXPECT_EQ(s->m_taskParticle, nullptr);
    EXPECT_FALSE(sparkle->isEmitting());
    ASSERT_NE(s->m_dutyDialog, nullptr);
    JXModalDialog* board = s->m_dutyDialog;
    // Called directly, because the open board could keep a real tap from reaching the button
    // underneath.
    s->dutyOnClick(s->m_taskButton, nullptr);  // a second board never opens over the first
    EXPECT_EQ(s->m_dutyDialog, board);
    int boards = 0;
    for (engine::Node* child : s->children())
        boards += dynamic_cast<JXModalDialog*>(child) && child->zOrder() == 1000;
    // The same pointer does not rule out a second dialog that was never stored, so the children
    // are counted too.
    EXPECT_EQ(boards, 1);
}

TEST_F(StreetTaskBoardTest, BoardShowsTheDaysPicturesMarksAndProgress) {
    struct Case {
        int states[4];
        const char* progress;  // "" for none
    };
    // Each finished task is worth 25: two finished tasks give 050, whichever two they are.
    const Case cases[] = {
        {{-1, -1, -1, -1}, ""}, {{1, -1, -1, -1}, "025"}, {{1, -1, 1, -1}, "050"},
        {{1, 1, -1, 1}, "075"}, {{1, 1, 1, 1}, "100"},
    };
    // The kinds differ from the task numbers for three of the four tasks, so a mix-up of the two
    // would show. Task 2 with kind 2 is the exception.
    const int kinds[4] = {4, 2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        // Starts each case without state left from the previous street.
        freshProcess();
        Street* s = street(c.states, kinds);
        ASSERT_NE(s, nullptr);
        QVLayerJson* board = openBoard(s);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(s->m_dutyDialog->zOrder(), 1000);
        // The prefix takes in both the buttons, like task_001, and their pictures, like
        // task_001_004. Exactly one picture for each task may be visible.
        EXPECT_EQ(visibleOf(board, "task_00"),
                  (std::set<std::string>{"task_001", "task_001_004", "task_002", "task_002_002", "task_003",
                                         "task_003_001", "task_004", "task_004_003"}));
        for (int t = 1; t <= 4; ++t) {
            const bool done = c.states[t - 1] == 1;
            auto* mark = board->getSubSpriteByKey(QVUtils::stringAddInt("complete", t, 3));
            EXPECT_EQ(mark->getSpriteFileName(), done ? "task/fulfill002.png" : "task/fulfill001.png") << t;
            auto* button = board->getSubSpriteByKey(QVUtils::stringAddInt("task_", t, 3));
            // A finished task has an empty callback, so a tap on it does nothing.
            EXPECT_EQ(static_cast<bool>(button->clickCallback), !done) << "only open tasks are wired: " << t;
        }
        const std::string p = c.progress;
        // With nothing finished the number 000 is shown but no progress picture; there is no
        // progress000 to expect.
        EXPECT_EQ(visibleOf(board, "number0").count("number000"), p.empty() ? 1u : 0u);
        EXPECT_EQ(visibleOf(board, "progress"),
                  p.empty() ? std::set<std::string>{} : std::set<std::string>{"progress" + p});
        if (!p.empty()) EXPECT_TRUE(visible(board, "number" + p));
    }
}

TEST_F(StreetTaskBoardTest, GiftStates) {
    struct Case {
        const char* name;
        bool allWon, taken;
        int states[4];
        std::set<std::string> shown;  // of the gift pictures and texts
        const char* days;             // the label, null when hidden
    };
    // Winning every prize outranks the rest and shows gift002 with a day count. Otherwise the
    // taken flag matters only when all four tasks are done: with three done the closed gift is
    // shown whether the flag is set or not.
    const Case cases[] = {
        {"three done", false, false, {1, 1, -1, 1}, {"gift001"}, nullptr},
        {"all done", false, false, {1, 1, 1, 1}, {"gift001", "explain001"}, nullptr},
        {"gift taken", false, true, {1, 1, 1, 1}, {"giftOpen", "explain003"}, nullptr},
        {"gift taken, three done", false, true, {1, 1, -1, 1}, {"gift001"}, nullptr},
        {"every prize won, three done", true, false, {1, 1, -1, 1}, {"gift002", "explain002"}, "1"},
        {"every prize won, all done", true, true, {1, 1, 1, 1}, {"gift002", "explain002"}, "2"},
    };
    const int kinds[4] = {1, 1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProcess();
        TempStore store;
        Street* s = street(c.states, kinds);
        ASSERT_NE(s, nullptr);
        // Set between building the street and opening the board, because the board reads both
        // flags as it opens.
        Progress::setIsWinAllPrize(c.allWon);
        Progress::setIsGetTodayPrize(c.taken);
        QVLayerJson* board = openBoard(s);
        ASSERT_NE(board, nullptr);
        // Gift pictures and texts are merged into one set, so a single comparison also finds a
        // leftover from another state.
        std::set<std::string> shown = visibleOf(board, "gift");
        for (const std::string& key : visibleOf(board, "explain")) shown.insert(key);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(visible(board, "day"), c.days != nullptr);
        // The count is 1 with three tasks done and 2 with all four: opening the board on a
        // completed day adds that day before the label is written.
        if (c.days) EXPECT_EQ(board->getSubLabelByKey("number")->text(), c.days);
    }
}

TEST_F(StreetTaskBoardTest, CompletedDayIsCountedOnceOnceEveryPrizeIsWon) {
    Street* s = street({1, 1, 1, 1}, {1, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    Progress::setIsWinAllPrize(true);
    // The second opening must not add the same day again, so both the label and the stored count
    // stay at 2.
    for (int opening = 1; opening <= 2; ++opening) {
        QVLayerJson* board = openBoard(s);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->getSubLabelByKey("number")->text(), "2") << opening;
        EXPECT_EQ(Progress::finishDayInt(), 2) << opening;
        tapNode(board->getSubNodeByKey("closeButton"));
        // The member is cleared at once on closing, which is what allows the next opening.
        EXPECT_EQ(s->m_dutyDialog, nullptr);
        // Lets the closed board finish leaving before it is opened again.
        runMs(1000);
    }
}

TEST_F(StreetTaskBoardTest, WaitingGiftWobblesSparklesAndLeadsToTwoToFourPrizes) {
    Street* s = street({1, 1, 1, 1}, {1, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    // Opened without the usual wait, so the gift's position is read before any time has passed.
    s->showDutyFrame();
    QVLayerJson* board = layoutOf(s->m_dutyDialog);
    ASSERT_NE(board, nullptr);
    QVSprite* gift = board->getSubSpriteByKey("gift001");
    // The anchor is at the bottom centre, so the gift swings about its foot and not about its
    // middle.
    EXPECT_EQ(gift->anchorPoint(), Point(0.5f, 0));
    // Moving the anchor from the centre to the foot needs the y value lowered by half the height
    // to keep the picture in place. A gift 100 high around 250 gets y = 200.
    EXPECT_FLOAT_EQ(gift->position().y, 250 - gift->contentSize().height / 2) << "stands on its lower edge";
    EXPECT_EQ(gift->numberOfRunningActions(), 1u);
    int sparkles = 0;
    for (engine::Node* child : board->children()) {
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) {
            ++sparkles;
            // One step behind the gift, so the sparkle does not cover it.
            EXPECT_EQ(p->zOrder(), gift->zOrder() - 1);
            EXPECT_EQ(p->position(), gift->position() + Point(0, 30));
        }
    }
    EXPECT_EQ(sparkles, 1);
    // The board must have settled before a real tap is aimed at the gift.
    runMs(1000);
    tapNode(gift);
    // The tap chooses the prize draw through globals, which must be set before the router goes on
    // to the prize scene: a random draw of at least 2 and at most 4.
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawRandom);
    EXPECT_EQ(g_randomMinPrizeCount, 2);
    EXPECT_EQ(g_randomMaxPrizeCount, 4);
    EXPECT_EQ(g_middleNextScene, kNextScenePrize);
    EXPECT_TRUE(middleIsNext());
}

TEST_F(StreetTaskBoardTest, OpenTaskTapOpensItsExplanationWithItsVoiceAtMostOnceIn1500Ms) {
    Street* s = street({-1, 1, -1, -1}, {3, 1, 1, 2});
    ASSERT_NE(s, nullptr);
    QVLayerJson* board = openBoard(s);
    ASSERT_NE(board, nullptr);
    tapNode(board->getSubNodeByKey("task_002"));  // done: not wired
    EXPECT_EQ(dialogAt(s, 1200), nullptr);

    tapNode(board->getSubNodeByKey("task_001"));
    JXModalDialog* explanation = dialogAt(s, 1200);
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(s->m_selectedTask, 1);
    // Task 1 with kind 3 plays line a_03, and the picture in the explanation carries the same pair
    // of numbers.
    EXPECT_EQ(voices(), std::vector<std::string>{"sound/dub_task_a_03.mp3"});
    EXPECT_EQ(visibleOf(layoutOf(explanation), "task_"), std::set<std::string>{"task_001_003"});
    runMs(1000);
    // Closing works 1000 ms after the tap that opened the dialog, so the close button is not held
    // back by the 1500 ms limit.
    tapNode(layoutOf(explanation)->getSubNodeByKey("close"));
    EXPECT_EQ(effectCount("sound/ok.mp3"), 1);
    runMs(250);  // 1250 ms after the first tap
    tapNode(board->getSubNodeByKey("task_004"));
    EXPECT_EQ(dialogAt(s, 1200), nullptr) << "too soon";
    // 1250 + 375 = 1625 ms after the first accepted tap. That this tap works also shows that the
    // refused one did not restart the wait, as only 375 ms have passed since then.
    runMs(375);
    tapNode(board->getSubNodeByKey("task_004"));
    ASSERT_NE(dialogAt(s, 1200), nullptr);
    EXPECT_EQ(s->m_selectedTask, 4);
    EXPECT_EQ(voices().back(), "sound/dub_task_d_02.mp3");
}

TEST_F(StreetTaskBoardTest, VoiceLineByTaskAndKind) {
    struct Case {
        int task, kind;
        const char* voice;  // null: silent
    };
    // Kinds outside a task's range and tasks outside 1 to 4 stay silent. Task 3 ignores the kind,
    // which is why 7 still plays its line.
    const Case cases[] = {
        {1, 1, "dub_task_a_01"}, {1, 4, "dub_task_a_04"}, {1, 5, nullptr},         {1, 0, nullptr},
        {2, 1, "dub_task_b_01"}, {2, 3, "dub_task_b_03"}, {2, 4, nullptr},         {3, 1, "dub_task_c_01"},
        {3, 7, "dub_task_c_01"}, {4, 2, "dub_task_d_02"}, {4, 3, "dub_task_d_03"}, {4, 4, nullptr},
        {0, 1, nullptr},         {5, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison sees this row's sound alone.
        audioLog().clearCalls();
        Street::playTaskMusic(c.task, c.kind);
        const std::vector<std::string> played = voices();
        if (c.voice) {
            EXPECT_EQ(played, std::vector<std::string>{std::string("sound/") + c.voice + ".mp3"})
                << c.task << "/" << c.kind;
        } else {
            EXPECT_TRUE(played.empty()) << c.task << "/" << c.kind;
        }
    }
}

TEST_F(StreetTaskBoardTest, AcceptingATaskRoutesToItsScene) {
    struct Case {
        int task, kind;
        int next;  // 0: stays
        unsigned char underWay;
    };
    // Tasks 1 and 2 route to a fixed scene and mark the duty as under way; task 4 picks its game
    // by kind and leaves the mark at 0. A kind without a game stays on the street.
    const Case cases[] = {
        {1, 2, kNextSceneSpa, 1},
        {2, 3, kNextSceneDressUp, 1},
        {4, 1, kNextSceneGame001, 0},
        {4, 2, kNextSceneGame002, 0},
        {4, 3, kNextSceneGame003, 0},
        {4, 4, 0, 0},
        {4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.task) + "/" + std::to_string(c.kind));
        freshProcess();
        // The router stays on its loading picture, whichever scenes exist by now.
        Middle::setSceneFactory(c.next, nullptr);
        int kinds[4] = {1, 1, 1, 1};
        // Only the task under test gets the row's kind; the others keep 1.
        kinds[c.task - 1] = c.kind;
        Street* s = street({-1, -1, -1, -1}, kinds);
        ASSERT_NE(s, nullptr);
        QVLayerJson* board = openBoard(s);
        ASSERT_NE(board, nullptr);
        tapNode(board->getSubNodeByKey(QVUtils::stringAddInt("task_", c.task, 3)));
        JXModalDialog* explanation = dialogAt(s, 1200);
        ASSERT_NE(explanation, nullptr);
        runMs(1000);
        // Reset to the street just before the tap, so a changed value can only come from accepting
        // the task.
        g_middleNextScene = kNextSceneStreet;
        tapNode(layoutOf(explanation)->getSubNodeByKey("ok"));
        // Accepting also marks the task as hinted, so the bubble will not point to it again, even
        // when no scene follows.
        EXPECT_EQ(Progress::bubble(c.task), 1);
        EXPECT_EQ(g_flagDutySalonBool, c.underWay);
        if (c.next) {
            EXPECT_EQ(g_middleNextScene, c.next);
            EXPECT_TRUE(middleIsNext());
        } else {
            EXPECT_TRUE(
                logged("QVUtils: dutyExplainOkButtonOnClick: gameKinds004 " + std::to_string(c.kind)));
            runMs(750);
            // Waits as long as middleIsNext would and finds the same scene, so no routing has
            // begun.
            EXPECT_EQ(director().runningScene(), streetScene_);
        }
    }
}

TEST_F(StreetTaskBoardTest, AcceptingTheShowTaskClosesBothDialogsAndCallsThePhoneLater) {
    Street* s = street();
    ASSERT_NE(s, nullptr);
    QVLayerJson* board = openBoard(s);
    ASSERT_NE(board, nullptr);
    // The member is null after accepting, so the pointer is kept to ask the dialog itself. It is
    // read before another frame runs.
    JXModalDialog* boardDialog = s->m_dutyDialog;
    // This tap also restarts the click throttle the phone button shares.
    tapNode(board->getSubNodeByKey("task_003"));
    JXModalDialog* explanation = dialogAt(s, 1200);
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(voices(), std::vector<std::string>{"sound/dub_task_c_01.mp3"});
    runMs(1000);
    tapNode(layoutOf(explanation)->getSubNodeByKey("ok"));
    EXPECT_EQ(g_flagDutySalonBool, 1);
    // Both dialogs go at once: the phone dialog would otherwise open among them.
    EXPECT_EQ(s->m_dutyDialog, nullptr);
    EXPECT_FALSE(boardDialog->isShowing());
    EXPECT_FALSE(explanation->isShowing());
    runMs(625);
    EXPECT_EQ(dialogAt(s, Street::kPhoneDialogZ), nullptr) << "not yet";
    // Now 875 ms after accepting and 1875 ms after the tap on the task. That is still inside the
    // shared 2000 ms throttle, so the phone has to open without being held back by it.
    runMs(250);
    EXPECT_NE(dialogAt(s, Street::kPhoneDialogZ), nullptr) << "the phone, 2000 ms after a tap or not";
}

// ---- the hint bubble
// ------------------------------------------------------------------------------------------

TEST_F(StreetTaskBoardTest, BubbleHintsTheFirstUnhintedTaskAndGoesAfterFiveSeconds) {
    Street* s = street({-1, -1, -1, -1}, {1, 3, 1, 2});
    ASSERT_NE(s, nullptr);
    // Task 1 counts as hinted already, so the search must pass over it and stop at task 2, which
    // has kind 3. Together they name the icon 002_003.
    Progress::setBubble(1, 1);
    EXPECT_FALSE(Street::isBubbleShowOver());
    s->createBubble();
    ASSERT_NE(s->m_bubble, nullptr);
    EXPECT_EQ(s->m_bubble->zOrder(), 100);
    EXPECT_EQ(s->m_bubble->touchPriority, -125);
    auto* icon = dynamic_cast<QVSprite*>(s->m_bubble->childByTag(10));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFileName(), "task/icon/002_003.png");
    // Marked as soon as the bubble is made, not when it is tapped, so an ignored hint is not
    // repeated.
    EXPECT_EQ(Progress::bubble(2), 1);
    EXPECT_EQ(s->getBubbleGameInt(), 2);
    // Kept for comparison only; after the bubble is gone it must not be dereferenced.
    engine::Node* bubble = s->m_bubble;
    // Just past five seconds the bubble is still there, because it takes a moment more to leave.
    // By 5500 ms it is gone.
    runMs(5125);
    EXPECT_NE(s->m_bubble, nullptr);
    runMs(375);
    EXPECT_EQ(s->m_bubble, nullptr) << "forgotten once it has gone";
    for (engine::Node* child : s->children()) EXPECT_NE(child, bubble);
    // -1 stands for no bubble, as 0 would not be told apart from a number so easily.
    EXPECT_EQ(s->getBubbleGameInt(), -1);

    // Tasks 1 and 2 are marked by now, so these two complete the four and no task is left to hint
    // at.
    Progress::setBubble(3, 1);
    Progress::setBubble(4, 1);
    EXPECT_TRUE(Street::isBubbleShowOver());
    EXPECT_EQ(Street::getBubbleWithInt(), -1);
}

TEST_F(StreetTaskBoardTest, BubbleTapOpensThatTasksExplanation) {
    Street* s = street({-1, -1, -1, -1}, {1, 3, 1, 2});
    ASSERT_NE(s, nullptr);
    // Leaves task 4 as the only one without a hint; its kind 2 then decides the voice line, the
    // picture and the game.
    for (int t : {1, 2, 3}) Progress::setBubble(t, 1);
    s->createBubble();
    ASSERT_NE(s->m_bubble, nullptr);
    frame();
    tapNode(s->m_bubble);
    // Cleared at once, so a second tap cannot open the explanation again.
    EXPECT_EQ(s->m_bubble, nullptr);
    EXPECT_EQ(s->m_selectedTask, 4);
    EXPECT_EQ(voices(), std::vector<std::string>{"sound/dub_task_d_02.mp3"});
    JXModalDialog* explanation = dialogAt(s, 1200);
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(visibleOf(layoutOf(explanation), "task_"), std::set<std::string>{"task_004_002"});
    runMs(6000);  // the removed bubble's own removal never comes
    runMs(1000);
    tapNode(layoutOf(explanation)->getSubNodeByKey("ok"));
    // Going on from the explanation works as it does from the board, although no board was opened
    // here.
    EXPECT_EQ(g_middleNextScene, kNextSceneGame002);
}

// ---- bad input
// ---------------------------------------------------------------------------------------------

TEST_F(StreetTaskBoardTest, KindWithoutPicturesShowsAndPlaysNothing) {
    // Kind 9 has neither picture nor voice. The board and the explanation still open, so a bad
    // stored value costs the player a picture and not the way in.
    Street* s = street({-1, -1, -1, -1}, {9, 1, 1, 1});
    ASSERT_NE(s, nullptr);
    QVLayerJson* board = openBoard(s);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(visibleOf(board, "task_001_").empty());
    tapNode(board->getSubNodeByKey("task_001"));
    JXModalDialog* explanation = dialogAt(s, 1200);
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(visibleOf(layoutOf(explanation), "task_").empty());
    EXPECT_TRUE(voices().empty());

    // The bubble for it has no icon and its tap only takes it away.
    s->createBubble();
    ASSERT_NE(s->m_bubble, nullptr);
    // The bubble itself is built even though its icon file is not there; code that uses child 10
    // must allow for null.
    EXPECT_EQ(s->m_bubble->childByTag(10), nullptr);
    s->dutyBubbleOnClick(s->m_bubble, nullptr);
    EXPECT_EQ(s->m_bubble, nullptr);
    // The value is still the one from the tap on the board above.
    EXPECT_EQ(s->m_selectedTask, 1);
}

TEST_F(StreetTaskBoardTest, LayoutsThatDoNotLoadOpenNothing) {
    Street* s = street();
    ASSERT_NE(s, nullptr);
    // Changed only after the street is built, since the street needs the real assets for its own
    // layout.
    engine::FileUtils::shared().setAssetRoot(assets_);  // the fixture's folder: no layouts
    s->showDutyFrame();
    // The member must stay null on failure. A leftover value would make the street believe a board
    // is open and refuse the next one.
    EXPECT_EQ(s->m_dutyDialog, nullptr);
    EXPECT_TRUE(logged("QVUtils: showDutyFrame: Json/dutyFrame.json"));
    // The picture key is passed straight in, which reaches the explanation without the board that
    // could not be opened.
    s->showBubbleDutyExplain("task_001_002");
    EXPECT_TRUE(logged("QVUtils: showDutyExplain: Json/dutyExplain.json"));
    s->showDutyLoseDialog();
    EXPECT_TRUE(logged("QVUtils: showDutyLoseDialog: games/duty/explain/dutyBad.json"));
    s->createBubble();
    EXPECT_EQ(s->m_bubble, nullptr);
    EXPECT_TRUE(logged("QVUtils: createBubble: show/street/bubble.png"));
}

TEST_F(StreetTaskBoardTest, DormantLoseDialogClosesByItsButton) {
    Street* s = street();
    ASSERT_NE(s, nullptr);
    s->showDutyLoseDialog();
    // One step above the board's 1000, so it would cover an open board but lie under an
    // explanation at 1200.
    JXModalDialog* dialog = dialogAt(s, 1001);
    ASSERT_NE(dialog, nullptr);
    // Lets the dialog come to rest, so the tap meets the button in its final place.
    runMs(1000);
    tapNode(layoutOf(dialog)->getSubNodeByKey("okButton"));
    EXPECT_EQ(effectCount("sound/ok.mp3"), 1);
    EXPECT_FALSE(dialog->isShowing());
}

}  // namespace
