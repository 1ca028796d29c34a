/*
 * Checks a key-value store that keeps ints, bools and strings in memory and saves them to one file
 * on flush. Each test gets a fresh temporary folder and a log sink that collects messages, so both
 * the file and the log can be examined. Most tests follow one path: set values, flush, open a
 * second store on the same path and compare. The others damage the file, block the write, or kill
 * a writing process, to pin down that a load yields one complete saved state or nothing.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/user_defaults.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefaults;

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string
// rather than an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the data is on file and the
// handle closed before the caller opens a store on it.
void writeAll(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/glimora-store-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = (folder_ / "UserDefaults.store").string();
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { log_.push_back(m); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
        engine::setLogSink(previousSink_);
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::string path_;
    std::vector<std::string> log_;
    engine::LogSink previousSink_;
};

TEST_F(UserDefaultsTest, AbsentKeysGiveTheDefaultAndKindsConvert) {
    UserDefaults store(path_);
    EXPECT_EQ(store.getInt("none"), 0);
    EXPECT_EQ(store.getInt("none", 7), 7);
    EXPECT_FALSE(store.getBool("none"));
    EXPECT_TRUE(store.getBool("none", true));
    EXPECT_EQ(store.getString("none"), "");
    EXPECT_EQ(store.getString("none", "d"), "d");
    EXPECT_FALSE(store.contains("none"));

    store.setInt("i", -42);
    store.setBool("yes", true);
    store.setBool("no", false);
    store.setString("s", "12 apples");
    store.setInt("zero", 0);
    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        const char* asString;
    };
    // The fallbacks 99 and "x" match no expected value, so a stored key that was treated as absent
    // would show. For bools, the fallback true exposes it for "no" and "zero", which must read
    // false. "12 apples" reads as 12 from its leading digits.
    const Case cases[] = {
        {"i", -42, true, "-42"},      {"yes", 1, true, "true"}, {"no", 0, false, "false"},
        {"s", 12, true, "12 apples"}, {"zero", 0, false, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.getInt(c.key, 99), c.asInt) << c.key;
        EXPECT_EQ(store.getBool(c.key, true), c.asBool) << c.key;
        EXPECT_EQ(store.getString(c.key, "x"), c.asString) << c.key;
    }
    EXPECT_FALSE(fs::exists(path_));  // nothing written before a flush
}

TEST_F(UserDefaultsTest, FlushedValuesSurviveAReopenExactly) {
    // Keys and values holding characters that a line-based text format could mistake for its own
    // separators or escapes. The explicit length 3 keeps the embedded NUL; without it the string
    // would end at "a".
    const std::vector<std::pair<std::string, std::string>> tricky = {
        {"tab\tkey", "new\nline"},
        {"back\\slash", "\\t not a tab"},
        {"", "empty key"},
        {"nul", std::string("a\0b", 3)},
        {"utf8", "ça va ✓"},
        {"cr", "\r\n"},
        {"empty", ""},
    };
    {
        UserDefaults store(path_);
        for (int i = 0; i < 220; ++i) store.setInt("key" + std::to_string(i), i * 3);
        for (const auto& [key, value] : tricky) store.setString(key, value);
        store.setBool("isFirstInto", false);
        ASSERT_TRUE(store.flush());
    }
    UserDefaults reopened(path_);
    // Stored values run from 0 to 657, so a fallback of -1 can only mean a lost key.
    for (int i = 0; i < 220; ++i) EXPECT_EQ(reopened.getInt("key" + std::to_string(i), -1), i * 3);
    // The fallback "absent" tells a stored empty string from a missing key.
    for (const auto& [key, value] : tricky) EXPECT_EQ(reopened.getString(key, "absent"), value) << key;
    EXPECT_FALSE(reopened.getBool("isFirstInto", true));
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(UserDefaultsTest, EveryTruncationAndDamagedByteReadsAsEmptyWithALogLine) {
    {
        UserDefaults store(path_);
        store.setInt("days", 3);
        store.setString("lastDay", "20240131");
        store.setBool("isPrizeDay", true);
        ASSERT_TRUE(store.flush());
    }
    const std::string good = readAll(path_);
    std::vector<std::string> damaged;
    // Starts at length 0: an existing but empty file counts as damaged, unlike a file that does
    // not exist, which loads without a log line.
    for (std::size_t length = 0; length < good.size(); ++length) damaged.push_back(good.substr(0, length));
    for (std::size_t at = 0; at < good.size(); ++at) {
        // XOR with a nonzero mask changes the byte every time, so no variant equals the good file.
        // 0x20 swaps the case of an ASCII letter, and 0x80 turns ASCII into a non-ASCII byte.
        for (unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ flip);
            damaged.push_back(bad);
        }
    }
    // Intact content followed by extra bytes must be refused too, even when the extra part is a
    // second valid copy.
    damaged.push_back(good + "x\n");
    damaged.push_back(good + good);
    damaged.push_back(std::string(4096, '\xff'));
    for (const std::string& bytes : damaged) {
        writeAll(path_, bytes);
        log_.clear();
        UserDefaults store(path_);
        EXPECT_FALSE(store.contains("days")) << testing::PrintToString(bytes);
        EXPECT_EQ(store.getInt("days", -1), -1);
        // One line per damaged file, although the store has been queried twice by now.
        ASSERT_EQ(log_.size(), 1u) << testing::PrintToString(bytes);
        EXPECT_NE(log_[0].find("unreadable"), std::string::npos);
    }
    // The damaged file is replaced by the next flush.
    UserDefaults store(path_);
    // The file still holds the last damaged bytes, so this store starts out empty.
    store.setInt("days", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefaults(path_).getInt("days"), 1);
}

TEST_F(UserDefaultsTest, UnchangedStoreIsNotRewritten) {
    UserDefaults store(path_);
    store.setInt("friendMood001", 0);
    ASSERT_TRUE(store.flush());
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    store.setInt("friendMood001", 0);  // same value
    ASSERT_TRUE(store.flush());
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    // A real write puts a new file in place and so changes the inode number; an equal one proves
    // the second flush left the file alone.
    EXPECT_EQ(before.st_ino, after.st_ino);
    store.setInt("friendMood001", 1);
    ASSERT_TRUE(store.flush());
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(UserDefaultsTest, FailedFlushReportsFalseAndKeepsTheValues) {
    // A regular file used as a folder makes the write fail for any user, even one whom permission
    // bits would not stop.
    writeAll(folder_ / "a-file", "x");
    UserDefaults store((folder_ / "a-file/store").string());  // its folder is a file
    store.setInt("k", 5);
    EXPECT_FALSE(store.flush());
    // Must stop here if the log is empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("cannot write"), std::string::npos) << log_.back();
    EXPECT_EQ(store.getInt("k"), 5);
    store.setPath(path_);  // somewhere writable: memory is for the new file
    EXPECT_FALSE(store.contains("k"));
    store.setInt("k", 6);
    EXPECT_TRUE(store.flush());
}

TEST_F(UserDefaultsTest, SharedStoreLivesInTheWritableFolder) {
    engine::FileUtils::shared().setWritableFolder((folder_ / "save").string());
    UserDefaults& store = UserDefaults::shared();
    // The shared store lives as long as the process, so values from earlier use are dropped before
    // the path is checked.
    store.reset();
    EXPECT_EQ(store.path(), (folder_ / "save").string() + "/" + UserDefaults::kFileName);
    store.setString("playerSurveyGender", "true");
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(fs::exists(store.path()));
    store.reset();
    engine::FileUtils::shared().reset();
    // Reset again once the folder setting is back to its default, because the folder used here is
    // about to be deleted.
    UserDefaults::shared().reset();
}

// A child process writes and flushes generation after generation until it is killed at a random
// moment; each reopen must find one whole generation, never a mix or a damaged file. The child
// reports its first finished flush through a pipe, so every round makes progress however loaded
// the machine is, and the kill lands somewhere in the flushes that follow.
TEST_F(UserDefaultsTest, KilledWhileFlushingLeavesOldOrNewStoreNeverTorn) {
    constexpr int kKeys = 200;
    constexpr int kRounds = 12;
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20240131);
    int lastGeneration = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            UserDefaults store(path_);
            // Continues from the generation on file, so numbers keep rising across rounds. The
            // loop has no exit: the child must never return into the test framework.
            for (int generation = store.getInt("generation") + 1;; ++generation) {
                store.setInt("generation", generation);
                // Each value carries its generation, so a mix of two saves shows up. Lengths vary
                // from 24 to 40 letters; key 20, for example, gets 24 + 20 % 17 = 27.
                for (int k = 0; k < kKeys; ++k)
                    store.setString("key" + std::to_string(k),
                                    std::to_string(generation) + ":" + std::string(24 + k % 17, 'v'));
                store.flush();
                if (ready[1] >= 0) {
                    char done = 1;
                    (void)!write(ready[1], &done, 1);
                    close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        // The parent must drop its own write end, or the read below would wait forever if the
        // child died, instead of returning 0 at end of file.
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1) << "round " << round << ": the writer died early";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child to be gone guarantees that nothing writes to the file while it is
        // reopened.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        log_.clear();
        UserDefaults store(path_);
        int generation = store.getInt("generation", 0);
        EXPECT_TRUE(log_.empty()) << "round " << round << ": " << (log_.empty() ? "" : log_[0]);
        // The pipe byte was sent after at least one flush of a higher generation, so an equal
        // number would mean that finished save was lost.
        ASSERT_GT(generation, lastGeneration) << "round " << round;
        for (int k = 0; k < kKeys; ++k) {
            std::string value = store.getString("key" + std::to_string(k));
            ASSERT_EQ(value, std::to_string(generation) + ":" + std::string(24 + k % 17, 'v'))
                << "round " << round << " key " << k;
        }
        lastGeneration = generation;
    }
}

}  // namespace
