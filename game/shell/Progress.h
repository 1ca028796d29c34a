// Progress: every key the game keeps in the user-default store, with typed reads and writes.
// Each write is flushed at once, except the three marks whose writers never flushed them (the
// shopping-list hint, the dormant day-duty results; the host's native-version mark lives in
// QVUtils). Numbered keys carry the number in three digits ("game" + 1 -> "game001").
// Depends on QVStore and QVUtils.
#pragma once

#include <string>

#include "framework/core/qv_store_keys.h"

namespace ProgressKey {
// Framework and shell.
constexpr const char* kIsBGMusicMute = kQVKeyIsBGMusicMute;
constexpr const char* kIsEffectMute = kQVKeyIsEffectMute;
constexpr const char* kFirstRun2 = kQVKeyFirstRun2;
constexpr const char* kFirstRun = kQVKeyFirstRun;
constexpr const char* kIsFirstPlay = kQVKeyIsFirstPlay;
constexpr const char* kNewTanduAndroidNativeVersion = kQVKeyNewTanduAndroidNativeVersion;
constexpr const char* kPlayerSurveyGender = kQVKeyPlayerSurveyGender;
constexpr const char* kPlayerSurveyAge = kQVKeyPlayerSurveyAge;
// Not "_firstRun": the session-start timer's own mark.
constexpr const char* kIsFirstRunAfterInstall = "isFirstRunAfterInstall";

// Daily tasks (task numbers 1 spa, 2 dress-up, 3 friend to a show, 4 mini-game).
constexpr const char* kGamePrefix = "game";            // -1 open, 1 done, 0 never set
constexpr const char* kGameKindsPrefix = "gameKinds";  // today's variant of the task
constexpr const char* kBubblePrefix = "bubble";        // the hint was shown or the task accepted
constexpr const char* kIsGetTodayPrize = "isGetTodayPrize";
constexpr const char* kIsPrizeDay = "isPrizeDay";
constexpr const char* kFinishDayInt = "finishDayInt";

// Prizes and friend-item locks.
constexpr const char* kIsFirstInto = "isFirstInto";
constexpr const char* kIsWinAllPrize = "isWinAllPrize";
constexpr const char* kUnlockInt = "unlockInt";
constexpr const char* kBoyColumns = "boyColumns";
constexpr const char* kGirlColumns = "girlColumns";

// Friends and days.
constexpr const char* kFriendMoodPrefix = "friendMood";
constexpr const char* kLastDay = "lastDay";
constexpr const char* kDays = "days";

// The dormant reward dialog.
constexpr const char* kSalonInt = "salonInt";
constexpr const char* kSalonBool = "salonBool";
constexpr const char* kGameBoolPrefix = "gameBool";  // one digit
constexpr const char* kGameInt = "gameInt";
constexpr const char* kWinPicGame = "winPicGame";
constexpr const char* kWinPicShow = "winPicShow";
constexpr const char* kShowScene2 = "showScene2";
constexpr const char* kShowScene3 = "showScene3";

constexpr int kTaskCount = 4;
constexpr int kFriendCount = 8;
}  // namespace ProgressKey

struct Progress {
    // ---- key builders ----------------------------------------------------------------------
    static std::string gameKey(int task);                // "game001".."game004"
    static std::string gameKindsKey(int task);           // "gameKinds001".."gameKinds004"
    static std::string bubbleKey(int task);              // "bubble001".."bubble004"
    static std::string friendMoodKey(int friendNumber);  // "friendMood001".."friendMood008"
    static std::string gameBoolKey(int task);            // "gameBool1".."gameBool4"
    // A friend item's lock key: its thumbnail folder, the item in three digits and ".png", with
    // every "/" made "_" ("girlFriend/waist/waistThumb/", 3 -> "girlFriend_waist_waistThumb_003.png").
    static std::string itemLockKey(const std::string& thumbFolder, int item);

    // ---- framework and shell -----------------------------------------------------------------
    static bool playerSurveyGender();
    static void setPlayerSurveyGender(bool answered);
    static bool playerSurveyAge();
    static void setPlayerSurveyAge(bool answered);
    static bool isFirstRunAfterInstall();
    static void setIsFirstRunAfterInstall(bool first);

    // ---- daily tasks ------------------------------------------------------------------------
    // Readers differ in the default they pass (0 or -1); a stored value always wins.
    static int dutyState(int task, int defaultValue = 0);
    static void setDutyState(int task, int state);
    static int dutyKind(int task, int defaultValue = 0);
    static void setDutyKind(int task, int kind);
    static int bubble(int task);
    static void setBubble(int task, int value);
    // The shopping-list game's hint mark ("bubble003" = 1), written without a flush.
    static void markShoppingListHintUnflushed();
    static bool isGetTodayPrize();
    static void setIsGetTodayPrize(bool taken);
    static bool isPrizeDay();
    static void setIsPrizeDay(bool counted);
    static int finishDayInt();
    static void setFinishDayInt(int days);

    // ---- prizes and locks -------------------------------------------------------------------
    static bool isFirstInto();
    static void setIsFirstInto(bool first);
    static bool isWinAllPrize();
    static void setIsWinAllPrize(bool won);
    static int unlockInt();
    static void setUnlockInt(int count);
    static int boyColumns();
    static void setBoyColumns(int column);
    static int girlColumns();
    static void setGirlColumns(int column);
    // The prize scene reads with true, the prize draw without a default (false).
    static bool isItemUnlocked(const std::string& lockKey, bool defaultValue);
    static void setItemUnlocked(const std::string& lockKey, bool unlocked);
    // The same write left in memory: the lock set-up and the prize draw flush once for many.
    static void setItemUnlockedUnflushed(const std::string& lockKey, bool unlocked);

    // ---- friends and days -------------------------------------------------------------------
    static int friendMood(int friendNumber);
    static void setFriendMood(int friendNumber, int mood);
    static std::string lastDay();
    static void setLastDay(const std::string& day);
    static int days();
    static void setDays(int days);

    // ---- the dormant reward dialog ------------------------------------------------------------
    static int salonInt();
    static int salonBool();
    static int gameBool(int task);
    static int gameInt();
    static int winPicGame();
    static void setWinPicGame(int column);
    static int winPicShow();
    static void setWinPicShow(int count);
    static void setShowSceneWon(int scene);  // "showScene2"/"showScene3" = "true"
    // The day-duty results, written without a flush.
    static void setDayDutyUnflushed(int task, int result);
    static void setSalonBoolUnflushed(int result);
};
