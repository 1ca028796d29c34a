/*
 * Turns a font name into the path to open, trying it as a file name, then as a mapped family, then
 * settling for the default font. Each resolve reads the current default and map and remembers no
 * result, so a changed setting takes effect at the next call.
 */
#include "platform/engine/text/font_map.h"

#include <cctype>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace engine {

namespace {

std::string fullPathOf(const std::string& name) {
    return FileUtils::shared().fullPathFor(name);
}
bool fileExists(const std::string& path) {
    return FileUtils::shared().exists(path);
}

// Only `s` is lowered, so `suffix` must be lower case: "A.TTF" matches ".ttf". The cast matters
// because tolower is undefined for negative char values.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

}  // namespace

FontMap& FontMap::shared() {
    static FontMap map;
    return map;
}

bool FontMap::isFontFileName(const std::string& name) {
    return endsWithNoCase(name, ".ttf") || endsWithNoCase(name, ".otf");
}

std::string FontMap::resolve(const std::string& fontName) const {
    std::string file = defaultFont_;
    if (isFontFileName(fontName)) {
        file = fontName;
    } else {
        auto it = families_.find(fontName);
        if (it != families_.end()) file = it->second;
    }
    std::string path = fullPathOf(file);
    // A missing default font skips this branch, as falling back to itself would change nothing.
    if (file != defaultFont_ && !fileExists(path)) {
        ENGINE_LOG("font \"%s\" not found, using the default font", fontName.c_str());
        file = defaultFont_;
        path = fullPathOf(file);
    }
#ifndef __ANDROID__
    // A phone has no system font we may count on: there the pack's own font is the only one.
    if (file == kPackedDefaultFont && !fileExists(path)) path = kSystemDefaultFont;
#endif
    return path;
}

void FontMap::reset() {
    defaultFont_ = kPackedDefaultFont;
    families_.clear();
}

}  // namespace engine
