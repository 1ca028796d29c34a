// Bitmap fonts in the text .fnt format: "info", "common", "page", "char" and "kerning" lines of
// key=value pairs (values may be quoted), glyph rectangles on page images named relative to the
// .fnt file; and the layout of a text into glyph quads. Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/geometry.h"

namespace engine {

struct BitmapGlyph {
    Rect rect;                       // on its page, in pixels, y down from the page's top
    float xOffset = 0, yOffset = 0;  // from the pen and the line's top to the rectangle's top-left
    float xAdvance = 0;
    int page = 0;
};

struct BitmapFontData {
    std::string face;
    float size = 0;
    float lineHeight = 0;
    float base = 0;                  // baseline, from the line's top
    std::vector<std::string> pages;  // page image paths, joined to the .fnt file's folder
    std::unordered_map<uint32_t, BitmapGlyph> glyphs;
    std::unordered_map<uint64_t, float> kernings;  // (first << 32 | second) -> amount

    const BitmapGlyph* glyph(uint32_t id) const;
    float kerning(uint32_t first, uint32_t second) const;
};

// Parses the text of a .fnt file; `fntPath` names the file, for page paths and log lines. False
// plus a log line (with the line number) on a malformed file: a missing "common" line, a line
// height that is not positive, a bad number, a glyph without an id, a glyph on a page that was
// never declared, no pages at all.
bool parseBitmapFont(const std::string& text, const std::string& fntPath, BitmapFontData& out);

struct PlacedGlyph {
    uint32_t id = 0;
    int page = 0;
    Rect source;  // on the page, pixels, y down
    Rect quad;    // in the text's box, y up from its bottom
};

struct BitmapTextLayout {
    std::vector<PlacedGlyph> glyphs;
    Size size;  // widest line's advance × lines × line height
    int lineCount = 0;
};

// Lays `utf8Text` out from the top-left, lines separated by "\n"; characters the font lacks are
// skipped (a space without a glyph advances by a quarter of the size).
BitmapTextLayout layoutBitmapText(const BitmapFontData& font, const std::string& utf8Text);

}  // namespace engine
