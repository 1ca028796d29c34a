// The user-default store: the player's progress as text values by key, kept in memory and
// written to one file in the writable folder on flush.
// A flush writes a temporary file, syncs it and renames it over the old store, so a crash at any
// moment leaves either the old or the new store. The file ends with a trailer giving the entry
// count, the body's length and its CRC-32: a torn, truncated or damaged store is reported in the
// log and read as empty. A flush with nothing changed since the last one writes nothing.
// Depends on zlib (CRC-32), resources/file_utils.h and base/log.h.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

class UserDefaults {
  public:
    // The game's store, in FileUtils' writable folder under kFileName. The folder in force at the
    // store's first use is kept, so the host sets the writable folder before the game starts.
    static UserDefaults& shared();
    static constexpr const char* kFileName = "UserDefaults.store";

    // A store on its own file (tests); "" means the default place. Read on first use.
    explicit UserDefaults(std::string path = {});
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Absent keys give the default (0, false, "" without one). Bools are stored as "true" and
    // "false"; reading one kind as another converts (a bool reads as int 1 or 0).
    int getInt(const std::string& key) const { return getInt(key, 0); }
    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key) const { return getBool(key, false); }
    bool getBool(const std::string& key, bool fallback) const;
    std::string getString(const std::string& key) const { return getString(key, std::string()); }
    std::string getString(const std::string& key, const std::string& fallback) const;
    bool contains(const std::string& key) const;

    // Take effect in memory at once; flush() persists them.
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Writes the store when it changed. False (with a log line) when it could not be written; the
    // values stay in memory and the next flush tries again.
    bool flush();

    // Moves to another file, forgetting what is in memory; "" means the default place.
    void setPath(const std::string& path);
    std::string path() const;
    // Forgets everything in memory and returns to the default file (tests).
    void reset() { setPath({}); }

  private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const std::string* findLocked(const std::string& key) const;
    void setLocked(const std::string& key, std::string value);
    void loadLocked() const;
    const std::string& pathLocked() const;

    mutable std::mutex mutex_;
    std::string requestedPath_;
    mutable std::string path_;
    mutable Table values_;
    mutable bool loaded_ = false;
    mutable bool dirty_ = false;
};

}  // namespace engine
