/*
 * Exercises the desktop host by sending it numbered requests and checking where the result
 * appears. Text requests return their result directly, while void and tagged requests show theirs
 * in the log, in written files or as an answer through the transport's entry. Tests that expect
 * such answers create an AnswerLog first, because it marks the test's thread as the rendering
 * thread and installs the entry. Files live below a root folder named after the process id, which
 * the fixture deletes before and after a test but does not create.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/file_utils_zip.h"
#include "platform/host/desktop_host.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two test runs on one machine apart. The delete that follows covers
        // a folder left by an earlier process that had the same id and did not reach TearDown.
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
    // The root does not exist yet at this point, so the request has to create the missing parent
    // as well as tmp itself.
    std::string temporary = desktop.requestText(host::DesktopHost::kTemporaryFolderAction, "");
    EXPECT_EQ(temporary, root.string() + "/tmp/");  // names are appended to it directly
    EXPECT_TRUE(fs::is_directory(temporary));
    std::string album = desktop.requestText(host::DesktopHost::kAlbumFolderAction, "Glimora");
    // Unlike the temporary folder, the album path has no closing separator, and the request's text
    // "Glimora" does not become part of it.
    EXPECT_EQ(album, root.string() + "/album");
    EXPECT_TRUE(fs::is_directory(album));
}

TEST_F(DesktopHostTest, FolderThatCannotBeMadeAnswersEmpty) {
    fs::create_directories(root);
    {
        // A plain file at this path makes creating tmp below it fail whatever rights the test runs
        // with, which a read-only folder would not do for a privileged user.
        std::FILE* f = std::fopen((root / "blocked").c_str(), "w");
        std::fclose(f);
    }
    host::DesktopHost desktop((root / "blocked").string());  // a file where the root should be
    EXPECT_EQ(desktop.requestText(host::DesktopHost::kTemporaryFolderAction, ""), "");
}

// Answers that come back through the transport, in order.
struct AnswerLog {
    // Nothing in these tests ticks a scheduler, so answers must arrive during the request itself.
    // That needs the current thread to count as the rendering thread before the first request is
    // sent.
    AnswerLog() {
        host::markRenderingThread();
        host::setAnswerEntry([this](int first, const std::string& text, int action) {
            answers.push_back(std::to_string(first) + " " + text + " " + std::to_string(action));
        });
    }
    // The entry captures this object, so it is removed before the answers vector goes away.
    ~AnswerLog() { host::setAnswerEntry(nullptr); }
    std::vector<std::string> answers;
};

// A missing file reads as an empty string, so a file that was not written shows up as a difference
// in content and not as an error of its own.
std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DesktopHostTest, YesNoQuestionsGetTheFixedAnswerOrTheAskersWithTheirTag) {
    AnswerLog log;
    host::DesktopHost desktop(root.string());
    // Yes is the answer until one is set. The tag comes back as the answer's first number, so
    // request 106 gives "106 Y 3", where 3 is the action.
    desktop.requestTagged(host::DesktopHost::kYesNoAction, 106, "Reset?|Are you sure?");
    desktop.setYesNoAnswer(false);
    desktop.requestTagged(host::DesktopHost::kYesNoAction, 107, "Start over?");
    std::vector<std::string> asked;
    // The asker takes precedence over the fixed answer: No is still set from above, yet 108 and
    // 109 come back as Y because the function returns true.
    desktop.setYesNoAsker([&](const std::string& title, const std::string& message) {
        asked.push_back(title + "/" + message);
        return true;
    });
    // Only the first bar separates title from message, so this gives "Title" and "Message|with a
    // bar". Text without a bar is all message, with an empty title.
    desktop.requestTagged(host::DesktopHost::kYesNoAction, 108, "Title|Message|with a bar");
    desktop.requestTagged(host::DesktopHost::kYesNoAction, 109, "No title");
    EXPECT_EQ(log.answers, (std::vector<std::string>{"106 Y 3", "107 N 3", "108 Y 3", "109 Y 3"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Title/Message|with a bar", "/No title"}));
    EXPECT_NE(readAll(desktop.logPath()).find("question 106: Reset?|Are you sure? -> Y"), std::string::npos);
}

TEST_F(DesktopHostTest, MailIsWrittenAsAFileWithACopyOfItsAttachment) {
    fs::create_directories(root);
    fs::path photo = root / "shot.png";
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // mail request copies the file.
    std::ofstream(photo) << "picture bytes";
    host::DesktopHost desktop(root.string());
    // The fields are recipient, subject, body and attachment. The body may hold bars itself, so
    // the first two bars and the last one are the separators, and the " | " between them stays in
    // the text.
    desktop.requestVoid(host::DesktopHost::kSendMailAction,
                        "|Glimora!|Look at this!\n\nA bar | in the body.|" + photo.string());
    // With an empty attachment field the mail has no Attachment line. The empty body leaves three
    // line ends: one closing the subject, one for the blank separator line and one after the body.
    desktop.requestVoid(host::DesktopHost::kSendMailAction, "me@example.org|Feedback||");
    EXPECT_EQ(desktop.mailsWritten(), 2);
    EXPECT_EQ(
        readAll(root / "mail" / "mail-001.txt"),
        "To: \nSubject: Glimora!\nAttachment: mail-001-shot.png\n\nLook at this!\n\nA bar | in the body.\n");
    EXPECT_EQ(readAll(root / "mail" / "mail-001-shot.png"), "picture bytes");
    EXPECT_EQ(readAll(root / "mail" / "mail-002.txt"), "To: me@example.org\nSubject: Feedback\n\n\n");
    // A later run does not write over earlier mail.
    host::DesktopHost again(root.string());
    // A new host object continues at 003 because two mails already exist in the folder. An
    // attachment that cannot be found does not stop the mail; its path is written with a note
    // instead.
    again.requestVoid(host::DesktopHost::kSendMailAction, "|Again||/missing/file.png");
    EXPECT_NE(readAll(root / "mail" / "mail-003.txt").find("Attachment: /missing/file.png (missing)"),
              std::string::npos);
}

TEST_F(DesktopHostTest, MailAttachesOnlyTheGamesOwnFiles) {
    // A file of the machine named by a request (through a host answer that added fields, say) is
    // not copied out: only files under the host's folder or the asset pack go with a mail.
    fs::path outside = root.string() + "-outside";
    // Both folders lie beside the root and start with its full name, so a check that merely
    // compared the beginnings of the path strings would take "<root>-outside" for a place inside
    // "<root>".
    fs::path assets = root.string() + "-assets";
    fs::create_directories(outside);
    fs::create_directories(assets);
    fs::create_directories(root);
    std::ofstream(outside / "secret.txt") << "not the game's";
    std::ofstream(assets / "card.png") << "asset bytes";
    // The link itself lies inside the root but its target does not, so the host has to judge the
    // resolved location and not the path as given.
    fs::create_symlink(outside / "secret.txt", root / "link.txt");
    host::DesktopHost desktop(root.string());
    desktop.setAssetRoot(assets.string());
    // The order of the rows matters: row n - 1 is checked against mail n, and the last row expects
    // the number 4 in the name of its copy.
    struct Case {
        std::string attachment;
        std::string line;
    } cases[] = {
        {(outside / "secret.txt").string(),
         "Attachment: " + (outside / "secret.txt").string() + " (refused: not one of the game's files)"},
        {(root / ".." / outside.filename() / "secret.txt").string(),
         "(refused: not one of the game's files)"},
        {(root / "link.txt").string(), "(refused: not one of the game's files)"},
        {(assets / "card.png").string(), "Attachment: mail-004-card.png"},
    };
    // A refused attachment still produces a mail, which keeps the mail numbers in step with the
    // rows.
    for (const Case& c : cases)
        desktop.requestVoid(host::DesktopHost::kSendMailAction, "a@b|s|body|" + c.attachment);
    for (int n = 1; n <= 4; ++n) {
        std::string mail = readAll(root / "mail" / ("mail-00" + std::to_string(n) + ".txt"));
        EXPECT_NE(mail.find(cases[n - 1].line), std::string::npos) << mail;
    }
    // The note in the mail is not enough; these names follow the pattern of a copied attachment
    // and show that no copy was left behind.
    EXPECT_FALSE(fs::exists(root / "mail" / "mail-001-secret.txt"));
    EXPECT_FALSE(fs::exists(root / "mail" / "mail-003-link.txt"));
    EXPECT_EQ(readAll(root / "mail" / "mail-004-card.png"), "asset bytes");
    // These two folders are outside the fixture's root, so TearDown would leave them behind.
    fs::remove_all(outside);
    fs::remove_all(assets);
}

TEST_F(DesktopHostTest, LinksUploadsRatingsAndOtherRequestsAreLogged) {
    host::DesktopHost desktop(root.string());
    desktop.requestVoid(host::DesktopHost::kOpenLinkAction, "https://example.org");
    desktop.requestVoid(host::DesktopHost::kUploadPhotoAction, "app|/tmp/p.png|hello");
    desktop.requestVoid(23, "Rate us,Please,link,1");
    desktop.requestVoid(host::DesktopHost::kAlbumSavedAction, "/album/p.png");
    // An action without a wording of its own is logged by number, as "request 12: ...". The tagged
    // request after it also gets its tag, as "request 47 tag 7: 0.5".
    desktop.requestVoid(12, "a,1,2,3,4,b,5,6");
    desktop.requestTagged(47, 7, "0.5");
    std::string messages;
    // The function receives the message in addition to the log line, so both are checked below.
    desktop.setMessageShower([&](const std::string& m) { messages += m; });
    desktop.requestTagged(host::DesktopHost::kShowMessageAction, -1, "Thanks!");
    // Comparing the whole file also proves the order of the lines and that nothing else was
    // logged.
    EXPECT_EQ(readAll(desktop.logPath()),
              "open link: https://example.org\nupload photo: app|/tmp/p.png|hello\n"
              "rating prompt: Rate us,Please,link,1\nalbum: saved /album/p.png\nrequest 12: a,1,2,3,4,b,5,6\n"
              "request 47 tag 7: 0.5\nmessage: Thanks!\n");
    EXPECT_EQ(messages, "Thanks!");
    EXPECT_EQ(desktop.requestCounts().at(host::DesktopHost::kOpenLinkAction), 1);
}

TEST_F(DesktopHostTest, QuitRequestAnswersWithTheQuitCommandUnlessTurnedOff) {
    AnswerLog log;
    host::DesktopHost desktop(root.string());
    desktop.setQuitAllowed(false);
    desktop.requestVoid(host::DesktopHost::kQuitAction, "");
    EXPECT_TRUE(log.answers.empty());
    desktop.setQuitAllowed(true);
    desktop.requestVoid(host::DesktopHost::kQuitAction, "");
    // The answer has 16 as its first number, an empty text and 16 as its action; the empty text
    // accounts for the two spaces.
    EXPECT_EQ(log.answers, (std::vector<std::string>{"16  16"}));
}

TEST_F(DesktopHostTest, DeviceQueriesHaveFixedAnswersThatCanBeOverridden) {
    host::DesktopHost desktop(root.string());
    struct Case {
        int action;
        // The last row is an action the host has no answer for, which gives an empty string.
        const char* answer;
    } cases[] = {{18, "1.0"}, {32, "0"},      {36, "N"},        {57, "N"},  {64, "N"}, {78, "desktop"},
                 {79, "1"},   {102, "{0,0}"}, {126, "desktop"}, {136, "N"}, {999, ""}};
    for (const Case& c : cases) EXPECT_EQ(desktop.requestText(c.action, ""), c.answer) << c.action;
    // A set answer wins over the built-in one, for plain numbered queries and for the device type
    // alike.
    desktop.setTextAnswer(18, "2.5");
    desktop.setTextAnswer(host::DesktopHost::kDeviceTypeAction, "Phone");
    EXPECT_EQ(desktop.requestText(18, ""), "2.5");
    EXPECT_EQ(desktop.requestText(host::DesktopHost::kDeviceTypeAction, ""), "Phone");
}

// The same listing from the pack's folder and from the pack zipped.
TEST_F(DesktopHostTest, AssetListingNamesMatchingFilesInOrderInsideTheAssetRootOnly) {
    fs::create_directories(root / "assets" / "menu" / "sub");
    // The names are deliberately unsorted, so the order expected below has to come from the
    // listing. The file in sub must stay out, since a listing does not descend into folders.
    for (const char* name : {"b.png", "a.png", "c.jpg", "sub/d.png"})
        std::ofstream(root / "assets" / "menu" / name) << "x";
    const zip_writer::Bytes zipped = zip_writer::zipFolder(root / "assets");
    const fs::path archive = root / "pack.zip";
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(zipped.data()), zipped.size());
    // Folder and archive must give identical answers, so each pass repeats the same queries on a
    // fresh host.
    for (bool fromArchive : {false, true}) {
        host::DesktopHost desktop(root.string());
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "menu|.png"), "");  // no root yet
        if (fromArchive) {
            desktop.setAssetArchive(engine::ZipArchive::open(archive.string()));
        } else {
            desktop.setAssetRoot((root / "assets").string());
        }
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "menu|.png"), "a.png|b.png|")
            << fromArchive;
        // An empty ending matches every file of the folder, and the closing slash on the folder
        // makes no difference. The subfolder itself is not listed.
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "menu/|"), "a.png|b.png|c.jpg|")
            << fromArchive;
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "absent|.png"), "")
            << fromArchive;
        // Resolved on disk, this path leads back to the very folder that was listed above, so the
        // empty answer shows that ".." is refused and not that nothing was found.
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "../assets/menu|.png"), "")
            << fromArchive;
        EXPECT_EQ(desktop.requestText(host::DesktopHost::kListAssetsAction, "/etc|"), "") << fromArchive;
    }
}

}  // namespace

namespace {

TEST_F(DesktopHostTest, TheArCameraAnswersWithACopyOfTheGamesPictureOrNothing) {
    AnswerLog log;
    fs::create_directories(root / "writable");
    engine::FileUtils::shared().setWritableFolder((root / "writable").string());
    std::ofstream(root / "writable" / "figures.png") << "figure bytes";
    host::DesktopHost desktop(root.string());
    // The picture's path is the first field, up to the first bar.
    desktop.requestTagged(host::DesktopHost::kArCameraAction, 112,
                          (root / "writable" / "figures.png").string() + "|1|1|0|1|0|");
    desktop.requestTagged(host::DesktopHost::kArCameraAction, 112,
                          (root / "gone.png").string() + "|1|1|0|1|0|");
    // This path lies outside the game's folders. The asker gets the same empty answer as for a
    // missing picture, still with its tag, so it is not left waiting.
    desktop.requestTagged(host::DesktopHost::kArCameraAction, 112, "/etc/hostname|1|1|0|1|0|");
    const std::string photo = (root / "writable" / "ar" / "photo-001.png").string();
    EXPECT_EQ(log.answers, (std::vector<std::string>{"112 " + photo + " 30", "112  30", "112  30"}));
    EXPECT_EQ(readAll(photo), "figure bytes");
    EXPECT_NE(readAll(desktop.logPath()).find("ar camera 112: no picture from /etc/hostname"),
              std::string::npos);
    // The file utilities are shared by the whole process, so the writable folder set here must not
    // carry over into later tests once TearDown has deleted it.
    engine::FileUtils::shared().reset();
}

}  // namespace
