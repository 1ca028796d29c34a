/*
 * Checks that assets can be read out of a zip archive through the shared FileUtils, and that names
 * or data the archive should not serve are refused. Each archive test builds its zip in memory
 * with makeZip, writes it to a scratch folder, makes it the asset source with setAssetArchive and
 * then reads by relative name. The fixture collects log messages in log_, because a refusal is
 * judged both by its return value and by what it logged. FileUtils and the log sink are
 * process-wide, so TearDown puts both back. The last test needs no archive and calls
 * ZipArchive::normalise directly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/file_utils_zip.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using zip_writer::Bytes;
using zip_writer::makeZip;
using zip_writer::Member;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete on return. Empty data still creates a file of length zero.
void writeBytes(const fs::path& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

class ZipAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/glimora-zip-XXXXXX";
        scratch_ = mkdtemp(pattern);
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { log_.push_back(m); });
    }
    // The sink captures this fixture, so the previous one goes back before the fixture is
    // destroyed. FileUtils is reset while the archive it was pointed at still exists on disk.
    void TearDown() override {
        engine::setLogSink(previousSink_);
        FileUtils::shared().reset();
        fs::remove_all(scratch_);
    }
    fs::path zip(const std::string& name, const Bytes& data) {
        fs::path path = scratch_ / name;
        writeBytes(path, data);
        return path;
    }
    // Looks through everything logged since log_ was last cleared, so loops over several cases
    // clear it first; otherwise an earlier case could satisfy a later one.
    bool logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path scratch_;
    std::vector<std::string> log_;
    engine::LogSink previousSink_;
};

// The demo pack zipped under "assets/" as a phone package keeps it, entries stored and deflated in
// turn: every file reads back the same bytes as from the folder, through the same relative names.
TEST_F(ZipAssetsTest, DemoPackReadsTheSameFromTheArchiveAsFromTheFolder) {
    // Resolved against the working directory, so the test has to run from the folder that contains
    // assets.
    const fs::path pack = fs::absolute("assets");
    ASSERT_TRUE(fs::is_directory(pack)) << "the demo pack is built beside the tests";
    std::vector<Member> members;
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(pack)) {
        if (!item.is_regular_file()) continue;
        std::string name = fs::relative(item.path(), pack).generic_string();
        std::ifstream in(item.path(), std::ios::binary);
        // The size is read before the push, so the first file gets false (stored), the second true
        // (deflated), and so on. names grows in step with members, which lets the checks below use
        // one index for both.
        members.push_back(
            {"assets/" + name, Bytes(std::istreambuf_iterator<char>(in), {}), members.size() % 2 == 1});
        names.push_back(name);
    }
    // Guards against a nearly empty pack, which would prove little, and makes names.front() and
    // names.back() valid below.
    ASSERT_GT(names.size(), 10u);
    fs::path archive = zip("pack.apk", makeZip(members));

    FileUtils& files = FileUtils::shared();
    ASSERT_TRUE(files.setAssetArchive(archive.string(), "assets"));
    EXPECT_EQ(files.assetRoot(), archive.string() + "/assets/");
    std::size_t same = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Bytes fromArchive;
        ASSERT_TRUE(files.exists(names[i])) << names[i];
        ASSERT_TRUE(files.readFile(names[i], fromArchive)) << names[i];
        same += fromArchive == members[i].data;
    }
    EXPECT_EQ(same, names.size());
    // A folder of the pack is found too, so search paths work inside the archive.
    std::string folder = fs::path(names.front()).parent_path().generic_string();
    // A file at the top of the pack has an empty parent path, which leaves no folder to look up.
    if (!folder.empty()) {
        EXPECT_TRUE(files.exists(folder));
    }

    // Back to the folder: the same names read from the file system again.
    files.setAssetRoot(pack.string());
    Bytes fromFolder;
    ASSERT_TRUE(files.readFile(names.back(), fromFolder));
    EXPECT_EQ(fromFolder, members.back().data);
    EXPECT_TRUE(log_.empty());
}

// Names the archive must not serve, each refused with a log line and nothing read.
TEST_F(ZipAssetsTest, RefusesMissingEntriesFoldersAndPathsOutsideTheArchive) {
    // The last two entries carry escaping names on purpose: they are present in the zip under
    // exactly those names and must still not be reachable.
    fs::path archive = zip("refuse.zip", makeZip({{"assets/ui/ok.txt", bytesOf("inside"), true},
                                                  {"top.txt", bytesOf("top"), false},
                                                  {"../evil.txt", bytesOf("evil"), false},
                                                  {"/abs.txt", bytesOf("abs"), false}}));
    FileUtils& files = FileUtils::shared();
    // The root is given with a trailing slash here and without one in the test above; both forms
    // have to work. A name is joined to it first, so "../top.txt" becomes "assets/../top.txt" and
    // then "top.txt".
    ASSERT_TRUE(files.setAssetArchive(archive.string(), "assets/"));
    std::string text;
    ASSERT_TRUE(files.readText("ui/ok.txt", text));
    EXPECT_EQ(text, "inside");
    // Climbing within the archive is fine; climbing out of it is not.
    ASSERT_TRUE(files.readText("../top.txt", text));
    EXPECT_EQ(text, "top");

    struct Case {
        std::string name;
        std::string logPart;
    };
    const Case cases[] = {
        {"ui/missing.txt", "no entry \"assets/ui/missing.txt\""},
        {"ui", "no entry \"assets/ui\""},
        {"../../evil.txt", "outside the archive"},
        {"../../../etc/passwd", "outside the archive"},
    };
    for (const Case& c : cases) {
        log_.clear();
        // Starts with one byte, so the emptiness check shows that a failed read clears the buffer
        // and does not merely leave it alone.
        Bytes out{1};
        EXPECT_FALSE(files.readFile(c.name, out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_EQ(log_.size(), 1u) << c.name;
        EXPECT_TRUE(logged(c.logPart)) << c.name << ": " << (log_.empty() ? "" : log_.front());
    }
    EXPECT_FALSE(files.exists("../../evil.txt"));
    EXPECT_FALSE(files.exists("/abs.txt"));
    // No entry is called "assets/ui"; the folder exists only because "assets/ui/ok.txt" lies under
    // it. So exists accepts a name that readFile refused above.
    EXPECT_TRUE(files.exists("ui"));

    // The root prefix obeys the same rule as file names: one that climbs out of the archive is
    // refused.
    EXPECT_FALSE(files.setAssetArchive(archive.string(), "../outside"));
}

// A damaged archive or entry is a clear log line and a false answer, never a crash.
TEST_F(ZipAssetsTest, DamagedArchivesAndEntriesFailCleanly) {
    Bytes good =
        makeZip({{"a.txt", bytesOf(std::string(4000, 'a') + "end"), true}, {"b.txt", bytesOf("bee"), false}});
    FileUtils& files = FileUtils::shared();

    struct Broken {
        const char* what;
        Bytes data;
    };
    // Cutting off the second half removes the end of the file, where a zip keeps its directory.
    Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    Bytes noise(300, 0x5a);
    Bytes badDirectory = good;
    // The closing record of a zip without a comment is 22 bytes and holds the directory's offset
    // at byte 16, so the sixth byte from the end is the lowest byte of that offset.
    badDirectory[badDirectory.size() - 6] ^= 0x40;  // the directory's offset points elsewhere
    const Broken archives[] = {
        {"truncated", truncated}, {"noise", noise}, {"empty", {}}, {"bad directory", badDirectory}};
    for (const Broken& b : archives) {
        log_.clear();
        EXPECT_FALSE(files.setAssetArchive(zip("broken.zip", b.data).string(), "")) << b.what;
        EXPECT_TRUE(logged("not a readable zip archive")) << b.what;
    }
    log_.clear();
    EXPECT_FALSE(files.setAssetArchive((scratch_ / "absent.zip").string(), ""));
    EXPECT_TRUE(logged("cannot open"));
    EXPECT_FALSE(files.setAssetArchive(scratch_.string(), ""));

    // The directory reads, but entry data is damaged: a flipped byte in the deflated stream and
    // in the stored one.
    Bytes badData = good;
    // The first entry's local header is 30 fixed bytes followed by the 5 of "a.txt", so this is
    // the third byte of its deflated stream.
    badData[30 + 5 + 2] ^= 0xff;
    std::size_t stored = std::string(good.begin(), good.end()).find("bee");
    // Turns 'b' into 'c'. The length stays right, so the damage shows only if the content itself
    // is checked.
    badData[stored] ^= 0x01;
    // Opening succeeds, since the directory is intact; the damage has to be noticed when each
    // entry is read.
    ASSERT_TRUE(files.setAssetArchive(zip("data.zip", badData).string(), ""));
    for (const char* name : {"a.txt", "b.txt"}) {
        log_.clear();
        Bytes out;
        EXPECT_FALSE(files.readFile(name, out)) << name;
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(logged("ZipArchive: entry")) << name;
    }
}

// Empty and "." segments vanish and ".." removes the segment before it: "a/b/../../c" drops b,
// then a, and leaves "c". In "a/../../b" the second ".." has nothing left to remove, so the name
// is refused, as are absolute and empty names.
TEST(ZipNames, NormaliseKeepsNamesInsideTheArchive) {
    struct Case {
        const char* name;
        bool ok;
        const char* normal;
    };
    const Case cases[] = {
        {"a/b.png", true, "a/b.png"},  {"./a//b.png", true, "a/b.png"},
        {"a/../b.png", true, "b.png"}, {"a/b/../../c", true, "c"},
        {"../a", false, ""},           {"a/../../b", false, ""},
        {"/etc/passwd", false, ""},    {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(engine::ZipArchive::normalise(c.name, out), c.ok) << c.name;
        // For a refused name only the return value counts; what is left in out is not checked.
        if (c.ok) {
            EXPECT_EQ(out, c.normal) << c.name;
        }
    }
}

}  // namespace
