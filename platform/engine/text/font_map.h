// Which font file a label's font name stands for. A name ending in ".ttf" or ".otf" is a file,
// found through the file utilities; any other name is a family ("Arial", "Helvetica", "") looked up
// in a configurable map, and everything not mapped (or a file that cannot be found) falls back to
// the default font. Depends on the file utilities.
#pragma once

#include <map>
#include <string>

namespace engine {

class FontMap {
  public:
    // The copy of DejaVu Sans the asset pack carries (found through the file utilities), and the
    // system's own, used when the pack has none (tools and tests without an asset folder; never on
    // a phone).
    static constexpr const char* kPackedDefaultFont = "fonts/DejaVuSans.ttf";
    static constexpr const char* kSystemDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static FontMap& shared();

    // The font used for unknown families and missing files: a path or an asset name.
    void setDefaultFont(const std::string& file) { defaultFont_ = file; }
    const std::string& defaultFont() const { return defaultFont_; }
    // Makes `family` use `file` (a path or an asset name).
    void mapFamily(const std::string& family, const std::string& file) { families_[family] = file; }

    // The full path of the font file to open for `fontName`.
    std::string resolve(const std::string& fontName) const;

    // Back to the default font and no mapped families.
    void reset();

    static bool isFontFileName(const std::string& name);

  private:
    std::string defaultFont_ = kPackedDefaultFont;
    std::map<std::string, std::string> families_;
};

}  // namespace engine
