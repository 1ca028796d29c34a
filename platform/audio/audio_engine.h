// The engine's audio: short sound effects played by file with an id each, and one background
// music. The game talks to one installed backend through audio::Engine::shared(); the recording
// backend (recording_engine.h) is the default and what tests read, the desktop window installs a
// real one. All calls come on the rendering thread. Depends on the standard library only.
#pragma once

#include <memory>
#include <string>

namespace audio {

using SoundId = unsigned;
// Returned when no effect was started; stopping it is harmless.
constexpr SoundId kNoSound = 0xFFFFFFFFu;

class Engine {
  public:
    virtual ~Engine() = default;

    // The installed backend (a recording one until something else is installed).
    static Engine& shared();
    // Replaces the installed backend; null installs a fresh recording backend.
    static void install(std::unique_ptr<Engine> backend);
    // Tests: back to a fresh recording backend.
    static void reset();

    // Effects. A file that was not preloaded is loaded when first played.
    virtual void preloadEffect(const std::string& file) = 0;
    // Starts the effect; the id is never kNoSound unless nothing was started.
    virtual SoundId playEffect(const std::string& file, bool loop) = 0;
    // Unknown ids, finished effects and kNoSound are ignored.
    virtual void stopEffect(SoundId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // 0..1 (values outside are clamped); applies to playing effects and to later ones.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    // Stops the file's playing effects and drops its data.
    virtual void unloadEffect(const std::string& file) = 0;

    // Music. Playing always starts the file from its beginning and replaces the current music,
    // also when the same file is playing.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // Stops the music and keeps its data loaded for the next play.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    // Resumes paused music; stopped music stays stopped.
    virtual void resumeMusic() = 0;
    // 0..1, clamped.
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
    // True while music plays (not while paused or stopped).
    virtual bool isMusicPlaying() const = 0;

    // At application end: stops everything and releases the device and all data. Later calls do
    // nothing and plays return kNoSound.
    virtual void shutdown() = 0;
};

// Volumes outside 0..1 are clamped; a NaN counts as 0.
float clampVolume(float volume);

}  // namespace audio
