// Where files are: the asset root with its ordered search paths, and the writable folder.
// A relative name resolves to the first search path that holds it, then to the asset root; an
// absolute name stands as it is. Lookups and reads are safe from worker threads (the texture
// loader and the layout preloader read through here); changing the roots belongs to start-up and
// tests. The assets may also sit inside a zip archive (a phone's package): its entries then
// answer to full paths "<archive>/<entry>", which no real file can have since the archive is a
// file. Depends on the C library's POSIX calls, file_utils_zip.h and base/log.h.
#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace engine {

class ZipArchive;

class FileUtils {
  public:
    static FileUtils& shared();

    // The folder assets are read from; "" means the working directory. Drops an archive.
    void setAssetRoot(const std::string& path);
    // Assets read from the zip archive at `archivePath`, from its folder `inside` ("" for its
    // top). False, with a log line and nothing changed, when the archive cannot be read.
    bool setAssetArchive(const std::string& archivePath, const std::string& inside);
    std::string assetRoot() const;
    // Appends a folder to search before the asset root; relative folders are taken under the root.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    // Search paths as given (each ending in "/"), in search order.
    std::vector<std::string> searchPaths() const;

    // The name itself when absolute; else the first search path, then the root, holding it; else
    // the name unchanged.
    std::string fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The whole file, binary. False (and `out` empty) when it cannot be read, with a log line.
    bool readFile(const std::string& name, std::vector<unsigned char>& out) const;
    bool readText(const std::string& name, std::string& out) const;

    // The folder for the player's files, ending in "/"; created (with its parents) when absent.
    std::string writableFolder() const;
    void setWritableFolder(const std::string& path);

    // "a/b/c.png" -> "a/b/"; "c.png" -> "".
    static std::string folderOf(const std::string& path);
    // Creates `path` and its missing parents. True when it exists as a folder afterwards.
    static bool makeFolders(const std::string& path);

    // Back to the start-up state: no root, no search paths, the default writable folder.
    void reset();

  private:
    FileUtils();
    std::string resolveLocked(const std::string& name) const;
    bool existsLocked(const std::string& path) const;
    // The whole file at a resolved path, from the archive or the file system; one log line on failure.
    bool readResolved(const std::string& path, const std::string& logName, std::string* text,
                      std::vector<unsigned char>* bytes) const;

    mutable std::shared_mutex mutex_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;  // absolute or root-relative, each ending in "/"
    std::string writableFolder_;
    std::shared_ptr<const ZipArchive> archive_;
    std::string archiveMount_;  // the archive's path and "/", the prefix of its entries' full paths
};

}  // namespace engine
