/*
 * Records audio calls without producing sound. Each operation that acts on sounds, music or
 * volumes appends a Call to the log, even when the engine then refuses it because the file name is
 * empty or shutdown() has run. Active effects live in a map keyed by id, so stopping one means
 * erasing its entry. Music is a single slot with a small state machine.
 */
#include "platform/audio/recording_engine.h"

#include "platform/engine/base/log.h"

namespace audio {

SoundId RecordingEngine::takeId() {
    // Ids wrap around past the all-bits value (kNoSound) and 0, skipping ids still in use.
    for (;;) {
        // Starting from kNoSound, that value and 0 are passed over and 1 is returned, unless an
        // active effect holds it.
        SoundId id = nextId_++;
        if (id != kNoSound && id != 0 && effects_.count(id) == 0) return id;
    }
}

void RecordingEngine::preloadEffect(const std::string& file) {
    log({Op::PreloadEffect, file});
    if (shutDown_ || file.empty()) return;
    loaded_.insert(file);
}

SoundId RecordingEngine::playEffect(const std::string& file, bool loop) {
    // Stays kNoSound when the file is empty or the engine is shut down, and is logged and returned
    // as such.
    SoundId id = kNoSound;
    if (file.empty()) {
        ENGINE_LOG("audio: no effect file given");
    } else if (!shutDown_) {
        loaded_.insert(file);
        id = takeId();
        effects_[id] = Effect{file, loop, false};
    }
    // Logged last, unlike in the other methods, because the entry carries the id chosen above.
    log({Op::PlayEffect, file, loop, id, effectsVolume_});
    return id;
}

void RecordingEngine::stopEffect(SoundId id) {
    log({Op::StopEffect, {}, false, id});
    effects_.erase(id);
}

void RecordingEngine::stopAllEffects() {
    log({Op::StopAllEffects});
    effects_.clear();
}

void RecordingEngine::pauseAllEffects() {
    log({Op::PauseAllEffects});
    // Touches only effects active now; one started afterwards begins unpaused.
    for (auto& entry : effects_) entry.second.paused = true;
}

void RecordingEngine::resumeAllEffects() {
    log({Op::ResumeAllEffects});
    for (auto& entry : effects_) entry.second.paused = false;
}

void RecordingEngine::setEffectsVolume(float volume) {
    float applied = clampVolume(volume);
    log({Op::SetEffectsVolume, {}, false, kNoSound, applied});
    // After shutdown the log still shows the clamped request, but the stored volume stays as it
    // was.
    if (!shutDown_) effectsVolume_ = applied;
}

void RecordingEngine::unloadEffect(const std::string& file) {
    log({Op::UnloadEffect, file});
    for (auto it = effects_.begin(); it != effects_.end();) {
        // Erasing invalidates the iterator, so the loop continues from the one erase() returns.
        it = it->second.file == file ? effects_.erase(it) : std::next(it);
    }
    loaded_.erase(file);
}

bool RecordingEngine::isEffectPaused(SoundId id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

void RecordingEngine::playMusic(const std::string& file, bool loop) {
    log({Op::PlayMusic, file, loop, kNoSound, musicVolume_});
    if (shutDown_) return;
    if (file.empty()) {
        ENGINE_LOG("audio: no music file given");
        return;
    }
    // Replaces the current music in any state; the earlier file stays in musicLoaded_.
    musicFile_ = file;
    musicLoop_ = loop;
    musicLoaded_.insert(file);
    musicState_ = MusicState::Playing;
}

void RecordingEngine::stopMusic() {
    log({Op::StopMusic});
    musicState_ = MusicState::Stopped;
}

void RecordingEngine::pauseMusic() {
    log({Op::PauseMusic});
    // Stopped music stays stopped, so a later resumeMusic() cannot start it.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingEngine::resumeMusic() {
    log({Op::ResumeMusic});
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingEngine::setMusicVolume(float volume) {
    float applied = clampVolume(volume);
    log({Op::SetMusicVolume, {}, false, kNoSound, applied});
    if (!shutDown_) musicVolume_ = applied;
}

void RecordingEngine::shutdown() {
    log({Op::Shutdown});
    effects_.clear();
    loaded_.clear();
    musicState_ = MusicState::Stopped;
    musicLoaded_.clear();
    // The call log, volumes and last music file name survive; nothing in this class clears the
    // flag again.
    shutDown_ = true;
}

std::vector<Call> RecordingEngine::callsOf(Op op) const {
    std::vector<Call> out;
    for (const Call& call : calls_) {
        if (call.op == op) out.push_back(call);
    }
    return out;
}

}  // namespace audio
