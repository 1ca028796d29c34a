// The dress-up room in task mode on the demo pack: entered through the router as the task board
// does, with the manual clock, the recording host and audio, and real touches on a 768 × 1024
// screen, where layout space is screen space.
#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/makeover/DressUp.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/shell/shell_fixture.h"
#include "platform/engine/base/array.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"

namespace {

using engine::Point;

class DressUpTask : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        DressUp::resetStatics();
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title
    }
    void TearDown() override {
        DressUp::resetStatics();
        ShellTest::TearDown();
    }
    // Task 2 of kind `kind` accepted on the board, then into the room.
    DressUp* enter(int kind) {
        Progress::setDutyKind(DressUp::kDutyTask, kind);
        Progress::setDutyState(DressUp::kDutyTask, 0);
        g_flagDutySalonBool = 1;
        g_middleNextScene = kNextSceneDressUp;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(2000);
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<DressUp*>(scene->children()[0]);
    }
    void tapAt(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
        frame();
    }
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->contentSize();
        tapAt(node->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    }
    bool passed() { return Progress::dutyState(DressUp::kDutyTask) != 0; }
};

// What she wears when finish is pressed, against each kind.
TEST_F(DressUpTask, OutfitsAgainstKinds) {
    struct Pick {
        int index, n;
    };
    struct Case {
        const char* name;
        int kind;
        std::vector<Pick> picks;
        bool pass;
    };
    const Case cases[] = {
        {"start outfit, kind 3", 3, {}, true},
        {"start outfit, kind 1", 1, {}, false},
        {"start outfit, kind 2", 2, {}, false},
        {"a kind-2 top over trousers of another kind",
         2,
         {{DressUp::kTop, 2}, {DressUp::kTrousers, 3}},
         true},
        {"a matching coat", 1, {{DressUp::kCoat, 7}}, true},
        {"only the shoe changed", 1, {{DressUp::kShoe, 2}}, false},
        {"a kind the board never draws", 7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProcess();
        host::rendererInit(768, 1024);
        DressUp* d = enter(c.kind);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->finishButton, nullptr);
        for (const Pick& p : c.picks) ASSERT_NE(d->replaceGarment(p.index, p.n), nullptr);
        tap(d->finishButton);
        EXPECT_EQ(passed(), c.pass);
        // Not yet: the dialog names the kind, when it has a picture for it.
        EXPECT_EQ(d->dutyDialog != nullptr, !c.pass);
        tap(d->backButton);
        runMs(2000);
    }
}

TEST_F(DressUpTask, LeavingPutsBackTheOutfitOfEntryEarringAndNecklaceToo) {
    g_flagDressType = 1;
    g_flagWaist = 4;
    g_flagPants = 2;
    g_flagShoe = 3;
    g_flagEarring = 2;
    g_flagNecklace = 5;
    DressUp* d = enter(1);
    ASSERT_NE(d, nullptr);
    // The task starts in the dress and shoes of every task, the globals untouched.
    EXPECT_EQ(d->getGarment(DressUp::kDress)->getSpriteFileName(), "dressUp/dress/dress/001.png");
    EXPECT_EQ(d->getGarment(DressUp::kShoe)->getSpriteFileName(), "dressUp/shoe/shoe/006.png");
    EXPECT_EQ(g_flagWaist, 4);
    // What picks in the room write.
    g_flagDressType = 2;
    g_flagDress = 9;
    g_flagWaist = 7;
    g_flagEarring = 6;
    g_flagNecklace = 1;
    tap(d->backButton);
    runMs(2000);
    EXPECT_EQ(g_flagDressType, 1);
    EXPECT_EQ(g_flagDress, 0);
    EXPECT_EQ(g_flagWaist, 4);
    EXPECT_EQ(g_flagPants, 2);
    EXPECT_EQ(g_flagShoe, 3);
    EXPECT_EQ(g_flagEarring, 2);
    EXPECT_EQ(g_flagNecklace, 5);
    EXPECT_EQ(g_flagDutySalonBool, 0);
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
}

TEST_F(DressUpTask, ThePromptsVoiceStopsWithThePrompt) {
    DressUp* d = enter(2);
    ASSERT_NE(d, nullptr);
    tap(d->dutyButton);
    runMs(1000);
    // The room registers no task voice: whatever id the play answers is the one stopped.
    ASSERT_NE(d->dutyVoiceId, 0u);
    const unsigned voice = d->dutyVoiceId;
    d->dutyPromptOnClick(nullptr, nullptr);
    bool stopped = false;
    for (const audio::Call& c : audioLog().callsOf(audio::Op::StopEffect)) stopped = stopped || c.id == voice;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(d->dutyDialog, nullptr);
}

TEST_F(DressUpTask, APassLeadsToAOnePrizeVisit) {
    DressUp* d = enter(3);
    ASSERT_NE(d, nullptr);
    tap(d->finishButton);
    ASSERT_TRUE(passed());
    runMs(1000);
    // The task-complete dialog's OK, on the window's centre line.
    tapAt(Point(384, 352));
    EXPECT_EQ(g_middleNextScene, kNextScenePrize);
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawStatic);
    EXPECT_EQ(g_staticPrizeCount, 1);
    runMs(2500);
    engine::Scene* scene = director().runningScene();
    ASSERT_TRUE(scene && !scene->children().empty());
    auto* prize = dynamic_cast<PrizeScene*>(scene->children()[0]);
    ASSERT_NE(prize, nullptr);
    tap(prize->prizeLayout()->getSubNodeByKey("prizeBox"));
    EXPECT_EQ(PrizeScene::s_prizeSprite->count(), 1u);
}

}  // namespace
