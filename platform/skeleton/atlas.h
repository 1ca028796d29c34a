// Text atlases: pages (one picture each) holding named regions, in the packer's text format.
// A page starts after a blank line (or at the top of the text) with its picture's file name and
// the lines size/format/filter/repeat; each region is a name followed by indented lines rotate,
// xy, size, split, pad, orig, offset and index. Numbers written with a fraction ("64.000000")
// count by their integer part. Lines may end in CRLF.
// Page pictures are loaded through the page-texture hook (page_texture.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace skeleton {

struct AtlasPage {
    AtlasPage() = default;
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;
    // Releases the texture.
    ~AtlasPage();

    std::string name;  // as written in the atlas
    std::string path;  // folder + "/" + name, or the name alone when the folder is ""
    std::string format;
    std::string minFilter, magFilter;
    bool repeatX = false, repeatY = false;
    // In pixels: the texture's size once it is loaded, else the "size" line's.
    int width = 0, height = 0;
    engine::Texture* texture = nullptr;  // retained
};

struct AtlasRegion {
    std::string name;
    std::shared_ptr<AtlasPage> page;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    int index = -1;
    bool rotate = false;
    bool hasSplits = false, hasPads = false;
    int splits[4] = {};
    int pads[4] = {};
};

class Atlas {
  public:
    enum class Textures { Load, Skip };

    // Null, with a log line, when the file cannot be read or the text is malformed. The folder of
    // the pages is the file's folder.
    static std::unique_ptr<Atlas> readFile(const std::string& file, Textures textures = Textures::Load);
    // Reads `length` bytes (no terminator needed). With Textures::Skip the pages get no texture
    // (for tools that only want the layout). `name` (the file) is named by the log lines.
    static std::unique_ptr<Atlas> readText(const char* text, size_t length, const std::string& folder,
                                           Textures textures = Textures::Load, const std::string& name = "");

    // Gives every page without a texture its texture, through the page-texture hook. For an atlas
    // read with Textures::Skip away from the rendering thread (textures are made on that thread
    // only); region coordinates stay as read, so the pages need their "size" lines.
    void loadTextures();

    const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // The first region of that name; null when absent.
    const AtlasRegion* findRegion(const std::string& name) const;

  private:
    std::vector<std::shared_ptr<AtlasPage>> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace skeleton
