/*
 * Runs the file, folder and date helpers of QVUtils against the real file system and a clock set
 * by hand. The fixture gives each file test its own temporary folder, and the tests build their
 * paths by appending names to it. Some tests point the shared FileUtils at that folder, so
 * teardown resets this global state before it removes the folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/QVUtils.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/resources/file_utils.h"

namespace {

// Binary mode keeps the bytes unchanged on every platform, so the result can be compared byte for
// byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class QVUtilsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters with the name it chose, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qvutils_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The final "/" lets tests write folder_ + "name", and is also part of the paths they
        // expect back.
        folder_ = std::string(pattern) + "/";
    }
    void TearDown() override {
        engine::FileUtils::shared().reset();
        std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string folder_;
};

TEST_F(QVUtilsFiles, CopyFileCopiesEveryByte) {
    // The length of 5 is needed: without it the string would end at the zero byte and hold only
    // "a".
    std::string bytes("a\0b\xff\n", 5);
    bytes += std::string(200000, 'z');  // more than one buffer
    writeAll(folder_ + "src.bin", bytes);
    // The destination already exists, so the copy has to replace its content and not append to it.
    writeAll(folder_ + "dst.bin", "old content that is longer than nothing");
    EXPECT_TRUE(QVUtils::copyFile(folder_ + "src.bin", folder_ + "dst.bin"));
    EXPECT_EQ(readAll(folder_ + "dst.bin"), bytes);
}

TEST_F(QVUtilsFiles, CopyFileFromAnUnreadableSourceLeavesTheDestination) {
    writeAll(folder_ + "dst.bin", "keep me");
    EXPECT_FALSE(QVUtils::copyFile(folder_ + "missing.bin", folder_ + "dst.bin"));
    EXPECT_EQ(readAll(folder_ + "dst.bin"), "keep me");
    // Nor is a destination created.
    EXPECT_FALSE(QVUtils::copyFile(folder_ + "missing.bin", folder_ + "new.bin"));
    EXPECT_NE(access((folder_ + "new.bin").c_str(), F_OK), 0);
}

TEST_F(QVUtilsFiles, CopyFileIntoAMissingFolderFails) {
    writeAll(folder_ + "src.bin", "x");
    EXPECT_FALSE(QVUtils::copyFile(folder_ + "src.bin", folder_ + "no/such/dst.bin"));
}

TEST_F(QVUtilsFiles, DeleteFileAnswersTheCLibraryResult) {
    writeAll(folder_ + "f.txt", "x");
    EXPECT_EQ(QVUtils::deleteFile(folder_ + "f.txt"), 0);
    // The file is already gone, so the second call reports a failure as a nonzero result.
    EXPECT_NE(QVUtils::deleteFile(folder_ + "f.txt"), 0);
}

TEST_F(QVUtilsFiles, WritableFolderWithASubfolderCreatesIt) {
    engine::FileUtils::shared().setWritableFolder(folder_);
    EXPECT_EQ(QVUtils::getWritableFolderPath(), folder_);
    EXPECT_EQ(QVUtils::getCachesFolderPath(), folder_);
    std::string album = QVUtils::getWritableFolderPath("album");
    EXPECT_EQ(album, folder_ + "album");
    struct stat info {};
    ASSERT_EQ(stat(album.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The permissions expected are 0755 less the bits in the process umask: 022 leaves 0755, and
    // 077 leaves 0700. umask can only be read by setting it, so the lambda sets 0 and at once puts
    // the old value back.
    EXPECT_EQ(
        info.st_mode & 0777, 0755u & ~[] {
            mode_t m = umask(0);
            umask(m);
            return m;
        }());
    // An existing folder is answered as it is.
    EXPECT_EQ(QVUtils::getWritableFolderPath("album"), folder_ + "album");
    // A writable folder given without its last "/" still gets one before the subfolder.
    engine::FileUtils::shared().setWritableFolder(folder_.substr(0, folder_.size() - 1));
    EXPECT_EQ(QVUtils::getWritableFolderPath("album"), folder_ + "album");
}

TEST_F(QVUtilsFiles, FileExistsAsksTheSearchPaths) {
    engine::FileUtils::shared().setAssetRoot(folder_);
    writeAll(folder_ + "here.png", "x");
    EXPECT_TRUE(QVUtils::fileExists("here.png"));
    EXPECT_FALSE(QVUtils::fileExists("gone.png"));
}

TEST(QVUtilsDates, LocalDateStamps) {
    // The tests run with TZ=UTC.
    engine::ManualClock clock(int64_t{1706745599} * 1000);  // 2024-01-31 23:59:59 UTC
    EXPECT_EQ(QVUtils::getSystemYMDHMS(), "20240131235959");
    EXPECT_EQ(QVUtils::getSystemYMD(), "20240131");
    // One more second crosses midnight and the end of the month, so both the day and the month
    // must change.
    clock.advanceMs(1000);
    EXPECT_EQ(QVUtils::getSystemYMD(), "20240201");
}

}  // namespace
