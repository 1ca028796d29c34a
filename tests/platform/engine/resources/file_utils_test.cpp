/*
 * Checks how asset names are resolved to paths, how files are read and how the writable folder is
 * set up. The fixture builds a small folder tree on disk in which the same file name occurs in
 * several places with different content, so a result tells which folder won. The tests work on one
 * shared FileUtils object, so its roots and search paths are set up before each fixture test and
 * reset after it. Log messages are captured, because a failed read must report itself once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Creates the parent folders first, as ofstream does not. The stream is a temporary, so the file
// is flushed and closed by the end of the statement and can be read at once.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A scratch asset tree; FileUtils and the log sink are put back afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with a unique name.
        char pattern[] = "/tmp/glimora-files-XXXXXX";
        root_ = mkdtemp(pattern);
        writeFile(root_ / "assets/both.txt", "root");
        writeFile(root_ / "assets/only-root.txt", "root only");
        writeFile(root_ / "assets/hd/both.txt", "hd");
        writeFile(root_ / "assets/hd/hd-only.txt", "hd only");
        writeFile(root_ / "assets/common/both.txt", "common");
        writeFile(root_ / "assets/common/menu/list.plist", "list");
        writeFile(root_ / "extra/both.txt", "extra");
        // Relative names and relative search paths are looked up below this folder. The "extra"
        // folder lies outside it and can be reached only by an absolute path.
        FileUtils::shared().setAssetRoot((root_ / "assets").string());
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { log_.push_back(m); });
    }
    void TearDown() override {
        // The sink points to this fixture, so it has to be replaced before the fixture is
        // destroyed.
        engine::setLogSink(previousSink_);
        FileUtils::shared().reset();
        fs::remove_all(root_);
    }

    // Ends with a slash so that tests can append a relative name directly.
    std::string assets() const { return (root_ / "assets").string() + "/"; }

    fs::path root_;
    std::vector<std::string> log_;
    engine::LogSink previousSink_;
};

TEST_F(FileUtilsTest, FullPathFollowsSearchOrderThenRoot) {
    FileUtils& files = FileUtils::shared();
    // Added in order of priority: one path without a final slash, one with it and one absolute.
    // "both.txt" exists in all three and in the root, and the first one wins.
    files.addSearchPath("hd");
    files.addSearchPath("common/");
    files.addSearchPath((root_ / "extra").string());
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"both.txt", assets() + "hd/both.txt"},
        {"hd-only.txt", assets() + "hd/hd-only.txt"},
        {"menu/list.plist", assets() + "common/menu/list.plist"},
        {"only-root.txt", assets() + "only-root.txt"},
        {"missing.png", "missing.png"},  // nobody holds it: the name unchanged
        {"/etc/absolute/as/is", "/etc/absolute/as/is"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(files.fullPathFor(c.name), c.expected) << c.name;

    // Replaces the whole list instead of adding to it, so "extra" now comes before the root's own
    // copy and "hd" is no longer searched. The missing slash of "common" is added.
    files.setSearchPaths({(root_ / "extra").string(), "common"});
    EXPECT_EQ(files.fullPathFor("both.txt"), (root_ / "extra/both.txt").string());
    EXPECT_EQ(files.searchPaths().back(), "common/");
}

TEST_F(FileUtilsTest, ExistsLooksThroughSearchPaths) {
    FileUtils& files = FileUtils::shared();
    // The file lies in a subfolder of the root, and subfolders are not searched until they are
    // added.
    EXPECT_FALSE(files.exists("hd-only.txt"));
    files.addSearchPath("hd");
    EXPECT_TRUE(files.exists("hd-only.txt"));
    EXPECT_TRUE(files.exists("only-root.txt"));
    EXPECT_TRUE(files.exists(assets() + "both.txt"));
    EXPECT_FALSE(files.exists("nothing.txt"));
    EXPECT_FALSE(files.exists(""));
}

TEST_F(FileUtilsTest, ReadsWholeBinaryFiles) {
    // The length is explicit because the data contains zero bytes; without it the string would end
    // after four characters. The line-end bytes would reveal a read in text mode.
    const std::string binary("\x89PNG\0\r\n\x1a\0\xff", 10);
    writeFile(root_ / "assets/pic.bin", binary);
    writeFile(root_ / "assets/empty.bin", "");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(FileUtils::shared().readFile("pic.bin", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    // An empty file is a success, unlike a missing one. The vector still holds the ten bytes of
    // the previous read, so this also shows that they are dropped.
    EXPECT_TRUE(FileUtils::shared().readFile("empty.bin", bytes));
    EXPECT_TRUE(bytes.empty());
    std::string text;
    ASSERT_TRUE(FileUtils::shared().readText("both.txt", text));
    EXPECT_EQ(text, "root");
    EXPECT_TRUE(log_.empty());
}

TEST_F(FileUtilsTest, UnreadableFilesGiveFalseEmptyAndOneLogLine) {
    std::vector<unsigned char> bytes{1, 2, 3};
    std::string text = "stale";
    for (const char* name : {"missing.txt", "hd", ""}) {  // absent, a folder, no name
        log_.clear();
        EXPECT_FALSE(FileUtils::shared().readFile(name, bytes)) << name;
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(FileUtils::shared().readText(name, text)) << name;
        EXPECT_TRUE(text.empty());
        // One line from readFile and one from readText.
        EXPECT_EQ(log_.size(), 2u) << name;
    }
}

TEST_F(FileUtilsTest, ReadsFromManyThreadsAtOnce) {
    FileUtils::shared().addSearchPath("hd");
    std::vector<std::thread> workers;
    // Each worker changes only its own element and the vector is not resized while they run, so
    // the counters need no lock. The main thread reads them after the joins.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t, &good] {
            std::vector<unsigned char> bytes;
            for (int i = 0; i < 200; ++i) {
                // Alternates between a file of 2 bytes and one of 9 in the same vector, so bytes
                // left over from the longer one would make the comparison fail.
                if (FileUtils::shared().readFile(i % 2 ? "both.txt" : "only-root.txt", bytes) &&
                    std::string(bytes.begin(), bytes.end()) == (i % 2 ? "hd" : "root only"))
                    ++good[t];
            }
        });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(good, std::vector<int>(4, 200));
}

TEST_F(FileUtilsTest, WritableFolderEndsWithSlashAndIsCreated) {
    fs::path folder = root_ / "save/deep/er";
    FileUtils::shared().setWritableFolder(folder.string());
    // Setting the folder does not create it. Asking for it does, with the missing parents, and a
    // slash that is already there is not doubled.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(FileUtils::shared().writableFolder(), folder.string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    FileUtils::shared().setWritableFolder(folder.string() + "/");
    EXPECT_EQ(FileUtils::shared().writableFolder(), folder.string() + "/");
}

TEST_F(FileUtilsTest, ResetForgetsRootsAndSearchPaths) {
    FileUtils::shared().addSearchPath("hd");
    FileUtils::shared().setWritableFolder((root_ / "w").string());
    FileUtils::shared().reset();
    EXPECT_EQ(FileUtils::shared().assetRoot(), "");
    EXPECT_TRUE(FileUtils::shared().searchPaths().empty());
    // With no root and no search paths nothing is found, so the name comes back unchanged.
    EXPECT_EQ(FileUtils::shared().fullPathFor("both.txt"), "both.txt");
    // rfind with position 0 matches only at the start, so a result other than 0 means the folder
    // no longer begins with the one set above.
    EXPECT_NE(FileUtils::shared().writableFolder().rfind((root_ / "w").string(), 0), 0u);
    FileUtils::shared().setAssetRoot((root_ / "assets").string());
}

// Needs no fixture, as folderOf works on the text alone. The slash is kept so that a file name can
// be appended directly; a name without a slash gives an empty folder.
TEST(FileUtilsFolderOf, KeepsEverythingUpToTheLastSlash) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"skeleton/girl.atlas", "skeleton/"},
        {"a/b/c.png", "a/b/"},
        {"c.png", ""},
        {"/abs/x", "/abs/"},
        {"dir/", "dir/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::folderOf(c.path), c.folder) << c.path;
}

}  // namespace
