// The host of the desktop runner: answers the device query with fixed values and gives the
// temporary and album folders below a root folder of its own, created when first asked for.
// Requests it has no service for do nothing and answer "".
#pragma once

#include <string>

#include "platform/host/transport.h"

namespace host {

class DesktopHost : public Transport {
  public:
    static constexpr int kDeviceTypeAction = 33;
    static constexpr int kTemporaryFolderAction = 40;
    static constexpr int kAlbumFolderAction = 5;
    // Neither a phone nor a tablet: the game treats it as a large, fast screen.
    static constexpr const char* kDeviceType = "Desktop";

    explicit DesktopHost(std::string root);

    void requestVoid(int action, const std::string& text) override {}
    void requestTagged(int action, int tag, const std::string& text) override {}
    std::string requestText(int action, const std::string& text) override;

    const std::string& root() const { return root_; }
    // root/tmp/ (with the closing separator: file names are appended to it directly).
    std::string temporaryFolder() const;
    // root/album (pictures are saved as folder + "/" + name).
    std::string albumFolder() const;

  private:
    std::string root_;
};

}  // namespace host
