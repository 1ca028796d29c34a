/*
 * Passes picture names unchanged to the shared file utilities, so pictures are found by the same
 * lookup as other files.
 */
#include "platform/engine/resources/image_files.h"

#include "platform/engine/resources/file_utils.h"

namespace engine {

std::string imageFullPath(const std::string& name) {
    return FileUtils::shared().fullPathFor(name);
}

bool readImageFile(const std::string& name, std::vector<unsigned char>& out) {
    return FileUtils::shared().readFile(name, out);
}

}  // namespace engine
