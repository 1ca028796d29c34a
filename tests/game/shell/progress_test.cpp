/*
 * Checks the stored progress of the game through the Progress readers and writers: how keys are
 * spelled, what a reader answers when its key is missing, and when a write reaches the disk. The
 * tests that read or write make a TempStore first, which keeps them apart from each other and lets
 * them look at the saved state separately from the values in memory. Ordinary setters save at
 * once, while the ones named Unflushed change memory and leave the saving to a later
 * QVStore::flush().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/QVStore.h"
#include "game/shell/Progress.h"
#include "support/temp_store.h"

namespace {

// These strings are the names under which progress is already saved, so a changed spelling would
// make old values read as missing. The number is padded to three digits, except in gameBoolKey,
// which appends it as it is. itemLockKey also turns the folder's slashes into underscores and adds
// the file ending.
TEST(ProgressKeys, NumberedKeysCarryThreeDigits) {
    struct Case {
        std::string key;
        const char* expected;
    };
    const Case cases[] = {
        {Progress::gameKey(1), "game001"},
        {Progress::gameKey(4), "game004"},
        {Progress::gameKindsKey(2), "gameKinds002"},
        {Progress::bubbleKey(3), "bubble003"},
        {Progress::friendMoodKey(8), "friendMood008"},
        {Progress::gameBoolKey(4), "gameBool4"},
        {Progress::itemLockKey("girlFriend/waist/waistThumb/", 3), "girlFriend_waist_waistThumb_003.png"},
        {Progress::itemLockKey("boyFriend/hair/hairThumb/", 12), "boyFriend_hair_hairThumb_012.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
    // The framework's keys and the session mark are distinct keys.
    EXPECT_STREQ(ProgressKey::kFirstRun, "_firstRun");
    EXPECT_STREQ(ProgressKey::kFirstRun2, "_firstRun2");
    EXPECT_STREQ(ProgressKey::kIsFirstRunAfterInstall, "isFirstRunAfterInstall");
    EXPECT_STREQ(ProgressKey::kIsBGMusicMute, "isBGMusicMute");
    EXPECT_STREQ(ProgressKey::kIsEffectMute, "isEffectMute");
}

TEST(Progress, AFreshInstallationAnswersTheDefaultsOfEachReader) {
    TempStore store;
    EXPECT_EQ(Progress::dutyState(1), 0);  // missing: neither open nor done
    // The second argument is what a missing key answers, so a caller can tell a duty never written
    // from one stored as 0.
    EXPECT_EQ(Progress::dutyState(1, -1), -1);
    EXPECT_EQ(Progress::dutyKind(2), 0);
    EXPECT_EQ(Progress::dutyKind(2, 1), 1);
    EXPECT_EQ(Progress::bubble(4), 0);
    EXPECT_FALSE(Progress::isGetTodayPrize());
    EXPECT_FALSE(Progress::isPrizeDay());
    // The count of days starts at 1, unlike the other numbers here, which start at 0.
    EXPECT_EQ(Progress::finishDayInt(), 1);
    EXPECT_TRUE(Progress::isFirstInto());
    EXPECT_FALSE(Progress::isWinAllPrize());
    EXPECT_EQ(Progress::unlockInt(), 0);
    EXPECT_EQ(Progress::boyColumns(), 0);
    EXPECT_EQ(Progress::girlColumns(), 0);
    // There is no fixed default for an item: with no key stored, the caller's own answer comes
    // back, whichever it is.
    EXPECT_TRUE(Progress::isItemUnlocked("girlFriend_waist_waistThumb_003.png", true));
    EXPECT_FALSE(Progress::isItemUnlocked("girlFriend_waist_waistThumb_003.png", false));
    EXPECT_EQ(Progress::friendMood(1), 0);
    EXPECT_EQ(Progress::lastDay(), "");
    EXPECT_EQ(Progress::days(), 0);
    EXPECT_TRUE(Progress::isFirstRunAfterInstall());
    EXPECT_FALSE(Progress::playerSurveyGender());
    EXPECT_FALSE(Progress::playerSurveyAge());
    EXPECT_EQ(Progress::salonInt(), 0);
    EXPECT_EQ(Progress::winPicShow(), 0);
}

TEST(Progress, AStoredValueWinsOverEveryDefault) {
    TempStore store;
    // A stored 0 is a real value and must not be taken for a missing key, which would answer -1
    // here.
    Progress::setDutyState(1, 0);
    EXPECT_EQ(Progress::dutyState(1, -1), 0);
    Progress::setDutyState(2, 1);
    EXPECT_EQ(Progress::dutyState(2, -1), 1);
}

TEST(Progress, EveryWriteIsFlushedAtOnce) {
    struct Case {
        const char* key;
        std::function<void()> write;
        std::string persisted;  // as text: ints in decimal, bools "true"/"false"
    };
    // The key is written out as text instead of being built with the Progress helpers, so a setter
    // that writes to the wrong key is caught as well.
    const Case cases[] = {
        {"playerSurveyGender", [] { Progress::setPlayerSurveyGender(true); }, "true"},
        {"playerSurveyAge", [] { Progress::setPlayerSurveyAge(true); }, "true"},
        {"isFirstRunAfterInstall", [] { Progress::setIsFirstRunAfterInstall(false); }, "false"},
        {"game003", [] { Progress::setDutyState(3, -1); }, "-1"},
        {"gameKinds004", [] { Progress::setDutyKind(4, 2); }, "2"},
        {"bubble002", [] { Progress::setBubble(2, 1); }, "1"},
        {"isGetTodayPrize", [] { Progress::setIsGetTodayPrize(true); }, "true"},
        {"isPrizeDay", [] { Progress::setIsPrizeDay(true); }, "true"},
        {"finishDayInt", [] { Progress::setFinishDayInt(5); }, "5"},
        {"isFirstInto", [] { Progress::setIsFirstInto(false); }, "false"},
        {"isWinAllPrize", [] { Progress::setIsWinAllPrize(true); }, "true"},
        {"unlockInt", [] { Progress::setUnlockInt(9); }, "9"},
        {"boyColumns", [] { Progress::setBoyColumns(12); }, "12"},
        {"girlColumns", [] { Progress::setGirlColumns(13); }, "13"},
        {"boyFriend_hair_hairThumb_001.png",
         [] { Progress::setItemUnlocked("boyFriend_hair_hairThumb_001.png", true); }, "true"},
        {"friendMood005", [] { Progress::setFriendMood(5, -2); }, "-2"},
        {"lastDay", [] { Progress::setLastDay("20240131"); }, "20240131"},
        {"days", [] { Progress::setDays(3); }, "3"},
        {"winPicGame", [] { Progress::setWinPicGame(4); }, "4"},
        {"winPicShow", [] { Progress::setWinPicShow(13); }, "13"},
        {"showScene2", [] { Progress::setShowSceneWon(2); }, "true"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so the value found can only come from the write just made.
        TempStore store;
        c.write();
        // Reads the saved state, not the memory. The fallback text differs from all expected
        // values, so an unsaved key shows up plainly in the failure.
        EXPECT_EQ(store.persistedString(c.key, "<missing>"), c.persisted) << c.key;
    }
}

TEST(Progress, TheThreeDeferredMarksWaitForTheNextFlush) {
    struct Case {
        const char* key;
        std::function<void()> write;
        int value;
    };
    const Case cases[] = {
        {"bubble003", [] { Progress::markShoppingListHintUnflushed(); }, 1},
        {"game002", [] { Progress::setDayDutyUnflushed(2, 1); }, 1},
        {"salonBool", [] { Progress::setSalonBoolUnflushed(1); }, 1},
    };
    // The order matters: the saved state is looked at before the flush, then the memory, and the
    // saved state again after it.
    for (const Case& c : cases) {
        TempStore store;
        c.write();
        EXPECT_FALSE(store.persistedContains(c.key)) << c.key;
        EXPECT_EQ(QVStore::getInt(c.key, 0), c.value) << c.key;  // already in memory
        QVStore::flush();
        EXPECT_EQ(store.persistedInt(c.key, 0), c.value) << c.key;
    }
}

}  // namespace
