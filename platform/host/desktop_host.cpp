/*
 * Answers the game's numbered requests with files, log lines and fixed values in place of a
 * phone's services. Requests come in three shapes: void ones act and log, tagged ones may send a
 * reply through deliverAnswer, and text ones return their answer directly. Arguments arrive as one
 * string with parts separated by bars, which splitBars takes apart. Output goes under root_,
 * except the camera photos, which go to the writable folder. Files named by a request are copied
 * only after isInside has placed them in one of the game's own folders.
 */
#include "platform/host/desktop_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/file_utils_zip.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// True when `file` (after links and "..") lies inside `folder`.
bool isInside(const std::string& file, const std::string& folder) {
    // An asset root that was not set is empty and holds nothing. canonical needs its path to
    // exist, so a missing file or folder also counts as outside.
    if (folder.empty()) return false;
    std::error_code error;
    fs::path real = fs::canonical(file, error);
    if (error) return false;
    fs::path root = fs::canonical(folder, error);
    if (error) return false;
    // Compares whole path components, so /a/bc is not inside /a/b, as a plain string prefix test
    // would have it.
    auto [inRoot, inFile] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return inRoot == root.end();
}

// Answers the folder, or "" (and one log line) when it cannot be made.
std::string madeFolder(const std::string& folder) {
    std::error_code error;
    // An existing folder is no error here, so callers can ask for the folder each time they need
    // it.
    fs::create_directories(folder, error);
    if (error) {
        ENGINE_LOG("desktop host: cannot create %s: %s", folder.c_str(), error.message().c_str());
        return std::string();
    }
    return folder;
}

// The fixed answers of a desktop to the text queries.
const std::map<int, std::string>& fixedAnswers() {
    // Looked up last by requestText, after the overrides and the answers it has to work out.
    static const std::map<int, std::string> answers = {
        {DesktopHost::kVersionAction, "1.0"},
        {DesktopHost::kDeviceTypeAction, DesktopHost::kDeviceType},
        {32, "0"},  // back key not taken by the host
        {36, "N"},  // no ads here
        {57, "N"},
        {64, "N"},         // no network services here
        {78, "desktop"},   // store name
        {79, "1"},         // cross-promotion buttons shown (they only log here)
        {102, "{0,0}"},    // ad size
        {126, "desktop"},  // distribution channel
        {136, "N"},
    };
    return answers;
}

// Splits at the first `count` bars; the last piece keeps the rest.
std::vector<std::string> splitBars(const std::string& text, std::size_t count) {
    // Gives at least one piece and at most count + 1, so front() and back() are valid even for an
    // empty text. With count 1, "a|b|c" gives "a" and "b|c".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < count) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) break;
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A relative folder that stays inside the asset root.
bool isSafeRelative(const std::string& folder) {
    // An empty folder passes and stands for the asset root itself. The dots are matched as a whole
    // component, so a name like "a..b" is accepted.
    if (!folder.empty() && folder[0] == '/') return false;
    for (const auto& part : fs::path(folder))
        if (part == "..") return false;
    return true;
}

}  // namespace

// The folder functions add their own separator, so trailing slashes go: "out//" becomes "out". A
// lone "/" is kept, and an empty root becomes the current folder.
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

std::string DesktopHost::mailFolder() const {
    return root_ + "/mail";
}

std::string DesktopHost::logPath() const {
    return root_ + "/host.log";
}

void DesktopHost::log(const std::string& line) {
    // Makes the root on demand, so nothing has to create it before the first line. When that fails
    // the line is dropped.
    if (madeFolder(root_).empty()) return;
    std::ofstream out(logPath(), std::ios::app);
    out << line << '\n';
}

void DesktopHost::requestVoid(int action, const std::string& text) {
    // Counted before the switch, so requests that are merely logged or have no handling of their
    // own show up in requestCounts too.
    ++counts_[action];
    switch (action) {
        case kOpenLinkAction:
            log("open link: " + text);
            break;
        case kSendMailAction:
            sendMail(text);
            break;
        case kUploadPhotoAction:
            log("upload photo: " + text);
            break;
        case kAlbumSavedAction:
            log("album: saved " + text);
            break;
        case 22:
        case 23:
            log("rating prompt: " + text);
            break;
        case kQuitAction:
            log(quitAllowed_ ? "quit" : "quit (ignored)");
            // As a phone's host does: the quit command comes back as an answer.
            if (quitAllowed_) deliverAnswer(kQuitAction, std::string(), kQuitAction);
            break;
        default:
            log("request " + std::to_string(action) + ": " + text);
            break;
    }
}

void DesktopHost::requestTagged(int action, int tag, const std::string& text) {
    ++counts_[action];
    if (action == kYesNoAction) {
        // The text is title|message. Without a bar the one piece is the message and the title
        // stays empty; later bars stay in the message.
        std::vector<std::string> parts = splitBars(text, 1);
        std::string title = parts.size() > 1 ? parts[0] : std::string();
        std::string message = parts.back();
        // An installed asker takes precedence over the fixed answer, and this call waits for it to
        // return.
        bool yes = asker_ ? asker_(title, message) : yes_;
        log("question " + std::to_string(tag) + ": " + text + " -> " + (yes ? "Y" : "N"));
        // The question's own tag goes back with the answer, so that the answer can be matched to
        // its question.
        deliverAnswer(tag, yes ? "Y" : "N", kYesNoAction);
        return;
    }
    if (action == kShowMessageAction) {
        log("message: " + text);
        if (shower_) shower_(text);
        return;
    }
    if (action == kArCameraAction) {
        takeArPhoto(tag, text);
        return;
    }
    log("request " + std::to_string(action) + " tag " + std::to_string(tag) + ": " + text);
}

std::string DesktopHost::arFolder() const {
    return engine::FileUtils::shared().writableFolder() + "ar";
}

void DesktopHost::takeArPhoto(int tag, const std::string& text) {
    // path|flags...: the picture the game saved of its figures.
    const std::string picture = splitBars(text, 1).front();
    std::error_code error;
    // The picture must be an existing regular file in the host's root, the asset root or the
    // writable folder.
    const bool own = !picture.empty() && fs::is_regular_file(picture, error) &&
                     (isInside(picture, root_) || isInside(picture, assetRoot_) ||
                      isInside(picture, engine::FileUtils::shared().writableFolder()));
    // An empty folder stands for both a refused picture and a folder that could not be made;
    // either way nothing is copied.
    const std::string folder = own ? madeFolder(arFolder()) : std::string();
    std::string photo;
    if (!folder.empty()) {
        char name[32];
        // The counter starts at 0 in each host object, so names left by earlier runs are skipped:
        // with photo-001.png on disk, the first new one is photo-002.png.
        do {
            std::snprintf(name, sizeof name, "/photo-%03d.png", ++arPhotos_);
        } while (fs::exists(folder + name, error));
        photo = folder + name;
        fs::copy_file(picture, photo, error);
        // A failed copy must not be answered with the path of a file that is not there.
        if (error) photo.clear();
    }
    log("ar camera " + std::to_string(tag) + ": " + (photo.empty() ? "no picture from " + picture : photo));
    // Sent in every case, so a request without a usable picture still gets its reply, with an
    // empty path.
    deliverAnswer(tag, photo, kArCameraAction);
}

std::string DesktopHost::requestText(int action, const std::string& text) {
    ++counts_[action];
    // Checked first, so an override also replaces the folder and listing answers, and no folder is
    // made then.
    auto overridden = overrides_.find(action);
    if (overridden != overrides_.end()) return overridden->second;
    switch (action) {
        case kTemporaryFolderAction:
            // The folder exists by the time the game gets its path; an empty answer means it could
            // not be made.
            return madeFolder(temporaryFolder());
        case kAlbumFolderAction:
            return madeFolder(albumFolder());
        case kListAssetsAction:
            return listAssets(text);
        default:
            break;
    }
    auto fixed = fixedAnswers().find(action);
    // An action with no answer anywhere gives an empty string.
    return fixed != fixedAnswers().end() ? fixed->second : std::string();
}

void DesktopHost::sendMail(const std::string& text) {
    std::string folder = madeFolder(mailFolder());
    if (folder.empty()) return;
    // to|subject|body|attachment; the body may hold bars of its own.
    std::vector<std::string> head = splitBars(text, 2);
    std::string to = head.size() > 0 ? head[0] : "", subject = head.size() > 1 ? head[1] : "";
    std::string rest = head.size() > 2 ? head[2] : "", attachment;
    // The last bar separates the attachment: "a|s|x|y|f.png" leaves "x|y|f.png" here, which
    // becomes the body "x|y" and the attachment "f.png".
    std::size_t lastBar = rest.rfind('|');
    if (lastBar != std::string::npos) {
        attachment = rest.substr(lastBar + 1);
        rest.erase(lastBar);
    }
    char name[32];
    std::error_code error;
    // Skips the numbers of mails already on disk, so an earlier run's mail is not overwritten.
    do {
        std::snprintf(name, sizeof name, "mail-%03d", ++mails_);
    } while (fs::exists(folder + "/" + name + ".txt", error));
    std::string attached, refused;
    // A mail carries the game's own files only: its writable folder, the host's folder (album,
    // screenshots) and the asset pack. A path from anywhere else came from outside the game.
    bool present = !attachment.empty() && fs::is_regular_file(attachment, error);
    if (present && !isInside(attachment, root_) && !isInside(attachment, assetRoot_) &&
        !isInside(attachment, engine::FileUtils::shared().writableFolder())) {
        ENGINE_LOG("desktop host: attachment %s refused: not one of the game's files", attachment.c_str());
        refused = " (refused: not one of the game's files)";
    } else if (present) {
        // The mail's name goes in front so that equally named attachments of different mails stay
        // apart, as in "mail-001-shot.png".
        attached = std::string(name) + "-" + fs::path(attachment).filename().string();
        // Overwriting is allowed because the search above looked for a free .txt name only, and an
        // attachment may remain from a deleted mail.
        if (!fs::copy_file(attachment, folder + "/" + attached, fs::copy_options::overwrite_existing,
                           error)) {
            ENGINE_LOG("desktop host: cannot copy %s: %s", attachment.c_str(), error.message().c_str());
            attached.clear();
        }
    }
    std::ofstream out(folder + "/" + name + ".txt");
    out << "To: " << to << "\nSubject: " << subject << "\n";
    // A refused attachment keeps its given path and the reason, an absent or uncopied one is
    // marked missing, and a copied one shows the name of its copy.
    if (!attachment.empty())
        out << "Attachment: "
            << (!refused.empty()   ? attachment + refused
                : attached.empty() ? attachment + " (missing)"
                                   : attached)
            << "\n";
    out << "\n" << rest << "\n";
    log("mail: " + folder + "/" + name + ".txt");
}

std::string DesktopHost::listAssets(const std::string& text) const {
    // The text is folder|suffix; without a suffix every file name matches.
    std::vector<std::string> parts = splitBars(text, 1);
    std::string folder = parts[0], suffix = parts.size() > 1 ? parts[1] : "";
    if ((assetRoot_.empty() && !archive_) || !isSafeRelative(folder)) return std::string();
    auto wanted = [&suffix](const std::string& name) {
        // The length test comes first because the subtraction on the next line would wrap around
        // for a name shorter than the suffix.
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    std::vector<std::string> names;
    // The archive wins when both an archive and an asset root are set.
    if (archive_) {
        for (std::string& name : archive_->filesIn(folder))
            if (wanted(name)) names.push_back(std::move(name));
    } else {
        std::error_code error;
        // The error_code forms do not throw, so a folder that is missing or unreadable ends the
        // loop and lists nothing.
        for (fs::directory_iterator it(fs::path(assetRoot_) / folder, error), end; !error && it != end;
             it.increment(error)) {
            // Subfolders are left out and not descended into.
            if (!it->is_regular_file(error)) continue;
            std::string name = it->path().filename().string();
            if (wanted(name)) names.push_back(name);
        }
    }
    // A directory iterator has no defined order; sorting gives the same listing on every machine.
    std::sort(names.begin(), names.end());
    std::string out;
    // The last name gets a bar too: "a.png|b.png|".
    for (const std::string& n : names) out += n + "|";
    return out;
}

}  // namespace host
