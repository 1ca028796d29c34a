// Progress: the stored keys' typed reads and writes.
#include "game/shell/Progress.h"

#include "framework/core/QVStore.h"
#include "framework/core/QVUtils.h"

namespace {

// The width is part of the key's name: at 3, task 2 is kept under "game002". Changing it renames
// the numbered keys and item locks, so values already stored under the old names would read as
// missing.
constexpr int kKeyDigits = 3;

// The flush takes no key, so it also covers values that the unflushed setters below left pending.
void writeInt(const std::string& key, int value) {
    QVStore::setInt(key, value);
    QVStore::flush();
}

void writeBool(const std::string& key, bool value) {
    QVStore::setBool(key, value);
    QVStore::flush();
}

}  // namespace

// Shared by setDutyState and setDayDutyUnflushed, so both write the same entry and the later write
// wins.
std::string Progress::gameKey(int task) {
    return QVUtils::stringAddInt(ProgressKey::kGamePrefix, task, kKeyDigits);
}

std::string Progress::gameKindsKey(int task) {
    return QVUtils::stringAddInt(ProgressKey::kGameKindsPrefix, task, kKeyDigits);
}

std::string Progress::bubbleKey(int task) {
    return QVUtils::stringAddInt(ProgressKey::kBubblePrefix, task, kKeyDigits);
}

std::string Progress::friendMoodKey(int friendNumber) {
    return QVUtils::stringAddInt(ProgressKey::kFriendMoodPrefix, friendNumber, kKeyDigits);
}

// One digit here, not kKeyDigits: task 3 gives "gameBool3", while gameKey(3) gives "game003".
std::string Progress::gameBoolKey(int task) {
    return QVUtils::stringAddInt(ProgressKey::kGameBoolPrefix, task, 1);
}

// The key is derived from the picture's path, so renaming a thumbnail folder or renumbering an
// item detaches its stored lock. Code that sets a lock and code that reads it must pass the same
// folder text.
std::string Progress::itemLockKey(const std::string& thumbFolder, int item) {
    std::string key = QVUtils::createFileName(thumbFolder, item, kKeyDigits);
    // Edits key in place, once the folder, number and extension have been joined, so every slash
    // in the path is covered.
    QVUtils::replaceAll(key, "/", "_");
    return key;
}

// ---- framework and shell ----------------------------------------------------------------------------

bool Progress::playerSurveyGender() {
    return QVStore::getBool(ProgressKey::kPlayerSurveyGender, false);
}
void Progress::setPlayerSurveyGender(bool answered) {
    writeBool(ProgressKey::kPlayerSurveyGender, answered);
}
bool Progress::playerSurveyAge() {
    return QVStore::getBool(ProgressKey::kPlayerSurveyAge, false);
}
void Progress::setPlayerSurveyAge(bool answered) {
    writeBool(ProgressKey::kPlayerSurveyAge, answered);
}
// Defaults to true, so a store without the key counts as a first run until
// setIsFirstRunAfterInstall(false) is called.
bool Progress::isFirstRunAfterInstall() {
    return QVStore::getBool(ProgressKey::kIsFirstRunAfterInstall, true);
}
void Progress::setIsFirstRunAfterInstall(bool first) {
    writeBool(ProgressKey::kIsFirstRunAfterInstall, first);
}

// ---- daily tasks ------------------------------------------------------------------------------------

int Progress::dutyState(int task, int defaultValue) {
    // The default only stands in for a missing key. A caller passing -1 sees a task that was never
    // set as open, while one passing 0 can tell the two apart.
    return QVStore::getInt(gameKey(task), defaultValue);
}
void Progress::setDutyState(int task, int state) {
    writeInt(gameKey(task), state);
}
int Progress::dutyKind(int task, int defaultValue) {
    return QVStore::getInt(gameKindsKey(task), defaultValue);
}
void Progress::setDutyKind(int task, int kind) {
    writeInt(gameKindsKey(task), kind);
}
int Progress::bubble(int task) {
    return QVStore::getInt(bubbleKey(task), 0);
}
void Progress::setBubble(int task, int value) {
    writeInt(bubbleKey(task), value);
}
void Progress::markShoppingListHintUnflushed() {
    // The same entry as setBubble(3, 1), but it stays pending until something flushes the store.
    QVStore::setInt(bubbleKey(3), 1);
}
bool Progress::isGetTodayPrize() {
    return QVStore::getBool(ProgressKey::kIsGetTodayPrize, false);
}
void Progress::setIsGetTodayPrize(bool taken) {
    writeBool(ProgressKey::kIsGetTodayPrize, taken);
}
bool Progress::isPrizeDay() {
    return QVStore::getBool(ProgressKey::kIsPrizeDay);
}
void Progress::setIsPrizeDay(bool counted) {
    writeBool(ProgressKey::kIsPrizeDay, counted);
}
// Counts from 1 when nothing is stored, so a caller that reads the value and adds one stores 2 the
// first time.
int Progress::finishDayInt() {
    return QVStore::getInt(ProgressKey::kFinishDayInt, 1);
}
void Progress::setFinishDayInt(int days) {
    writeInt(ProgressKey::kFinishDayInt, days);
}

// ---- prizes and locks ---------------------------------------------------------------------------------

bool Progress::isFirstInto() {
    // A missing key means the first start, so this keeps answering true until false is stored.
    return QVStore::getBool(ProgressKey::kIsFirstInto, true);
}
void Progress::setIsFirstInto(bool first) {
    writeBool(ProgressKey::kIsFirstInto, first);
}
bool Progress::isWinAllPrize() {
    return QVStore::getBool(ProgressKey::kIsWinAllPrize, false);
}
void Progress::setIsWinAllPrize(bool won) {
    writeBool(ProgressKey::kIsWinAllPrize, won);
}
int Progress::unlockInt() {
    return QVStore::getInt(ProgressKey::kUnlockInt);
}
void Progress::setUnlockInt(int count) {
    writeInt(ProgressKey::kUnlockInt, count);
}
int Progress::boyColumns() {
    return QVStore::getInt(ProgressKey::kBoyColumns);
}
void Progress::setBoyColumns(int column) {
    writeInt(ProgressKey::kBoyColumns, column);
}
int Progress::girlColumns() {
    return QVStore::getInt(ProgressKey::kGirlColumns);
}
void Progress::setGirlColumns(int column) {
    writeInt(ProgressKey::kGirlColumns, column);
}
// The default decides what an item with no stored lock counts as: true makes it usable, false
// leaves it locked. lockKey is expected in the form itemLockKey builds.
bool Progress::isItemUnlocked(const std::string& lockKey, bool defaultValue) {
    return QVStore::getBool(lockKey, defaultValue);
}
void Progress::setItemUnlocked(const std::string& lockKey, bool unlocked) {
    writeBool(lockKey, unlocked);
}
// Meant for runs of many items. The caller has to end the run with a flush, or with one of the
// flushing setters here, or the locks can be lost when the process ends.
void Progress::setItemUnlockedUnflushed(const std::string& lockKey, bool unlocked) {
    QVStore::setBool(lockKey, unlocked);
}

// ---- friends and days -----------------------------------------------------------------------------------

int Progress::friendMood(int friendNumber) {
    return QVStore::getInt(friendMoodKey(friendNumber));
}
void Progress::setFriendMood(int friendNumber, int mood) {
    writeInt(friendMoodKey(friendNumber), mood);
}
std::string Progress::lastDay() {
    return QVStore::getString(ProgressKey::kLastDay);
}
// Flushes by hand because the two write helpers cover only int and bool.
void Progress::setLastDay(const std::string& day) {
    QVStore::setString(ProgressKey::kLastDay, day);
    QVStore::flush();
}
int Progress::days() {
    return QVStore::getInt(ProgressKey::kDays, 0);
}
void Progress::setDays(int days) {
    writeInt(ProgressKey::kDays, days);
}

// ---- the dormant reward dialog
// ------------------------------------------------------------------------------

int Progress::salonInt() {
    return QVStore::getInt(ProgressKey::kSalonInt);
}
// An int in spite of the name, matching setSalonBoolUnflushed, which stores it with setInt.
int Progress::salonBool() {
    return QVStore::getInt(ProgressKey::kSalonBool);
}
int Progress::gameBool(int task) {
    return QVStore::getInt(gameBoolKey(task));
}
int Progress::gameInt() {
    return QVStore::getInt(ProgressKey::kGameInt);
}
int Progress::winPicGame() {
    return QVStore::getInt(ProgressKey::kWinPicGame, 0);
}
void Progress::setWinPicGame(int column) {
    writeInt(ProgressKey::kWinPicGame, column);
}
int Progress::winPicShow() {
    return QVStore::getInt(ProgressKey::kWinPicShow, 0);
}
void Progress::setWinPicShow(int count) {
    writeInt(ProgressKey::kWinPicShow, count);
}
// Stores the text "true", not a bool, so a reader has to fetch a string and compare it. The
// literal prefix with one digit must keep matching kShowScene2 and kShowScene3: scene 2 gives
// "showScene2".
void Progress::setShowSceneWon(int scene) {
    QVStore::setString(QVUtils::stringAddInt("showScene", scene, 1), "true");
    QVStore::flush();
}
// Writes the entry dutyState reads, so a result for task 2 replaces that task's state in
// "game002".
void Progress::setDayDutyUnflushed(int task, int result) {
    QVStore::setInt(gameKey(task), result);
}
void Progress::setSalonBoolUnflushed(int result) {
    QVStore::setInt(ProgressKey::kSalonBool, result);
}
