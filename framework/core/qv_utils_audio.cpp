// QVUtils: sound effects registered by file and played by key, the background music, and the two
// stored switches that mute them (by volume 0, or by pausing).
#include "framework/core/QVStore.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_store_keys.h"
#include "platform/audio/audio_engine.h"

namespace {
audio::Engine& device() {
    return audio::Engine::shared();
}
}  // namespace

// The two vectors run in parallel: the key at index i names the file at index i, so they must grow
// and be cleared together.
std::vector<std::string> QVUtils::s_effectKeyVector;
std::vector<std::string> QVUtils::s_effectVector;
// In both mute fields, -1 means the stored switch has not been read yet; the getters replace it
// with 0 or 1 on first use.
int QVUtils::s_bgMusicMute = -1;
int QVUtils::s_effectMute = -1;
bool QVUtils::s_volume0Mute = true;
float QVUtils::s_bgMusicVolume = 1.0f;
// False only while the device may hold the current track paused by a mute; true makes unmuting in
// pause mode start the track instead of resuming it.
bool QVUtils::s_bgMusicChanged = true;
bool QVUtils::s_bgMusicIsPlaying = false;
std::string QVUtils::s_currentBGMusic;

// Only these fields change: the device keeps its sounds and volumes. The -1 values make the next
// query read the store again.
void QVUtils::resetAudioState() {
    s_effectKeyVector.clear();
    s_effectVector.clear();
    s_bgMusicMute = -1;
    s_effectMute = -1;
    s_volume0Mute = true;
    s_bgMusicVolume = 1.0f;
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = false;
    s_currentBGMusic.clear();
}

// ---- effects ----------------------------------------------------------------------------------------

std::string QVUtils::effectKeyOfFile(const std::string& file) {
    size_t slash = file.rfind('/');
    size_t begin = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = file.rfind('.');
    // A dot inside a folder name is not an extension: "a.b/hit" has begin 4 and dot 1, so the key
    // runs to the end, "hit". "snd/hit.mp3" gives "hit" too.
    size_t end = dot == std::string::npos || dot < begin ? file.size() : dot;
    return file.substr(begin, end - begin);
}

// Duplicates are not checked. With a repeated key the lookup returns the first entry, so the
// earlier file is the one played.
void QVUtils::addEffect(const std::string& key, const std::string& file) {
    s_effectKeyVector.push_back(key);
    s_effectVector.push_back(file);
    device().preloadEffect(file);
}

void QVUtils::addEffect(const std::string& file) {
    addEffect(effectKeyOfFile(file), file);
}

void QVUtils::addEffectOnce(const std::string& file) {
    std::string key = effectKeyOfFile(file);
    // The key decides, not the path: once "a/hit.mp3" is registered, "b/hit.wav" is skipped
    // because both give "hit".
    if (getEffectIndexByKey(key) < 0) addEffect(key, file);
}

int QVUtils::getEffectIndexByKey(const std::string& key) {
    for (size_t i = 0; i < s_effectKeyVector.size(); ++i) {
        if (s_effectKeyVector[i] == key) return static_cast<int>(i);
    }
    // The play functions pass this -1 on as an index, and their range check turns it into
    // kNoSound.
    return -1;
}

unsigned QVUtils::playEffectByIndex(int index, bool loop) {
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return kNoSound;
    if (getIsEffectMute()) {
        // In pause mode a muted effect is not started at all. In volume mode it starts silently,
        // so a looping one can be heard once unmuting raises the volume.
        if (!s_volume0Mute) return kNoSound;
        device().setEffectsVolume(0);
    }
    return device().playEffect(s_effectVector[static_cast<size_t>(index)], loop);
}

// Does not consult the mute switch and leaves the device's effect volume as it is.
unsigned QVUtils::playEffectForceByIndex(int index, bool loop) {
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return kNoSound;
    return device().playEffect(s_effectVector[static_cast<size_t>(index)], loop);
}

unsigned QVUtils::playEffect(const std::string& key, bool loop) {
    return playEffectByIndex(getEffectIndexByKey(key), loop);
}

unsigned QVUtils::playEffectForce(const std::string& key, bool loop) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

void QVUtils::stopEffect(unsigned soundId) {
    device().stopEffect(soundId);
}

void QVUtils::stopAllEffect() {
    device().stopAllEffects();
}

// The key and file stay registered, so indexes already handed out keep their meaning.
void QVUtils::releaseEffect(const std::string& file) {
    device().unloadEffect(file);
}

void QVUtils::clearEffect() {
    for (const std::string& file : s_effectVector) device().unloadEffect(file);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

bool QVUtils::getIsEffectMute() {
    // Only a stored 1 counts as muted; any other value becomes 0.
    if (s_effectMute == -1) s_effectMute = QVStore::getInt(kQVKeyIsEffectMute) == 1 ? 1 : 0;
    return s_effectMute == 1;
}

void QVUtils::setIsEffectMute(bool muted) {
    int value = muted ? 1 : 0;
    // An unread state of -1 equals neither 0 nor 1, so the first call always saves and applies its
    // value.
    if (value == s_effectMute) return;
    s_effectMute = value;
    QVStore::setInt(kQVKeyIsEffectMute, value);
    QVStore::flush();
    if (muted) {
        if (s_volume0Mute) {
            device().setEffectsVolume(0);
        } else {
            device().pauseAllEffects();
        }
    } else {
        if (s_volume0Mute) {
            device().setEffectsVolume(1.0f);
        } else {
            device().resumeAllEffects();
        }
    }
}

// ---- music ------------------------------------------------------------------------------------------

void QVUtils::playBackgroundMusic(const std::string& file) {
    // The track is recorded before the mute check, because unmuting and resumeMusic start whatever
    // is named here.
    s_currentBGMusic = file;
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        if (!s_volume0Mute) return;  // remembered; unmuting starts it
        device().setMusicVolume(0);
    }
    device().playMusic(file, true);
}

void QVUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) device().stopMusic();
    // The file name is kept, but with this flag false neither unmuting nor resumeMusic starts it.
    s_bgMusicIsPlaying = false;
}

void QVUtils::setBackgroundMusicVolume(float volume) {
    s_bgMusicVolume = volume;
    if (s_volume0Mute && getIsBGMusicMute()) return;  // applied when unmuted
    device().setMusicVolume(volume);
}

float QVUtils::getBackgroundMusicVolume() {
    // This is the requested volume, which can differ from the device's while the music is muted by
    // volume 0.
    return s_bgMusicVolume;
}

bool QVUtils::getIsBGMusicMute() {
    if (s_bgMusicMute == -1) s_bgMusicMute = QVStore::getInt(kQVKeyIsBGMusicMute) == 1 ? 1 : 0;
    return s_bgMusicMute == 1;
}

void QVUtils::setIsBGMusicMute(bool muted) {
    int value = muted ? 1 : 0;
    if (value == s_bgMusicMute) return;
    s_bgMusicMute = value;
    QVStore::setInt(kQVKeyIsBGMusicMute, value);
    QVStore::flush();
    // The switch is already saved at this point; with no track started, the device needs no
    // change.
    if (!s_bgMusicIsPlaying) return;
    if (muted) {
        if (s_volume0Mute) {
            device().setMusicVolume(0);
        } else {
            device().pauseMusic();
        }
        // The device still holds this track, so unmuting may resume it. A new playBackgroundMusic
        // or a pauseMusic sets the flag again.
        s_bgMusicChanged = false;
        return;
    }
    if (s_volume0Mute) {
        device().setMusicVolume(s_bgMusicVolume);
    } else if (!s_bgMusicChanged) {
        device().resumeMusic();
    } else {
        // Example in pause mode: mute during track A, then request B. B is only remembered and the
        // flag is true, so unmuting plays B rather than resuming A.
        device().playMusic(s_currentBGMusic, true);
    }
}

// The music is stopped on the device only: the game still counts it as started, so coming back
// to the foreground starts it again.
void QVUtils::pauseMusic() {
    // Set before the mute check, so a later unmute in pause mode starts the track afresh even when
    // this call returns early.
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) device().stopMusic();
    device().stopAllEffects();
}

void QVUtils::resumeMusic() {
    if (getIsBGMusicMute() || !s_bgMusicIsPlaying) return;
    device().playMusic(s_currentBGMusic, true);
}

// Acts on the device alone: neither the mute switch nor the playing flag is read or changed.
void QVUtils::pauseBackgroundMusic() {
    device().pauseMusic();
}

void QVUtils::resumeBackgroundMusic() {
    device().resumeMusic();
}

void QVUtils::setVolume0ToMute(bool volume0) {
    // Only later calls use the new mode; a mute already applied on the device is not converted.
    s_volume0Mute = volume0;
}

// ---- host audio commands ---------------------------------------------------------------------------

void QVUtils::hostPauseAudio() {
    device().pauseMusic();
    device().pauseAllEffects();
}

void QVUtils::hostResumeAudio() {
    device().resumeMusic();
    device().resumeAllEffects();
}

void QVUtils::hostRestoreAudio() {
    if (s_volume0Mute) {
        // Volume mode restores only what is not muted, and music returns to its requested volume,
        // not to full.
        if (!getIsBGMusicMute()) device().setMusicVolume(s_bgMusicVolume);
        if (!getIsEffectMute()) device().setEffectsVolume(1.0f);
        return;
    }
    hostResumeAudio();
}
