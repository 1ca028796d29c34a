// The host of the desktop runner: it answers as a desktop would. Yes/no questions get a fixed
// answer ("Y" unless set) or ask whoever the window installs; e-mails are written as files with
// their attachment into root/mail; the album folder is root/album and the temporary folder
// root/tmp/; the AR camera answers with a copy of the picture it is given; links, uploads, ratings and every
// other request are logged to root/host.log; device queries have fixed answers (any of them can be
// overridden); a quit request answers with the quit command, which ends the game (unless quitting is turned
// off, as the monkey does). Depends on the transport and the standard library.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/host/transport.h"

namespace engine {
class ZipArchive;
}

namespace host {

class DesktopHost : public Transport {
  public:
    static constexpr int kOpenLinkAction = 1;
    static constexpr int kSendMailAction = 2;
    static constexpr int kYesNoAction = 3;
    static constexpr int kAlbumFolderAction = 5;
    static constexpr int kShowMessageAction = 7;
    static constexpr int kUploadPhotoAction = 8;
    static constexpr int kQuitAction = 16;
    static constexpr int kAlbumSavedAction = 17;
    static constexpr int kVersionAction = 18;
    static constexpr int kListAssetsAction = 28;
    static constexpr int kArCameraAction = 30;
    static constexpr int kDeviceTypeAction = 33;
    static constexpr int kTemporaryFolderAction = 40;
    // Neither a phone nor a tablet: the game treats it as a large, fast screen.
    static constexpr const char* kDeviceType = "Desktop";

    // Asks the player; true is yes. `title` is empty when the question has none.
    using YesNoAsker = std::function<bool(const std::string& title, const std::string& message)>;
    using MessageShower = std::function<void(const std::string& message)>;

    explicit DesktopHost(std::string root);

    void requestVoid(int action, const std::string& text) override;
    void requestTagged(int action, int tag, const std::string& text) override;
    std::string requestText(int action, const std::string& text) override;

    // Yes/no questions: a fixed answer, or an asker (a dialog) when one is set.
    void setYesNoAnswer(bool yes) { yes_ = yes; }
    void setYesNoAsker(YesNoAsker asker) { asker_ = std::move(asker); }
    void setMessageShower(MessageShower shower) { shower_ = std::move(shower); }
    // Replaces the fixed answer to the text requests of one action.
    void setTextAnswer(int action, std::string text) { overrides_[action] = std::move(text); }
    // Where the asset listing looks (the asset root the runner gave the file utilities).
    void setAssetRoot(std::string folder) { assetRoot_ = std::move(folder); }
    // Or a zipped pack: the listing reads the archive's folders.
    void setAssetArchive(std::shared_ptr<const engine::ZipArchive> archive) { archive_ = std::move(archive); }
    // Off: quit requests are logged and the game plays on.
    void setQuitAllowed(bool allowed) { quitAllowed_ = allowed; }

    const std::string& root() const { return root_; }
    // root/tmp/ (with the closing separator: file names are appended to it directly).
    std::string temporaryFolder() const;
    // root/album (pictures are saved as folder + "/" + name).
    std::string albumFolder() const;
    std::string mailFolder() const;
    std::string logPath() const;
    // Requests received, by action.
    const std::map<int, int>& requestCounts() const { return counts_; }
    int mailsWritten() const { return mails_; }
    // The AR camera's photos: the writable folder's "ar/".
    std::string arFolder() const;

  private:
    void log(const std::string& line);
    void sendMail(const std::string& text);
    // A desktop has no camera: the picture the game gives becomes the photo, copied into the
    // game's writable folder, and its path is the answer ("" when there is no picture).
    void takeArPhoto(int tag, const std::string& text);
    std::string listAssets(const std::string& text) const;

    std::string root_;
    std::string assetRoot_;
    std::shared_ptr<const engine::ZipArchive> archive_;
    bool yes_ = true;
    bool quitAllowed_ = true;
    YesNoAsker asker_;
    MessageShower shower_;
    std::map<int, std::string> overrides_;
    std::map<int, int> counts_;
    int mails_ = 0;
    int arPhotos_ = 0;
};

}  // namespace host
