/*
 * Parses atlas text from memory and from files, then checks pages, regions, texture coordinates
 * and the log lines left by bad input. Textures are skipped throughout, so the checks rest on the
 * text alone. The later tests take a region through the attachment loader and check the corner
 * positions computed from it, first in the bone's space and then in the world. Placement fields
 * have to be set before updateOffset, which derives the corners from them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skeleton.h"
#include "tests/platform/skeleton/fixture.h"

namespace skeleton {
namespace {

// The copy has no terminating zero, so parsing has to stop at the given size. It is freed on
// return, so the atlas must hold its own strings.
std::unique_ptr<Atlas> readText(const std::string& text, const std::string& folder = "") {
    // An exact-size heap copy, so that reading past the end would be caught.
    std::vector<char> bytes(text.begin(), text.end());
    return Atlas::readText(bytes.data(), bytes.size(), folder, Atlas::Textures::Skip);
}

// Keeps log lines for the test and restores the previous sink.
struct LogCapture {
    // This must be declared before the sink: the initialiser below installs a lambda that writes
    // into it, so the vector has to exist first. The lambda holds this object's address, so a
    // capture must stay where it was created.
    std::vector<std::string> lines;
    engine::LogSink previous =
        engine::setLogSink([this](engine::LogPriority, const std::string&, const std::string& message) {
            lines.push_back(message);
        });
    // Runs before the members are destroyed, so no message can reach a dead vector.
    ~LogCapture() { engine::setLogSink(previous); }
};

// The page path is the folder joined to the page name. Coordinates are pixels divided by the page
// size, as for "body_b", which starts at x 100, is 100 wide and so ends at 200 / 256.
TEST(Atlas, ReadsPagesAndRegionsFromText) {
    std::unique_ptr<Atlas> atlas = readText(test::kAtlasText, "img");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 1u);
    const AtlasPage& page = *atlas->pages()[0];
    EXPECT_EQ(page.name, "fixture.png");
    EXPECT_EQ(page.path, "img/fixture.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 256);
    EXPECT_EQ(page.format, "RGBA8888");
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_EQ(page.magFilter, "Linear");
    EXPECT_FALSE(page.repeatX || page.repeatY);
    EXPECT_EQ(page.texture, nullptr);
    ASSERT_EQ(atlas->regions().size(), 4u);

    const AtlasRegion* hat = atlas->findRegion("hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->rotate);
    EXPECT_EQ(hat->page.get(), &page);
    // Rotated: the 20 x 10 picture lies 10 wide and 20 tall in the page.
    EXPECT_FLOAT_EQ(hat->u, 0);
    EXPECT_FLOAT_EQ(hat->v, 100 / 256.0f);
    EXPECT_FLOAT_EQ(hat->u2, 10 / 256.0f);
    EXPECT_FLOAT_EQ(hat->v2, 120 / 256.0f);
    // Width and height keep the upright size from the text; the quarter turn shows in the
    // coordinates alone.
    EXPECT_EQ(hat->width, 20);
    EXPECT_EQ(hat->height, 10);
    EXPECT_FLOAT_EQ(atlas->findRegion("body_b")->u2, 200 / 256.0f);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

// Five spellings of one atlas must parse alike: as written, without the leading blank line, both
// of these with CRLF endings, and with fractional sizes. The 6.900000 must read as 6, so fractions
// are cut off and not rounded.
TEST(Atlas, AcceptsCrlfAMissingFirstBlankLineAndFractionalNumbers) {
    const std::string plain =
        "\none.png\nsize: 64,32\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: xy\n"
        "a\n  rotate: false\n  xy: 2, 4\n  size: 10, 6\n  split: 1, 2, 3, 4\n  pad: 0, 1, 0, 1\n"
        "  orig: 12, 8\n  offset: 1, -2\n  index: 3\n"
        "\ntwo.png\nformat: RGBA4444\nfilter: Linear,Linear\nrepeat: none\n"
        "b\n  rotate: false\n  xy: 0, 0\n  size: 5, 5\n  orig: 5, 5\n  offset: 0, 0\n  index: -1\n";
    std::string crlf;
    for (char c : plain) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string fractions = plain;
    // The 11 is the length of the text being replaced, and it has to change along with it.
    fractions.replace(fractions.find("size: 10, 6"), 11, "size: 10.000000, 6.900000");
    const std::string cases[] = {plain, plain.substr(1), crlf, crlf.substr(2), fractions};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        std::unique_ptr<Atlas> atlas = readText(text);
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->pages().size(), 2u);
        EXPECT_EQ(atlas->pages()[0]->path, "one.png");  // no folder: the name alone
        EXPECT_TRUE(atlas->pages()[0]->repeatX && atlas->pages()[0]->repeatY);
        EXPECT_EQ(atlas->pages()[1]->format, "RGBA4444");
        const AtlasRegion& a = *atlas->findRegion("a");
        EXPECT_EQ(a.x, 2);
        EXPECT_EQ(a.y, 4);
        EXPECT_EQ(a.width, 10);
        EXPECT_EQ(a.height, 6);
        EXPECT_TRUE(a.hasSplits && a.hasPads);
        EXPECT_EQ(a.splits[3], 4);
        EXPECT_EQ(a.pads[1], 1);
        EXPECT_EQ(a.originalWidth, 12);
        EXPECT_EQ(a.offsetY, -2);
        EXPECT_EQ(a.index, 3);
        // Region "a" starts at 2, 4 and measures 10 by 6, so its far corner is 12 of 64 across and
        // 10 of 32 down.
        EXPECT_FLOAT_EQ(a.u2, 12 / 64.0f);
        EXPECT_FLOAT_EQ(a.v2, 10 / 32.0f);
        EXPECT_EQ(atlas->findRegion("b")->page, atlas->pages()[1]);
        // The second page has no size line and no texture: its regions map to nothing.
        EXPECT_FLOAT_EQ(atlas->findRegion("b")->u2, 0);
    }
}

// The folder is created first because an output stream does not create directories. Each stream is
// a temporary that closes at the end of its statement, so the text is on disk before it is read
// back.
TEST(Atlas, ReadsAFileWithItsFolderForThePages) {
    std::string folder = ::testing::TempDir() + "atlas_test";
    std::remove((folder + "/x.atlas").c_str());
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    std::ofstream(folder + "/x.atlas") << test::kAtlasText;
    std::unique_ptr<Atlas> atlas = Atlas::readFile(folder + "/x.atlas", Atlas::Textures::Skip);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0]->path, folder + "/fixture.png");
    EXPECT_EQ(atlas->regions().size(), 4u);

    LogCapture log;
    EXPECT_FALSE(Atlas::readFile(folder + "/missing.atlas", Atlas::Textures::Skip));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("cannot read atlas " + folder + "/missing.atlas"), std::string::npos);

    // A malformed file is named by its log line.
    std::ofstream(folder + "/bad.atlas") << "p.png\nsize: 8,8\nr\n  xy: a, 2\n";
    EXPECT_FALSE(Atlas::readFile(folder + "/bad.atlas", Atlas::Textures::Skip));
    EXPECT_NE(log.lines.back().find(folder + "/bad.atlas line 4"), std::string::npos) << log.lines.back();
}

// The head is valid by itself, so the appended line alone makes the parse fail. The cases cover a
// letter, too few or too many numbers, a second decimal point, an unknown flag word, a number
// beyond 32 bits and empty values.
TEST(Atlas, MalformedValuesGiveNoAtlasAndOneLogLine) {
    const std::string head = "p.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr\n";
    const char* lines[] = {
        "  xy: a, 2\n",       "  xy: 1\n",         "  xy: 1, 2, 3\n",
        "  size: 1.5.2, 3\n", "  rotate: maybe\n", "  index: 99999999999\n",
        "  split: 1, 2, 3\n", "  orig: , 4\n",     "  offset: 1,\n",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // A new capture for each case keeps the count of one separate from earlier failures.
        LogCapture log;
        EXPECT_FALSE(readText(head + line));
        EXPECT_EQ(log.lines.size(), 1u);
    }
    LogCapture log;
    EXPECT_FALSE(readText("p.png\nsize: x,8\n"));
    EXPECT_FALSE(readText("p.png\nfilter: Linear\n"));
    // Nothing at all is an empty atlas, not an error.
    std::unique_ptr<Atlas> empty = Atlas::readText(nullptr, 0, "", Atlas::Textures::Skip);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->pages().empty());
}

// A picture of any size put on a slot fills the setup attachment's box.
TEST(RegionAttachment, ReplacementPictureFillsTheSetupBox) {
    // The setup box is 100 x 100 and the new picture 64 x 32. Copying the box's size and placement
    // onto the picture must make both produce the same corners.
    test::Fixture fixture;
    const std::string oneRegion =
        "\nslot.png\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\nqvattachment\n  rotate: false\n"
        "  xy: 0, 0\n  size: 64.000000, 32.000000\n  orig: 64.000000, 32.000000\n  offset: 0, 0\n  index: "
        "-1\n";
    std::unique_ptr<Atlas> atlas = readText(oneRegion);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages()[0]->path, "slot.png");

    Skeleton pose(fixture.data);
    Slot& slot = *pose.findSlot("body");
    // The cast holds because the fixture's "body" slot starts with a region attachment; another
    // kind there would make it invalid.
    auto& setup = *static_cast<RegionAttachment*>(slot.attachment());
    ASSERT_FLOAT_EQ(setup.width, 100);
    ASSERT_FLOAT_EQ(setup.rotation, 30);

    AtlasAttachmentLoader loader(*atlas);
    std::unique_ptr<RegionAttachment> picture =
        loader.newRegionAttachment(*fixture.data->defaultSkin, "qvattachment", "qvattachment");
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->regionWidth, 64);
    EXPECT_FLOAT_EQ(picture->regionOriginalHeight, 32);
    picture->x = setup.x;
    picture->y = setup.y;
    picture->scaleX = setup.scaleX;
    picture->scaleY = setup.scaleY;
    picture->rotation = setup.rotation;
    picture->width = setup.width;
    picture->height = setup.height;
    // Must follow the assignments above, since the corners are computed here and not when the
    // fields are set.
    picture->updateOffset();
    // The slot receives a plain pointer while the unique_ptr keeps ownership, so the picture has
    // to live as long as the slot uses it.
    slot.setAttachment(picture.get());

    // Corner by corner: (+-50, +-50) turned 30 degrees about the attachment's centre (3, 4).
    const float c = 0.8660254f, s = 0.5f;
    // Corners run bottom-left, top-left, top-right, bottom-right, as x, y pairs. The first becomes
    // -43.30 + 25 + 3 = -15.30 across and -25 - 43.30 + 4 = -64.30 up.
    const float corners[4][2] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(picture->offsets()[2 * i], corners[i][0] * c - corners[i][1] * s + 3, 1e-3f) << i;
        EXPECT_NEAR(picture->offsets()[2 * i + 1], corners[i][0] * s + corners[i][1] * c + 4, 1e-3f) << i;
    }
    float a[8], b[8];
    // The bones' world transforms have to be current before vertices are computed from them.
    pose.updateWorldTransform();
    setup.computeWorldVertices(0, 0, slot.bone(), a);
    picture->computeWorldVertices(0, 0, slot.bone(), b);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << i;

    // The last argument picks the region; an unknown one gives null.
    EXPECT_EQ(loader.newRegionAttachment(*fixture.data->defaultSkin, "x", "nothing"), nullptr);
}

TEST(RegionAttachment, StrippedWhitespaceKeepsThePictureInPlace) {
    // A 100 x 100 picture packed as its 50 x 40 content, 10 from the left and 20 from the bottom.
    RegionAttachment region("r");
    // The scale from picture to box is 200 / 100 = 2. The offsets 10 and 20 become 20 and 40, and
    // the packed 50 x 40 becomes 100 x 80. Measured from the box's corner at -100, the content
    // runs from -80 to 20 across and from -60 to 20 up.
    region.width = 200;  // drawn at twice the picture's size
    region.height = 200;
    region.regionOriginalWidth = 100;
    region.regionOriginalHeight = 100;
    region.regionWidth = 50;
    region.regionHeight = 40;
    region.regionOffsetX = 10;
    region.regionOffsetY = 20;
    region.updateOffset();
    const float* o = region.offsets();
    EXPECT_FLOAT_EQ(o[0], -100 + 20);  // bottom-left x
    EXPECT_FLOAT_EQ(o[1], -100 + 40);
    EXPECT_FLOAT_EQ(o[4], -100 + 20 + 100);  // top-right x
    EXPECT_FLOAT_EQ(o[5], -100 + 40 + 80);
}

}  // namespace
}  // namespace skeleton
