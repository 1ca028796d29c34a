#include "platform/skeleton/file_source.h"

#include <fstream>
#include <iterator>

namespace skeleton {

bool readWholeFile(const std::string& name, std::vector<unsigned char>& out) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace skeleton
