// Reads the skeleton runtime's input files (skeleton JSON, atlas text) whole, through the
// engine's file search.
#pragma once

#include <string>
#include <vector>

namespace skeleton {

// False when the file cannot be read.
bool readWholeFile(const std::string& name, std::vector<unsigned char>& out);
// The folder part of a file name ("" when it has none), without the trailing "/".
std::string folderOf(const std::string& file);

}  // namespace skeleton
