#include "platform/engine/resources/image_files.h"

#include <cstdio>

namespace engine {

// Until the file utilities land, names are paths as they stand.
std::string imageFullPath(const std::string& name) {
    return name;
}

bool readImageFile(const std::string& name, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(imageFullPath(name).c_str(), "rb");
    if (!f) return false;
    out.clear();
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace engine
