// The day counter the daily tasks are renewed by, and the dormant duty reward dialog on the demo
// pack: the counter's answers across dates, and the dialog's bookkeeping and exits.
#include "game/shell/DailyBonus.h"

#include <cstdlib>

#include "framework/core/QVSprite.h"
#include "framework/core/QVStore.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"
#include "uikit/JXModalDialog.h"

namespace {

// Midnight UTC (the tests' zone) of 1 January 2024.
constexpr std::int64_t kNewYear2024Ms = 1'704'067'200'000;
constexpr std::int64_t kDayMs = 86'400'000;

// The dialog tests need real layouts, so the fixture swaps the asset folder prepared by ShellTest
// for the demo pack under the build directory.
class DailyBonusTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked about
        // here before anything else is set up.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        // Building a std::string from a null pointer is undefined, so the variable must be known
        // to be set before the path is put together.
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
    }
    // A scene on screen for the dialog to open on.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director().runWithScene(scene);
        frame();
        return scene;
    }
    // Presses and releases at the node's centre in world coordinates, so the tap goes through the
    // dispatcher and meets whatever would take a player's touch there.
    void tapNode(engine::Node* node) {
        const engine::Size size = node->contentSize();
        const engine::Point p = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
};

TEST_F(DailyBonusTest, OnlyTheFirstCallOfANewDateCountsADay) {
    struct Case {
        const char* name;
        const char* lastDay;  // null: a fresh installation
        int days;
        std::int64_t nowMs;
        bool newDay;
        int daysAfter;
        const char* lastDayAfter;
    };
    // The stored date is compared for difference, not for order. In the last row the clock says
    // 20240101 while 20240105 is stored, and that still counts a day, 4 to 5, and overwrites the
    // stored date. In the second row 23 hours after midnight is still 1 January, so nothing moves.
    const Case cases[] = {
        {"fresh installation", nullptr, 0, kNewYear2024Ms + 3600'000, true, 1, "20240101"},
        {"same day", "20240101", 1, kNewYear2024Ms + 23 * 3600'000, false, 1, "20240101"},
        {"new year", "20231231", 7, kNewYear2024Ms + 60'000, true, 8, "20240101"},
        {"clock put back", "20240105", 4, kNewYear2024Ms, true, 5, "20240101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore store;
        if (c.lastDay) {
            Progress::setLastDay(c.lastDay);
            Progress::setDays(c.days);
        }
        clock_.setMs(c.nowMs);
        EXPECT_EQ(DailyBonus::checkDays(), c.newDay);
        EXPECT_EQ(Progress::days(), c.daysAfter);
        EXPECT_EQ(Progress::lastDay(), c.lastDayAfter);
        // The first call has stored today's date, so asking again under the same clock must
        // neither answer true nor raise the count.
        EXPECT_FALSE(DailyBonus::checkDays()) << "a second call the same day";
        EXPECT_EQ(Progress::days(), c.daysAfter);
    }
}

TEST_F(DailyBonusTest, DayCountRunsOneToThree) {
    // Multiples of three give 3 instead of 0: 3 gives 3, 4 starts again at 1 and 5 gives 2. Day 0
    // therefore also reads as 3.
    const int expected[] = {3, 1, 2, 3, 1, 2};  // days 0 to 5
    for (int days = 0; days <= 5; ++days) {
        Progress::setDays(days);
        EXPECT_EQ(DailyBonus::getDays(), expected[days]) << days;
    }
}

TEST_F(DailyBonusTest, NewDayShowsNothingAndKeepsTheDayForTheTasks) {
    engine::Scene* scene = runScene();
    clock_.setMs(kNewYear2024Ms);
    // No last day is stored, so this call is the first of the date. It takes the day itself,
    // answers false and adds no dialog.
    EXPECT_FALSE(DailyBonus::showItIfNeed(scene, 10000, true, 8));
    EXPECT_EQ(scene->children().size(), 0u);
    EXPECT_FALSE(DailyBonus::checkDays()) << "the day was taken by the dialog's question";
}

TEST_F(DailyBonusTest, SameDayShowsTheWinPanelAndRecordsTheDuty) {
    engine::Scene* scene = runScene();
    clock_.setMs(kNewYear2024Ms);
    // Takes the day beforehand, so that showItIfNeed meets a date already counted and goes on to
    // show the panel, the reverse of the test above.
    DailyBonus::checkDays();
    QVStore::setInt(ProgressKey::kSalonInt, 8);
    // Here -1 marks the duty as still open; showing the win panel turns it into 1.
    QVStore::setInt(ProgressKey::kSalonBool, -1);
    ASSERT_TRUE(DailyBonus::showItIfNeed(scene, 10000, true, 8));
    ASSERT_EQ(scene->children().size(), 1u);
    // The scene's child is the modal dialog, and the DailyBonus panel is its content, so the z
    // order is checked on the former and the layout on the latter.
    auto* dialog = dynamic_cast<JXModalDialog*>(scene->children()[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->zOrder(), 10000);
    auto* panel = dynamic_cast<DailyBonus*>(dialog->getContent());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getJsonFileName(), DailyBonus::kWinLayout);
    EXPECT_EQ(panel->getSubSpriteByKey("explanation")->getSpriteFileName(),
              "games/duty/explain/explanation008.png");
    EXPECT_EQ(Progress::salonBool(), 1);
    EXPECT_EQ(Progress::winPicShow(), 13);
    EXPECT_TRUE(DailyBonus::isDutyOver(8)) << "recorded";
}

TEST_F(DailyBonusTest, DutyBookkeeping) {
    QVStore::setInt(ProgressKey::kSalonInt, 6);
    QVStore::setInt(ProgressKey::kSalonBool, -1);
    QVStore::setInt(Progress::gameBoolKey(2), -1);
    QVStore::setInt(Progress::gameBoolKey(3), -1);
    QVStore::setInt(ProgressKey::kGameInt, 2);
    struct Case {
        int duty;
        bool over;
    };
    // Duties 2, 3 and 6 have -1 stored and are open. 1, 4, 5 and 7 have no open mark and count as
    // over, while 0 and 9 answer false although nothing is stored for them either.
    const Case cases[] = {{1, true},  {2, false}, {3, false}, {4, true}, {5, true},
                          {6, false}, {7, true},  {0, false}, {9, false}};
    for (const Case& c : cases) EXPECT_EQ(DailyBonus::isDutyOver(c.duty), c.over) << c.duty;
    EXPECT_EQ(DailyBonus::isDutyGameAllFinish(), 3) << "the current duty 2 is skipped";
    // The answer is the number of the open salon duty, or -1 once it is settled, as the end of
    // this test shows.
    EXPECT_EQ(DailyBonus::isDutySalonAllFinish(), 6);

    DailyBonus::dayDuty(2, 1);
    EXPECT_EQ(Progress::dutyState(2), 1);
    DailyBonus::dayDuty(7, 0);  // not the stored salon duty
    EXPECT_EQ(Progress::salonBool(), -1);
    // Duty 6 matches the stored salon number, so its state is written. Even 0 settles it, because
    // only -1 means open.
    DailyBonus::dayDuty(6, 0);
    EXPECT_EQ(Progress::salonBool(), 0);
    EXPECT_EQ(DailyBonus::isDutySalonAllFinish(), -1);
}

TEST_F(DailyBonusTest, OverSalonDutyShowsNothing) {
    engine::Scene* scene = runScene();
    DailyBonus* panel = DailyBonus::create(0, false, 6);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getJsonFileName(), DailyBonus::kLoseLayout);
    panel->show(scene, 5, false, 6);  // "salonInt" is not 6
    EXPECT_EQ(scene->children().size(), 0u);
}

TEST_F(DailyBonusTest, GameDutyOkGoesToTheGirlsRoomThroughTheRouter) {
    engine::Scene* scene = runScene();
    // Holding the scene also keeps its address from being reused by a new scene, which would spoil
    // the pointer comparison at the end.
    const engine::RefPtr<engine::Scene> kept(scene);  // compared below, after the router replaced it
    DailyBonus* panel = DailyBonus::create(0, false, 2);
    ASSERT_NE(panel, nullptr);
    panel->show(scene, 5, false, 2);
    // Gives the dialog time to finish opening before its button is tapped.
    runMs(1000);
    tapNode(panel->getSubNodeByKey("ok"));
    // The destination is set by the tap itself; the running scene changes only later, during the
    // 750 ms that follow.
    EXPECT_EQ(g_middleNextScene, kNextSceneGirlFriend);
    runMs(750);
    EXPECT_NE(director().runningScene(), scene) << "faded out towards the router";
}

TEST_F(DailyBonusTest, SalonDutyOkWithoutTheShowSceneLogsAndStays) {
    // With no factory registered for the show, the router has nothing to build when the button
    // asks for that scene.
    Middle::setSceneFactory(kNextSceneShow, nullptr);
    engine::Scene* scene = runScene();
    QVStore::setInt(ProgressKey::kSalonInt, 6);
    QVStore::setInt(ProgressKey::kSalonBool, -1);
    QVStore::setInt(ProgressKey::kWinPicShow, 3);
    DailyBonus* panel = DailyBonus::create(0, false, 6);
    ASSERT_NE(panel, nullptr);
    panel->show(scene, 5, false, 6);
    runMs(1000);
    tapNode(panel->getSubNodeByKey("ok"));
    // The flags for the show are set even though no scene follows.
    EXPECT_EQ(g_flagShow, 2);
    EXPECT_EQ(g_flagWinPicShow, 1);
    EXPECT_TRUE(logged("QVUtils: DailyBonus: no scene for 10"));
    // Longer than the 750 ms in which the game duty changes scenes, so a delayed switch would be
    // noticed here too.
    runMs(1000);
    EXPECT_EQ(director().runningScene(), scene);
}

}  // namespace
