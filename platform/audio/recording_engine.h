// The recording audio backend: plays nothing, keeps the state a real device would have (which
// effects play or are paused, the music's file and state, the volumes) and a log of every call,
// which tests read. Installed by default.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_engine.h"

namespace audio {

enum class Op {
    PreloadEffect,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
    UnloadEffect,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    Shutdown,
};

// One logged call. Fields a call does not have keep their defaults.
struct Call {
    Call(Op op, std::string file = {}, bool loop = false, SoundId id = kNoSound, float volume = 0.0f)
        : op(op), file(std::move(file)), loop(loop), id(id), volume(volume) {}
    Op op;
    std::string file;
    bool loop;
    SoundId id;    // the id returned by PlayEffect, the id given to StopEffect
    float volume;  // the volume as applied (clamped); PlayEffect and PlayMusic log the current one
};

enum class MusicState { Stopped, Playing, Paused };

class RecordingEngine : public Engine {
  public:
    void preloadEffect(const std::string& file) override;
    SoundId playEffect(const std::string& file, bool loop) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void unloadEffect(const std::string& file) override;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }

    void shutdown() override;

    // What tests read.
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;
    bool isLoaded(const std::string& file) const { return loaded_.count(file) != 0; }
    // An effect started and not stopped (non-looping effects never finish here).
    bool isEffectActive(SoundId id) const { return effects_.count(id) != 0; }
    bool isEffectPaused(SoundId id) const;
    std::size_t activeEffectCount() const { return effects_.size(); }
    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    MusicState musicState() const { return musicState_; }
    // Files whose music data is loaded (kept by stopMusic).
    bool isMusicLoaded(const std::string& file) const { return musicLoaded_.count(file) != 0; }
    bool isShutDown() const { return shutDown_; }
    // Makes the next ids start at `next` (to test the wrap past the all-bits value).
    void setNextId(SoundId next) { nextId_ = next; }

  private:
    struct Effect {
        std::string file;
        bool loop = false;
        bool paused = false;
    };
    SoundId takeId();
    void log(Call call) { calls_.push_back(std::move(call)); }

    std::vector<Call> calls_;
    std::set<std::string> loaded_;
    std::map<SoundId, Effect> effects_;
    SoundId nextId_ = 1;
    float effectsVolume_ = 1.0f;
    std::string musicFile_;
    bool musicLoop_ = false;
    MusicState musicState_ = MusicState::Stopped;
    std::set<std::string> musicLoaded_;
    float musicVolume_ = 1.0f;
    bool shutDown_ = false;
};

// The installed backend when it is a recording one, else null.
RecordingEngine* recording();

}  // namespace audio
