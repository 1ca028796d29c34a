// The asset generator's writers: a picture, a sound or a font copy for one manifest entry.
// Depends on the manifest, the canvas and the engine's image encoder.
#pragma once

#include <string>

#include "tools/assetpack/manifest.h"

namespace assetgen {

class TextPainter;

// Draws the entry's picture into outRoot/path. `assetRoot` is where atlases are read from.
bool writePicture(const assetpack::Entry& entry, const std::string& assetRoot, const std::string& outRoot,
                  TextPainter& text, std::string& error);
// Silent MPEG-1 Layer III frames for .mp3, a short PCM tone for .wav.
bool writeSound(const assetpack::Entry& entry, const std::string& outRoot, std::string& error);

// The colour a path stands for: a hue hashed from its text, light enough to write on.
unsigned colourOf(const std::string& path);

}  // namespace assetgen
