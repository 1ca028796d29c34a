/*
 * Passes whole-file reads to the engine's shared file utilities and cuts folder names off by plain
 * text search.
 */
#include "platform/skeleton/file_source.h"

#include "platform/engine/resources/file_utils.h"

namespace skeleton {

bool readWholeFile(const std::string& name, std::vector<unsigned char>& out) {
    return engine::FileUtils::shared().readFile(name, out);
}

std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    // "a/b.json" gives "a"; "/b.json" also gives "".
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace skeleton
