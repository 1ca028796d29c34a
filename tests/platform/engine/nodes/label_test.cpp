// Labels on the real GL: TrueType labels tinted, aligned, wrapped and rebuilt after a lost
// context; bitmap-font labels from a .fnt file and its page.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/label_bmfont.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/text/font_map.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// The screen size in pixels, also used as the label box in the alignment tests, so a place in the
// box is a place on screen.
constexpr int kW = 128, kH = 64;

// Pixels of the screen with any red, and whether any pixel shows green or blue.
struct Ink {
    // The limits start inside out so that the first inked pixel sets all four. With no ink, midX()
    // comes to about a billion, so an alignment check on a blank screen fails instead of passing
    // by chance.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    int count = 0;
    uint8_t brightest = 0;
    bool otherChannels = false;
    // Both limits are inked pixels, so the middle can fall on a half: 4 and 21 give 12.5.
    float midX() const { return (minX + maxX) / 2.0f; }
};

Ink screenInk() {
    std::vector<uint8_t> px = gltest::pixels(0, 0, kW, kH);
    Ink ink;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Four bytes to a pixel, rows one after another: x 3, y 2 starts at byte (2 × 128 + 3)
            // × 4 = 1036.
            const uint8_t* p = &px[(size_t(y) * kW + x) * 4];
            // Comes before the test for red, otherwise a purely green or blue pixel would be
            // skipped unnoticed.
            if (p[1] || p[2]) ink.otherChannels = true;
            if (p[0] == 0) continue;
            ++ink.count;
            ink.brightest = std::max(ink.brightest, p[0]);
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

class LabelDrawing : public gltest::SceneTest {
  protected:
    // Both pairs of sizes are equal, so label coordinates can be compared directly with pixels
    // read back.
    LabelDrawing() : SceneTest(kW, kH, kW, kH) {}
    void TearDown() override {
        // The font map is shared by all tests, so it is reset after each one to keep font state
        // from carrying over.
        FontMap::shared().reset();
        SceneTest::TearDown();
    }
    // A red label placed by its lower-left corner at the origin.
    LabelTTF* redLabel(const std::string& text, float size, const Size& box = Size(), int align = 0) {
        LabelTTF* label = LabelTTF::create(text, "Arial", size, box);
        label->setAlignment(align);
        // screenInk() measures the red channel only, so labels have to be red to be counted
        // properly.
        label->setColor(Color3B{255, 0, 0});
        label->setAnchorPoint(Point(0, 0));
        return label;
    }
};

TEST_F(LabelDrawing, WhiteGlyphsAreTintedByColourAndOpacity) {
    LabelTTF* label = redLabel("Hi", 32);
    drawFrame(label);
    Ink full = screenInk();
    // A loose lower limit, because the exact number of inked pixels depends on the font and its
    // rasterizer.
    EXPECT_GT(full.count, 50);
    EXPECT_EQ(full.brightest, 255);
    EXPECT_FALSE(full.otherChannels);  // white glyphs times red: nothing green or blue

    label->setOpacity(128);
    drawFrame(label);
    Ink faded = screenInk();
    // Fading dims pixels but must not lose any, not even the faint ones at glyph edges.
    EXPECT_EQ(faded.count, full.count);
    EXPECT_NEAR(faded.brightest, 128, 2);  // premultiplied: opacity scales the colour too
}

TEST_F(LabelDrawing, SizeFollowsTheTextOrTheBox) {
    LabelTTF* label = LabelTTF::create("Hello", "Arial", 20);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->fontName(), "Arial");
    EXPECT_EQ(label->anchorPoint(), Point(0.5f, 0.5f));
    Size one = label->contentSize();
    EXPECT_GT(one.width, 30);
    EXPECT_EQ(label->lineCount(), 1);

    label->setText("Hello\nHello");  // re-rendered on change
    EXPECT_EQ(label->lineCount(), 2);
    // Two equal lines are as wide as one and exactly twice as high, so no extra gap is added
    // between lines.
    EXPECT_EQ(label->contentSize(), Size(one.width, 2 * one.height));

    // A height of 0 leaves the height to the text, while the width stays fixed at 40 even if the
    // lines are shorter.
    label->setDimensions(Size(40, 0));  // wraps: narrower than one "Hello" breaks the word
    EXPECT_GT(label->lineCount(), 2);
    EXPECT_EQ(label->contentSize().width, 40);

    label->setDimensions(Size(100, 90));
    EXPECT_EQ(label->contentSize(), Size(100, 90));
    label->setText("");
    EXPECT_EQ(label->lineCount(), 0);
    EXPECT_EQ(label->contentSize(), Size(100, 90));  // an empty label keeps its box

    LabelTTF* empty = LabelTTF::create();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->contentSize(), Size());
    // With nothing to render there is no texture at all, so drawing has to cope with null.
    EXPECT_EQ(empty->texture(), nullptr);
    drawFrame(empty);  // draws nothing, safely
    EXPECT_EQ(screenInk().count, 0);
}

TEST_F(LabelDrawing, WrappedLabelLineCounts) {
    // Width 0 turns wrapping off, so only a newline starts a line there. In width 50 the single
    // long word has no space to break at and is split inside into 4 lines.
    struct Case {
        const char* text;
        float width;
        int lines;
    } cases[] = {
        {"one two three four five six", 0, 1},
        {"one two three four five six", 60, 5},  // "five six" shares a line
        {"one\ntwo", 0, 2},
        {"antidisestablishment", 50, 4},
        {"a b", 1000, 1},
    };
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create(c.text, "Arial", 16, Size(c.width, 0));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->lineCount(), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(LabelDrawing, HorizontalAlignmentOnScreen) {
    struct Case {
        int align;
        // The letter is narrow, so its middle lies about 6 pixels from the edge it is aligned to,
        // or at 64 when centred.
        float midX;
    } cases[] = {{0, 6}, {1, kW / 2.0f}, {2, kW - 6}};
    for (const Case& c : cases) {
        drawFrame(redLabel("I", 24, Size(kW, kH), c.align));
        EXPECT_NEAR(screenInk().midX(), c.midX, 4) << c.align;
    }
}

TEST_F(LabelDrawing, VerticalAlignmentOnScreen) {
    struct Case {
        VerticalAlignment align;
        bool nearTop, nearBottom;
    } cases[] = {{VerticalAlignment::Top, true, false},
                 {VerticalAlignment::Center, false, false},
                 {VerticalAlignment::Bottom, false, true}};
    for (const Case& c : cases) {
        LabelTTF* label = redLabel("I", 20, Size(kW, kH));
        label->setVerticalAlignment(c.align);
        drawFrame(label);
        Ink ink = screenInk();  // GL rows: y up
        // Both edges are checked in every case: top ink must pass row 54, bottom ink must start
        // below row 10, and centred ink must do neither.
        EXPECT_EQ(ink.maxY > kH - 10, c.nearTop) << int(c.align);
        EXPECT_EQ(ink.minY < 10, c.nearBottom) << int(c.align);
    }
}

TEST_F(LabelDrawing, MissingFontFallsBackAndABadSizeShowsNothing) {
    LabelTTF* fallback = redLabel("Hi", 32);
    fallback->setFontName("no-such-font.ttf");
    drawFrame(fallback);
    EXPECT_GT(screenInk().count, 50);

    // Size 0 still creates a label, which stays blank until a usable size is set; it need not be
    // created again.
    LabelTTF* bad = redLabel("Hi", 0);
    ASSERT_TRUE(bad);
    drawFrame(bad);
    EXPECT_EQ(screenInk().count, 0);
    bad->setFontSize(32);
    drawFrame(bad);
    EXPECT_GT(screenInk().count, 50);
}

TEST_F(LabelDrawing, FlipsMirrorTheTextAndSurviveARerender) {
    // An L is not symmetric, so its mirror image differs from the upright one.
    LabelTTF* label = redLabel("L", 40);
    label->setPosition(Point(10, 4));
    drawFrame(label);
    std::vector<uint8_t> upright = gltest::pixels(0, 0, kW, kH);
    const int w = int(label->contentSize().width);
    label->setFlipX(true);
    // Passing through another text makes both calls real changes; setting "L" over "L" might
    // render nothing.
    label->setText("X");
    label->setText("L");  // rendered again: the flip stays
    drawFrame(label);
    std::vector<uint8_t> flipped = gltest::pixels(0, 0, kW, kH);
    int compared = 0;
    // The label starts at column 10, hence the offset. With w = 20, its column 0 is compared with
    // the old column 19.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < w; ++x) {
            // Column x of the label shows what column w - 1 - x showed before.
            EXPECT_NEAR(flipped[(size_t(y) * kW + 10 + x) * 4],
                        upright[(size_t(y) * kW + 10 + w - 1 - x) * 4], gltest::kRenderingTolerance);
            // Counts inked pixels, since two blank pictures would also match their mirror images.
            compared += upright[(size_t(y) * kW + 10 + x) * 4] > 0;
        }
    }
    EXPECT_GT(compared, 20);
    EXPECT_NE(flipped, upright);
}

TEST_F(LabelDrawing, SurvivesALostContext) {
    // The reference keeps the label alive while the context is replaced, as the same node must
    // draw again afterwards.
    RefPtr<LabelTTF> label = redLabel("Glimora", 24);
    drawFrame(label);
    std::vector<uint8_t> before = gltest::pixels(0, 0, kW, kH);
    ASSERT_TRUE(gltest::context()->recreate());
    // Has to follow recreate(), because textures can only be built again in the new context.
    restoreGraphicsAfterContextLoss();
    drawFrame(label);
    EXPECT_TRUE(gltest::samePixels(gltest::pixels(0, 0, kW, kH), before));
}

// A 16 × 8 page: glyph 'A' is the left 8 × 8 square, 'B' the right one, both opaque white.
class BitmapLabelDrawing : public LabelDrawing {
  protected:
    void SetUp() override {
        LabelDrawing::SetUp();
        if (IsSkipped()) return;
        gltest::writeSolidPng(folder_ + "", "page.png", 16, 8, Color4B{255, 255, 255, 255});
        writeText("demo.fnt",
                  "info face=\"demo\" size=8\n"
                  "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                  "page id=0 file=\"page.png\"\n"
                  "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                  "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                  "char id=67 x=12 y=4 width=8 height=8 xoffset=0 yoffset=2 xadvance=10 page=0\n");
        // The font text itself exists, but the page it names is never written, so loading fails at
        // the second step.
        writeText("broken.fnt", "common lineHeight=10 base=8 pages=1\npage id=0 file=\"missing.png\"\n");
    }
    void writeText(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a font is loaded from it.
        std::ofstream(folder_ + name) << text;
    }
};

TEST_F(BitmapLabelDrawing, DrawsGlyphQuadsWhereTheLayoutSays) {
    LabelBMFont* label = LabelBMFont::create();
    ASSERT_TRUE(label);
    label->setText("AB");  // text first, font later
    // The text is already set, so taking the font must also lay it out: two advances of 10 give
    // width 20, and one line gives height 10.
    ASSERT_TRUE(label->setFntFile(folder_ + "demo.fnt"));
    EXPECT_EQ(label->glyphCount(), 2u);
    EXPECT_EQ(label->contentSize(), Size(20, 10));
    label->setColor(Color3B{255, 0, 0});
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(4, 4));
    drawFrame(label);
    // Line of 10 from y 4 to 14; glyphs 2 below its top: y 4..12. 'A' x 4..12, 'B' x 14..22.
    Ink ink = screenInk();
    EXPECT_FALSE(ink.otherChannels);
    EXPECT_EQ(ink.minX, 4);
    // B covers x 14 up to but not including 22, so its last inked column is 21; in the same way
    // the top row is 11.
    EXPECT_EQ(ink.maxX, 21);
    EXPECT_EQ(ink.minY, 4);
    EXPECT_EQ(ink.maxY, 11);
    EXPECT_EQ(gltest::pixel(13, 8), (Color4B{0, 0, 0, 255}));  // the gap between the glyphs

    label->setOpacity(0);
    drawFrame(label);
    EXPECT_EQ(screenInk().count, 0);
}

TEST_F(BitmapLabelDrawing, ExplicitContentSizeOverridesTheText) {
    LabelBMFont* label = LabelBMFont::create("A", folder_ + "demo.fnt");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->contentSize(), Size(10, 10));
    // From here on the size no longer follows the text, but glyphs and lines are still laid out
    // anew.
    label->setContentSize(Size(50, 30));
    label->setText("AAAA\nA");
    EXPECT_EQ(label->contentSize(), Size(50, 30));
    // The newline starts a line but makes no glyph: 4 + 1 = 5.
    EXPECT_EQ(label->glyphCount(), 5u);
    EXPECT_EQ(label->lineCount(), 2);
}

TEST_F(BitmapLabelDrawing, BadFontsAreRefusedAndTheOldFontStays) {
    EXPECT_EQ(LabelBMFont::create("A", folder_ + "missing.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("A", folder_ + "broken.fnt"), nullptr);
    LabelBMFont* label = LabelBMFont::create("AC", folder_ + "demo.fnt");
    ASSERT_TRUE(label);
    // From x 12 and y 4, an 8 × 8 glyph would reach 20 and 12, beyond the 16 × 8 page.
    EXPECT_EQ(label->glyphCount(), 1u);  // 'C' reaches off its page and is left out
    // A refused font must change nothing: the path and the glyphs of the loaded one both stay.
    EXPECT_FALSE(label->setFntFile(folder_ + "broken.fnt"));
    EXPECT_EQ(label->fntFile(), folder_ + "demo.fnt");
    EXPECT_EQ(label->glyphCount(), 1u);
}

}  // namespace
