// The player's current choices as the scenes hand them to one another: the lead model and her
// outfit, her painted make-up, how the street is entered, the called friend and the friends'
// outfits, and the hand-over flags between the task board, the salon scenes, the dressing rooms,
// the street and the show stage. Plain process globals, lost when the process ends; read and
// written on the rendering thread only. Depends on the engine's array.
#pragma once

namespace engine {
class Array;
}

// ---- the lead model: 0 means not chosen (the composer then applies the girl's default) ---------
extern int g_flagModel;      // the girl, 1 to 4; never 0
extern int g_flagDressType;  // 1 top and trousers, 2 dress
extern int g_flagDress;
extern int g_flagWaist;  // the top
extern int g_flagPants;
extern int g_flagHair;
extern int g_flagEye;  // eye lenses
extern int g_flagCoat;
extern int g_flagEarring;
extern int g_flagNecklace;
extern int g_flagTiara;
extern int g_flagShoe;
extern int g_flagBracelet;
extern int g_flagStockings;
extern int g_flagProp;  // held in the hand
extern int g_flagBag;
extern int g_flagSunglasses;
extern int g_flagGlove;
extern int g_flagTippet;
extern int g_flagMask;
// Written by the salon scenes, never read.
extern int g_flagHat;
extern int g_flagMuffler;
extern int g_flagCorses;
extern int g_flagGuitar;
extern int g_flagMike;
extern int g_flagSparklers;
extern int g_flagWing;

// The painted make-up: empty, or exactly five render textures of 484 × 653 points in the order
// shadow, lip, blusher, lash, liner; it retains them. Made when the game launches (null before).
extern engine::Array* g_makeUpArray;

// ---- street entry ------------------------------------------------------------------------------
// The strip's x when the street was left; -1 starts at the beginning with the auto-tour.
extern float g_streetScrollPos;
extern unsigned char g_flagEnterFromWelcome;  // the street is entered from the title scene
extern unsigned char g_flagFirstEnter;        // the hint bubble shows only once this is 0
extern int g_streetSoundFlag;                 // which laugh: 0 after the title, then 1 and 2 in turn
extern unsigned char g_flagPhoneCallFriend;   // the first phone dialog plays the list hint

// ---- friends: 0 none chosen; the title scene leaves them ---------------------------------------
extern int g_flagFriendNum;  // the called friend 1 to 8, odd girls, even boys
extern int g_flagFriendSkin;
extern int g_flagFriendWaist;
extern int g_flagFriendPants;
extern int g_flagFriendCoat;
extern int g_flagFriendTiara;
extern int g_flagFriendSunglasses;
extern int g_flagFriendNecklace;
extern int g_flagFriendEarring;
extern int g_flagFriendBracelet;
extern int g_flagFriendStockings;
extern int g_flagFriendShoe;
extern int g_flagFriendBag;
extern int g_flagFriendProp;
extern int g_flagFriendDress;  // only ever set back to 0
extern int g_flagGirlFriendSkin;
extern int g_flagGirlFriendWaist;
extern int g_flagGirlFriendPants;
extern int g_flagGirlFriendCoat;
extern int g_flagGirlFriendDress;
extern int g_flagGirlFriendTiara;
extern int g_flagGirlFriendSunglasses;
extern int g_flagGirlFriendNecklace;
extern int g_flagGirlFriendEarring;
extern int g_flagGirlFriendBracelet;
extern int g_flagGirlFriendStockings;
extern int g_flagGirlFriendShoe;
extern int g_flagGirlFriendBag;
extern int g_flagGirlFriendProp;
extern int g_boyIsHere;      // 1 while the called friend stands on the show stage
extern bool g_isFromStreet;  // a friend was just called on the street's phone
extern bool g_winItEnter;    // a dressing room was left by the win-it button

// ---- task and scene hand-over ------------------------------------------------------------------
extern unsigned char g_flagDutySalonBool;      // a task accepted on the board is under way
extern unsigned char g_flagTaskWinIntoStreet;  // task 3 was just completed
extern int g_flagShow;                         // the show backdrop 1 to 4, 0 a random one
extern int g_flagWinPicShow;                   // set by the dormant duty reward, never read
// The next mini-game is the run's first: it opens with its explanation. Cleared on entry.
extern unsigned char g_isFromActivityToGame;

namespace SceneState {
// Makes g_makeUpArray when there is none (the game's launch).
void createMakeUpArray();
// Releases every painted make-up layer: the girl wears none.
void clearMakeUpArray();
// What entering the title scene does: the make-up layers go and the lead model's outfit is set
// back, all but the bag, tippet, mask, sparklers and wings.
void resetLeadModelOnTitleEntry();
// Every global back to its value at process start, g_makeUpArray released and null (tests).
void resetAll();
}  // namespace SceneState
