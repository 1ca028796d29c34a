/*
 * Turns atlas text into pages and regions, then works out each region's texture coordinates. The
 * reader walks the text line by line with two pieces of state: whether a page name is due, and
 * which region, if any, takes the next "key: value" line. Small parsers work on slices of the
 * caller's buffer and report failure by returning false, which makes the whole read return null.
 * Coordinates are computed last, since they need the final page sizes and the defaults for the
 * original sizes.
 */
#include "platform/skeleton/atlas.h"

#include <climits>
#include <cstdlib>

#include "platform/engine/base/log.h"
#include "platform/skeleton/file_source.h"
#include "platform/skeleton/page_texture.h"

namespace skeleton {

namespace {

// A slice of the text being read. It owns nothing, so it is valid only while that buffer lives;
// whatever the atlas keeps is copied out with str().
struct Text {
    const char* begin;
    const char* end;
    bool empty() const { return begin == end; }
    std::string str() const { return std::string(begin, end); }
    bool operator==(const char* s) const { return str() == s; }
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A slice of nothing but blanks ends up empty, with begin equal to end, which is how the reader
// recognises a blank line, CRLF ones included.
Text trim(Text t) {
    while (t.begin < t.end && isSpace(*t.begin)) ++t.begin;
    while (t.end > t.begin && isSpace(t.end[-1])) --t.end;
    return t;
}

// An integer, optionally signed, optionally followed by a fraction that is dropped ("64.000000").
bool parseInt(Text t, int& out) {
    t = trim(t);
    const char* p = t.begin;
    bool negative = false;
    if (p < t.end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    long long value = 0;
    const char* digits = p;
    while (p < t.end && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Checked after every digit, so the long long cannot overflow however long the number is.
        // The sign is applied later, so the lowest value accepted is -INT_MAX.
        if (value > INT_MAX) return false;
    }
    // At least one digit must come before any fraction: "5." gives 5 and "-3.9" gives -3, but ".5"
    // fails.
    if (p == digits) return false;
    if (p < t.end && *p == '.') {
        ++p;
        while (p < t.end && *p >= '0' && *p <= '9') ++p;
    }
    if (p != t.end) return false;
    out = static_cast<int>(negative ? -value : value);
    return true;
}

// Exactly `count` comma-separated integers.
bool parseInts(Text t, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        const char* comma = t.begin;
        while (comma < t.end && *comma != ',') ++comma;
        // A comma must follow every number but the last. For a count of 2, "7" fails at the first
        // number and "7,8,9" at the second. Numbers parsed before a failure have already been
        // written to `out`.
        if ((comma == t.end) != (i == count - 1)) return false;
        if (!parseInt(Text{t.begin, comma}, out[i])) return false;
        t.begin = comma < t.end ? comma + 1 : comma;
    }
    return true;
}

// Two comma-separated words ("Linear,Linear").
bool parsePair(Text t, std::string& first, std::string& second) {
    const char* comma = t.begin;
    while (comma < t.end && *comma != ',') ++comma;
    if (comma == t.end) return false;
    first = trim(Text{t.begin, comma}).str();
    second = trim(Text{comma + 1, t.end}).str();
    return !first.empty() && !second.empty();
}

bool parsePageField(AtlasPage& page, Text key, Text value) {
    if (key == "size") {
        int size[2];
        if (!parseInts(value, size, 2)) return false;
        page.width = size[0];
        page.height = size[1];
    } else if (key == "format") {
        page.format = value.str();
    } else if (key == "filter") {
        return parsePair(value, page.minFilter, page.magFilter);
    } else if (key == "repeat") {
        std::string r = value.str();
        // Any value other than "x", "y" or "xy" turns both directions off.
        page.repeatX = r == "x" || r == "xy";
        page.repeatY = r == "y" || r == "xy";
    }
    return true;  // later format additions are skipped
}

// Unknown keys are accepted and ignored. `hasOrig` is only ever set to true here, so the caller
// must pass it in as false.
bool parseRegionField(AtlasRegion& region, Text key, Text value, bool& hasOrig) {
    int v[4];
    if (key == "rotate") {
        if (value == "true")
            region.rotate = true;
        else if (value == "false")
            region.rotate = false;
        else
            return false;
    } else if (key == "xy") {
        if (!parseInts(value, v, 2)) return false;
        region.x = v[0], region.y = v[1];
    } else if (key == "size") {
        if (!parseInts(value, v, 2)) return false;
        region.width = v[0], region.height = v[1];
    } else if (key == "orig") {
        if (!parseInts(value, v, 2)) return false;
        region.originalWidth = v[0], region.originalHeight = v[1];
        hasOrig = true;
    } else if (key == "offset") {
        if (!parseInts(value, v, 2)) return false;
        region.offsetX = v[0], region.offsetY = v[1];
    } else if (key == "index") {
        if (!parseInts(value, v, 1)) return false;
        region.index = v[0];
    } else if (key == "split") {
        if (!parseInts(value, region.splits, 4)) return false;
        region.hasSplits = true;
    } else if (key == "pad") {
        if (!parseInts(value, region.pads, 4)) return false;
        region.hasPads = true;
    }
    return true;
}

}  // namespace

std::unique_ptr<Atlas> Atlas::readFile(const std::string& file, Textures textures) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(file, bytes)) {
        ENGINE_LOG("skeleton: cannot read atlas %s", file.c_str());
        return nullptr;
    }
    return readText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), folderOf(file), textures,
                    file);
}

std::unique_ptr<Atlas> Atlas::readText(const char* text, size_t length, const std::string& folder,
                                       Textures textures, const std::string& name) {
    auto atlas = std::make_unique<Atlas>();
    const char* end = text ? text + length : text;
    const char* line = text;
    int lineNumber = 0;
    // Also guarantees that `page` is set before any field or region line is reached. Text with no
    // lines gives an empty atlas, not null.
    bool expectPage = true;  // the first page needs no blank line before it
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    std::vector<bool> regionHasOrig;
    while (line < end) {
        const char* eol = line;
        while (eol < end && *eol != '\n') ++eol;
        Text t = trim(Text{line, eol});
        line = eol < end ? eol + 1 : eol;
        ++lineNumber;
        if (t.empty()) {
            // Several blank lines in a row act as one, because they only set the flag again.
            expectPage = true;
            region = nullptr;
            continue;
        }
        // Tested before looking for a colon, so a page name may contain one.
        if (expectPage) {
            auto created = std::make_shared<AtlasPage>();
            created->name = t.str();
            created->path = folder.empty() ? created->name : folder + "/" + created->name;
            page = created.get();
            atlas->pages_.push_back(std::move(created));
            expectPage = false;
            region = nullptr;
            continue;
        }
        const char* colon = t.begin;
        while (colon < t.end && *colon != ':') ++colon;
        if (colon == t.end) {
            atlas->regions_.emplace_back();
            // Growing the vector can move the regions, so this pointer is taken afresh after each
            // addition and is not kept beyond the loop.
            region = &atlas->regions_.back();
            region->name = t.str();
            region->page = atlas->pages_.back();
            // Kept in step with the regions, one flag each, so that an "orig" line of 0,0 can be
            // told from a missing one.
            regionHasOrig.push_back(false);
            continue;
        }
        Text key = trim(Text{t.begin, colon}), value = trim(Text{colon + 1, t.end});
        bool hasOrig = false;
        // Until the page's first region name, fields belong to the page; after it, to the latest
        // region.
        bool ok = region ? parseRegionField(*region, key, value, hasOrig) : parsePageField(*page, key, value);
        if (hasOrig) regionHasOrig.back() = true;
        if (!ok) {
            ENGINE_LOG("skeleton: atlas %s line %d: bad value \"%s\" for %s",
                       name.empty() ? "text" : name.c_str(), lineNumber, value.str().c_str(),
                       key.str().c_str());
            return nullptr;
        }
    }

    // Has to come before the coordinates below: loading replaces the page's size with the
    // texture's, and the division must use that size.
    if (textures == Textures::Load)
        for (auto& p : atlas->pages_) createPageTexture(*p);

    for (size_t i = 0; i < atlas->regions_.size(); ++i) {
        AtlasRegion& r = atlas->regions_[i];
        if (!regionHasOrig[i]) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const AtlasPage& p = *r.page;
        if (p.width <= 0 || p.height <= 0) continue;  // no size known: the region maps to nothing
        float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
        // A rotated region lies turned in the page, its width along the page's y.
        int spanX = r.rotate ? r.height : r.width;
        int spanY = r.rotate ? r.width : r.height;
        // On a page 256 wide, an upright region at x 64 with width 32 gets u = 0.25 and u2 = 96 /
        // 256 = 0.375. If rotated with height 64, it spans 64 across instead, so u2 = 0.5.
        r.u = r.x / w;
        r.v = r.y / h;
        r.u2 = (r.x + spanX) / w;
        r.v2 = (r.y + spanY) / h;
    }
    return atlas;
}

void Atlas::loadTextures() {
    for (auto& page : pages_) {
        if (page->texture) continue;
        // Remembered before loading overwrites them. The regions' coordinates were divided by
        // these sizes and are not recomputed, so a texture of another size is logged; a page that
        // had no size is not compared.
        int width = page->width, height = page->height;
        if (createPageTexture(*page) && width > 0 && (page->width != width || page->height != height))
            ENGINE_LOG("skeleton: atlas page %s is %dx%d, its texture %dx%d", page->path.c_str(), width,
                       height, page->width, page->height);
    }
}

// A linear search in file order, so of regions sharing a name only the first is found. The pointer
// refers into the atlas and must not outlive it.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : regions_)
        if (region.name == name) return &region;
    return nullptr;
}

}  // namespace skeleton
