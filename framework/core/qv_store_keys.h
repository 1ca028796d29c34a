// The user-default keys the framework and the UI kit themselves read and write: the audio
// switches, the first-run marks, the first play press, the host's native-version mark and the
// player survey's answers. The game's key table
// (game/shell/Progress.h) lists them with every other stored key.
#pragma once

constexpr const char* kQVKeyIsBGMusicMute = "isBGMusicMute";  // int, 1 = music muted
constexpr const char* kQVKeyIsEffectMute = "isEffectMute";    // int, 1 = effects muted
constexpr const char* kQVKeyFirstRun2 = "_firstRun2";         // bool, true until the first start
constexpr const char* kQVKeyFirstRun = "_firstRun";           // bool, true until the second start
constexpr const char* kQVKeyIsFirstPlay = "isFirstPlay";      // bool, true until the first play press
constexpr const char* kQVKeyNewTanduAndroidNativeVersion = "IsNewTanduAndroidNativeVersion";  // int
constexpr const char* kQVKeyPlayerSurveyGender =
    "playerSurveyGender";                                         // bool, the gender survey was answered
constexpr const char* kQVKeyPlayerSurveyAge = "playerSurveyAge";  // bool, an age survey was answered
