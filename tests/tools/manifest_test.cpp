/*
 * Tests the manifest's two layers on text held in memory, so no built pack is needed.
 * parseManifest turns lines into entries and rules, or refuses them with an error that names file
 * and line; checkManifest then looks at a parsed manifest as a whole and returns its faults as a
 * list. The first two tests feed the parser good and bad lines. The last one uses lines that parse
 * well, so that the faults it expects come from the check alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/assetpack/manifest.h"

namespace {

using assetpack::Manifest;

// Parses text that is meant to be valid. The check is non-fatal because gtest's fatal asserts
// cannot be used in a function that returns a value. "m.txt" is only the label that origins and
// faults carry.
Manifest parsed(const std::string& text) {
    Manifest m;
    std::string error;
    EXPECT_TRUE(assetpack::parseManifest(text, "m.txt", m, error)) << error;
    return m;
}

TEST(AssetManifest, ReadsEntriesFamiliesAndPictureOptions) {
    Manifest m = parsed(
        "# comment\n"
        "picture button/menu.png 80x80 anchor=0,1   # trailing comment\n"
        "pictures show/street/street/%03d.png 1-3 512x680 clear\n"
        "picture welcome/bg.png 768x1024 rgb colour=FF8000 shape=frame\n"
        "sounds sound/background%d.mp3 5-6 2\n"
        "font fonts/DejaVuSans.ttf /usr/share/fonts/x.ttf\n"
        "text Json/a.json\n"
        "skeleton s.json s.atlas\n"
        "rule suffix button/menu.png opened\n"
        "picture show/street/street/004.png 512x680 box=13,90,150,249 box=-1,87,150,249,102030\n");
    // The range 1-3 gives three entries and 5-6 gives two, while the comment and the rule give
    // none: 1 + 3 + 1 + 2 + 1 + 1 + 1 + 1 = 11. Fatal, because the lines below index into the
    // list.
    ASSERT_EQ(m.entries.size(), 11u);
    EXPECT_EQ(m.entries[0].path, "button/menu.png");
    EXPECT_TRUE(m.entries[0].hasAnchor);
    EXPECT_FLOAT_EQ(m.entries[0].anchorX, 0);
    EXPECT_FLOAT_EQ(m.entries[0].anchorY, 1);
    // %03d pads the number to three digits, and the last number of a range is included, so 1-3
    // ends at 003.
    EXPECT_EQ(m.entries[1].path, "show/street/street/001.png");
    EXPECT_EQ(m.entries[3].path, "show/street/street/003.png");
    // Options written after a range apply to the pictures it expands to, here checked on the last
    // one.
    EXPECT_TRUE(m.entries[3].clear);
    EXPECT_EQ(m.entries[3].width, 512);
    EXPECT_TRUE(m.entries[4].rgb);
    EXPECT_EQ(m.entries[4].colour, 0xFF8000u);
    EXPECT_EQ(m.entries[4].shape, "frame");
    EXPECT_EQ(m.entries[5].path, "sound/background5.mp3");
    EXPECT_EQ(m.entries[6].kind, assetpack::Kind::Sound);
    EXPECT_DOUBLE_EQ(m.entries[6].seconds, 2);
    EXPECT_EQ(m.entries[7].source, "/usr/share/fonts/x.ttf");
    EXPECT_EQ(m.entries[9].source, "s.atlas");
    ASSERT_EQ(m.rules.size(), 1u);
    EXPECT_EQ(m.rules[0].origin, "m.txt:9");
    const std::vector<assetpack::Box>& boxes = m.entries[10].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x, 13);
    EXPECT_EQ(boxes[0].height, 249);
    EXPECT_FALSE(boxes[0].hasColour);
    // A box may start left of the picture, so a negative x is kept as it is, while a width of 0 is
    // refused in the next test.
    EXPECT_EQ(boxes[1].x, -1);
    EXPECT_EQ(boxes[1].colour, 0x102030u);
}

TEST(AssetManifest, RefusesBadLinesNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"image a.png 1x1", "m.txt:1: unknown entry \"image\""},
        {"picture a.png", "m.txt:1: picture wants a path and WxH"},
        {"picture a.png 10", "m.txt:1: bad size \"10\""},
        {"picture a.png 0x10", "m.txt:1: bad size \"0x10\""},
        {"picture a.png 9000x10", "m.txt:1: bad size \"9000x10\""},
        {"picture a.png 10x10 shiny", "m.txt:1: unknown picture option \"shiny\""},
        {"picture a.png 10x10 shape=star", "m.txt:1: unknown picture option \"shape=star\""},
        {"picture a.png 10x10 anchor=1", "m.txt:1: anchor wants AX,AY"},
        {"picture a.png 10x10 box=1,2,3", "m.txt:1: box wants X,Y,W,H or X,Y,W,H,RRGGBB"},
        {"picture a.png 10x10 box=1,2,0,4", "m.txt:1: box wants X,Y,W,H or X,Y,W,H,RRGGBB"},
        {"picture a.png 10x10 box=1,2,3,4x", "m.txt:1: box wants X,Y,W,H or X,Y,W,H,RRGGBB"},
        {"picture a.png 10x10 box=1,2,3,4,FFF", "m.txt:1: box wants X,Y,W,H or X,Y,W,H,RRGGBB"},
        {"pictures a%s.png 1-3 10x10", "m.txt:1: pictures wants a pattern with one %d and FIRST-LAST"},
        {"pictures a%d%d.png 1-3 10x10", "m.txt:1: pictures wants a pattern with one %d and FIRST-LAST"},
        {"pictures a%03d.png 3-1 10x10", "m.txt:1: pictures wants a pattern with one %d and FIRST-LAST"},
        {"sound a.mp3 0", "m.txt:1: seconds are 0 to 60"},
        {"sound a.mp3", "m.txt:1: sound wants a path and seconds"},
        {"rule suffix a.png", "m.txt:1: rule wants \"suffix PATH SUFFIX\" or \"no-underscore PREFIX\""},
    };
    for (const Case& c : cases) {
        Manifest m;
        std::string error;
        EXPECT_FALSE(assetpack::parseManifest(c.line, "m.txt", m, error)) << c.line;
        // The whole message is compared, so rewording an error in the parser means changing it
        // here.
        EXPECT_EQ(error, c.error);
    }
}

TEST(AssetManifest, CheckFindsPathsAndNamesThatBreakThePackRules) {
    Manifest m = parsed(
        "picture /abs.png 1x1\n"
        "picture C:/pic.png 1x1\n"
        "picture up/../pic.png 1x1\n"
        "picture a.png 1x1\n"
        "picture a.png 1x1\n"
        "picture button/menu.png 1x1\n"
        "rule suffix button/menu.png opened\n"
        "picture button/call_x.png 1x1\n"
        "picture button/call_x_opened.png 1x1\n"
        "rule suffix button/call_x.png opened\n"
        "rule no-underscore boyFriend/\n"
        "picture boyFriend/top_1/001.png 1x1\n"
        "picture boyFriendly_ok.png 1x1\n");  // another folder: free to use "_"
    std::vector<std::string> faults = assetpack::checkManifest(m);
    std::vector<std::string> expected = {
        "m.txt:1: /abs.png is not a plain relative path",
        "m.txt:2: C:/pic.png is not a plain relative path",
        "m.txt:3: up/../pic.png is not a plain relative path",
        "m.txt:5: a.png is already named at m.txt:4",
        "m.txt:7: its variant button/menu_opened.png is not in the pack",
        "m.txt:10: button/call_x.png takes a suffix, so its name must hold no \"_\"",
        "m.txt:12: boyFriend/top_1/001.png holds \"_\", which boyFriend/ paths must not",
    };
    // The order counts too: faults are expected by rising line number. A suffix fault carries the
    // line of its rule, a prefix fault that of the offending picture.
    EXPECT_EQ(faults, expected);
}

}  // namespace
