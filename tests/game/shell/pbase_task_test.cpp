// The daily-task operations every task scene shares: marking a task done, and the task-complete
// dialog with its way on to the prize scene, on the demo pack with real taps.
#include <cstdlib>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVStore.h"
#include "game/shell/PBase.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"
#include "uikit/JXModalDialog.h"

namespace {

using engine::Point;

// The demo pack is chosen by launched() and not in SetUp, because one test needs the fixture's own
// folder, where the layout is absent.
class PBaseTaskTest : public ShellTest {
  protected:
    void usePack() {
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
    }
    // The game launched at this screen size and past its splash; the title's scene.
    engine::Scene* launched(int width, int height) {
        // The asset root has to be set before the renderer starts, since the launch already loads
        // from it.
        usePack();
        host::rendererInit(width, height);
        runMs(3125);
        return director().runningScene();
    }
    // The dialog the last showTaskComplete put on `parent`, and its layout.
    static JXModalDialog* dialogOn(engine::Node* parent) {
        // Takes the first modal dialog among the children, or null if there is none.
        for (engine::Node* child : parent->children()) {
            if (auto* dialog = dynamic_cast<JXModalDialog*>(child)) return dialog;
        }
        return nullptr;
    }
    static QVLayerJson* layoutOf(JXModalDialog* dialog) {
        // Passes a missing dialog on as null, so one assertion on the layout also covers the
        // dialog it came from.
        return dialog ? dynamic_cast<QVLayerJson*>(dialog->getContent()) : nullptr;
    }
    static Point centreInWorld(engine::Node* node) {
        const engine::Size size = node->contentSize();
        return node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    // Searches the whole log of played effects, so it tells that a sound was played at some point,
    // not that the last tap played it.
    bool played(const std::string& file) {
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) {
            if (c.file == file) return true;
        }
        return false;
    }
};

TEST_F(PBaseTaskTest, TaskIsMarkedOnlyForTheDaysKindAndOnlyOnce) {
    struct Case {
        const char* name;
        int task, storedState, storedKind, reportedKind;
        int stateAfter;
        unsigned char friendShowRaised;
    };
    // A task goes from -1 to 1 only if the reported kind equals the stored one: stored 2 against
    // reported 3 stays at -1, while 3 against 3 becomes 1. The street flag is raised only when
    // task 3 passes from open to done, so the row already at 1 leaves it at 0.
    const Case cases[] = {
        {"other kind", 1, -1, 2, 3, -1, 0},
        {"the day's kind", 1, -1, 3, 3, 1, 0},
        {"dress-up", 2, -1, 1, 1, 1, 0},
        {"friend to a show", 3, -1, 1, 1, 1, 1},
        {"friend to a show already done", 3, 1, 1, 1, 1, 0},
        {"mini-game, other game", 4, -1, 2, 1, -1, 0},
        {"mini-game", 4, -1, 2, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is global, and the row that raises it is followed by rows that expect 0.
        g_flagTaskWinIntoStreet = 0;
        Progress::setDutyState(c.task, c.storedState);
        Progress::setDutyKind(c.task, c.storedKind);
        PBase::taskProject(nullptr, c.task, c.reportedKind);
        EXPECT_EQ(Progress::dutyState(c.task), c.stateAfter);
        EXPECT_EQ(g_flagTaskWinIntoStreet, c.friendShowRaised);
    }
    // A second report of a done task changes nothing.
    Progress::setDutyState(1, 1);
    // The kinds differ as well, which must not set the finished task back to -1.
    Progress::setDutyKind(1, 2);
    PBase::taskProject(nullptr, 1, 3);
    EXPECT_EQ(Progress::dutyState(1), 1);
}

TEST_F(PBaseTaskTest, CompleteDialogOnATallScreenLeadsToAOnePrizeVisit) {
    engine::Scene* title = launched(1080, 2340);
    ASSERT_NE(title, nullptr);
    const engine::RefPtr<engine::Scene> kept(title);  // compared below, after the router replaced it
    // The sound starts and the dialog is attached within this call, so both can be checked before
    // another frame runs.
    PBase::showTaskComplete(title, 2000);
    EXPECT_TRUE(played("sound/taskComplete.mp3"));
    JXModalDialog* dialog = dialogOn(title);
    QVLayerJson* layout = layoutOf(dialog);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(dialog->zOrder(), 2000);
    // The dialog shrinks with the visible width: 1080x2340 shows about 472.6 of the 768 design
    // points, a scale of about 0.615.
    EXPECT_FLOAT_EQ(dialog->scale(), TO_SCALE_WIDTH);
    runMs(1000);  // the pop-in is over

    // Centred across the visible width; scaling about the window's centre lifts it a little.
    const engine::Size& visible = director().visibleSize();
    const Point& origin = director().visibleOrigin();
    const Point centre = centreInWorld(layout);
    EXPECT_NEAR(centre.x, origin.x + visible.width / 2, 0.01);
    // At a scale of about 0.615 the lift is 0.385 * 512, or 197 points, which puts the centre near
    // 709.
    EXPECT_NEAR(centre.y, 512 + (1 - TO_SCALE_WIDTH) * 512, 0.01);
    // These three belong to the offer of a prize; win002 takes their place once there is nothing
    // left to win.
    for (const char* key : {"win001", "gift", "light"})
        EXPECT_TRUE(layout->getSubNodeByKey(key)->isVisible()) << key;
    EXPECT_FALSE(layout->getSubNodeByKey("win002")->isVisible());

    engine::Node* ok = layout->getSubNodeByKey("ok");
    const Point okCentre = centreInWorld(ok);
    // The dispatcher would accept a touch outside the visible part too, so the button must be
    // shown to lie where a player can reach it.
    ASSERT_TRUE(engine::Rect(origin.x, origin.y, visible.width, visible.height).containsPoint(okCentre));
    tap(okCentre);
    EXPECT_TRUE(played("sound/ok.mp3"));
    // The tap settles the coming visit at once: a fixed draw of one prize. The scene itself
    // changes only after the fade.
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawStatic);
    EXPECT_EQ(g_staticPrizeCount, 1);
    EXPECT_EQ(g_middleNextScene, kNextScenePrize);
    runMs(750);
    EXPECT_NE(director().runningScene(), title) << "faded out towards the router";
}

TEST_F(PBaseTaskTest, WithEveryPrizeWonTheDialogSaysSoAndLeadsBackToTheStreet) {
    // Stored before the dialog is built, since the dialog's pictures and the way on from its
    // button both depend on it.
    Progress::setIsWinAllPrize(true);
    engine::Scene* title = launched(768, 1024);
    ASSERT_NE(title, nullptr);
    PBase::showTaskComplete(title, 2000);
    QVLayerJson* layout = layoutOf(dialogOn(title));
    ASSERT_NE(layout, nullptr);
    for (const char* key : {"win001", "gift", "light"})
        EXPECT_FALSE(layout->getSubNodeByKey(key)->isVisible()) << key;
    EXPECT_TRUE(layout->getSubNodeByKey("win002")->isVisible());
    runMs(1000);
    tap(centreInWorld(layout->getSubNodeByKey("ok")));
    EXPECT_TRUE(played("sound/ok.mp3"));
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    // The visit has no draw set up, because the button leads to the street instead of the prize
    // scene.
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawNone);
}

TEST_F(PBaseTaskTest, CompleteDialogThatDoesNotLoadShowsNothing) {
    engine::Scene* scene = engine::Scene::create();
    director().runWithScene(scene);
    // The dialog is given up as a whole when its layout is not found: the scene gets no empty
    // dialog, and the file name goes to the log.
    PBase::showTaskComplete(scene, 2000);  // the fixture's asset folder has no layouts
    EXPECT_TRUE(scene->children().empty());
    EXPECT_TRUE(logged("QVUtils: showTaskComplete: Json/taskComplete.json"));
    // A null parent must be tolerated; getting past this call is the check.
    PBase::showTaskComplete(nullptr, 2000);
}

TEST_F(PBaseTaskTest, PrizeVisitModes) {
    // The two numbers are the lower and upper bounds of a random draw, in that order.
    PrizeScene::setRandomCountPrize(2, 4);
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawRandom);
    EXPECT_EQ(g_randomMinPrizeCount, 2);
    EXPECT_EQ(g_randomMaxPrizeCount, 4);
    PrizeScene::setStaticCountPrize(1);
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawStatic);
    EXPECT_EQ(g_staticPrizeCount, 1);
    // Clears the mode together with the counts, so that one visit's settings do not reach the
    // next.
    SceneState::resetAll();
    EXPECT_EQ(g_staticOrRandom, 0);
    EXPECT_EQ(g_staticPrizeCount, 0);
    EXPECT_EQ(g_randomMinPrizeCount, 0);
    EXPECT_EQ(g_randomMaxPrizeCount, 0);
}

}  // namespace
