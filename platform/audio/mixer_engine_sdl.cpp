/*
 * Plays effects and music through SDL2_mixer. Sounds are loaded at first use, kept by file name
 * and freed on unload or shutdown. An effect takes a free mixer channel, and a table notes which
 * id each channel last played, so that an id can be traced back to its channel. open() must
 * succeed first: until then, and after shutdown, loading gives null and plays do nothing.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio/mixer_engine.h"
#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace audio {

namespace {

constexpr int kChannels = 32;
constexpr int kSampleRateHz = 44100;
constexpr int kChunkBytes = 2048;

// Maps 0..1 to the mixer's 0..128, rounded to the nearest step: 0.3 gives 38.4, plus 0.5 is 38.9,
// cut to 38.
int mixerVolume(float volume) {
    return int(clampVolume(volume) * MIX_MAX_VOLUME + 0.5f);
}

class MixerEngine : public Engine {
  public:
    ~MixerEngine() override { shutdown(); }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ENGINE_LOG("audio: no audio device: %s", SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(kSampleRateHz, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
            ENGINE_LOG("audio: cannot open the mixer: %s", Mix_GetError());
            // Undone here because shutdown() returns at once while open_ is false.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        owners_.assign(kChannels, kNoSound);
        open_ = true;
        return true;
    }

    void preloadEffect(const std::string& file) override { chunk(file); }

    SoundId playEffect(const std::string& file, bool loop) override {
        Mix_Chunk* data = chunk(file);
        if (!data) return kNoSound;
        // The loop counts differ: for a channel 0 means no repeat, while Mix_PlayMusic below takes
        // 1 for a single play. In both, -1 repeats without end.
        int channel = Mix_PlayChannel(-1, data, loop ? -1 : 0);
        if (channel < 0 || channel >= int(owners_.size())) return kNoSound;
        Mix_Volume(channel, mixerVolume(effectsVolume_));
        SoundId id = nextId_++;
        // Skips the value reserved for "nothing started" when the counter reaches it, and goes on
        // from 1.
        if (nextId_ == kNoSound) nextId_ = 1;
        // Overwriting the entry makes the channel's former id unknown, so stopping an old effect
        // cannot cut off a newer one.
        owners_[channel] = id;
        return id;
    }

    void stopEffect(SoundId id) override {
        if (id == kNoSound || !open_) return;
        for (int c = 0; c < int(owners_.size()); ++c) {
            if (owners_[c] != id) continue;
            owners_[c] = kNoSound;
            // A finished effect keeps its entry until the channel is used again, so the id may
            // match a silent channel.
            if (Mix_Playing(c)) Mix_HaltChannel(c);
        }
    }
    void stopAllEffects() override {
        if (open_) Mix_HaltChannel(-1);
        owners_.assign(owners_.size(), kNoSound);
    }
    void pauseAllEffects() override {
        if (open_) Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        if (open_) Mix_Resume(-1);
    }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = clampVolume(volume);
        if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
    }
    float effectsVolume() const override { return effectsVolume_; }
    void unloadEffect(const std::string& file) override {
        auto it = chunks_.find(file);
        if (it == chunks_.end()) return;
        for (int c = 0; c < int(owners_.size()); ++c) {
            if (Mix_GetChunk(c) == it->second) {
                // Halted before the chunk is freed below, so no channel still plays from its data.
                Mix_HaltChannel(c);
                owners_[c] = kNoSound;
            }
        }
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    void playMusic(const std::string& file, bool loop) override {
        Mix_Music* data = music(file);
        // The file is loaded before the current music is halted; if that fails, the old music
        // plays on.
        if (!data) return;
        Mix_HaltMusic();
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        if (Mix_PlayMusic(data, loop ? -1 : 1) != 0)
            ENGINE_LOG("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
    }
    void stopMusic() override {
        if (open_) Mix_HaltMusic();
    }
    void pauseMusic() override {
        if (open_) Mix_PauseMusic();
    }
    void resumeMusic() override {
        // Mix_PlayingMusic stays true during a pause, so both tests together mean paused but not
        // stopped. isMusicPlaying needs the second test for the same reason.
        if (open_ && Mix_PlayingMusic() && Mix_PausedMusic()) Mix_ResumeMusic();
    }
    void setMusicVolume(float volume) override {
        musicVolume_ = clampVolume(volume);
        if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
    float musicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

    void shutdown() override {
        if (!open_) return;
        // Cleared first, so a second call, such as the destructor's, returns at once. Playback is
        // then halted before the data is freed, and the data is freed before the device closes.
        open_ = false;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [file, data] : chunks_) Mix_FreeChunk(data);
        for (auto& [file, data] : musics_) Mix_FreeMusic(data);
        chunks_.clear();
        musics_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    Mix_Chunk* chunk(const std::string& file) {
        if (!open_ || file.empty()) return nullptr;
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        std::string path = engine::FileUtils::shared().fullPathFor(file);
        Mix_Chunk* data = Mix_LoadWAV(path.c_str());
        if (!data) {
            ENGINE_LOG("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        // Only successful loads are kept, under the name as given; a failed file is tried again at
        // the next call.
        chunks_[file] = data;
        return data;
    }
    Mix_Music* music(const std::string& file) {
        if (!open_ || file.empty()) return nullptr;
        auto it = musics_.find(file);
        if (it != musics_.end()) return it->second;
        std::string path = engine::FileUtils::shared().fullPathFor(file);
        Mix_Music* data = Mix_LoadMUS(path.c_str());
        if (!data) {
            ENGINE_LOG("audio: cannot load %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        musics_[file] = data;
        return data;
    }

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    std::vector<SoundId> owners_;  // the effect id each channel last played
    SoundId nextId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

}  // namespace

std::unique_ptr<Engine> createMixerEngine() {
    auto engine = std::make_unique<MixerEngine>();
    if (!engine->open()) return nullptr;
    return engine;
}

}  // namespace audio
