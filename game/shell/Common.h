// Common: the sound services every scene shares. The 40 shared sound effects registered at
// launch, a random voice line of the girl, the numbered background musics, and the banner and
// interstitial requests. Depends on QVUtils (audio by key, host requests).
#pragma once

#include <string>

#include "game/shell/SceneState.h"  // g_streetSoundFlag

// The voice line drawn last, so the next draw can avoid repeating it.
extern int g_flagTheSameSound;

class Common {
  public:
    static constexpr int kSharedEffectCount = 40;
    // The shared effects in the order they are registered; each plays by its base name.
    static const char* const kSharedEffects[kSharedEffectCount];

    // Registers the shared effects; a later call empties the effect table first.
    static void loadEffect();
    // kind 1: lines 01-05, always heard; kind 2: lines 04-08, heard 5 times in 8; kind 3: lines
    // 07-11, heard 5 times in 11. Any other kind does nothing.
    static void playRandomModelEffect(int kind);
    // "s1" or "s2" by g_streetSoundFlag; silent unless a scene registered them.
    static void playModelEffectHaha();
    // "sound/background<number>.mp3", looping; nothing when the number was the last one asked for.
    static void playBgMusic(int number);
    // A file named with ".png" or ".mp3" (the first ".png" becomes ".mp3"); nothing when it is the
    // file last asked for by name.
    static void playBgMusic(const std::string& file);
    static void stopBgMusic();
    static void showAds();
    // An interstitial, on every call; both flags are ignored.
    static void showChartBoost(bool force1, bool force2);

    // Back to the state of a fresh process (tests).
    static void resetState();

    static int s_randomModelEffectIdx;
    static int s_bgMusicIndex;
    static std::string s_playingBgMusic;
};
