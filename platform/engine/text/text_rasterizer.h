// Renders a text into a bitmap with FreeType: white glyphs whose alpha is the coverage, stored as
// premultiplied RGBA8 (row 0 at the top), ready to be tinted by a sprite's vertex colour. Lines
// break at "\n", wrap at spaces when a box width is given, and words wider than the box break
// between letters. Open fonts are cached without a lock: rendering thread only. Depends on FreeType
// and the file utilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math/geometry.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2 };

struct TextStyle {
    std::string fontFile;  // a path, as FontMap::resolve gives it
    float fontSize = 12;   // pixels per em
    // The wrapping box in pixels. Width 0: no wrapping, the bitmap is as wide as the longest line.
    // Height 0: as tall as the lines. A text taller than a given height is cut off.
    Size box;
    TextAlignment alignment = TextAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
};

struct TextBitmap {
    int width = 0;
    int height = 0;
    int lineCount = 0;
    std::vector<uint8_t> pixels;  // width × height × 4, premultiplied white
    const uint8_t* pixelAt(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// The largest bitmap side rendered; bigger texts fail rather than ask GL for an impossible texture.
constexpr int kMaxTextBitmapSide = 4096;

// False plus a log line when the font cannot be opened or the size is not positive or too large.
// An empty text without a box gives a 0 × 0 bitmap and no lines.
bool renderText(const std::string& utf8Text, const TextStyle& style, TextBitmap& out);

// The lines `utf8Text` breaks into for a box width (0: no wrapping), as UTF-8 strings; the same
// breaking renderText uses. False when the font cannot be opened.
bool breakTextLines(const std::string& utf8Text, const std::string& fontFile, float fontSize, float boxWidth,
                    std::vector<std::string>& lines);

// Closes every open font face (tests; a font file replaced on disk).
void closeTextFonts();

}  // namespace engine
