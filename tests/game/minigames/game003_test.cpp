/*
 * Plays the shopping-list board with real taps and a manual clock, then reads its counters,
 * sprites and sounds. Goods are known by number: the list holds the numbers to find, a helper
 * picks one that is not listed, and another turns a number into the point to tap. A listed item
 * raises the count of finds, an unlisted one costs time, and a tap on the background costs a
 * heart. Both endings come later than the tap that causes them, so the tests move the clock before
 * they look for the end.
 */
#include "game/minigames/Game003.h"

#include <cstdlib>
#include <set>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/qv_store_keys.h"
#include "framework/core/QVStore.h"
#include "game/shell/Progress.h"
#include "platform/engine/base/random.h"
#include "minigame_fixture.h"

namespace {

// The shopping list on the demo pack, entered as the task board does; real taps on a 768 × 1024
// screen (layout points are screen points there), the manual clock.
class Game003Test : public MiniGameTest {
  protected:
    // Goods count from 1, four to a shelf, starting with the top one: item 6 has column index 1
    // and row index 1, so it lies at (299, 460). The number must be 1 to 16, or the indexes leave
    // the arrays.
    static engine::Point goodsAt(int g) {
        const float xs[] = {129, 299, 469, 639}, ys[] = {610, 460, 310, 160};
        return engine::Point(xs[(g - 1) % 4], ys[(g - 1) / 4]);
    }
    static constexpr engine::Point kBackground{384, 700};  // between the shelves and the list

    Game003* enter() { return enterRow<Game003>(kNextSceneGame003); }
    // A goods item that is not on the list.
    static int unlisted(Game003* g) {
        // Gives the lowest number that is missing from the list; 0 would mean that every item is
        // listed.
        std::set<int> listed(std::begin(g->shopList), std::end(g->shopList));
        for (int n = 1; n <= Game003::kGoodsCount; ++n)
            if (!listed.count(n)) return n;
        return 0;
    }
    static bool visible(Game003* g, const std::string& key) {
        // A key without a node counts as not visible.
        engine::Node* n = g->layout->getSubNodeByKey(key);
        return n && n->isVisible();
    }
};

TEST_F(Game003Test, TheListIsSixDistinctGoodsAndShowsTheirPictures) {
    for (int seed = 1; seed <= 5; ++seed) {
        // Seeded before entry, because the list is drawn while the board is set up.
        engine::seedRandom(unsigned(seed));
        Game003* g = enter();
        ASSERT_NE(g, nullptr);
        std::set<int> listed(std::begin(g->shopList), std::end(g->shopList));
        // Six entries in the set mean that no item is listed twice. The set is sorted, so its two
        // ends are the lowest and highest numbers.
        EXPECT_EQ(listed.size(), 6u);
        EXPECT_GE(*listed.begin(), 1);
        EXPECT_LE(*listed.rbegin(), 16);
        for (int i = 1; i <= 6; ++i) {
            auto* entry = g->layout->getSubSpriteByKey(QVUtils::stringAddInt("list", i, 3));
            ASSERT_NE(entry, nullptr);
            // Slots count from 1 and the array from 0: if shopList[0] is 7, slot "list001" shows
            // "list007.png".
            EXPECT_EQ(entry->getSpriteFileName(),
                      QVUtils::stringAddInt("games/game003/list", g->shopList[i - 1], 3) + ".png");
            auto* goods = g->layout->getSubNodeByKey(QVUtils::stringAddInt("goods", g->shopList[i - 1], 3));
            // The position returned is the slot number from 1, and -1 stands for an item that is
            // not listed.
            EXPECT_EQ(g->getShopListPos(goods), i);
        }
        EXPECT_EQ(
            g->getShopListPos(g->layout->getSubNodeByKey(QVUtils::stringAddInt("goods", unlisted(g), 3))),
            -1);
        // Clears what this entry left behind, so the next seed starts from a fresh state.
        freshProcess();
    }
}

TEST_F(Game003Test, EntryMarksTheHintWithoutFlushingAndTheListFliesIn) {
    Game003* g = enter();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(QVStore::getInt("bubble003"), 1);
    runMs(750);
    engine::Node* list = g->layout->getSubNodeByKey("shopList");
    // Exact equality holds only once the flight is over, hence the wait before it.
    EXPECT_EQ(list->position(), g->layout->getSubNodeByKey("shopListPos")->position());
}

TEST_F(Game003Test, AWrongTapCostsFiveSecondsOnceUntilItsMarkHides) {
    Game003* g = enter();
    ASSERT_NE(g, nullptr);
    const int wrong = unlisted(g);
    tick(1);  // the first tick shows 60
    // A tick shows the value and then takes one off, so seconds is already one below the digits.
    EXPECT_EQ(g->seconds, 59);
    tap(goodsAt(wrong));
    EXPECT_EQ(g->seconds, 54);
    EXPECT_EQ(played("sound_g3_02"), 1);
    tap(goodsAt(wrong));  // the same item again within the second: the sound only
    EXPECT_EQ(g->seconds, 54);
    EXPECT_EQ(played("sound_g3_02"), 2);
    runMs(1125);  // the mark hides (and the clock ticks once)
    // Read after the wait, because the clock has moved on meanwhile: from 54 to 53, so the next
    // penalty leads to 48.
    const int before = g->seconds;
    tap(goodsAt(wrong));
    EXPECT_EQ(g->seconds, before - 5);
}

TEST_F(Game003Test, AWrongTapWithFourSecondsLeftLosesAtTheNextTick) {
    Game003* g = enter();
    ASSERT_NE(g, nullptr);
    tick(57);
    // After n ticks seconds is 60 - n, which makes 3 after 57.
    EXPECT_EQ(g->seconds, 3 + 0);  // 60 shown first, then one a second
    g->seconds = 4;
    tap(goodsAt(unlisted(g)));
    // The penalty is larger than the time left, but the tap itself does not end the game; the next
    // tick does, and the digits then read 00 and nothing below.
    EXPECT_FALSE(g->ended);
    tick(1);
    EXPECT_TRUE(g->ended);
    EXPECT_EQ(g->timeTensSprite->getSpriteFileName(), std::string(MiniGameFrame::kDigitPrefix) + "0.png");
    EXPECT_EQ(g->timeOnesSprite->getSpriteFileName(), std::string(MiniGameFrame::kDigitPrefix) + "0.png");
    ASSERT_NE(g->endPopup, nullptr);
    EXPECT_TRUE(g->endPopup->getSubNodeByKey("fail")->isVisible());
}

TEST_F(Game003Test, SixFindsWinOnceEvenWhenTheClockRunsOutMeanwhile) {
    Progress::setDutyKind(4, 3);
    Progress::setDutyState(4, -1);
    Game003* g = enter();
    ASSERT_NE(g, nullptr);
    tick(1);
    const int first = g->shopList[0];
    tap(goodsAt(first));
    tap(goodsAt(first));  // during its flight: counts nothing more
    EXPECT_EQ(g->goodsFound, 1);
    EXPECT_EQ(played("sound_g3_01"), 1);
    EXPECT_TRUE(visible(g, "line001"));
    // No waiting between the taps: a find counts when tapped, while earlier pictures may still be
    // flying.
    for (int i = 2; i <= 6; ++i) tap(goodsAt(g->shopList[i - 1]));
    EXPECT_EQ(g->goodsFound, 6);
    // won is set by the sixth find and ended only after the delay. In between, a clock at 0 must
    // not turn the win into a loss.
    EXPECT_TRUE(g->won);
    g->seconds = 0;  // a tick during the 1.5 s before the win changes nothing
    tick(1);
    EXPECT_FALSE(g->ended);
    runMs(1625);
    EXPECT_TRUE(g->ended);
    EXPECT_EQ(played("sound_common_04"), 1);
    EXPECT_EQ(Progress::dutyState(4), 1);
    EXPECT_EQ(g->endPopup->getSubNodeByKey("fail")->isVisible(), false);
}

TEST_F(Game003Test, BackgroundTapsFadeTheHeartsOneByOne) {
    Game003* g = enter();
    ASSERT_NE(g, nullptr);
    // One tap more than there are hearts, to cover the case with none left.
    for (int n = 1; n <= 6; ++n) {
        tap(kBackground);
        runMs(500);  // the 0.2 s fade, then the heart hides
        int shown = 0;
        for (int h = 1; h <= 5; ++h) shown += visible(g, QVUtils::stringAddInt("heart", h, 3));
        // Two taps leave three hearts; the sixth would give -1, so the count is held at 0.
        EXPECT_EQ(shown, std::max(0, 5 - n)) << n;
    }
    // Five sounds for six taps: without a heart to lose, the tap is silent.
    EXPECT_EQ(played("sound_g3_02"), 5);
    EXPECT_EQ(g->goodsFound, 0);
    // Losing all the hearts does not end the game.
    EXPECT_FALSE(g->ended);
}

}  // namespace
