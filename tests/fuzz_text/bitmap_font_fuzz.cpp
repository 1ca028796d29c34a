// Fuzzes the .fnt reader; every font it accepts lays out a text made of the glyphs it declares.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/text/bitmap_font.h"

// Parses the input as a font description and lays out a short sample with the result. The trap
// turns a glyph placed on a page the font doesn't have into a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(bytes), size);
    engine::BitmapFontData font;
    if (!engine::parseBitmapFont(text, "fonts/fuzz.fnt", font)) return 0;
    std::string sample = "AV a\n\xC3\xA9?";
    for (const auto& [id, glyph] : font.glyphs) {
        // Below 0x80 one byte is a whole UTF-8 character, so the id can be appended as it is.
        if (id < 0x80) sample += char(id);
    }
    engine::BitmapTextLayout layout = engine::layoutBitmapText(font, sample);
    for (const engine::PlacedGlyph& g : layout.glyphs) {
        if (g.page < 0 || size_t(g.page) >= font.pages.size()) __builtin_trap();
    }
    return 0;
}
