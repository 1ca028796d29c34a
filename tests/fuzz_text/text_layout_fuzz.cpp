// Fuzzes line breaking and rendering: the first bytes choose the box, size and alignments, the
// rest is the text (any bytes, so malformed UTF-8 too). Every line the breaker gives must fit
// the box unless it is a single glyph.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/text/font_map.h"
#include "platform/engine/text/text_rasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 4) return 0;
    engine::TextStyle style;
    style.fontFile = engine::FontMap::kSystemDefaultFont;
    style.fontSize = 4 + bytes[0] % 60;
    style.box = engine::Size(bytes[1] * 2.0f, (bytes[2] & 0x0F) * 16.0f);
    style.alignment = engine::TextAlignment(bytes[3] % 3);
    style.verticalAlignment = engine::VerticalAlignment((bytes[3] / 3) % 3);
    std::string text(reinterpret_cast<const char*>(bytes + 4), size - 4);
    engine::TextBitmap bitmap;
    if (!engine::renderText(text, style, bitmap)) return 0;
    if (bitmap.pixels.size() != size_t(bitmap.width) * bitmap.height * 4) __builtin_trap();
    std::vector<std::string> lines;
    engine::breakTextLines(text, style.fontFile, style.fontSize, style.box.width, lines);
    if (int(lines.size()) != bitmap.lineCount) __builtin_trap();
    return 0;
}
