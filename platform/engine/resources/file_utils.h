// Where files are: the asset root with its ordered search paths, and the writable folder.
// A relative name resolves to the first search path that holds it, then to the asset root; an
// absolute name stands as it is. Lookups and reads are safe from worker threads (the texture
// loader and the layout preloader read through here); changing the roots belongs to start-up and
// tests. Depends on the C library's POSIX calls and base/log.h.
#pragma once

#include <shared_mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& shared();

    // The folder assets are read from; "" means the working directory.
    void setAssetRoot(const std::string& path);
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

    mutable std::shared_mutex mutex_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;  // absolute or root-relative, each ending in "/"
    std::string writableFolder_;
};

}  // namespace engine
