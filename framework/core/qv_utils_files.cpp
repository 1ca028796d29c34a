// QVUtils: files, folders and local dates, over the engine's file utilities and date seam.
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/QVUtils.h"
#include "platform/engine/base/date.h"
#include "platform/engine/resources/file_utils.h"

bool QVUtils::fileExists(const std::string& path) {
    return engine::FileUtils::shared().exists(path);
}

std::string QVUtils::getWritableFolderPath(const char* subfolder) {
    std::string path = engine::FileUtils::shared().writableFolder();
    if (!subfolder) return path;
    if (!path.empty() && path.back() != '/') path += '/';
    path += subfolder;
    if (access(path.c_str(), F_OK) != 0) mkdir(path.c_str(), 0755);  // the path is answered either way
    return path;
}

std::string QVUtils::getCachesFolderPath(const char* subfolder) {
    return getWritableFolderPath(subfolder);
}

int QVUtils::deleteFile(const std::string& path) {
    return std::remove(path.c_str());
}

bool QVUtils::copyFile(const std::string& source, const std::string& destination) {
    // The source is opened first, so an unreadable one leaves the destination as it was.
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(destination.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[64 * 1024];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, read, out) != read) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

std::string QVUtils::getSystemYMDHMS() {
    return engine::formatLocalNow(engine::kSecondFormat);
}

std::string QVUtils::getSystemYMD() {
    return engine::formatLocalNow(engine::kDayFormat);
}
