// QVStore: typed reads and writes of the user-default store under the game's keys, and the flush
// that follows every write. The one place the framework and the game touch the engine's store.
// Depends on engine::UserDefaults.
#pragma once

#include <string>

struct QVStore {
    // A missing key answers the default.
    static int getInt(const std::string& key, int defaultValue = 0);
    static bool getBool(const std::string& key, bool defaultValue = false);
    static std::string getString(const std::string& key, const std::string& defaultValue = std::string());
    // Writes without flushing; pair with flush() unless the caller means to defer it.
    static void setInt(const std::string& key, int value);
    static void setBool(const std::string& key, bool value);
    static void setString(const std::string& key, const std::string& value);
    static void flush();
};
