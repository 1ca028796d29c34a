// How pictures reach the decoder: through the file utilities' search paths, thread-safe so the
// texture loader's worker can use it. Depends on the file utilities.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The full path a picture name resolves to (the texture cache's key).
std::string imageFullPath(const std::string& name);
// Reads the whole file; false when it is missing or unreadable.
bool readImageFile(const std::string& name, std::vector<unsigned char>& out);

}  // namespace engine
