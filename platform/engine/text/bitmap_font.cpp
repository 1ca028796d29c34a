/*
 * Turns .fnt text into lookup tables, then uses them to place the characters of a UTF-8 string.
 * Parsing goes line by line: splitLine cuts a line into a tag and values, Reader converts the
 * values and logs failures, and the branch for the tag stores them. A common line must come before
 * page lines, and a page line before the glyphs that use it. Layout only reads the finished
 * tables, walking a pen along each line and turning y upwards at the end.
 */
#include "platform/engine/text/bitmap_font.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>

#include "platform/engine/base/log.h"
#include "platform/engine/text/utf8.h"

namespace engine {

namespace {

// One line's tag and its key=value pairs.
struct Record {
    std::string tag;
    std::map<std::string, std::string> values;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// For `char id=65 x=10` the tag is "char" and the values are id "65" and x "10". A repeated key
// keeps its last value, a key without '=' gets an empty one, and a blank line yields an empty tag,
// which the parser ignores.
Record splitLine(const std::string& line) {
    Record record;
    size_t i = 0, n = line.size();
    while (i < n && isSpace(line[i])) ++i;
    while (i < n && !isSpace(line[i])) record.tag += line[i++];
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        std::string key;
        while (i < n && !isSpace(line[i]) && line[i] != '=') key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            // Inside quotes, spaces and '=' belong to the value. There are no escapes, and an
            // unclosed quote runs to the end of the line.
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i < n) ++i;
            } else {
                while (i < n && !isSpace(line[i])) value += line[i++];
            }
        }
        // A stray '=' has no key and is dropped, but it was consumed above, so the loop still
        // moves forward.
        if (!key.empty()) record.values[key] = value;
    }
    return record;
}

// Typed access to one line's values. It keeps references to the record and the path, so both must
// outlive it.
class Reader {
  public:
    Reader(const Record& record, const std::string& path, int lineNumber)
        : record_(record), path_(path), line_(lineNumber) {}

    bool has(const char* key) const { return record_.values.count(key) != 0; }
    // A number, or `fallback` when the key is absent; a present value that is not a number fails.
    bool number(const char* key, float& out, float fallback = 0) const {
        auto it = record_.values.find(key);
        if (it == record_.values.end()) {
            out = fallback;
            return true;
        }
        const char* s = it->second.c_str();
        char* end = nullptr;
        // strtod leaves errno alone on success, so an old ERANGE would otherwise reject a good
        // number.
        errno = 0;
        double v = std::strtod(s, &end);
        // The tests catch, in order, an empty value, trailing text such as "12px", a value out of
        // double's range, and the "inf" and "nan" that strtod accepts.
        if (end == s || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
            return fail(std::string("bad number ") + key + "=\"" + s + "\"");
        }
        out = float(v);
        return true;
    }
    // A whole number that fits 32 bits. The bounds are compared as floats that hold them exactly:
    // 2147483647 as a float rounds up to 2^31, which no 32-bit integer can take.
    bool integer(const char* key, int64_t& out, int64_t fallback = 0) const {
        // Going through float accepts forms such as "1e3" and is exact up to 2^24, which covers
        // every code point up to 0x10FFFF.
        float v;
        if (!number(key, v, float(fallback))) return false;
        if (v != std::floor(v) || !(v >= -2147483648.0f && v < 2147483648.0f))
            return fail(std::string("bad integer for ") + key);
        out = int64_t(v);
        return true;
    }
    std::string text(const char* key) const {
        auto it = record_.values.find(key);
        return it == record_.values.end() ? std::string() : it->second;
    }
    // Returns false so that callers can log and give up in one return statement.
    bool fail(const std::string& message) const {
        ENGINE_LOG("bitmap font \"%s\" line %d: %s", path_.c_str(), line_, message.c_str());
        return false;
    }

  private:
    const Record& record_;
    const std::string& path_;
    int line_;
};

// Keeps the slash: "fonts/a.fnt" gives "fonts/", and a bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const BitmapGlyph* BitmapFontData::glyph(uint32_t id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

float BitmapFontData::kerning(uint32_t first, uint32_t second) const {
    // The shift binds tighter than the bitwise or, so `first` fills the upper half of the key and
    // the order of the pair matters.
    auto it = kernings.find(uint64_t(first) << 32 | second);
    return it == kernings.end() ? 0 : it->second;
}

bool parseBitmapFont(const std::string& text, const std::string& fntPath, BitmapFontData& out) {
    // The output is cleared first and filled only on success, so a failed parse leaves it empty,
    // not half read.
    out = BitmapFontData();
    BitmapFontData font;
    bool sawCommon = false;
    std::vector<bool> pageDeclared;
    int lineNumber = 0;
    int64_t charsCount = -1;  // as the file announces; -1 when it does not
    int64_t glyphLines = 0;
    size_t pos = 0;
    // With `<=`, text that ends in a newline gives one more, empty line, which has no tag and
    // changes nothing.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        Record record = splitLine(line);
        Reader r(record, fntPath, lineNumber);
        if (record.tag == "info") {
            font.face = r.text("face");
            if (!r.number("size", font.size)) return false;
            font.size = std::fabs(font.size);  // negative sizes mean "match the cell height"
        } else if (record.tag == "common") {
            int64_t pages;
            if (!r.number("lineHeight", font.lineHeight) || !r.number("base", font.base) ||
                !r.integer("pages", pages, 1)) {
                return false;
            }
            if (!(font.lineHeight > 0)) return r.fail("line height must be positive");
            if (pages < 0 || pages > 256) return r.fail("bad page count");
            font.pages.resize(size_t(pages));
            pageDeclared.assign(size_t(pages), false);
            sawCommon = true;
        } else if (record.tag == "page") {
            if (!sawCommon) return r.fail("page before common");
            int64_t id;
            if (!r.integer("id", id)) return false;
            // A page line without an id counts as page 0. The range check must precede the
            // indexing below.
            if (id < 0 || id >= int64_t(font.pages.size())) return r.fail("page id out of range");
            std::string file = r.text("file");
            if (file.empty()) return r.fail("page without a file");
            font.pages[size_t(id)] = file[0] == '/' ? file : folderOf(fntPath) + file;
            pageDeclared[size_t(id)] = true;
        } else if (record.tag == "char") {
            if (!r.has("id")) return r.fail("glyph without an id");
            int64_t id, page;
            BitmapGlyph g;
            float x, y, w, h;
            if (!r.integer("id", id) || !r.number("x", x) || !r.number("y", y) || !r.number("width", w) ||
                !r.number("height", h) || !r.number("xoffset", g.xOffset) ||
                !r.number("yoffset", g.yOffset) || !r.number("xadvance", g.xAdvance) ||
                !r.integer("page", page)) {
                return false;
            }
            if (id < 0 || id > 0x10FFFF) return r.fail("glyph id out of range");
            if (w < 0 || h < 0 || x < 0 || y < 0) return r.fail("negative glyph rectangle");
            if (!sawCommon || page < 0 || page >= int64_t(pageDeclared.size()) ||
                !pageDeclared[size_t(page)]) {
                return r.fail("glyph on an undeclared page");
            }
            g.rect = Rect(x, y, w, h);
            g.page = int(page);
            font.glyphs[uint32_t(id)] = g;
            // Counts lines, not distinct glyphs: a repeated id replaces the earlier glyph but
            // still counts towards the announced total.
            ++glyphLines;
        } else if (record.tag == "kerning") {
            int64_t first, second;
            float amount;
            if (!r.integer("first", first) || !r.integer("second", second) || !r.number("amount", amount)) {
                return false;
            }
            // A pair with a negative id is skipped without failing the file; widened to 64 bits,
            // its sign bits would spill into the other half of the key.
            if (first >= 0 && second >= 0) font.kernings[uint64_t(first) << 32 | uint64_t(second)] = amount;
        } else if (record.tag == "chars") {
            if (!r.integer("count", charsCount, -1)) return false;
        }
        // The "kernings" count and unknown tags carry nothing we need.
    }
    if (!sawCommon) {
        ENGINE_LOG("bitmap font \"%s\": no common line", fntPath.c_str());
        return false;
    }
    // With pages=2 and only page 0 declared, the second flag is still false and the font is
    // rejected.
    if (font.pages.empty() ||
        std::find(pageDeclared.begin(), pageDeclared.end(), false) != pageDeclared.end()) {
        ENGINE_LOG("bitmap font \"%s\": a page is missing", fntPath.c_str());
        return false;
    }
    // A cut-off file still draws what it has, but the missing glyphs should not go unnoticed.
    if (charsCount > glyphLines)
        ENGINE_LOG("bitmap font \"%s\": %lld glyphs of the %lld its chars count announces", fntPath.c_str(),
                   static_cast<long long>(glyphLines), static_cast<long long>(charsCount));
    out = std::move(font);
    return true;
}

BitmapTextLayout layoutBitmapText(const BitmapFontData& font, const std::string& utf8Text) {
    BitmapTextLayout layout;
    std::u32string text = decodeUtf8(utf8Text);
    if (text.empty()) return layout;
    // One entry per line, the last being the current one, so the size minus one is also the line's
    // index.
    std::vector<float> lineWidths(1, 0);
    float pen = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (char32_t c : text) {
        // Skipped before any state changes, so "\r\n" makes a single line break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            lineWidths.push_back(0);
            pen = 0;
            hasPrevious = false;
            continue;
        }
        const BitmapGlyph* g = font.glyph(c);
        if (!g) {
            // At size 32 a space without a glyph moves the pen by 8.
            if (c == U' ') pen += font.size / 4;
            lineWidths.back() = std::max(lineWidths.back(), pen);
            // The next glyph must not be kerned against one from before the gap.
            hasPrevious = false;
            continue;
        }
        if (hasPrevious) pen += font.kerning(previous, c);
        PlacedGlyph placed;
        placed.id = c;
        placed.page = g->page;
        placed.source = g->rect;
        // y down from the text's top for now; flipped once the height is known.
        placed.quad = Rect(pen + g->xOffset, float(lineWidths.size() - 1) * font.lineHeight + g->yOffset,
                           g->rect.size.width, g->rect.size.height);
        // A glyph with an empty rectangle, such as a typical space, yields no quad but still
        // advances the pen and takes part in kerning.
        if (g->rect.size.width > 0 && g->rect.size.height > 0) layout.glyphs.push_back(placed);
        pen += g->xAdvance;
        // The width is the furthest the pen has reached, since a negative advance or kerning can
        // pull it back.
        lineWidths.back() = std::max(lineWidths.back(), pen);
        previous = c;
        hasPrevious = true;
    }
    layout.lineCount = int(lineWidths.size());
    layout.size =
        Size(*std::max_element(lineWidths.begin(), lineWidths.end()), layout.lineCount * font.lineHeight);
    for (PlacedGlyph& p : layout.glyphs) {
        // With two lines of height 20, a quad 10 high at y 23 from the top ends up at 40 - 23 - 10
        // = 7 from the bottom.
        p.quad.origin.y = layout.size.height - p.quad.origin.y - p.quad.size.height;
    }
    return layout;
}

}  // namespace engine
