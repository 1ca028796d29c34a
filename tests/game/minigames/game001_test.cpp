// The mini-game frame through the memory game: entry, explanation, clock, pause, confirmations,
// the endings with one outcome per round, and a round whose layout is broken.
#include "game001_fixture.h"

#include <fstream>
#include <sstream>

#include "framework/core/qv_store_keys.h"
#include "game/shell/Progress.h"
#include "game/street/Street.h"
#include "uikit/JXModalDialog.h"

namespace {

// A missing node counts as not visible, so EXPECT_FALSE(visible(...)) also passes when the key
// does not exist, while EXPECT_TRUE needs the node to be there.
bool visible(engine::Node* n) {
    return n && n->isVisible();
}

}  // namespace

TEST_F(Game001Test, ExplanationOnlyOnTheRunsFirstGameAndTheClockStartsOneSecondAfterOk) {
    Game001* g = enter(true);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g_isFromActivityToGame, 0);
    ASSERT_NE(g->dutyDialog, nullptr);
    // The layout is disabled under the dialog, so plates cannot be turned before OK.
    EXPECT_FALSE(g->layout->isEnabled());
    QVLayerJson* prompt = static_cast<QVLayerJson*>(g->dutyDialog->getContent());
    // The prompt's content has a node for each of these two games, and the current game's is the
    // one shown.
    EXPECT_TRUE(visible(prompt->getSubNodeByKey("game001_001")));
    EXPECT_FALSE(visible(prompt->getSubNodeByKey("game002_001")));
    tick(5);
    EXPECT_EQ(g->timeOnes, 0) << "no clock under the explanation";
    EXPECT_TRUE(g->dutyDialog->isShowing());

    tap(kExplanationOk);
    EXPECT_EQ(g->dutyDialog, nullptr);
    EXPECT_TRUE(g->layout->isEnabled());
    EXPECT_EQ(played("button"), 1);
    // 1875 ms is fifteen frames of 125 ms, one short of the two seconds needed; the next frame
    // brings the first tick, 60 to 59.
    runMs(1875);  // the clock starts 1 s after OK and ticks 1 s later
    EXPECT_EQ(g->timeOnes, 0);
    frame();
    EXPECT_EQ(g->timeTens, 5);
    EXPECT_EQ(g->timeOnes, 9);

    // A restart goes straight into the clock.
    tap(kPause);
    runMs(500);
    tap(kRestart);
    runMs(500);
    tap(kYes);
    frame();
    Game001* fresh = running();
    ASSERT_NE(fresh, nullptr);
    // A different object shows that the round was rebuilt and not merely reset.
    ASSERT_NE(fresh, g);
    EXPECT_FALSE(director().isTransitionRunning()) << "restarts replace the scene without a fade";
    EXPECT_EQ(fresh->dutyDialog, nullptr);
    // One second is enough here, against two after OK: a restart has no explanation and so no
    // extra delay.
    runMs(1000);
    EXPECT_EQ(fresh->timeOnes, 9);
}

TEST_F(Game001Test, ClockShowsSixtyFirstAndLosesAtTheSixtyFirstTickShowingZero) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(fileOf(g->timeTensSprite), digit(6));
    // Counting from entry, tick 1 still shows 60, tick 2 shows 59, tick 60 shows 01 and tick 61
    // shows 00 and ends the round.
    tick(1);
    EXPECT_EQ(fileOf(g->timeTensSprite), digit(6));
    EXPECT_EQ(fileOf(g->timeOnesSprite), digit(0));
    tick(1);
    EXPECT_EQ(fileOf(g->timeTensSprite), digit(5));
    EXPECT_EQ(fileOf(g->timeOnesSprite), digit(9));
    tick(58);
    EXPECT_EQ(fileOf(g->timeOnesSprite), digit(1));
    EXPECT_FALSE(g->ended);
    EXPECT_EQ(played("sound_common_05"), 0);
    tick(1);
    EXPECT_EQ(fileOf(g->timeTensSprite), digit(0));
    EXPECT_EQ(fileOf(g->timeOnesSprite), digit(0));
    EXPECT_TRUE(g->ended);
    EXPECT_TRUE(g->isPaused());
    EXPECT_EQ(played("sound_common_05"), 1);
    ASSERT_NE(g->endPopup, nullptr);
    EXPECT_TRUE(visible(g->endPopup->getSubNodeByKey("fail")));
    EXPECT_FALSE(visible(g->endPopup->getSubNodeByKey("restart")));
    // A missing button yields true and so fails the check, instead of passing as disabled.
    EXPECT_FALSE(g->pauseButton ? QVBase::convertToQVBase(g->pauseButton)->isEnabled() : true);
    EXPECT_EQ(g->endPopup->parent(), g) << "not modal: on the game layer";
}

TEST_F(Game001Test, PauseStopsTheClockAndTheConfirmationsKeepItStopped) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    tick(3);
    // Three ticks leave 58 on the clock, so this is 8. The later checks of ones - 1 and ones - 2
    // can then compare a single digit without a borrow from the tens.
    const int ones = g->timeOnes;
    tap(kPause);
    ASSERT_NE(g->pauseDialog, nullptr);
    EXPECT_FALSE(g->pauseButton->isVisible());
    tick(5);
    EXPECT_EQ(g->timeOnes, ones);
    runMs(500);
    tap(kRestart);
    ASSERT_NE(g->popupDialog, nullptr);
    EXPECT_TRUE(visible(static_cast<QVLayerJson*>(g->popupDialog->getContent())->getSubNodeByKey("restart")));
    tick(3);
    EXPECT_EQ(g->timeOnes, ones);
    runMs(500);
    tap(kNo);
    // Answering No resumes the game directly; the player does not have to press continue in the
    // pause dialog as well.
    EXPECT_FALSE(g->isPaused());
    tick(1);
    EXPECT_EQ(g->timeOnes, ones - 1);

    tap(kPause);
    runMs(500);
    tap(kContinue);
    EXPECT_TRUE(g->pauseButton->isVisible());
    EXPECT_FALSE(g->isPaused());
    tick(1);
    EXPECT_EQ(g->timeOnes, ones - 2);

    tap(kPause);
    runMs(500);
    tap(kStreet);
    EXPECT_TRUE(visible(static_cast<QVLayerJson*>(g->popupDialog->getContent())->getSubNodeByKey("street")));
    EXPECT_TRUE(g->isPaused());
    runMs(500);
    tap(kYes);
    // Yes merely records the destination at once; the transition is seen running after the next
    // frame.
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    frame();
    EXPECT_TRUE(director().isTransitionRunning()) << "the street is reached through the router's fade";
    runMs(500);
    // running() finds no memory game because the router, Middle, is now the scene's first child.
    EXPECT_EQ(running(), nullptr);
    EXPECT_NE(dynamic_cast<Middle*>(director().runningScene()->children()[0]), nullptr);
}

TEST_F(Game001Test, FailAgainRestartsAndFailBackLeadsToTheStreet) {
    // The order matters little, as freshProcess closes each pass and the second one enters the
    // game anew.
    for (bool again : {true, false}) {
        SCOPED_TRACE(again ? "failAgain" : "failBack");
        Game001* g = enter();
        ASSERT_NE(g, nullptr);
        tick(61);
        ASSERT_TRUE(g->ended);
        tap(again ? kYes : kNo);
        if (again) {
            frame();
            EXPECT_NE(running(), nullptr);
            EXPECT_NE(running(), g);
            EXPECT_FALSE(director().isTransitionRunning());
        } else {
            EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
            EXPECT_EQ(played("button"), 1);
            frame();
            EXPECT_TRUE(director().isTransitionRunning());
        }
        freshProcess();
    }
}

TEST_F(Game001Test, OnATallScreenTheStatusBarSitsAtTheTopEdgeScaledTwice) {
    Game001* g = enter(false, 480, 1000);
    ASSERT_NE(g, nullptr);
    const float s = TO_SCALE_WIDTH;
    // A scale near 1 would hide a missing or doubled factor, so the test insists on a clearly
    // smaller one.
    ASSERT_LT(s, 0.9f);
    const engine::Size& win = director().winSize();
    ASSERT_NE(g->statusBar, nullptr);
    EXPECT_EQ(g->statusBar->parent(), g);
    EXPECT_FLOAT_EQ(g->statusBar->position().y, win.height);
    EXPECT_FLOAT_EQ(g->statusBar->position().x, win.width / 2);
    // An anchor of 1 at the window's full height puts the bar's upper edge exactly on the
    // screen's.
    EXPECT_FLOAT_EQ(g->statusBar->anchorPoint().y, 1.0f);
    EXPECT_FLOAT_EQ(g->statusBar->scale(), s);
    // The button's own scale multiplies with the bar's: with s = 0.625 it would appear at about
    // 0.39 of its size.
    EXPECT_FLOAT_EQ(g->pauseButton->scale(), s) << "pause: S inside a bar of S";
    EXPECT_FLOAT_EQ(g->timeTensSprite->scale(), s);
}

TEST_F(Game001Test, AWinMarksTheTaskOnlyForItsKind) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Progress::setDutyKind(4, kind);
        // Starting from -1 makes the result readable: a win turns it into 1 for kind 1 and leaves
        // -1 for kind 2.
        Progress::setDutyState(4, -1);
        Game001* g = enter();
        ASSERT_NE(g, nullptr);
        tick(2);
        matchAll(g);
        EXPECT_TRUE(g->ended);
        EXPECT_EQ(played("sound_common_04"), 1);
        // Eight pairs, with the sound once per card, make 16. The same count is expected in both
        // passes, so freshProcess must also clear the record of sounds.
        EXPECT_EQ(played("sound_g1_03"), 16);
        // The default 0 is neither expected value, so a key that was not stored fails for both
        // kinds.
        EXPECT_EQ(store_.persistedInt("game004", 0), kind == 1 ? 1 : -1);
        freshProcess();
    }
}

TEST_F(Game001Test, TheTaskCompleteDialogOpensOneSecondAfterTheWinWhileTheGameIsStopped) {
    for (bool everyPrizeWon : {false, true}) {
        SCOPED_TRACE(everyPrizeWon);
        Progress::setDutyKind(4, 1);
        Progress::setDutyState(4, -1);
        Progress::setIsWinAllPrize(everyPrizeWon);
        Game001* g = enter();
        ASSERT_NE(g, nullptr);
        tick(2);
        matchAll(g);
        ASSERT_TRUE(g->ended);
        EXPECT_TRUE(g->isPaused());
        ASSERT_NE(g->endPopup, nullptr);
        EXPECT_FALSE(visible(g->endPopup->getSubNodeByKey("fail")));
        const int ones = g->timeOnes;
        // The dialog is looked up again among the game's children on every call, by its z order,
        // because it appears later. The result is null before that, or if the node at that z is of
        // another type.
        auto dialog = [g]() -> JXModalDialog* {
            for (engine::Node* n : g->children()) {
                if (n->zOrder() == MiniGameFrame::kTaskCompleteZ) return dynamic_cast<JXModalDialog*>(n);
            }
            return nullptr;
        };
        runMs(1000);  // the delay's first step is the frame after the win: 0.875 s
        EXPECT_EQ(dialog(), nullptr);
        frame();
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(played("taskComplete"), 1);
        runMs(1000);
        EXPECT_EQ(g->timeOnes, ones) << "the clock stays stopped";
        engine::Node* ok = static_cast<QVLayerJson*>(dialog()->getContent())->getSubNodeByKey("ok");
        ASSERT_NE(ok, nullptr);
        // The button's centre is taken from its box in world coordinates, so the tap does not
        // depend on a fixed layout point.
        const engine::Rect r = QVUtils::calculateAABBInWorld(ok);
        tap(engine::Point(r.midX(), r.midY()));
        // With prizes left to win, OK leads to the prize scene; once they are all won it leads to
        // the street.
        EXPECT_EQ(g_middleNextScene, everyPrizeWon ? kNextSceneStreet : kNextScenePrize);
        freshProcess();
    }
}

TEST_F(Game001Test, OneOutcomePerRound) {
    // A sixteenth match after the loss wins nothing.
    Progress::setDutyKind(4, 1);
    Progress::setDutyState(4, -1);
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    tick(61);
    ASSERT_TRUE(g->ended);
    // Cards still take taps after the loss and matchedCount reaches 16, so what holds back the win
    // is the round having ended, not a lack of matches.
    matchAll(g);
    EXPECT_EQ(g->matchedCount, 16);
    EXPECT_EQ(played("sound_common_04"), 0);
    EXPECT_EQ(Progress::dutyState(4, -1), -1);
    freshProcess();

    // A time-up after the win loses nothing.
    g = enter();
    ASSERT_NE(g, nullptr);
    matchAll(g);
    ASSERT_TRUE(g->ended);
    // The win has paused the game, so the clock is driven by hand. Sixty-one calls would be enough
    // to lose a fresh round.
    for (int i = 0; i < 61; ++i) g->timeUpdate(1);
    EXPECT_EQ(played("sound_common_05"), 0);
    EXPECT_FALSE(visible(g->endPopup->getSubNodeByKey("fail")));
}

TEST_F(Game001Test, AMissingLayoutReturnsThePlayerToTheStreet) {
    // Here the layout cannot be loaded, so the test goes through the router itself instead of
    // calling enter, which is meant to hand back a running game.
    engine::FileUtils::shared().setAssetRoot(assets_);
    host::rendererInit(768, 1024);
    frame();
    g_middleNextScene = kNextSceneGame001;
    director().replaceScene(Middle::scene());
    // Twenty frames leave time for the router to try the game, fail on the layout and carry on to
    // the street.
    runMs(2500);
    EXPECT_TRUE(logged("QVUtils: MiniGameFrame::loadLayout: Json/game001.json"));
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    EXPECT_NE(dynamic_cast<Street*>(director().runningScene()->children()[0]), nullptr);
}

TEST_F(Game001Test, WithoutAStatusBarTheRoundStillEnds) {
    // The demo layout with its status bar cut out, found first.
    const std::string build = std::getenv("GLIMORA_BUILD_DIR");
    std::ifstream in(build + "/assets/Json/game001.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const std::string from = "\"name\": \"statusBar\"";
    // This also stops the test if the layout could not be read, since the text would then be
    // empty.
    ASSERT_NE(json.find(from), std::string::npos);
    // The name is changed rather than the node removed, which keeps the JSON well formed while a
    // lookup of "statusBar" finds nothing.
    json.replace(json.find(from), from.size(), "\"name\": \"statusBarGone\"");
    const std::string folder = gltest::tempFolder();
    // The folder must exist before the write, as ofstream creates no directories. The temporary
    // stream closes at the end of its statement, so the file is complete before the game loads it.
    mkdir((folder + "Json").c_str(), 0755);
    std::ofstream(folder + "Json/game001.json") << json;
    // The search path has to be added before enter, which loads the layout by its relative name,
    // Json/game001.json.
    engine::FileUtils::shared().addSearchPath(folder);

    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->statusBar, nullptr);
    EXPECT_EQ(g->timeTensSprite, nullptr);
    // The clock has no digit sprites to update here, yet it must still count down to the loss.
    tick(61);
    EXPECT_TRUE(g->ended);
    EXPECT_EQ(played("sound_common_05"), 1);
}
