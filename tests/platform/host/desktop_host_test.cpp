#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/desktop_host.h"

namespace {

namespace fs = std::filesystem;

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("glimora_desktop_host_" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DesktopHostTest, AnswersTheDeviceQueryWithAFixedType) {
    host::DesktopHost desktop(root.string());
    EXPECT_EQ(desktop.requestText(host::DesktopHost::kDeviceTypeAction, ""), "Desktop");
    EXPECT_EQ(desktop.requestText(host::DesktopHost::kDeviceTypeAction, "ignored"), "Desktop");
}

TEST_F(DesktopHostTest, GivesTemporaryAndAlbumFoldersBelowItsRootAndMakesThem) {
    // A closing separator on the root is not doubled.
    host::DesktopHost desktop(root.string() + "/");
    std::string temporary = desktop.requestText(host::DesktopHost::kTemporaryFolderAction, "");
    EXPECT_EQ(temporary, root.string() + "/tmp/");  // names are appended to it directly
    EXPECT_TRUE(fs::is_directory(temporary));
    std::string album = desktop.requestText(host::DesktopHost::kAlbumFolderAction, "Glimora");
    EXPECT_EQ(album, root.string() + "/album");
    EXPECT_TRUE(fs::is_directory(album));
}

TEST_F(DesktopHostTest, FolderThatCannotBeMadeAnswersEmpty) {
    fs::create_directories(root);
    {
        std::FILE* f = std::fopen((root / "blocked").c_str(), "w");
        std::fclose(f);
    }
    host::DesktopHost desktop((root / "blocked").string());  // a file where the root should be
    EXPECT_EQ(desktop.requestText(host::DesktopHost::kTemporaryFolderAction, ""), "");
}

TEST_F(DesktopHostTest, OtherRequestsAnswerNothing) {
    host::DesktopHost desktop(root.string());
    desktop.requestVoid(1, "https://example.org");
    desktop.requestTagged(3, 106, "Quit?|Really?");
    EXPECT_EQ(desktop.requestText(18, ""), "");
    EXPECT_FALSE(fs::exists(root));  // nothing asked for a folder
}

}  // namespace
