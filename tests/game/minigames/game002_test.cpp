/*
 * Drives the word-spelling board with real touches and a manual clock, then reads the board's own
 * fields, its sprites and the recorded sounds. Apart from the first test, which calls static
 * functions only, each test enters the board afresh. A bubble is chosen by the letter file it
 * shows, dragged to a point and, unless the test wants it held, released there. Spelling a whole
 * word repeats that for each letter. A test that goes on to another word first lets the clock run,
 * because the next picture and bubbles arrive with a delay.
 */
#include "game/minigames/Game002.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "game/shell/Progress.h"
#include "minigame_fixture.h"
#include "platform/engine/input/touch_dispatcher.h"

namespace {

// The word spelling on the demo pack, entered as the task board does; real drags on a 768 × 1024
// screen (layout points are screen points there), the manual clock.
class Game002WordSpelling : public MiniGameTest {
  protected:
    static constexpr engine::Point kFrameCentre{384, 150};  // inside the word frame, under the picture

    Game002* enter() { return enterRow<Game002>(kNextSceneGame002); }
    // A node's position is in its parent's space, so the parent does the conversion to the world
    // point that a touch needs.
    static engine::Point onScreen(engine::Node* n) { return n->parent()->convertToWorldSpace(n->position()); }
    // A shown bubble of the current word holding `letter`, other than `besides`.
    static QVSprite* bubbleWith(Game002* g, char letter, QVSprite* besides = nullptr) {
        // Searches in board order, so the bubbles dealt for the word come before the fillers.
        // Hidden bubbles are skipped because a placed letter hides its bubble: the three "a"s of
        // "magazine" are thus found one after another.
        for (const Game002::Bubble& b : g->bubbles) {
            if (b.node != besides && b.node->isVisible() &&
                Game002::bubbleLetterFile(b.node) == std::string(1, letter) + ".png")
                return b.node;
        }
        return nullptr;
    }
    // A shown bubble whose letter is not the expected one.
    static QVSprite* wrongBubble(Game002* g) {
        // expected is a zero-based index into the word: with "toy" and expected 1, any visible
        // bubble not showing "o.png" will do, even one holding a letter needed later.
        const std::string want = g->wordLetters.substr(g->expected, 1) + ".png";
        for (const Game002::Bubble& b : g->bubbles) {
            if (b.node->isVisible() && Game002::bubbleLetterFile(b.node) != want) return b.node;
        }
        return nullptr;
    }
    // Finger down on the bubble, a few moves to `to`, up there.
    void drag(QVSprite* bubble, const engine::Point& to, bool lift = true) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        // Read once before the touch, since the bubble moves with the finger and a later reading
        // would bend the path.
        const engine::Point from = onScreen(bubble);
        d.beginTouch(0, from);
        // Quarter steps with a frame after each, the last exactly on the target: from (100, 550)
        // to (384, 150) the finger passes (171, 450), (242, 350) and (313, 250).
        for (int step = 1; step <= 4; ++step) {
            d.moveTouch(0, from + (to - from) * (step / 4.0f));
            frame();
        }
        // With lift false the finger stays down, so the test can look at the held bubble and must
        // end touch 0 itself.
        if (lift) d.endTouch(0, to);
    }
    void spellWord(Game002* g) {
        // A copy, so the loop keeps its letters even when the last drop finishes the word and the
        // board moves on.
        const std::string word = g->wordLetters;
        for (char c : word) {
            QVSprite* b = bubbleWith(g, c);
            // A failed ASSERT leaves only this helper; the calling test carries on to its own
            // checks.
            ASSERT_NE(b, nullptr) << word << " lacks " << c;
            drag(b, kFrameCentre);
        }
    }
    static int placedLetters(Game002* g) {
        int n = 0;
        for (engine::Node* child : g->layout->children()) n += child->tag() == Game002::kPlacedLetterTag;
        return n;
    }
};

TEST_F(Game002WordSpelling, LettersComeFromTheWholePath) {
    // The rows pin the third piece between underscores, without its extension. In the fourth row
    // the pieces are "games/game", "002/word/word", "01" and "toy.png", so "01" comes out.
    const struct {
        const char* path;
        const char* letters;
    } cases[] = {
        {"games/game002/word/word_01_toy.png", "toy"},
        {"games/game002/word/word_20_magazine.png", "magazine"},
        {"word_16_lovely.png", "lovely"},
        {"games/game_002/word/word_01_toy.png", "01"},  // an "_" in the folder moves the pieces
        {"no-underscores.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Game002::lettersOf(c.path), c.letters) << c.path;
    // Every word must fit the ten bubbles of a set: three to eight letters leave seven to two
    // places for fillers.
    for (const char* file : Game002::game002WordFiles) {
        const std::size_t length = Game002::lettersOf(std::string(Game002::kWordFolder) + file).size();
        EXPECT_TRUE(length >= 3 && length <= 8) << file;
    }
    // Asking for more picks than there are candidates gives an empty result, not a short or
    // repeating one. Asking for exactly as many gives each once.
    EXPECT_TRUE(Game002::randomsData({"a", "b"}, 3).empty());
    const std::vector<std::string> all = Game002::randomsData({"a", "b", "c"}, 3);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 3u);
}

TEST_F(Game002WordSpelling, AWordTakesTheThirdBubbleSetWithItsLettersAndFillers) {
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    // Three different pictures are drawn on entry, one for each word of the round, and used in
    // order from index 0.
    EXPECT_EQ(std::set<std::string>(g->picks.begin(), g->picks.end()).size(), 3u);
    EXPECT_EQ(g->wordPicture, g->picks[0]);
    const int length = static_cast<int>(g->wordLetters.size());
    ASSERT_EQ(g->bubbles.size(), 10u);
    // Each word takes ten bubbles out of the pool: 20 are left during the first word and 10 during
    // the second.
    EXPECT_EQ(g->bubblePool.size(), 20u);
    std::set<std::string> fillers;
    // Keys count from 1 and tags from 0, so j = 9 is "bubble3_010" with the base tag plus 9. The
    // word's letters fill the first bubbles in order and fillers take the rest.
    for (int j = 0; j < 10; ++j) {
        QVSprite* b = g->bubbles[j].node;
        EXPECT_EQ(*g->layout->getSubKeyByNode(b), QVUtils::stringAddInt("bubble3_", j + 1, 3));
        EXPECT_EQ(b->tag(), Game002::kBubbleTagBase + j);
        EXPECT_TRUE(b->isVisible());
        const std::string letter = Game002::bubbleLetterFile(b);
        if (j < length)
            EXPECT_EQ(letter, g->wordLetters.substr(j, 1) + ".png");
        else
            fillers.insert(letter);
    }
    // The set can only be this large if no two fillers share a letter; "toy" needs seven. It does
    // not forbid a filler that repeats a letter of the word.
    EXPECT_EQ(static_cast<int>(fillers.size()), 10 - length) << "fillers are distinct";
    EXPECT_EQ(g->bubbles[0].node->getSpriteFileName(), "games/game002/circle002.png");
    EXPECT_EQ(g->bubbles[9].node->getSpriteFileName(), "games/game002/circle003.png");
    ASSERT_EQ(static_cast<int>(g->lines.size()), length);
    // Line k carries the same tag as bubble k, which ties a letter's place in the word to both.
    for (int k = 0; k < length; ++k) EXPECT_EQ(g->lines[k].node->tag(), Game002::kBubbleTagBase + k);

    runMs(1250);  // the picture has flown into its box
    EXPECT_EQ(static_cast<QVSprite*>(g->words)->getSpriteFileName(), g->wordPicture);
    EXPECT_EQ(played("wordIntoScene"), 1);
}

TEST_F(Game002WordSpelling, RightLettersLandOnTheirLinesFromAnyBubbleHoldingThem) {
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    runMs(2000);
    const std::string word = g->wordLetters;
    // The last bubble may be a filler with the word's first letter: either one counts.
    QVSprite* first = bubbleWith(g, word[0], g->bubbles[0].node);
    // Without a second copy of the first letter on the board, the dealt bubble is used, so the
    // draw decides which case runs.
    if (!first) first = g->bubbles[0].node;
    drag(first, kFrameCentre);
    EXPECT_EQ(g->expected, 1);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(played("sound_g2_01"), 1);
    EXPECT_EQ(played("sound_g2_03"), 1);
    EXPECT_EQ(placedLetters(g), 1);
    runMs(625);
    EXPECT_FALSE(g->lines[0].node->isVisible()) << "the line hides under its letter";

    for (std::size_t k = 1; k < word.size(); ++k) drag(bubbleWith(g, word[k]), kFrameCentre);
    // The counters change with the last drop, while the placed letters are still on the board and
    // the next picture is yet to come.
    EXPECT_EQ(g->spelled, 1);
    EXPECT_EQ(g->expected, 0);
    EXPECT_EQ(placedLetters(g), static_cast<int>(word.size()));
    runMs(1250);
    EXPECT_EQ(g->wordPicture, g->picks[1]);
    // The sets are used from the third downwards, so the second word shows the bubbles keyed
    // "bubble2_".
    EXPECT_EQ(*g->layout->getSubKeyByNode(g->bubbles[0].node), "bubble2_001");
    EXPECT_EQ(g->bubblePool.size(), 10u);
}

TEST_F(Game002WordSpelling, AWrongLetterStaysInTheBandAboveTheFrameAndGoesHomeSilently) {
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    runMs(2000);
    QVSprite* wrong = wrongBubble(g);
    ASSERT_NE(wrong, nullptr);
    // Taken from the bubble's record, not from its node, which may be afloat when the drag starts.
    engine::Point home;
    for (const Game002::Bubble& b : g->bubbles)
        if (b.node == wrong) home = b.home;
    drag(wrong, kFrameCentre, false);
    engine::Node* frameNode = g->layout->getSubNodeByKey("wordFrame");
    // The frame's position is its centre and y grows upwards, so half the height is added. The
    // finger is inside the frame at this moment, yet the bubble must stay at or above this edge.
    const float frameTop = frameNode->position().y + frameNode->contentSize().height / 2;
    EXPECT_GE(wrong->position().y, frameTop) << "held above the frame";
    director().touchDispatcher().endTouch(0, kFrameCentre);
    EXPECT_EQ(g->expected, 0);
    EXPECT_EQ(played("sound_g2_04"), 0);
    EXPECT_EQ(played("sound_g2_03"), 0);
    runMs(500);
    EXPECT_EQ(wrong->position(), home);
}

TEST_F(Game002WordSpelling, TheDraggedBubblePushesOverlappingOnesApartAndFreezesThem) {
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    QVSprite* held = g->bubbles[4].node;
    QVSprite* other = g->bubbles[5].node;
    // The distance between centres at which the two bubbles just touch.
    const float reach = (held->contentSize().width + other->contentSize().width) / 2;
    // Parks every bubble far off to the left, 300 apart by tag, so that only the two placed next
    // can overlap.
    for (const Game002::Bubble& b : g->bubbles)
        b.node->setPosition(engine::Point(-1000 - 300 * b.node->tag(), 0));
    // The offset to the other bubble is (30, 40), which has length 50 and direction (0.6, 0.8).
    held->setPosition(engine::Point(300, 500));
    other->setPosition(engine::Point(330, 540));  // 50 apart
    g->bubbleImpactTestAction(held);
    // The push is three tenths of the overlap. With a reach of 150 the overlap is 100 and the push
    // 30, which takes the other bubble to (348, 564).
    const float pushed = 0.3f * (reach - 50);
    EXPECT_NEAR(other->position().x, 330 + pushed * 0.6f, 1e-3);
    EXPECT_NEAR(other->position().y, 540 + pushed * 0.8f, 1e-3);
    EXPECT_TRUE(other->isPaused());

    // Both on one point: along +x. One who pushes nobody floats on.
    other->setPosition(held->position());
    g->bubbleImpactTestAction(held);
    // Coinciding centres give no direction, so +x stands in, and the overlap is the full reach:
    // 150 would move the bubble by 45.
    EXPECT_NEAR(other->position().x, 300 + 0.3f * reach, 1e-3);
    EXPECT_EQ(other->position().y, 500);
    other->setPosition(engine::Point(-5000, 0));
    // The pause is decided anew by each call, so a bubble that no longer overlaps resumes.
    g->bubbleImpactTestAction(held);
    EXPECT_FALSE(other->isPaused());
}

TEST_F(Game002WordSpelling, ThreeWordsWinEvenInTheLastSecond) {
    // Duty 4 gets the kind that goes with this game and state -1; a win turns the state to 1 and a
    // loss leaves it.
    Progress::setDutyKind(4, 2);
    Progress::setDutyState(4, -1);
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    for (int w = 0; w < 3; ++w) {
        // Gives the next word time to arrive; dragging earlier would look for its letters among
        // the old bubbles.
        runMs(2000);
        spellWord(g);
    }
    EXPECT_EQ(g->spelled, 3);
    EXPECT_EQ(g->scoreSprite->getSpriteFileName(), std::string(MiniGameFrame::kDigitPrefix) + "3.png");
    g->timeTens = 0;  // the tick showing 00 comes before the win's second is over
    g->timeOnes = 0;
    tick(1);
    EXPECT_FALSE(g->ended);
    runMs(1000);
    EXPECT_TRUE(g->ended);
    EXPECT_EQ(played("sound_common_04"), 1);
    // One winning sound and no losing one show that the round ended once, as a win.
    EXPECT_EQ(played("sound_common_05"), 0);
    EXPECT_EQ(Progress::dutyState(4), 1);
    EXPECT_FALSE(g->endPopup->getSubNodeByKey("fail")->isVisible());
}

TEST_F(Game002WordSpelling, ALetterDroppedAfterTheTimeIsUpOnlyLoses) {
    Progress::setDutyKind(4, 2);
    Progress::setDutyState(4, -1);
    Game002* g = enter();
    ASSERT_NE(g, nullptr);
    runMs(2000);
    QVSprite* right = bubbleWith(g, g->wordLetters[0]);
    ASSERT_NE(right, nullptr);
    // Held over the frame with the right letter, so lifting the finger is all that is left to
    // place it.
    drag(right, kFrameCentre, false);
    g->timeTens = 0;
    g->timeOnes = 0;
    tick(1);
    EXPECT_FALSE(g->layout->isEnabled()) << "the board stops at the tick";
    director().touchDispatcher().endTouch(0, kFrameCentre);
    // The lift reaches a disabled board, so the letter is not counted although it was the right
    // one.
    EXPECT_EQ(g->expected, 0);
    runMs(1125);
    EXPECT_TRUE(g->ended);
    EXPECT_EQ(played("sound_common_05"), 1);
    EXPECT_EQ(played("sound_common_04"), 0);
    EXPECT_EQ(Progress::dutyState(4), -1);
    EXPECT_TRUE(g->endPopup->getSubNodeByKey("fail")->isVisible());
}

}  // namespace
