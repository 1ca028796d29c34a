// The memory game's board: the deck, the turns, wrong pairs, real pairs and the flip on screen.
#include <map>

#include "game001_fixture.h"
#include "platform/engine/base/random.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/nodes/particle_system.h"

namespace {

// Joins the texts in array order, so a whole shuffle can be compared with one literal such as
// "CBAD". The cast is unchecked: the array must hold engine::String objects.
std::string order(engine::Array* a) {
    std::string out;
    for (engine::Ref* r : *a) out += static_cast<engine::String*>(r)->text();
    return out;
}

}  // namespace

TEST_F(Game001Test, TheDeckHoldsEightDistinctGoodsEachTwice) {
    host::rendererInit(768, 1024);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        clock_.advanceMs(1000 + round * 7919);  // each round reseeds from the wall clock
        engine::Scene* scene = Game001::scene();
        ASSERT_NE(scene, nullptr);
        Game001* g = dynamic_cast<Game001*>(scene->children()[0]);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->cardArray->count(), 16u);
        std::map<std::string, int> copies;
        for (engine::Ref* r : *g->cardArray) ++copies[static_cast<QVSprite*>(r)->getSpriteFileName()];
        EXPECT_EQ(copies.size(), 8u);
        // Eight distinct files among sixteen cards could still be split unevenly, say three of one
        // and one of another, so each count is checked as well.
        for (const auto& [file, n] : copies) {
            EXPECT_EQ(n, 2) << file;
            // With a start position of 0, rfind tries that position alone, so the result is 0
            // exactly when the name begins with the prefix.
            EXPECT_EQ(file.rfind(Game001::kGoodsPrefix, 0), 0u) << file;
        }
        EXPECT_EQ(g->plateArray->count(), 16u);
    }
}

TEST_F(Game001Test, TheShuffleNeverSwapsAnEntryWithItself) {
    struct Case {
        std::vector<int> draws;
        const char* result;
    } cases[] = {
        {{0, 1, 0}, "CBAD"},  // r = i at 0 takes 1, at 1 takes 0
        {{3, 2, 2}, "DBCA"},  // r = i at 2 takes 1
        {{5, 6, 7}, "BCDA"},  // draws wrap at the array's size
    };
    // The first case, traced from ABCD: step 0 swaps with 1 for BACD, step 1 swaps with 0 for
    // ABCD, step 2 swaps with 0 for CBAD. In the third, 5, 6 and 7 wrap to 1, 2 and 3, which
    // carries A to the end: BCDA.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        engine::Array* a = engine::Array::create();
        for (const char* s : {"A", "B", "C", "D"}) a->add(engine::String::create(s));
        engine::RandomScript script(c.draws);
        Game001::randomExchangeArrayDatas(a);
        EXPECT_EQ(order(a), c.result);
        // Four entries use up three draws, and a redraw on r = i is not part of the count: the
        // neighbour is taken instead.
        EXPECT_EQ(script.remaining(), 0u);
    }
}

TEST_F(Game001Test, TheSamePlateTappedTwiceTurnsBackWithoutTheMismatchSound) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    tap(plateAt(5));
    EXPECT_EQ(played("sound_g1_01"), 1);
    EXPECT_EQ(fileOf(plate(g, 5)), card(g, 5));
    tap(plateAt(5));
    // The second tap on the open plate blocks input at once; taps come back after the plate has
    // turned face down.
    EXPECT_FALSE(plate(g, 5)->clickAble);
    runMs(500);
    EXPECT_EQ(fileOf(plate(g, 5)), Game001::kPlateFile);
    EXPECT_TRUE(plate(g, 1)->clickAble);
    EXPECT_EQ(played("sound_g1_04"), 0);
    EXPECT_EQ(played("sound_g1_02"), 0);
    EXPECT_EQ(played("sound_g1_03"), 0);
    EXPECT_EQ(g->matchedCount, 0);
}

TEST_F(Game001Test, AWrongPairShakesTurnsBackAndOnlyThenTakesTaps) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    // The first plate is 1 whenever a pair is found; {0, 0} means that no other card differs from
    // card 1.
    const auto [a, b] = wrongPair(g);
    ASSERT_NE(a, 0);
    const engine::Point home = plate(g, a)->position();
    tap(plateAt(a));
    tap(plateAt(b));
    frame();  // the check; the pair's sequences take their first step at the next frame, k = 0
    EXPECT_EQ(played("sound_g1_04"), 1);
    runMs(500);  // k = 0 to 3: 0.375 s
    EXPECT_EQ(plate(g, a)->position(), home) << "still before the shake";
    bool shook = false;
    for (int i = 0; i < 3; ++i) {  // k = 4 to 6: the shake runs from 0.5 s to 0.8 s
        frame();
        // The result is gathered over three frames because at k = 4 the shake is only beginning
        // and its offset may still be zero.
        shook = shook || !(plate(g, a)->position() == home);
    }
    EXPECT_TRUE(shook);
    // The tap needs a third, face-down plate: 16 normally, or 15 when 16 is already half of the
    // pair.
    tap(plateAt(16 == b ? 15 : 16));
    EXPECT_EQ(g->turnCount, 0) << "no taps while the pair is out";
    runMs(625);  // k = 11: 1.375 s
    EXPECT_EQ(plate(g, a)->position(), home) << "the shake ends where it started";
    EXPECT_EQ(fileOf(plate(g, a)), card(g, a)) << "still face up";
    EXPECT_EQ(played("sound_g1_02"), 0);
    frame();  // 1.5 s: past the 1.4 s turn-back
    EXPECT_EQ(fileOf(plate(g, a)), Game001::kPlateFile);
    EXPECT_EQ(fileOf(plate(g, b)), Game001::kPlateFile);
    EXPECT_EQ(played("sound_g1_02"), 1);
    tap(plateAt(a));
    EXPECT_EQ(g->turnCount, 1);
}

TEST_F(Game001Test, ARealPairBurstsFadesAndTheDigitCountsPairs) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    const auto all = pairs(g);
    // A file present three times would yield three pairs here, so a badly dealt deck stops the
    // test early.
    ASSERT_EQ(all.size(), 8u);
    matchPair(all[0]);
    EXPECT_EQ(played("sound_g1_03"), 2);
    EXPECT_EQ(played("sound_g1_04"), 0);
    // matchedCount counts cards, while the digit shows pairs: 2 cards give digit 1.
    EXPECT_EQ(g->matchedCount, 2);
    EXPECT_EQ(fileOf(g->scoreSprite), digit(1));
    int bursts = 0;
    for (engine::Node* n : g->layout->children())
        bursts += dynamic_cast<engine::ParticleSystem*>(n) != nullptr;
    EXPECT_EQ(bursts, 2);
    for (int v : {all[0].first, all[0].second}) {
        EXPECT_EQ(plate(g, v)->tag(), Game001::kMatchedTag);
        EXPECT_FALSE(plate(g, v)->isEnabled());
    }
    EXPECT_TRUE(plate(g, all[1].first)->clickAble) << "the next attempt at once";
    // Three frames of 0.125 s stay inside the 0.5 s wait before the fade. The five that follow
    // bring the total to eight, past 0.8 s even if the first step counts as zero time.
    runMs(375);
    EXPECT_EQ(plate(g, all[0].first)->opacity(), 255);
    runMs(625);  // past 0.5 s + 0.3 s
    EXPECT_EQ(plate(g, all[0].first)->opacity(), 0);
    tap(plateAt(all[0].first));
    EXPECT_EQ(g->turnCount, 0) << "a matched card takes no taps";
    matchPair(all[1]);
    EXPECT_EQ(fileOf(g->scoreSprite), digit(2));
}

TEST_F(Game001Test, TheFlipShowsThePlateEdgeOnThenFaceOn) {
    Game001* g = enter();
    ASSERT_NE(g, nullptr);
    // Plate 6 is column 1, row 1: its centre is (299, 560), so the sampled point is (249, 510).
    const engine::Point centre = plateCentre(6);
    // Off the picture's written name, inside the plate.
    const int x = int(centre.x) - 50, y = int(centre.y) - 50;
    const engine::Color4B back = gltest::pixel(x, y);
    const engine::Color4B ground = gltest::pixel(384, 60);
    // If the plate's back had the colour of the ground, the edge-on check below would pass without
    // any flip.
    ASSERT_FALSE(back == ground);
    tap(plateAt(6));
    // A hand-made 50 ms step, since a normal 125 ms frame would jump past the edge-on moment. The
    // clock and the frame's delta move by the same amount.
    clock_.advanceMs(50);
    director().drawFrame(0.05f);
    EXPECT_EQ(gltest::pixel(x, y), ground) << "edge-on";
    runMs(250);
    const engine::Color4B face = gltest::pixel(x, y);
    EXPECT_FALSE(face == ground);
    EXPECT_FALSE(face == back);
}
