/*
 * Checks how a font name becomes a font file path. Mapped families and font file names resolve to
 * their files, and whatever cannot be found ends at the default font, which is itself configurable
 * and prefers a copy in the asset folders. The map and the file lookup it relies on are
 * process-wide objects, so the fixture resets both after each test. The tests need the DejaVu
 * fonts installed at the system paths used here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/text/font_map.h"

namespace {

const std::string kDejaVu = engine::FontMap::kSystemDefaultFont;
const std::string kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

class FontMapTest : public testing::Test {
  protected:
    void SetUp() override {
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { logs_.push_back(m); });
    }
    // Without these resets, families, default fonts and search paths set by one test would change
    // what the next one resolves. The sink goes last, so it stays valid during both.
    void TearDown() override {
        engine::FontMap::shared().reset();
        engine::FileUtils::shared().reset();
        engine::setLogSink(previousSink_);
    }
    engine::LogSink previousSink_;
    std::vector<std::string> logs_;
};

TEST_F(FontMapTest, ResolvesFilesFamiliesAndFallsBackToTheDefault) {
    engine::FontMap& map = engine::FontMap::shared();
    map.mapFamily("Title", kSerif);
    map.mapFamily("Broken", "/nowhere/broken.ttf");
    // A plain family name that is unknown falls back silently. A log line is due only when a
    // particular file was asked for and is absent, whether by file name or through a mapped family
    // such as "Broken".
    struct Case {
        std::string name;
        std::string path;
        bool logs;
    } cases[] = {
        {"Arial", kDejaVu, false},
        {"", kDejaVu, false},
        {"Some Unknown Family", kDejaVu, false},
        {"Title", kSerif, false},
        {kSerif, kSerif, false},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.TTF", kDejaVu, true},  // absent spelling
        {"missing.ttf", kDejaVu, true},
        {"Broken", kDejaVu, true},
    };
    for (const Case& c : cases) {
        logs_.clear();
        EXPECT_EQ(map.resolve(c.name), c.path) << c.name;
        EXPECT_EQ(logs_.size(), c.logs ? 1u : 0u) << c.name;
    }
}

TEST_F(FontMapTest, FontFileNamesAndTheDefaultGoThroughTheAssetFolders) {
    engine::FileUtils::shared().setAssetRoot("/usr/share/fonts/truetype");
    engine::FileUtils::shared().addSearchPath("dejavu");
    engine::FontMap& map = engine::FontMap::shared();
    EXPECT_EQ(map.resolve("DejaVuSerif.ttf"), kSerif);
    // A default given as a bare file name is found through the same asset folders as a requested
    // font.
    map.setDefaultFont("DejaVuSansMono.ttf");
    EXPECT_EQ(map.resolve("Arial"), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
}

TEST_F(FontMapTest, DefaultIsTheAssetPacksCopyWhenThereIsOne) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "font_map_pack";
    // Removes what an interrupted earlier run may have left, since the first check needs a folder
    // without a font.
    fs::remove_all(root);
    engine::FileUtils::shared().setAssetRoot(root.string());
    // No pack copy: the system's font stands in.
    EXPECT_EQ(engine::FontMap::shared().resolve("Arial"), kDejaVu);

    // The copy appears after a first resolve, so the next ones pass only if the earlier fallback
    // was not remembered.
    fs::create_directories(root / "fonts");
    fs::copy_file(kDejaVu, root / "fonts" / "DejaVuSans.ttf");
    const std::string packed = engine::FileUtils::shared().fullPathFor("fonts/DejaVuSans.ttf");
    // Guards the checks below: if the lookup gave the system font, they could not tell the two
    // apart.
    EXPECT_NE(packed, kDejaVu);
    EXPECT_EQ(engine::FontMap::shared().resolve("Arial"), packed);
    EXPECT_EQ(engine::FontMap::shared().resolve("missing.ttf"), packed);
    fs::remove_all(root);
}

TEST_F(FontMapTest, DefaultFontIsConfigurable) {
    engine::FontMap& map = engine::FontMap::shared();
    map.setDefaultFont(kSerif);
    EXPECT_EQ(map.resolve("Arial"), kSerif);
    EXPECT_EQ(map.resolve("missing.ttf"), kSerif);
    // Reset must drop the configured default too.
    map.reset();
    EXPECT_EQ(map.resolve("Arial"), kDejaVu);
}

}  // namespace
