// A user-default store on a file of its own in a fresh temporary folder, for the length of a test;
// the shared store goes back to its default place afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/engine/resources/user_defaults.h"

class TempStore {
  public:
    TempStore() {
        char pattern[] = "/tmp/qvutils_store_XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        EXPECT_FALSE(folder_.empty());
        path_ = folder_ + "/store";
        engine::UserDefaults::shared().setPath(path_);
    }
    ~TempStore() {
        engine::UserDefaults::shared().reset();
        if (!folder_.empty()) {
            std::string command = "rm -rf '" + folder_ + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // What a restarted game would read: flushed values only.
    int persistedInt(const std::string& key, int fallback) const {
        return engine::UserDefaults(path_).getInt(key, fallback);
    }
    bool persistedBool(const std::string& key, bool fallback) const {
        return engine::UserDefaults(path_).getBool(key, fallback);
    }
    std::string persistedString(const std::string& key, const std::string& fallback) const {
        return engine::UserDefaults(path_).getString(key, fallback);
    }
    bool persistedContains(const std::string& key) const { return engine::UserDefaults(path_).contains(key); }

  private:
    std::string folder_;
    std::string path_;
};
