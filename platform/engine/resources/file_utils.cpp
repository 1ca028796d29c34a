/*
 * Turns asset names into full paths and reads whole files, either from the file system or from an
 * open zip archive whose entries appear under the archive's own path. Lookups take the mutex
 * shared and changes to the roots take it exclusively, while the reading of file data runs without
 * it. The helpers ending in Locked expect the caller to hold the mutex, because a thread may not
 * lock a shared_mutex it already holds. A read resolves the name first, then picks its source by
 * the path's prefix.
 */
#include "platform/engine/resources/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils_zip.h"

namespace engine {

namespace {

std::string withSlash(std::string path) {
    // An empty path stays empty: adding the slash would turn the working directory into the file
    // system's root.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool entryExists(const std::string& path) {
    struct stat info {};
    // Folders count as existing too, not only plain files.
    return ::stat(path.c_str(), &info) == 0;
}

std::string defaultWritableFolder() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both lead to the folder under /tmp. This only builds the name;
    // writableFolder() creates the folder.
    if (home && *home) return withSlash(home) + ".local/share/glimora/";
    return "/tmp/glimora/";
}

// Reads a whole stream; closes it.
bool readStream(FILE* file, std::string* text, std::vector<unsigned char>* bytes) {
    struct stat info {};
    // Opening a folder with fopen can succeed for reading, so anything but a regular file is
    // refused before its size is trusted as a length.
    if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    // A file larger than the address space (a 4 GB one where size_t has 32 bits) cannot be read whole.
    if (info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > std::numeric_limits<std::size_t>::max()) {
        std::fclose(file);
        return false;
    }
    std::size_t size = static_cast<std::size_t>(info.st_size);
    if (text) text->resize(size);
    if (bytes) bytes->resize(size);
    // The caller passes one of `text` and `bytes` and leaves the other null; the data is read
    // straight into that buffer.
    void* data = text ? static_cast<void*>(text->data()) : static_cast<void*>(bytes->data());
    // An empty vector may have a null data pointer, so a file of size 0 skips fread. A file that
    // shrank after fstat comes up short and fails.
    std::size_t got = size ? std::fread(data, 1, size, file) : 0;
    bool ok = got == size && !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : writableFolder_(defaultWritableFolder()) {}

void FileUtils::setAssetRoot(const std::string& path) {
    std::unique_lock lock(mutex_);
    assetRoot_ = withSlash(path);
    // Without dropping the archive, names that are not found would still be answered by it. A read
    // in progress holds its own reference and can finish.
    archive_.reset();
    archiveMount_.clear();
}

bool FileUtils::setAssetArchive(const std::string& archivePath, const std::string& inside) {
    std::string folder;
    if (!inside.empty() && !ZipArchive::normalise(inside, folder)) {
        ENGINE_LOG("FileUtils: \"%s\" is outside the archive", inside.c_str());
        return false;
    }
    // The archive is opened before the lock is taken, so other threads do not wait on the disk,
    // and each failure returns before any member has changed.
    std::shared_ptr<const ZipArchive> archive = ZipArchive::open(archivePath);
    if (!archive) return false;
    std::unique_lock lock(mutex_);
    archive_ = std::move(archive);
    // For archive "game.zip" and folder "assets" the mount becomes "game.zip/" and the root
    // "game.zip/assets/". Existing search paths stay and are taken under the new root.
    archiveMount_ = withSlash(archivePath);
    assetRoot_ = withSlash(archiveMount_ + folder);
    return true;
}

std::string FileUtils::assetRoot() const {
    std::shared_lock lock(mutex_);
    return assetRoot_;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::unique_lock lock(mutex_);
    searchPaths_.push_back(withSlash(path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::unique_lock lock(mutex_);
    searchPaths_.clear();
    for (const std::string& path : paths) searchPaths_.push_back(withSlash(path));
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::shared_lock lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::resolveLocked(const std::string& name) const {
    // An empty name comes back empty, which readResolved() then treats as unreadable.
    if (name.empty() || isAbsolute(name)) return name;
    for (const std::string& folder : searchPaths_) {
        // With root "data/" and search path "hd/", "a.png" is tried as "data/hd/a.png", then
        // "data/a.png", and otherwise comes back as "a.png". An absolute search folder leaves the
        // root out.
        std::string candidate = isAbsolute(folder) ? folder + name : assetRoot_ + folder + name;
        if (existsLocked(candidate)) return candidate;
    }
    std::string atRoot = assetRoot_ + name;
    if (existsLocked(atRoot)) return atRoot;
    // Inside an archive a name never falls back to the working directory: the archive answers,
    // refusing it.
    return archive_ ? atRoot : name;
}

bool FileUtils::existsLocked(const std::string& path) const {
    // The mount ends in "/", so "game.zip2/a" does not match an archive "game.zip". A path without
    // the prefix goes to the file system even while an archive is set.
    if (archive_ && path.compare(0, archiveMount_.size(), archiveMount_) == 0)
        return archive_->contains(path.substr(archiveMount_.size()));
    return entryExists(path);
}

bool FileUtils::readResolved(const std::string& path, const std::string& logName, std::string* text,
                             std::vector<unsigned char>* bytes) const {
    std::shared_ptr<const ZipArchive> archive;
    std::string member;
    {
        std::shared_lock lock(mutex_);
        if (archive_ && path.compare(0, archiveMount_.size(), archiveMount_) == 0) {
            // Copying the shared pointer keeps the archive open for this read even if another
            // thread replaces or drops it once the lock is released.
            archive = archive_;
            member = path.substr(archiveMount_.size());
        }
    }
    if (archive) {  // the archive logs its own failures, naming the entry
        std::vector<unsigned char> data;
        if (!archive->read(member, data)) return false;
        if (text) text->assign(data.begin(), data.end());
        if (bytes) bytes->swap(data);
        return true;
    }
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (file && readStream(file, text, bytes)) return true;
    // Logs the name the caller asked for, not the path it resolved to.
    ENGINE_LOG("FileUtils: cannot read \"%s\"", logName.c_str());
    return false;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    std::shared_lock lock(mutex_);
    return resolveLocked(name);
}

bool FileUtils::exists(const std::string& name) const {
    if (name.empty()) return false;
    std::shared_lock lock(mutex_);
    // A name found nowhere also resolves to some path, so the result is tested once more to tell a
    // hit from the fallback.
    return existsLocked(resolveLocked(name));
}

bool FileUtils::readFile(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    // fullPathFor() releases the lock before readResolved() takes it again, so the two are not
    // nested. A failed read may leave a resized, partly filled buffer, hence the second clear.
    if (!readResolved(fullPathFor(name), name, nullptr, &out)) {
        out.clear();
        return false;
    }
    return true;
}

bool FileUtils::readText(const std::string& name, std::string& out) const {
    out.clear();
    if (!readResolved(fullPathFor(name), name, &out, nullptr)) {
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::writableFolder() const {
    std::string folder;
    {
        std::shared_lock lock(mutex_);
        // The path is copied so that the folders are made without holding the lock. It is returned
        // even when creating them fails, so a caller learns of that from its own file operations.
        folder = writableFolder_;
    }
    if (!makeFolders(folder))
        ENGINE_LOG("FileUtils: cannot create the writable folder \"%s\"", folder.c_str());
    return folder;
}

void FileUtils::setWritableFolder(const std::string& path) {
    std::unique_lock lock(mutex_);
    writableFolder_ = path.empty() ? defaultWritableFolder() : withSlash(path);
}

std::string FileUtils::folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // The slash is kept, so a file name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileUtils::makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    partial.reserve(path.size());
    // Runs one step past the end so that the last part is made even without a closing slash: "a/b"
    // makes "a" at the slash and "a/b" at the end.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && partial != "/" && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < path.size()) partial.push_back(path[i]);
    }
    struct stat info {};
    // EEXIST is also what mkdir reports when a plain file has the name, so only this last check
    // proves that a folder is there.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FileUtils::reset() {
    std::unique_lock lock(mutex_);
    assetRoot_.clear();
    searchPaths_.clear();
    // HOME is read again here, so a change in the environment since start-up takes effect.
    writableFolder_ = defaultWritableFolder();
    archive_.reset();
    archiveMount_.clear();
}

}  // namespace engine
