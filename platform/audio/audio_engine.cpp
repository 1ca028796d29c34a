/*
 * Keeps the one installed audio backend behind a function-local static, created at first use, so
 * callers reach it through one accessor.
 */
#include "platform/audio/audio_engine.h"

#include "platform/audio/recording_engine.h"

namespace audio {

namespace {
std::unique_ptr<Engine>& installed() {
    static std::unique_ptr<Engine> backend = std::make_unique<RecordingEngine>();
    return backend;
}
}  // namespace

Engine& Engine::shared() {
    return *installed();
}

void Engine::install(std::unique_ptr<Engine> backend) {
    // The replaced backend is destroyed here, which ends references obtained earlier from
    // shared().
    installed() = backend ? std::move(backend) : std::make_unique<RecordingEngine>();
}

void Engine::reset() {
    install(nullptr);
}

float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // also NaN
    return volume < 1.0f ? volume : 1.0f;
}

RecordingEngine* recording() {
    return dynamic_cast<RecordingEngine*>(&Engine::shared());
}

}  // namespace audio
