/*
 * Drives the shell's global flags and the shared make-up array through SceneState's static calls,
 * then once more through a real launch. The globals belong to the whole process and outlive a
 * test, so the cases without a fixture call resetAll first to get a known start. The array has a
 * separate life: resetAll leaves the pointer null, createMakeUpArray or the launch fills it, and
 * clearMakeUpArray empties it without giving it up.
 */
#include "game/shell/SceneState.h"

#include <gtest/gtest.h>

#include "platform/engine/base/array.h"
#include "platform/engine/base/string_object.h"
#include "shell_fixture.h"

namespace {

// The globals a fresh process starts with.
TEST(SceneState, GlobalsStartWithTheirProcessValues) {
    SceneState::resetAll();
    EXPECT_EQ(g_flagModel, 1);
    EXPECT_FLOAT_EQ(g_streetScrollPos, -1.0f);
    EXPECT_EQ(g_flagEnterFromWelcome, 1);
    EXPECT_EQ(g_flagFirstEnter, 1);
    EXPECT_EQ(g_flagPhoneCallFriend, 1);
    EXPECT_EQ(g_streetSoundFlag, 0);
    const int zeros[] = {g_flagDressType,
                         g_flagDress,
                         g_flagWaist,
                         g_flagPants,
                         g_flagHair,
                         g_flagEye,
                         g_flagCoat,
                         g_flagEarring,
                         g_flagNecklace,
                         g_flagTiara,
                         g_flagShoe,
                         g_flagBracelet,
                         g_flagStockings,
                         g_flagProp,
                         g_flagBag,
                         g_flagSunglasses,
                         g_flagGlove,
                         g_flagTippet,
                         g_flagMask,
                         g_flagHat,
                         g_flagMuffler,
                         g_flagCorses,
                         g_flagGuitar,
                         g_flagMike,
                         g_flagSparklers,
                         g_flagWing,
                         g_flagFriendNum,
                         g_flagFriendSkin,
                         g_flagFriendWaist,
                         g_flagFriendDress,
                         g_flagGirlFriendSkin,
                         g_flagGirlFriendDress,
                         g_flagGirlFriendProp,
                         g_boyIsHere,
                         g_flagShow,
                         g_flagDutySalonBool,
                         g_flagTaskWinIntoStreet};
    // The array above holds copies of the flags, taken right after the reset.
    for (int value : zeros) EXPECT_EQ(value, 0);
    EXPECT_FALSE(g_isFromStreet);
    EXPECT_FALSE(g_winItEnter);
    // Made by the game's launch, not before.
    EXPECT_EQ(g_makeUpArray, nullptr);
}

TEST(SceneState, TitleEntryClearsTheOutfitAndMakeUpButKeepsFiveAccessoriesAndTheFriends) {
    SceneState::resetAll();
    SceneState::createMakeUpArray();
    ASSERT_NE(g_makeUpArray, nullptr);
    for (int i = 0; i < 5; ++i) g_makeUpArray->add(engine::String::create("layer"));
    int* cleared[] = {&g_flagWaist,      &g_flagPants,    &g_flagMike,  &g_flagGuitar,    &g_flagEarring,
                      &g_flagSunglasses, &g_flagNecklace, &g_flagTiara, &g_flagStockings, &g_flagBracelet,
                      &g_flagHair,       &g_flagEye,      &g_flagDress, &g_flagDressType, &g_flagCoat,
                      &g_flagProp,       &g_flagShoe,     &g_flagGlove, &g_flagHat,       &g_flagMuffler,
                      &g_flagCorses};
    int* kept[] = {&g_flagBag,   &g_flagTippet,    &g_flagMask,        &g_flagSparklers,       &g_flagWing,
                   &g_flagModel, &g_flagFriendNum, &g_flagFriendWaist, &g_flagGirlFriendDress, &g_flagShow};
    // A running counter gives each global its own non-zero number: 2 to 22 for the cleared ones,
    // 23 to 32 for the kept ones. A cleared flag can then reach 0 only by being written, and two
    // kept flags that swapped values would show.
    int value = 2;
    for (int* g : cleared) *g = value++;
    for (int* g : kept) *g = value++;
    SceneState::resetLeadModelOnTitleEntry();
    // The next loop's start value is built on this count, so both change together when a flag
    // joins the list.
    EXPECT_EQ(sizeof cleared / sizeof *cleared, 21u);
    for (int* g : cleared) EXPECT_EQ(*g, 0);
    // The first kept flag was given 2 + 21 = 23, and the counter climbs from there in list order.
    value = 2 + 21;
    for (int* g : kept) EXPECT_EQ(*g, value++);
    EXPECT_TRUE(g_makeUpArray->empty());
    // No fixture tears this case down, so it puts the globals back and empties the pool itself.
    SceneState::resetAll();
    engine::ReleasePool::shared().drain();
}

TEST(SceneState, MakeUpArrayIsMadeOnceAndSurvivesThePool) {
    SceneState::resetAll();
    SceneState::createMakeUpArray();
    engine::Array* first = g_makeUpArray;
    // Draining between the two calls would free an array that only the pool was holding.
    engine::ReleasePool::shared().drain();
    SceneState::createMakeUpArray();
    EXPECT_EQ(g_makeUpArray, first);
    // A count of one means the global's own reference is the only one left, and the second create
    // call added none.
    EXPECT_EQ(first->referenceCount(), 1u);
    SceneState::clearMakeUpArray();
    SceneState::resetAll();
    EXPECT_EQ(g_makeUpArray, nullptr);
    SceneState::clearMakeUpArray();  // nothing to clear
}

using SceneStateLaunch = ShellTest;

TEST_F(SceneStateLaunch, LaunchMakesTheEmptyMakeUpArray) {
    EXPECT_EQ(g_makeUpArray, nullptr);
    // The fixture's reset left the pointer null; bringing up the renderer is what launches the
    // game.
    host::rendererInit(768, 1024);
    ASSERT_NE(g_makeUpArray, nullptr);
    EXPECT_TRUE(g_makeUpArray->empty());
    frame();
    EXPECT_NE(g_makeUpArray, nullptr);
}

}  // namespace
