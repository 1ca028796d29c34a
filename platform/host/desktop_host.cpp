#include "platform/host/desktop_host.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/base/log.h"

namespace host {

namespace {
// Answers the folder, or "" (and one log line) when it cannot be made.
std::string madeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        ENGINE_LOG("desktop host: cannot create %s: %s", folder.c_str(), error.message().c_str());
        return std::string();
    }
    return folder;
}
}  // namespace

DesktopHost::DesktopHost(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    if (root_.empty()) root_ = ".";
}

std::string DesktopHost::temporaryFolder() const {
    return root_ + "/tmp/";
}

std::string DesktopHost::albumFolder() const {
    return root_ + "/album";
}

std::string DesktopHost::requestText(int action, const std::string& text) {
    switch (action) {
        case kDeviceTypeAction:
            return kDeviceType;
        case kTemporaryFolderAction:
            return madeFolder(temporaryFolder());
        case kAlbumFolderAction:
            return madeFolder(albumFolder());
        default:
            return std::string();
    }
}

}  // namespace host
