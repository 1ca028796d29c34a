// The prize draw and the prize visit on the demo pack: store states set by hand, the manual clock,
// the recording audio and real touches on a 768 × 1024 screen, where layout space is screen space.
#include "game/shell/PrizeScene.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVStore.h"
#include "game/shell/Progress.h"
#include "game/shell/shell_fixture.h"
#include "platform/engine/base/array.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/file_utils.h"

namespace {

using engine::Point;
using Sex = PrizeScene::Sex;

// Builds the store key from the category's thumbnail folder and the item number, which starts at
// 1. The category has to be in range for the sex, since thumbFolder answers null past the last
// one.
std::string key(int sex, int category, int item) {
    return Progress::itemLockKey(PrizeScene::thumbFolder(sex, category), item);
}

// Every item of both wardrobes set to `won`.
void setAll(bool won) {
    // The 207 marks (113 for the girl, 94 for the boy) are written unflushed and saved by the
    // single flush at the end.
    for (int sex : {PrizeScene::kSexGirl, PrizeScene::kSexBoy}) {
        for (int c = 0; c < PrizeScene::categoryCount(sex); ++c) {
            for (int j = 1; j <= PrizeScene::itemCount(sex, c); ++j) {
                Progress::setItemUnlockedUnflushed(key(sex, c, j), won);
            }
        }
    }
    QVStore::flush();
}

// Unlike setAll() this flushes with each item, which is affordable for a single category.
void setCategory(int sex, int category, bool won) {
    for (int j = 1; j <= PrizeScene::itemCount(sex, category); ++j)
        Progress::setItemUnlocked(key(sex, category, j), won);
}

class PrizeTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        // Prizes are sprites made from picture files, so the demo pack has to be the asset root.
        // It is set after the base SetUp so that this root is the one in force.
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
    }
    void TearDown() override {
        releaseArrays();
        ShellTest::TearDown();
    }
    static void releaseArrays() {
        for (engine::Array** array :
             {&PrizeScene::s_prizeSprite, &PrizeScene::s_showPrizeAni, &PrizeScene::s_unlockRandomArray}) {
            // The pointer is null when a test made no draw, or when a visit has already let go of
            // its arrays on leaving. Setting it to null afterwards makes a second call harmless,
            // as when a test releases the arrays and TearDown does so again.
            if (*array) (*array)->release();
            *array = nullptr;
        }
    }
    // The arrays a visit keeps, for draws made outside a visit.
    void drawArrays() {
        // The retain pairs with the release in releaseArrays(). Without it the arrays would go
        // with the autorelease pool while the statics still point at them.
        for (engine::Array** array :
             {&PrizeScene::s_prizeSprite, &PrizeScene::s_showPrizeAni, &PrizeScene::s_unlockRandomArray}) {
            *array = engine::Array::create();
            (*array)->retain();
        }
    }
    // Lists the file names of the prizes drawn so far, in draw order. The arrays must exist, so
    // call drawArrays() or enter a visit first.
    std::vector<std::string> won() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < PrizeScene::s_prizeSprite->count(); ++i) {
            out.push_back(PrizeScene::s_prizeSprite->atAs<QVSprite>(i)->getSpriteFileName());
        }
        return out;
    }
};

TEST_F(PrizeTest, WardrobeTablesAndKeys) {
    int girls = 0, boys = 0;
    for (int c = 0; c < PrizeScene::categoryCount(PrizeScene::kSexGirl); ++c)
        girls += PrizeScene::itemCount(0, c);
    for (int c = 0; c < PrizeScene::categoryCount(PrizeScene::kSexBoy); ++c)
        boys += PrizeScene::itemCount(1, c);
    EXPECT_EQ(PrizeScene::categoryCount(PrizeScene::kSexGirl), 14);
    EXPECT_EQ(PrizeScene::categoryCount(PrizeScene::kSexBoy), 13);
    EXPECT_EQ(girls, 113);
    EXPECT_EQ(boys, 94);
    EXPECT_EQ(key(0, 1, 3), "girlFriend_waist_waistThumb_003.png");
    EXPECT_EQ(PrizeScene::replaceAllChar("a/b/c/", "/", "_"), "a_b_c_");
    // Replaced text is not scanned again: each of the three letters becomes two, giving six, and
    // the call ends although the new text contains the old.
    EXPECT_EQ(PrizeScene::replaceAllChar("aaa", "a", "aa"), "aaaaaa");
    // The boy has 13 categories, 0 to 12, so 13 is the first index past the end.
    EXPECT_EQ(PrizeScene::thumbFolder(1, 13), nullptr);
}

TEST_F(PrizeTest, FirstStartOwnsBodiesAndTwoItemsAndLaterCallsOnlyResetMoods) {
    PrizeScene::addLockWithFirstGame();
    // The default passed in is the opposite of the expected answer, so a key missing from the
    // store fails the check. The coat below passes true for the same reason: its lock must really
    // be stored as false.
    EXPECT_TRUE(Progress::isItemUnlocked(key(0, 3, 1), false));  // the girls' dress 1
    EXPECT_TRUE(Progress::isItemUnlocked(key(1, 0, 3), false));  // the boys' body 3
    EXPECT_FALSE(Progress::isItemUnlocked(key(1, 3, 3), true));  // the boys' coat 3
    EXPECT_EQ(Progress::unlockInt(), 1);
    EXPECT_EQ(Progress::girlColumns(), 1);
    EXPECT_EQ(Progress::boyColumns(), 1);
    EXPECT_FALSE(Progress::isFirstInto());

    // An item won and a mood gained after the first start tell the two parts of the method apart:
    // the second call must leave the lock alone and set the mood back to 0.
    Progress::setItemUnlocked(key(1, 3, 3), true);
    Progress::setFriendMood(4, 7);
    PrizeScene::addLockWithFirstGame();
    EXPECT_TRUE(Progress::isItemUnlocked(key(1, 3, 3), false));
    EXPECT_EQ(Progress::friendMood(4), 0);
}

TEST_F(PrizeTest, LockAnswersForItemsAndOtherPictures) {
    PrizeScene::addLockWithFirstGame();
    // The answer depends on the sprite's file name, so one placeholder sprite is renamed for each
    // question instead of loading three pictures.
    QVSprite* locked = QVSprite::create(QVSprite::kPlaceholderFile);
    ASSERT_NE(locked, nullptr);
    locked->setSpriteFileName("girlFriend/coat/coatThumb/005.png");
    // False stands for locked. An open item and a picture that is no wardrobe item both answer
    // true.
    EXPECT_FALSE(PrizeScene::isLockWithThis(locked));
    locked->setSpriteFileName("girlFriend/coat/coatThumb/002.png");
    EXPECT_TRUE(PrizeScene::isLockWithThis(locked));
    locked->setSpriteFileName("prize/frame.png");
    EXPECT_TRUE(PrizeScene::isLockWithThis(locked));
}

// Store states and what one draw makes of them.
TEST_F(PrizeTest, DrawFollowsTheStore) {
    struct Case {
        const char* name;
        void (*prepare)();
        const char* folder;  // the category the prize comes from, null for none
        int unlockInt;       // after the draw
        bool winAll;
    };
    // An odd counter draws for the girl, an even one for the boy, and a draw adds one: 1 gives a
    // girl's top and leaves 2. When the girl has nothing left, her skipped turn counts too, so 1
    // becomes 3. The column names the category to draw from; a complete one passes the draw on to
    // the next, and the search wraps from 13 to 1 because category 0 holds the bodies. A locked
    // body therefore does not keep the wardrobe from counting as fully won.
    const Case cases[] = {
        {"fresh: a girl's top", [] {}, "girlFriend/waist/waistThumb/", 2, false},
        {"second: a boy's top", [] { Progress::setUnlockInt(2); }, "boyFriend/waist/waistThumb/", 3, false},
        {"girls complete: a boy's item, counter up twice",
         [] {
             for (int c = 0; c < 14; ++c) setCategory(0, c, true);
         },
         "boyFriend/waist/waistThumb/", 3, false},
        {"current category complete: the next one", [] { setCategory(0, 1, true); },
         "girlFriend/pants/pantsThumb/", 2, false},
        {"wrap past the last category to the first, never to the bodies",
         [] {
             Progress::setGirlColumns(13);
             setCategory(0, 13, true);
         },
         "girlFriend/waist/waistThumb/", 2, false},
        {"column out of range", [] { Progress::setGirlColumns(99); }, "girlFriend/waist/waistThumb/", 2,
         false},
        {"damaged: a locked body, all else won",
         [] {
             setAll(true);
             Progress::setItemUnlocked(key(0, 0, 2), false);
         },
         nullptr, 1, true},
        {"damaged: a negative odd counter", [] { Progress::setUnlockInt(-3); }, nullptr, -3, false},
        {"everything won", [] { setAll(true); }, nullptr, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore fresh;
        // This sets the counter and both columns to 1, so it has to run before prepare(), which
        // changes them for the case.
        PrizeScene::addLockWithFirstGame();
        c.prepare();
        drawArrays();
        PrizeScene::unlockRandomSprite();
        const std::vector<std::string> prizes = won();
        if (c.folder) {
            ASSERT_EQ(prizes.size(), 1u);
            EXPECT_EQ(prizes[0].rfind(c.folder, 0), 0u) << prizes[0];
            // The prize's file name with its slashes turned to underscores is its lock key, so
            // this proves that the very item shown was unlocked.
            EXPECT_TRUE(Progress::isItemUnlocked(PrizeScene::replaceAllChar(prizes[0], "/", "_"), false));
        } else {
            EXPECT_TRUE(prizes.empty());
        }
        EXPECT_EQ(Progress::unlockInt(), c.unlockInt);
        EXPECT_EQ(Progress::isWinAllPrize(), c.winAll);
        // The next case makes new arrays, which would leak these. If an ASSERT above leaves the
        // test early, TearDown releases them instead.
        releaseArrays();
    }
}

TEST_F(PrizeTest, TheDrawThatEmptiesTheLocksRecordsIt) {
    PrizeScene::addLockWithFirstGame();
    setAll(true);
    // One boy's item is left, and the counter and column point straight at it. Two to four prizes
    // are asked for, yet the draw has to stop after one.
    Progress::setItemUnlocked(key(1, 5, 9), false);
    Progress::setUnlockInt(2);
    Progress::setBoyColumns(5);
    drawArrays();
    g_staticOrRandom = PrizeScene::kDrawRandom;
    g_randomMinPrizeCount = 2;
    g_randomMaxPrizeCount = 4;
    PrizeScene::prizeWithThing();
    ASSERT_EQ(won(), std::vector<std::string>{"boyFriend/sunglasses/sunglassesThumb/009.png"});
    EXPECT_TRUE(Progress::isWinAllPrize());
    EXPECT_TRUE(Progress::isGetTodayPrize());
}

// ---- the visit ---------------------------------------------------------------------------------------

class PrizeSceneVisit : public PrizeTest {
  protected:
    void SetUp() override {
        PrizeTest::SetUp();
        if (IsSkipped()) return;
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash, on the title: the locks are set up
    }
    PrizeScene* enter() {
        g_middleNextScene = kNextScenePrize;
        // The way in is the game's own: a fade to Middle, then Middle's fade to the prize scene.
        // Two seconds cover both.
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        runMs(2000);
        return running();
    }
    // Answers null while another scene is running, so a caller can tell that the visit has not
    // opened.
    PrizeScene* running() {
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<PrizeScene*>(scene->children()[0]);
    }
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->contentSize();
        // The middle of the node in its own space, converted to world space, so parents that are
        // moved or scaled are allowed for.
        const Point p = node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
        frame();
    }
    // A layout without the button counts as not showing it.
    bool backShown(PrizeScene* scene) {
        engine::Node* back = scene->prizeLayout()->getSubNodeByKey("backButton");
        return back && back->isVisible();
    }
    // Tells that the visit was left for another scene with content; which scene that is does not
    // matter here.
    bool onStreet() {
        engine::Scene* scene = director().runningScene();
        return scene && !scene->children().empty() && !dynamic_cast<PrizeScene*>(scene->children()[0]);
    }
};

TEST_F(PrizeSceneVisit, PrizesFlyToTheirSlotsAndBackComesAfterTheLast) {
    // Equal limits make the random count certain: two prizes.
    PrizeScene::setRandomCountPrize(2, 2);
    PrizeScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->prizeLayout(), nullptr);
    EXPECT_FALSE(backShown(scene));
    EXPECT_EQ(audioLog().callsOf(audio::Op::PlayEffect).empty(), false);

    tap(scene->prizeLayout()->getSubNodeByKey("prizeBox"));
    ASSERT_EQ(PrizeScene::s_prizeSprite->count(), 2u);
    EXPECT_FALSE(scene->prizeLayout()->getSubNodeByKey("tapOpen")->isVisible());
    // The box moves (1.2 s), the first prize flies to the centre (0.6 s), waits 0.3 s and goes to
    // the one-prize slot; the second follows 0.4 s later.
    runMs(1500);
    EXPECT_EQ(PrizeScene::s_showPrizeInt, 1);
    EXPECT_FALSE(backShown(scene));
    auto* first = PrizeScene::s_showPrizeAni->atAs<QVSprite>(0);
    // The user tag drops to 0 when the prize is sent from the centre to its slot. The limit of 20
    // frames, 2.5 s, makes a prize that stays put fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 20 && first->getUserTag() != 0; ++i) frame();
    runMs(500);
    EXPECT_EQ(PrizeScene::s_showPrizeInt, 1);
    // Slots depend on how many prizes are out: alone, the first one sits in the one-prize slot,
    // and when the second arrives it moves over to num2Img001.
    EXPECT_EQ(first->position(), scene->prizeLayout()->getSubNodeByKey("num1Img001")->position());
    EXPECT_FALSE(backShown(scene));
    for (int i = 0; i < 20 && !backShown(scene); ++i) frame();
    EXPECT_EQ(PrizeScene::s_showPrizeInt, 2);
    EXPECT_TRUE(backShown(scene));
    runMs(1000);
    EXPECT_EQ(first->position(), scene->prizeLayout()->getSubNodeByKey("num2Img001")->position());
    EXPECT_EQ(PrizeScene::s_showPrizeAni->atAs<QVSprite>(1)->position(),
              scene->prizeLayout()->getSubNodeByKey("num2Img002")->position());

    tap(scene->prizeLayout()->getSubNodeByKey("backButton"));
    runMs(2500);
    EXPECT_TRUE(onStreet());
    // Leaving resets the draw mode and gives up the arrays, so the next visit does not start with
    // this one's prizes.
    EXPECT_EQ(g_staticOrRandom, PrizeScene::kDrawNone);
    EXPECT_EQ(PrizeScene::s_prizeSprite, nullptr);
}

TEST_F(PrizeSceneVisit, AnEarlyTapSendsTheCentredPrizeToItsSlot) {
    PrizeScene::setStaticCountPrize(1);
    PrizeScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    tap(scene->prizeLayout()->getSubNodeByKey("prizeBox"));
    // Box 1.2 s, flight 0.6 s: the back button shows as the last prize reaches the centre, where
    // it waits 0.3 s.
    for (int i = 0; i < 40 && !backShown(scene); ++i) frame();
    ASSERT_TRUE(backShown(scene));
    auto* prize = PrizeScene::s_showPrizeAni->atAs<QVSprite>(0);
    // Tag 1 marks a prize waiting at the centre. The tap sets it to 0 at once, without waiting for
    // the rest of the 0.3 s.
    ASSERT_EQ(prize->getUserTag(), 1);
    tap(prize);
    EXPECT_EQ(prize->getUserTag(), 0);
    runMs(500);
    EXPECT_EQ(prize->position(), scene->prizeLayout()->getSubNodeByKey("num1Img001")->position());
}

TEST_F(PrizeSceneVisit, NothingWonOpensTheWayBackAtOnce) {
    setAll(true);
    PrizeScene::setStaticCountPrize(1);
    PrizeScene* scene = enter();
    ASSERT_NE(scene, nullptr);
    tap(scene->prizeLayout()->getSubNodeByKey("prizeBox"));
    // No time is run beyond the one frame in tap(): with no prize to fly, the button does not wait
    // for the animation.
    EXPECT_TRUE(backShown(scene));
    EXPECT_TRUE(Progress::isWinAllPrize());
}

}  // namespace
