#include "platform/engine/text/text_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <unordered_map>
#include <memory>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/text/utf8.h"

namespace engine {

namespace {

constexpr float kMaxFontSizePx = 1024;

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    return FileUtils::shared().readFile(path, out);
}

// A glyph as rendered at one size: its advance, where its coverage sits from the pen and the
// baseline, and the coverage rows themselves (width bytes each).
struct CachedGlyph {
    FT_Pos advance = 0;  // 26.6
    int left = 0, top = 0;
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

// An open face with the glyphs rendered so far. Labels are re-rendered whole on every change, so
// each glyph is rasterised once per size instead of at every change.
struct Font {
    static constexpr size_t kMaxCachedGlyphs = 4096;

    std::vector<unsigned char> bytes;  // FreeType reads the file lazily: it stays in memory
    FT_Face face = nullptr;
    FT_F26Dot6 size = 0;
    std::unordered_map<uint64_t, CachedGlyph> glyphs;

    // Valid until the next call (the cache may be emptied to stay bounded).
    const CachedGlyph& glyph(FT_UInt index) {
        uint64_t key = uint64_t(size) << 32 | index;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();
        CachedGlyph g;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            g.advance = slot->advance.x;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                g.width = int(bitmap.width);
                g.rows = int(bitmap.rows);
                g.coverage.resize(size_t(g.width) * g.rows);
                for (int row = 0; row < g.rows; ++row) {
                    const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                    std::copy(src, src + g.width, g.coverage.begin() + std::ptrdiff_t(row) * g.width);
                }
            }
        }
        return glyphs.emplace(key, std::move(g)).first->second;
    }
};

// Open fonts by path.
class FontLibrary {
  public:
    static FontLibrary& shared() {
        static FontLibrary library;
        return library;
    }
    ~FontLibrary() {
        closeAll();
        if (library_) FT_Done_FreeType(library_);
    }

    Font* open(const std::string& path, float sizePx) {
        if (!(sizePx > 0) || sizePx > kMaxFontSizePx) {
            ENGINE_LOG("font size %g is out of range", sizePx);
            return nullptr;
        }
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            ENGINE_LOG("FreeType failed to start");
            return nullptr;
        }
        auto it = fonts_.find(path);
        if (it == fonts_.end()) {
            auto font = std::make_unique<Font>();
            if (!readWholeFile(path, font->bytes) || font->bytes.empty() ||
                FT_New_Memory_Face(library_, font->bytes.data(), FT_Long(font->bytes.size()), 0,
                                   &font->face) != 0) {
                ENGINE_LOG("cannot open font \"%s\"", path.c_str());
                return nullptr;
            }
            FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
            it = fonts_.emplace(path, std::move(font)).first;
        }
        Font* font = it->second.get();
        FT_F26Dot6 size = FT_F26Dot6(std::lround(sizePx * 64));
        if (size != font->size) {
            if (FT_Set_Char_Size(font->face, 0, size, 72, 72) != 0) {
                font->size = 0;
                ENGINE_LOG("font \"%s\" has no size %g", path.c_str(), sizePx);
                return nullptr;
            }
            font->size = size;
        }
        return font;
    }

    void closeAll() {
        for (auto& [path, font] : fonts_) FT_Done_Face(font->face);
        fonts_.clear();
    }

  private:
    FT_Library library_ = nullptr;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
};

struct Glyph {
    FT_UInt index = 0;
    FT_Pos advance = 0;  // 26.6
};

// Sums of 26.6 advances: FreeType's FT_Pos is a long, 32 bits on 32-bit ARM, where a long line
// of large glyphs would overflow it.
using Fixed = int64_t;

// A run of glyphs [begin, end) and its advance width in 26.6.
struct Line {
    size_t begin = 0, end = 0;
    Fixed width = 0;
};

class Layout {
  public:
    Layout(Font& font, const std::u32string& text) : face_(font.face), kerning_(FT_HAS_KERNING(font.face)) {
        glyphs_.reserve(text.size());
        for (char32_t c : text) {
            Glyph g;
            if (c != U'\n') {
                g.index = FT_Get_Char_Index(face_, c);
                g.advance = font.glyph(g.index).advance;
            }
            glyphs_.push_back(g);
        }
    }

    // The pen offset of glyph i after glyph `prev` (kerning), in 26.6.
    FT_Pos kern(size_t prev, size_t i) const {
        if (!kerning_) return 0;
        FT_Vector delta{0, 0};
        FT_Get_Kerning(face_, glyphs_[prev].index, glyphs_[i].index, FT_KERNING_DEFAULT, &delta);
        return delta.x;
    }

    Fixed width(size_t begin, size_t end) const {
        Fixed pen = 0;
        for (size_t i = begin; i < end; ++i) pen += (i > begin ? kern(i - 1, i) : 0) + glyphs_[i].advance;
        return pen;
    }

    const Glyph& glyph(size_t i) const { return glyphs_[i]; }

  private:
    FT_Face face_;
    bool kerning_;
    std::vector<Glyph> glyphs_;
};

void pushLine(const std::u32string& text, const Layout& layout, size_t begin, size_t end,
              std::vector<Line>& lines) {
    while (end > begin && text[end - 1] == U' ') --end;
    lines.push_back({begin, end, layout.width(begin, end)});
}

// Greedy breaking: a line takes glyphs while they fit; an overflowing line breaks at its last
// space, or between letters when a single word is wider than the box (at least one glyph a line,
// so a box narrower than a letter still terminates).
void breakParagraph(const std::u32string& text, const Layout& layout, size_t begin, size_t end,
                    Fixed boxWidth, std::vector<Line>& lines) {
    if (boxWidth <= 0) {
        lines.push_back({begin, end, layout.width(begin, end)});
        return;
    }
    size_t start = begin;
    while (true) {
        size_t lastSpace = std::string::npos;
        Fixed pen = 0;
        size_t i = start;
        size_t next = end;
        size_t lineEnd = end;
        for (; i < end; ++i) {
            Fixed after = pen + (i > start ? layout.kern(i - 1, i) : 0) + layout.glyph(i).advance;
            if (after > boxWidth && text[i] != U' ' && i > start) {
                if (lastSpace != std::string::npos) {
                    lineEnd = lastSpace;
                    next = lastSpace + 1;
                } else {
                    lineEnd = i;
                    next = i;
                }
                break;
            }
            if (text[i] == U' ') lastSpace = i;
            pen = after;
        }
        if (i == end) {
            pushLine(text, layout, start, end, lines);
            return;
        }
        pushLine(text, layout, start, lineEnd, lines);
        while (next < end && text[next] == U' ') ++next;
        if (next == end) return;
        start = next;
    }
}

std::vector<Line> breakLines(const std::u32string& text, const Layout& layout, Fixed boxWidth) {
    std::vector<Line> lines;
    if (text.empty()) return lines;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            breakParagraph(text, layout, begin, i, boxWidth, lines);
            begin = i + 1;
        }
    }
    return lines;
}

// The text as code points, tabs as spaces and other control characters (carriage returns
// included) dropped, so that none shows up as a missing-glyph box.
std::u32string cleanText(const std::string& utf8Text) {
    std::u32string text = decodeUtf8(utf8Text);
    size_t kept = 0;
    for (char32_t c : text) {
        if (c == U'\t') c = U' ';
        if (c < 0x20 && c != U'\n') continue;
        if (c == 0x7F) continue;
        text[kept++] = c;
    }
    text.resize(kept);
    return text;
}

Fixed toFixed(float px) {
    // Boxes come from layout files: keep absurd and non-finite sizes inside what 26.6 fixed point
    // holds (a NaN counts as 0).
    constexpr float kLimitPx = float(1 << 20);
    if (!(px >= -kLimitPx)) px = std::isnan(px) ? 0.0f : -kLimitPx;
    if (px > kLimitPx) px = kLimitPx;
    return Fixed(std::floor(px * 64));
}
int64_t ceilPixels(Fixed fixed) {
    return (fixed + 63) >> 6;
}

// A pen position far outside the bitmap stays far outside it as an int (the blit skips it).
int pixelInt(int64_t v) {
    return int(std::max<int64_t>(-(int64_t(1) << 30), std::min<int64_t>(v, int64_t(1) << 30)));
}

void blitGlyph(const CachedGlyph& glyph, int left, int top, TextBitmap& out) {
    for (int row = 0; row < glyph.rows; ++row) {
        int y = top + row;
        if (y < 0 || y >= out.height) continue;
        const uint8_t* src = glyph.coverage.data() + std::ptrdiff_t(row) * glyph.width;
        for (int col = 0; col < glyph.width; ++col) {
            int x = left + col;
            if (x < 0 || x >= out.width) continue;
            uint8_t coverage = src[col];
            if (coverage == 0) continue;
            uint8_t* p = &out.pixels[(size_t(y) * out.width + x) * 4];
            uint8_t v = std::max(p[3], coverage);
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
}

}  // namespace

bool breakTextLines(const std::string& utf8Text, const std::string& fontFile, float fontSize, float boxWidth,
                    std::vector<std::string>& lines) {
    lines.clear();
    Font* font = FontLibrary::shared().open(fontFile, fontSize);
    if (!font) return false;
    std::u32string text = cleanText(utf8Text);
    Layout layout(*font, text);
    for (const Line& line : breakLines(text, layout, toFixed(boxWidth))) {
        std::string s;
        for (size_t i = line.begin; i < line.end; ++i) {
            char32_t c = text[i];
            if (c < 0x80) {
                s += char(c);
            } else if (c < 0x800) {
                s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)),
                    s += char(0x80 | (c & 0x3F));
            } else {
                s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F));
                s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
            }
        }
        lines.push_back(std::move(s));
    }
    return true;
}

bool renderText(const std::string& utf8Text, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap();
    Font* font = FontLibrary::shared().open(style.fontFile, style.fontSize);
    if (!font) return false;
    std::u32string text = cleanText(utf8Text);
    Layout layout(*font, text);
    float boxWidth = std::max(0.0f, style.box.width);
    float boxHeight = std::max(0.0f, style.box.height);
    std::vector<Line> lines = breakLines(text, layout, toFixed(boxWidth));

    int64_t lineHeight = ceilPixels(font->face->size->metrics.height);
    int64_t ascender = ceilPixels(font->face->size->metrics.ascender);
    // Boxes are checked while they are floats: one of 2^31 or more, or an infinity, has no integer.
    if (boxWidth > kMaxTextBitmapSide || boxHeight > kMaxTextBitmapSide) {
        ENGINE_LOG("text box %gx%g is too large", boxWidth, boxHeight);
        return false;
    }
    Fixed widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    int64_t width = boxWidth > 0 ? int64_t(std::ceil(boxWidth)) : ceilPixels(widest);
    int64_t textHeight = int64_t(lines.size()) * lineHeight;
    int64_t height = boxHeight > 0 ? int64_t(std::ceil(boxHeight)) : textHeight;
    if (width > kMaxTextBitmapSide || height > kMaxTextBitmapSide) {
        ENGINE_LOG("text bitmap %lldx%lld is too large", static_cast<long long>(width),
                   static_cast<long long>(height));
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    out.lineCount = int(lines.size());
    out.pixels.assign(size_t(out.width) * out.height * 4, 0);
    if (out.pixels.empty()) return true;

    int64_t top = 0;
    if (style.verticalAlignment == VerticalAlignment::Center) top = (height - textHeight) / 2;
    if (style.verticalAlignment == VerticalAlignment::Bottom) top = height - textHeight;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int64_t baseline = top + int64_t(n) * lineHeight + ascender;
        if (baseline - ascender >= height) break;
        if (baseline - ascender + lineHeight <= 0) continue;
        Fixed x = 0;
        int64_t lineWidth = ceilPixels(line.width);
        if (style.alignment == TextAlignment::Center) x = Fixed((width - lineWidth) / 2) * 64;
        if (style.alignment == TextAlignment::Right) x = Fixed(width - lineWidth) * 64;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += layout.kern(i - 1, i);
            const Glyph& g = layout.glyph(i);
            const CachedGlyph& cached = font->glyph(g.index);
            blitGlyph(cached, pixelInt(((x + 32) >> 6) + cached.left), pixelInt(baseline - cached.top), out);
            x += g.advance;
        }
    }
    return true;
}

void closeTextFonts() {
    FontLibrary::shared().closeAll();
}

}  // namespace engine
