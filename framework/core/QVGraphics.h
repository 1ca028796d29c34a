// QVGraphics: pixel operations on a picture held in memory as RGBA bytes, row 0 first:
// premultiplying and un-premultiplying alpha, single pixels, and a paint-bucket fill bounded by
// colours within a tolerance. The screenshot saver un-premultiplies read-backs with it.
// Depends on engine::Image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math/geometry.h"

namespace engine {
class Image;
}

class QVGraphics {
  public:
    // Colours times alpha, in place; alpha is kept. Marks the picture premultiplied.
    static void blendAlpha(engine::Image* image);
    // Colours divided by alpha, in place, clamped to 255; a pixel of alpha 0 keeps channels of 0
    // and turns every other channel to 255. Marks the picture straight.
    static void unblendAlpha(engine::Image* image);

    // The pixel as one value, red in the lowest byte; 0 outside the picture.
    static uint32_t getImagePointColor(const engine::Image* image, int x, int y);
    // The pixel as a colour; transparent black outside the picture.
    static void getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B& out);
    // Writes one pixel; nothing outside the picture.
    static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& colour);

    // Scanline seed fill from `seed` (clamped into the picture) with `fill`, stopping at pixels
    // whose summed channel distance to one of `boundaries` is at most `tolerance`. The first and
    // last columns are painted only when the seed lies in them.
    static void fillColor(engine::Image* image, engine::Point seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& boundaries, int tolerance);
    static void fillColor(engine::Image* image, engine::Point seed, const engine::Color4B& fill,
                          const engine::Color4B& boundary, int tolerance);

    // Scans row y from xFrom to xTo and pushes a seed at the end of each run of fillable pixels.
    static void searchNewSeed(engine::Image* image, std::vector<engine::Point>& seeds, int xFrom, int xTo,
                              int y, const engine::Color4B& fill,
                              const std::vector<engine::Color4B>& boundaries, int tolerance);
};
