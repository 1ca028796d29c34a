/*
 * Gives the globals shared between scenes their storage and starting values, and puts them back in
 * two ways: a partial reset for the title scene and a full one. Both resets walk tables of
 * pointers, so a new int global needs an entry there as well as a definition, or it keeps its old
 * value. The make-up array is created once with a retain of its own, emptied in place between
 * uses, and given up by the full reset. The prize-count globals are declared in PrizeScene.h but
 * are zeroed here too, which is why that header is included.
 */
#include "game/shell/SceneState.h"

#include "game/shell/PrizeScene.h"
#include "platform/engine/base/array.h"

// Starts at 1, so it stays out of kZeroInts and resetAll sets it by hand.
int g_flagModel = 1;
int g_flagDressType = 0;
int g_flagDress = 0;
int g_flagWaist = 0;
int g_flagPants = 0;
int g_flagHair = 0;
int g_flagEye = 0;
int g_flagCoat = 0;
int g_flagEarring = 0;
int g_flagNecklace = 0;
int g_flagTiara = 0;
int g_flagShoe = 0;
int g_flagBracelet = 0;
int g_flagStockings = 0;
int g_flagProp = 0;
int g_flagBag = 0;
int g_flagSunglasses = 0;
int g_flagGlove = 0;
int g_flagTippet = 0;
int g_flagMask = 0;
int g_flagHat = 0;
int g_flagMuffler = 0;
int g_flagCorses = 0;
int g_flagGuitar = 0;
int g_flagMike = 0;
int g_flagSparklers = 0;
int g_flagWing = 0;

// An owning pointer: createMakeUpArray retains the array and resetAll releases it. Code that runs
// before creation or after resetAll has to expect null.
engine::Array* g_makeUpArray = nullptr;

float g_streetScrollPos = -1.0f;
// The unsigned char and bool flags cannot go into the int pointer tables, so each one needs its
// own line in resetAll, with the same value as here.
unsigned char g_flagEnterFromWelcome = 1;
unsigned char g_flagFirstEnter = 1;
int g_streetSoundFlag = 0;
unsigned char g_flagPhoneCallFriend = 1;

int g_flagFriendNum = 0;
int g_flagFriendSkin = 0;
int g_flagFriendWaist = 0;
int g_flagFriendPants = 0;
int g_flagFriendCoat = 0;
int g_flagFriendTiara = 0;
int g_flagFriendSunglasses = 0;
int g_flagFriendNecklace = 0;
int g_flagFriendEarring = 0;
int g_flagFriendBracelet = 0;
int g_flagFriendStockings = 0;
int g_flagFriendShoe = 0;
int g_flagFriendBag = 0;
int g_flagFriendProp = 0;
int g_flagFriendDress = 0;
int g_flagGirlFriendSkin = 0;
int g_flagGirlFriendWaist = 0;
int g_flagGirlFriendPants = 0;
int g_flagGirlFriendCoat = 0;
int g_flagGirlFriendDress = 0;
int g_flagGirlFriendTiara = 0;
int g_flagGirlFriendSunglasses = 0;
int g_flagGirlFriendNecklace = 0;
int g_flagGirlFriendEarring = 0;
int g_flagGirlFriendBracelet = 0;
int g_flagGirlFriendStockings = 0;
int g_flagGirlFriendShoe = 0;
int g_flagGirlFriendBag = 0;
int g_flagGirlFriendProp = 0;
int g_boyIsHere = 0;
bool g_isFromStreet = false;
bool g_winItEnter = false;

unsigned char g_flagDutySalonBool = 0;
unsigned char g_flagTaskWinIntoStreet = 0;
int g_flagShow = 0;
int g_flagWinPicShow = 0;
unsigned char g_isFromActivityToGame = 1;

namespace {

// The outfit the title scene sets back on every entry.
int* const kTitleResetOutfit[] = {
    &g_flagWaist,    &g_flagPants,     &g_flagMike,      &g_flagGuitar,   &g_flagEarring, &g_flagSunglasses,
    &g_flagNecklace, &g_flagTiara,     &g_flagStockings, &g_flagBracelet, &g_flagHair,    &g_flagEye,
    &g_flagDress,    &g_flagDressType, &g_flagCoat,      &g_flagProp,     &g_flagShoe,    &g_flagGlove,
    &g_flagHat,      &g_flagMuffler,   &g_flagCorses,
};

// Every int global that starts at 0.
int* const kZeroInts[] = {
    &g_flagDressType,
    &g_flagDress,
    &g_flagWaist,
    &g_flagPants,
    &g_flagHair,
    &g_flagEye,
    &g_flagCoat,
    &g_flagEarring,
    &g_flagNecklace,
    &g_flagTiara,
    &g_flagShoe,
    &g_flagBracelet,
    &g_flagStockings,
    &g_flagProp,
    &g_flagBag,
    &g_flagSunglasses,
    &g_flagGlove,
    &g_flagTippet,
    &g_flagMask,
    &g_flagHat,
    &g_flagMuffler,
    &g_flagCorses,
    &g_flagGuitar,
    &g_flagMike,
    &g_flagSparklers,
    &g_flagWing,
    &g_streetSoundFlag,
    &g_flagFriendNum,
    &g_flagFriendSkin,
    &g_flagFriendWaist,
    &g_flagFriendPants,
    &g_flagFriendCoat,
    &g_flagFriendTiara,
    &g_flagFriendSunglasses,
    &g_flagFriendNecklace,
    &g_flagFriendEarring,
    &g_flagFriendBracelet,
    &g_flagFriendStockings,
    &g_flagFriendShoe,
    &g_flagFriendBag,
    &g_flagFriendProp,
    &g_flagFriendDress,
    &g_flagGirlFriendSkin,
    &g_flagGirlFriendWaist,
    &g_flagGirlFriendPants,
    &g_flagGirlFriendCoat,
    &g_flagGirlFriendDress,
    &g_flagGirlFriendTiara,
    &g_flagGirlFriendSunglasses,
    &g_flagGirlFriendNecklace,
    &g_flagGirlFriendEarring,
    &g_flagGirlFriendBracelet,
    &g_flagGirlFriendStockings,
    &g_flagGirlFriendShoe,
    &g_flagGirlFriendBag,
    &g_flagGirlFriendProp,
    &g_boyIsHere,
    &g_flagShow,
    &g_flagWinPicShow,
    &g_staticOrRandom,
    &g_staticPrizeCount,
    &g_randomMinPrizeCount,
    &g_randomMaxPrizeCount,
};

}  // namespace

namespace SceneState {

void createMakeUpArray() {
    // Keeps an existing array and its layers. Without this check a second call would overwrite the
    // pointer and leak the retained array.
    if (g_makeUpArray) return;
    g_makeUpArray = engine::Array::create();
    // Lives as long as the process: never handed back to the pool.
    if (g_makeUpArray) g_makeUpArray->retain();
}

// Empties the array but keeps the object, so g_makeUpArray stays valid and can be filled again.
// Does nothing while it is null.
void clearMakeUpArray() {
    if (g_makeUpArray) g_makeUpArray->removeAll();
}

// g_flagModel is not in the table, so the chosen girl stays while her make-up and outfit go. The
// friends' globals are left alone as well.
void resetLeadModelOnTitleEntry() {
    clearMakeUpArray();
    for (int* global : kTitleResetOutfit) *global = 0;
}

// Leaves no make-up array behind, so createMakeUpArray has to run again before layers can be
// stored.
void resetAll() {
    if (g_makeUpArray) {
        g_makeUpArray->release();
        // Must follow the release: with a stale pointer left here, createMakeUpArray would return
        // early and later calls would use a freed array.
        g_makeUpArray = nullptr;
    }
    // Includes the prize globals, so g_staticOrRandom returns to 0, which is
    // PrizeScene::kDrawNone.
    for (int* global : kZeroInts) *global = 0;
    // From here on come the globals the table cannot cover, because they start at another value or
    // are not ints. These values repeat the definitions above and must change together with them.
    g_flagModel = 1;
    g_streetScrollPos = -1.0f;
    g_flagEnterFromWelcome = 1;
    g_flagFirstEnter = 1;
    g_flagPhoneCallFriend = 1;
    g_isFromStreet = false;
    g_winItEnter = false;
    g_flagDutySalonBool = 0;
    g_flagTaskWinIntoStreet = 0;
    g_isFromActivityToGame = 1;
}

}  // namespace SceneState
