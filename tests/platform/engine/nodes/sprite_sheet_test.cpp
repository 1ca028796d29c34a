// Sprite sheets read from their property lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/resources/texture_cache.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// Writes small property lists and pictures to disk, loads them through the shared SpriteFrameCache
// and checks the resulting frames field by field, then on screen. The text is built from the
// inside out: frameEntry makes one frame's key and dictionary, sheet wraps the entries and names
// the picture, and write stores the text in the test's folder and returns the path that addSheet
// takes. A picture that a sheet is meant to find has to be on disk before addSheet runs, since the
// sheet is accepted or refused in that call.
class Sheets : public gltest::SceneTest {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder_ + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return path;
    }
    // The extra text goes inside the frame's dictionary after rect, so it can hold further key and
    // value pairs. Nothing is escaped, so names and values must not contain XML markup characters.
    static std::string frameEntry(const char* name, const char* rect, const char* extra = "") {
        return std::string("<key>") + name + "</key><dict><key>rect</key><string>" + rect + "</string>" +
               extra + "</dict>";
    }
    static std::string sheet(const std::string& frames, const std::string& texture) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>" +
            frames + "</dict>";
        // An empty name leaves the entry out altogether instead of writing an empty string, which
        // the "no texture entry" case relies on.
        if (!texture.empty()) text += "<key>texture</key><string>" + texture + "</string>";
        return text + "</dict></plist>";
    }
};

}  // namespace

TEST_F(Sheets, FramesOfASheetNameRectanglesOfItsPicture) {
    gltest::writeSolidPng(folder_, "sheet.png", 32, 16, {255, 0, 0, 255});
    // The second entry has spaces inside its braces and the first has none, so both spellings must
    // parse. The third has an unreadable rectangle and must be dropped without failing the sheet.
    std::string plist =
        write("sheet.plist", sheet(frameEntry("a.png", "{{0,0},{8,16}}") +
                                       frameEntry("b.png", "{{8, 0}, {16, 8}}",
                                                  "<key>rotated</key><true/><key>offset</key><string>{1,-2}</"
                                                  "string><key>originalSize</key><string>{20,12}</string>") +
                                       frameEntry("broken.png", "not a rect"),
                                   "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet(plist));
    SpriteFrame* a = SpriteFrameCache::shared().frameByName("a.png");
    SpriteFrame* b = SpriteFrameCache::shared().frameByName("b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SpriteFrameCache::shared().frameByName("broken.png"), nullptr);
    // The list gives a bare file name; it is resolved beside the list, and the texture is cached
    // under that full path.
    EXPECT_EQ(a->texture(), TextureCache::shared().textureForKey(folder_ + "sheet.png"));
    EXPECT_EQ(a->rect(), Rect(0, 0, 8, 16));
    EXPECT_FALSE(a->isRotated());
    // This entry has no originalSize, so the size of its rectangle stands in.
    EXPECT_EQ(a->originalSize(), Size(8, 16));
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->offset(), Point(1, -2));
    EXPECT_EQ(b->originalSize(), Size(20, 12));

    Sprite* s = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Point(0, 0));
    drawFrame(s);
    // With its lower-left corner at the origin the 8 by 16 frame covers x 0 to 7 and y 0 to 15, so
    // this is its last pixel and x 8 is already background.
    EXPECT_EQ(gltest::pixel(7, 15), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(gltest::pixel(8, 8), (Color4B{0, 0, 0, 255}));
}

TEST_F(Sheets, BadSheetsAreRefused) {
    // The picture exists, so the "no frames" case can fail only for its missing frames.
    gltest::writeSolidPng(folder_, "p.png", 4, 4, {255, 0, 0, 255});
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no texture entry", sheet(frameEntry("x", "{{0,0},{1,1}}"), "")},
        {"missing picture", sheet(frameEntry("x", "{{0,0},{1,1}}"), "absent.png")},
        {"no frames", "<plist><dict><key>texture</key><string>p.png</string></dict></plist>"},
        {"not a plist", "hello"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SpriteFrameCache::shared().addSheet(write("bad.plist", c.text))) << c.name;
    }
    EXPECT_FALSE(SpriteFrameCache::shared().addSheet(folder_ + "absent.plist"));
    // Two of the refused lists hold a well-formed frame, so this also shows that a refusal leaves
    // no frames behind.
    EXPECT_EQ(SpriteFrameCache::shared().count(), 0u);
}
