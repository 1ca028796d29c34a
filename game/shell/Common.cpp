/*
 * Registers the shared sound effects and decides which voice line or music to play, handing the
 * playback and the ad requests to QVUtils. Static fields remember the last draw and the last music
 * asked for, and the play methods compare against them before acting. resetState puts these
 * memories back to their starting values and stops no sound.
 */
#include "game/shell/Common.h"

#include "framework/core/QVActionType.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameSettings.h"

int g_flagTheSameSound = 0;

// -1 stands for nothing played yet in both indexes.
int Common::s_randomModelEffectIdx = -1;
int Common::s_bgMusicIndex = -1;
std::string Common::s_playingBgMusic;

namespace {
bool s_firstLoadEffect = true;

// How many voice lines a kind draws from, and the lowest line it lets be heard.
struct VoiceKind {
    int lines;
    int firstHeard;
};
// Indexed by kind - 1. The row {8, 4} draws 1 to 8 and stays silent on 1, 2 and 3.
constexpr VoiceKind kVoiceKinds[] = {{5, 1}, {8, 4}, {11, 7}};
constexpr int kVoiceDigits = 2;
}  // namespace

const char* const Common::kSharedEffects[kSharedEffectCount] = {
    "sound/button.mp3",
    "sound/camera.wav",
    "sound/close.mp3",
    "sound/scroll.mp3",
    "sound/selected.mp3",
    "sound/spa_essence.mp3",
    "sound/spa_facial_cleanser.mp3",
    "sound/spa_forceps.mp3",
    "sound/spa_glitter.mp3",
    "sound/spa_massage.mp3",
    "sound/spa_shampoo.mp3",
    "sound/spa_shower.mp3",
    "sound/spa_steam.mp3",
    "sound/click.mp3",
    "sound/dryer.mp3",
    "sound/camera1.mp3",
    "sound/camera2.mp3",
    "sound/camera3.mp3",
    "sound/spa_flower.mp3",
    "sound/sound_common_04.mp3",
    "sound/sound_common_05.mp3",
    "sound/dub_common_01.mp3",
    "sound/dub_common_02.mp3",
    "sound/dub_common_03.mp3",
    "sound/dub_common_04.mp3",
    "sound/dub_common_05.mp3",
    "sound/dub_common_06.mp3",
    "sound/dub_common_07.mp3",
    "sound/dub_common_08.mp3",
    "sound/dub_common_09.mp3",
    "sound/dub_common_10.mp3",
    "sound/dub_common_11.mp3",
    "sound/dub_common_12.mp3",
    "sound/ok.mp3",
    "sound/taskComplete.mp3",
    "sound/callFriend.mp3",
    "sound/boySmile.mp3",
    "sound/girlCall1.mp3",
    "sound/girlCall2.mp3",
    "sound/modelCall.mp3",
};

void Common::loadEffect() {
    // The first call keeps whatever was registered before it. Later calls drop the whole table, so
    // effects a scene added itself must be registered again afterwards.
    if (s_firstLoadEffect) {
        s_firstLoadEffect = false;
    } else {
        QVUtils::clearEffect();
    }
    for (const char* file : kSharedEffects) QVUtils::addEffectOnce(file);
}

void Common::playRandomModelEffect(int kind) {
    // Guards the table index below, which has a row for kinds 1 to 3 and no others.
    if (kind < 1 || kind > 3) return;
    const VoiceKind& voice = kVoiceKinds[kind - 1];
    int n = 1 + QVUtils::randomInt(voice.lines);
    // One second draw against a repeat; it stands even when it repeats too.
    if (n == g_flagTheSameSound) n = 1 + QVUtils::randomInt(voice.lines);
    // Stored before the silence test, so an unheard draw also counts as the last one, and the next
    // call compares with it whatever its kind. s_randomModelEffectIdx changes on heard lines
    // alone.
    g_flagTheSameSound = n;
    if (n < voice.firstHeard) return;
    s_randomModelEffectIdx = n;
    // The number is padded to two digits to match the registered base names: 7 plays
    // "dub_common_07".
    QVUtils::playEffect(QVUtils::stringAddInt("dub_common_", n, kVoiceDigits));
}

void Common::playModelEffectHaha() {
    if (g_streetSoundFlag == 1) {
        QVUtils::playEffect("s1");
    } else if (g_streetSoundFlag == 2) {
        QVUtils::playEffect("s2");
    }
}

void Common::playBgMusic(int number) {
    if (number == s_bgMusicIndex) return;
    s_bgMusicIndex = number;
    QVUtils::playBackgroundMusic("sound/background" + std::to_string(number) + ".mp3");
}

void Common::playBgMusic(const std::string& file) {
    std::string music = QVUtils::replace(file, ".png", ".mp3");
    // Compared after the extension is replaced, so asking for the same name with ".png" and then
    // ".mp3" counts as one request and the music is not started again.
    if (music == s_playingBgMusic) return;
    QVUtils::playBackgroundMusic(music);
    s_playingBgMusic = music;
}

void Common::stopBgMusic() {
    QVUtils::stopBackgroundMusic();
}

void Common::showAds() {
    QVUtils::showAds(GameSettings::kBannerAdUnitId, '5', -2, -1, 0, 0, QVAlignmentNone, engine::Size(0, 0));
}

void Common::showChartBoost(bool, bool) {
    QV_LOG("showChartBoost", "show chart boost integration.");
    QVUtils::callaction_void(QVActionTypeShowChartboost, "");
}

void Common::resetState() {
    s_firstLoadEffect = true;
    s_randomModelEffectIdx = -1;
    s_bgMusicIndex = -1;
    s_playingBgMusic.clear();
    // Draws start at 1, so 0 can never match and the first draw after a reset is not repeated.
    g_flagTheSameSound = 0;
    g_streetSoundFlag = 0;
}
