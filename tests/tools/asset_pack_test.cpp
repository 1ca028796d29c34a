// The pack the build generated: every file the manifest names is there and reads through the
// engine (pictures at their size, sounds in their format, layouts, property lists, particle
// systems, bitmap fonts, skeletons), and every text asset is copied as it is.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/particles/particle_config.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/property_list.h"
#include "platform/engine/text/bitmap_font.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton_json.h"
#include "support/gl_test_context.h"
#include "tools/assetpack/manifest.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untouched. A file that cannot be opened gives an empty string and
// no error, so a comparison alone cannot tell a missing file from an empty one.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds the parsed manifest beside two roots: sourceAssets, the assets as written, and pack, the
// assets as built. The engine's asset root is set to the pack, so tests can hand it the paths
// exactly as the manifest names them.
class AssetPack : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("GLIMORA_SOURCE_DIR");
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        if (!source || !build) GTEST_SKIP() << "GLIMORA_SOURCE_DIR and GLIMORA_BUILD_DIR are not set";
        sourceAssets = fs::path(source) / "assets";
        pack = fs::path(build) / "assets";
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // manifest that was read only in part.
        ASSERT_TRUE(assetpack::readManifest((sourceAssets / "manifest").string(), manifest, error)) << error;
        // This setting is shared by the whole process, so TearDown resets it.
        engine::FileUtils::shared().setAssetRoot(pack.string());
    }
    void TearDown() override {
        engine::ReleasePool::shared().drain();
        engine::FileUtils::shared().reset();
    }

    // Every text asset of the pack's source folder, relative to it.
    void forEachTextAsset(const std::function<void(const fs::path&)>& visit) {
        for (const auto& item : fs::recursive_directory_iterator(sourceAssets)) {
            fs::path relative = fs::relative(item.path(), sourceAssets);
            // The manifest sits in the same assets folder but is not a text asset of the pack.
            // Comparing the first path component leaves out everything below "manifest", while
            // "particles/a.plist", for example, is visited.
            if (item.is_regular_file() && *relative.begin() != "manifest") visit(relative);
        }
    }

    fs::path sourceAssets, pack;
    assetpack::Manifest manifest;
};

TEST_F(AssetPack, ManifestKeepsThePackRules) {
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print every
    // fault found.
    EXPECT_EQ(assetpack::checkManifest(manifest), std::vector<std::string>{});
}

TEST_F(AssetPack, EveryNamedFileIsThereInItsFormat) {
    int sounds = 0;
    for (const assetpack::Entry& e : manifest.entries) {
        fs::path file = pack / e.path;
        ASSERT_TRUE(fs::is_regular_file(file)) << e.origin << ": " << e.path << " is missing";
        // The raw bytes are needed beside the decoded picture because the PNG colour type is read
        // from the file itself, at offset 25: 8 bytes of signature, 8 of chunk length and type, 8
        // of width and height, 1 of bit depth.
        std::string bytes = bytesOf(file);
        switch (e.kind) {
            case assetpack::Kind::Picture: {
                engine::RefPtr<engine::Image> image(engine::Image::createFromFile(e.path));
                ASSERT_TRUE(image) << e.path << " does not decode";
                EXPECT_EQ(image->width(), e.width) << e.path;
                EXPECT_EQ(image->height(), e.height) << e.path;
                // PNG colour type: 6 is RGBA, 2 RGB (only where asked for).
                EXPECT_EQ(int(static_cast<unsigned char>(bytes[25])), e.rgb ? 2 : 6) << e.path;
                break;
            }
            case assetpack::Kind::Sound:
                ++sounds;
                if (fs::path(e.path).extension() == ".wav") {
                    // Bytes 4 to 7 hold the RIFF size, which varies with the length of the sound,
                    // so only the marks on either side of it are compared.
                    EXPECT_EQ(bytes.substr(0, 4), "RIFF") << e.path;
                    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << e.path;
                } else {
                    // Whole MPEG-1 Layer III frames of 417 bytes, each with its sync word.
                    ASSERT_EQ(bytes.size() % 417, 0u) << e.path;
                    // The length was asserted to be a multiple of 417, so each step lands on the
                    // start of a whole frame: an 834-byte file is checked at 0 and at 417.
                    for (std::size_t at = 0; at < bytes.size(); at += 417)
                        ASSERT_EQ(bytes.substr(at, 2), "\xFF\xFB") << e.path << " at " << at;
                    // Also catches an empty file, which passes the two checks above.
                    EXPECT_GE(bytes.size() / 417, 10u) << e.path;
                }
                break;
            case assetpack::Kind::Font:
                // Fonts are copied unchanged from the source the manifest names.
                EXPECT_EQ(bytes, bytesOf(e.source)) << e.path;
                break;
            // For these two kinds only presence is checked here; the tests below read their
            // contents.
            case assetpack::Kind::Text:
            case assetpack::Kind::Skeleton:
                break;
        }
    }
    // An exact count, so adding or removing a sound in the manifest means changing this number
    // too.
    EXPECT_EQ(sounds, 132);  // every effect the game registers and every music
}

// Walks from the source to the pack, so it notices missing or changed files but not extra ones in
// the pack.
TEST_F(AssetPack, EveryTextAssetIsCopiedAsItIs) {
    int count = 0;
    forEachTextAsset([&](const fs::path& relative) {
        ++count;
        // Inside the lambda a fatal failure ends this visit only; the walk goes on and reports the
        // other files as well.
        ASSERT_TRUE(fs::is_regular_file(pack / relative)) << relative;
        EXPECT_EQ(bytesOf(pack / relative), bytesOf(sourceAssets / relative)) << relative;
    });
    // Without this, a walk that found nothing would pass.
    EXPECT_GT(count, 0);
}

// Layouts: a widget tree of classname, options and children; panels placed by their lower-left
// corner so that a child's x, y is its plain position in the parent.
void checkWidget(const cJSON* widget, const std::string& where, bool panelsAtCorner = true) {
    const cJSON* options = cJSON_GetObjectItemCaseSensitive(widget, "options");
    const cJSON* children = cJSON_GetObjectItemCaseSensitive(widget, "children");
    const cJSON* classname = cJSON_GetObjectItemCaseSensitive(widget, "classname");
    // A missing key gives a null item, for which the cJSON_Is checks return false, so absent and
    // wrongly typed fields both fail here. It must come before classname->valuestring is read.
    ASSERT_TRUE(cJSON_IsObject(options) && cJSON_IsArray(children) && cJSON_IsString(classname)) << where;
    std::string kind = classname->valuestring;
    const cJSON* name = cJSON_GetObjectItemCaseSensitive(options, "name");
    // Names the widget by its path from the file down, such as "a.json/root/close", so that a
    // failure deep in the tree can be found; "?" stands in for a missing name.
    std::string here = where + "/" + (cJSON_IsString(name) ? name->valuestring : "?");
    // Both anchors must be written out as 0; a panel that leaves one out fails too.
    if (kind == "Panel" && panelsAtCorner) {
        const cJSON* ax = cJSON_GetObjectItemCaseSensitive(options, "anchorPointX");
        const cJSON* ay = cJSON_GetObjectItemCaseSensitive(options, "anchorPointY");
        EXPECT_TRUE(cJSON_IsNumber(ax) && ax->valuedouble == 0 && cJSON_IsNumber(ay) && ay->valuedouble == 0)
            << here << ": a panel's anchor is (0, 0)";
    }
    const cJSON* child = nullptr;
    // Each child is checked in a call of its own, so a malformed child ends only its own branch
    // and its siblings are still visited.
    cJSON_ArrayForEach(child, children) checkWidget(child, here, panelsAtCorner);
}

TEST_F(AssetPack, TextAssetsReadThroughTheEngine) {
    forEachTextAsset([&](const fs::path& relative) {
        std::string name = relative.string(), ext = relative.extension().string();
        // Read straight from the pack by full path, whereas the property list loader below gets
        // the relative name and finds it through the asset root.
        std::string text = bytesOf(pack / relative);
        if (ext == ".json") {
            cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
            ASSERT_TRUE(root) << name << " is not JSON";
            // The presence of "widgetTree" marks a layout; other JSON files only have to parse.
            if (const cJSON* tree = cJSON_GetObjectItemCaseSensitive(root, "widgetTree")) {
                EXPECT_TRUE(cJSON_IsArray(cJSON_GetObjectItemCaseSensitive(root, "textures"))) << name;
                const cJSON* animation = cJSON_GetObjectItemCaseSensitive(root, "animation");
                // If "animation" is missing, the lookup inside null gives null again, so the check
                // fails without a crash.
                EXPECT_TRUE(cJSON_IsArray(cJSON_GetObjectItemCaseSensitive(animation, "actionlist"))) << name;
                checkWidget(tree, name);
            }
            cJSON_Delete(root);
        } else if (ext == ".plist") {
            engine::RefPtr<engine::Ref> value = engine::PropertyList::load(name);
            ASSERT_TRUE(value) << name << " is not a property list";
            // Property lists below "particles" must also form a usable particle configuration
            // whose texture can be found in the pack.
            if (*relative.begin() == "particles") {
                auto* values = dynamic_cast<engine::Dictionary*>(value.get());
                ASSERT_TRUE(values) << name;
                engine::ParticleConfig config;
                EXPECT_TRUE(engine::readParticleConfig(*values, name, config)) << name;
                EXPECT_TRUE(engine::FileUtils::shared().exists(config.textureFile))
                    << name << ": " << config.textureFile;
            }
        } else if (ext == ".fnt") {
            engine::BitmapFontData font;
            ASSERT_TRUE(engine::parseBitmapFont(text, name, font)) << name;
            // The page image sits beside the .fnt under the same base name.
            fs::path page = pack / relative;
            EXPECT_TRUE(fs::is_regular_file(page.replace_extension(".png"))) << name;
        }
    });
}

TEST_F(AssetPack, EverySpriteSheetLoadsThroughTheFrameCache) {
    // Sprite frames hold textures, so unlike the other tests here this one needs a GL context; any
    // size will do.
    if (!gltest::context()) GTEST_SKIP() << "no EGL";
    std::vector<std::string> lines;
    // Collects what the engine logs while the sheets load. The list must be empty at the end, so a
    // sheet that loads but logs a message still fails the test.
    engine::LogSink previous = engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    int sheets = 0;
    for (const assetpack::Entry& e : manifest.entries) {
        if (e.shape != "sheet") continue;
        ++sheets;
        // The property list is read separately from the cache, which gives an independent frame
        // count and set of names to compare with.
        engine::RefPtr<engine::Ref> root = engine::PropertyList::load(e.atlas);
        auto* sheet = dynamic_cast<engine::Dictionary*>(root.get());
        const engine::Dictionary* frames = sheet ? sheet->dictionary("frames") : nullptr;
        ASSERT_TRUE(frames) << e.atlas;
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
        // Emptied for each sheet, so that the count below covers this sheet alone.
        cache.reset();
        // The sheet finds its own picture, as a layout in atlas mode loads it.
        ASSERT_TRUE(cache.addSheet(e.atlas)) << e.atlas;
        EXPECT_EQ(cache.count(), frames->count()) << e.atlas;
        for (const auto& entry : *frames) {
            engine::SpriteFrame* frame = cache.frameByName(entry.key);
            ASSERT_TRUE(frame) << e.atlas << ": " << entry.key;
            EXPECT_EQ(frame->texture()->pixelWidth(), e.width) << e.atlas;
            engine::Rect r = frame->rect();
            // The right and bottom edges may touch the border: in a sheet 256 wide, a frame at x
            // 200 may be 56 wide but not 57.
            EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= e.width &&
                        r.origin.y + r.size.height <= e.height)
                << e.atlas << ": " << entry.key;
        }
    }
    // The sink refers to the local vector, so it must be taken out before that vector goes away.
    engine::setLogSink(previous);
    engine::SpriteFrameCache::shared().reset();
    // Guards against a loop that matched no entry; a second sheet in the manifest means changing
    // this number.
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines.front());
}

TEST_F(AssetPack, SkeletonsLoadWithTheirAtlasesAndHoldTheAnimationsTheGamePlays) {
    std::map<std::string, std::vector<std::string>> wanted = {
        {"show/street/skeleton/jiedaomote2.json",
         {"daiji", "Mademoiselle", "Studymachine", "Cheerleader", "Pungirl", "Giggle", "Touchhair"}},
        {"games/skeleton/reward.json", {"aniStandby", "aniJump", "aniDownstar", "aniUpstar"}},
        {"show/showScene001/skeleton/tree.json", {"wind"}},
    };
    std::map<std::string, std::vector<std::string>> skins = {
        {"show/street/skeleton/jiedaomote2.json", {"default", "b", "qz", "sz", "h"}},
        {"games/skeleton/reward.json", {"default"}},
    };
    int skeletons = 0;
    for (const assetpack::Entry& e : manifest.entries) {
        if (e.kind != assetpack::Kind::Skeleton) continue;
        ++skeletons;
        // For a skeleton entry the source is its atlas. Skipping the textures lets this test run
        // without a GL context.
        std::unique_ptr<skeleton::Atlas> atlas =
            skeleton::Atlas::readFile(e.source, skeleton::Atlas::Textures::Skip);
        ASSERT_TRUE(atlas) << e.source;
        engine::RefPtr<skeleton::SkeletonData> data = skeleton::readSkeletonFile(e.path, *atlas);
        ASSERT_TRUE(data) << e.path;
        // A skeleton not listed in the map gets an empty list from the lookup, so nothing is asked
        // of it. That is how tree.json passes without any skins listed.
        for (const std::string& animation : wanted[e.path])
            EXPECT_TRUE(data->findAnimation(animation)) << e.path << " has no " << animation;
        for (const std::string& skin : skins[e.path])
            EXPECT_TRUE(data->findSkin(skin)) << e.path << " has no skin " << skin;
    }
    EXPECT_EQ(skeletons, 3);
}

TEST_F(AssetPack, TestFixturesReadThroughTheEngine) {
    // The fixtures are outside the pack, so they are reached from the source root and handed to
    // the engine by full path.
    fs::path fixtures = sourceAssets.parent_path() / "tests" / "fixtures";
    std::string layout = bytesOf(fixtures / "layout" / "allKinds.json");
    cJSON* root = cJSON_ParseWithLength(layout.data(), layout.size());
    ASSERT_TRUE(root);
    // Panels in this fixture are exempt from the corner rule, which is for the pack's own layouts;
    // the structure of the tree is still checked.
    checkWidget(cJSON_GetObjectItemCaseSensitive(root, "widgetTree"), "allKinds", false);
    cJSON_Delete(root);
    for (const char* plist : {"plist/menuList.plist", "plist/bezierPath.plist"})
        EXPECT_TRUE(engine::PropertyList::load((fixtures / plist).string())) << plist;
    std::unique_ptr<skeleton::Atlas> atlas = skeleton::Atlas::readFile(
        (fixtures / "skeleton" / "turnedRegion.atlas").string(), skeleton::Atlas::Textures::Skip);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(skeleton::readSkeletonFile((fixtures / "skeleton" / "turnedRegion.json").string(), *atlas));
}

}  // namespace
