// The SDL2_mixer audio backend of the desktop window: effects on mixer channels, music through
// the mixer's music stream, files found through the file utilities. Built only into the desktop
// runner (its source is an SDL file). Depends on SDL2_mixer and the audio interface.
#pragma once

#include <memory>

#include "platform/audio/audio_engine.h"

namespace audio {

// Opens the audio device; null (and a log line) when there is none.
std::unique_ptr<Engine> createMixerEngine();

}  // namespace audio
