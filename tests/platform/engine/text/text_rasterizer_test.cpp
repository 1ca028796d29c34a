/*
 * Checks line breaking and the drawing of text into an RGBA bitmap. Expected sizes are mostly
 * taken from other renders of the same font instead of fixed pixel counts, so the tests follow the
 * font's own metrics. Placement is judged by scanning the bitmap for covered pixels and comparing
 * their bounds with the box. Bad fonts, sizes and boxes must fail with an emptied bitmap, while
 * odd bytes in the text must not stop it from rendering.
 */
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/text/font_map.h"
#include "platform/engine/text/text_rasterizer.h"

namespace {

using engine::TextAlignment;
using engine::TextBitmap;
using engine::TextStyle;
using engine::VerticalAlignment;

const std::string kFont = engine::FontMap::kSystemDefaultFont;

// The default box is zero in both directions, which means no box: the bitmap then takes its size
// from the text.
TextStyle styleOf(const std::string& font, float size, engine::Size box = {},
                  TextAlignment h = TextAlignment::Left, VerticalAlignment v = VerticalAlignment::Top) {
    TextStyle style;
    style.fontFile = font;
    style.fontSize = size;
    style.box = box;
    style.alignment = h;
    style.verticalAlignment = v;
    return style;
}
constexpr float kSize = 20;

// Width of the text without a box, used to build boxes that fit a given string exactly.
int measure(const std::string& text) {
    TextBitmap bitmap;
    TextStyle style = styleOf(kFont, kSize);
    EXPECT_TRUE(engine::renderText(text, style, bitmap));
    return bitmap.width;
}

// The rectangle of pixels with any coverage: {minX, minY, maxX, maxY}, rows from the top.
struct Ink {
    // The starting values are inverted so that the first covered pixel sets all four. A blank
    // bitmap keeps maxX and maxY at -1.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    // Dividing by 2.0f keeps the half pixel: columns 4 to 7 have their middle at 5.5.
    float midX() const { return (minX + maxX) / 2.0f; }
    float midY() const { return (minY + maxY) / 2.0f; }
};
// Only the fourth byte, the alpha, is tested, so even the faintest edge pixel counts as ink.
Ink inkOf(const TextBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixelAt(x, y)[3] > 0) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

struct BreakCase {
    const char* name;
    std::string text;
    std::string boxFitting;  // the box is as wide as this text renders (empty: the extra pixels only)
    int extraPx;
    std::vector<std::string> lines;
};

TEST(TextRasterizer, BreaksLinesAtSpacesLongWordsAndNewlines) {
    const BreakCase cases[] = {
        {"fits on one line", "hello world", "", 0, {"hello world"}},
        {"wraps at the last space that fits", "hello world foo", "hello world", 0, {"hello world", "foo"}},
        {"one word a line", "abc abc abc", "abc", 2, {"abc", "abc", "abc"}},
        {"runs of spaces are dropped at a break", "aa   aa", "aa", 0, {"aa", "aa"}},
        {"a long word breaks between letters", "aaaaaaa", "aaaaa", 0, {"aaaaa", "aa"}},
        {"a long word after a short one", "b aaaaaaa", "aaaaa", 0, {"b", "aaaaa", "aa"}},
        {"a box narrower than a letter takes one letter a line", "abc", "", 1, {"a", "b", "c"}},
        {"newline without a box", "one\ntwo", "", 0, {"one", "two"}},
        {"empty lines between newlines count", "a\n\nb", "", 0, {"a", "", "b"}},
        {"newline inside a wrapped text", "aa bb\ncc", "aa bb", 0, {"aa bb", "cc"}},
        {"carriage returns are ignored", "a\r\nb", "", 0, {"a", "b"}},
        {"tabs are spaces, other controls dropped", "aa\taa\x01", "aa", 0, {"aa", "aa"}},
        {"empty text has no lines", "", "", 0, {}},
    };
    for (const BreakCase& c : cases) {
        // With an empty boxFitting and no extra pixels the width is 0, meaning no wrapping. With 1
        // extra pixel it is a box narrower than any letter. "abc" plus 2 pixels leaves room for
        // one word but not for a space and another.
        float box = (c.boxFitting.empty() ? 0 : measure(c.boxFitting)) + c.extraPx;
        std::vector<std::string> lines;
        ASSERT_TRUE(engine::breakTextLines(c.text, kFont, kSize, box, lines)) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;

        TextBitmap bitmap;
        // Height 0 leaves the height to the text. The same width goes to both calls, so the
        // renderer must arrive at the same number of lines as the line breaker.
        TextStyle style{kFont, kSize, engine::Size(box, 0)};
        ASSERT_TRUE(engine::renderText(c.text, style, bitmap)) << c.name;
        EXPECT_EQ(bitmap.lineCount, int(c.lines.size())) << c.name;
    }
}

TEST(TextRasterizer, HeightIsTheLinesAndWidthFitsTheTextWithoutABox) {
    TextBitmap one, three;
    ASSERT_TRUE(engine::renderText("Wide line", styleOf(kFont, kSize), one));
    ASSERT_TRUE(engine::renderText("Wide line\nab\nc", styleOf(kFont, kSize), three));
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(three.lineCount, 3);
    // Each line takes the same height whatever its letters, so three lines are exactly three times
    // one.
    EXPECT_EQ(three.height, 3 * one.height);
    // "Wide line" is the widest of the three lines and alone decides the width.
    EXPECT_EQ(three.width, one.width);
    EXPECT_GT(one.height, int(kSize));
    Ink ink = inkOf(one);
    EXPECT_LE(ink.minX, 2);
    EXPECT_GE(ink.maxX, one.width - 3);
}

TEST(TextRasterizer, GlyphsAreWhitePremultipliedCoverage) {
    TextBitmap bitmap;
    ASSERT_TRUE(engine::renderText("Ag", styleOf(kFont, 32), bitmap));
    int opaque = 0, partial = 0;
    // Four bytes per pixel. In premultiplied white every colour byte equals the alpha, so checking
    // equality covers both the colour and the multiplication.
    for (size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        const uint8_t* p = &bitmap.pixels[i];
        ASSERT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]);
        opaque += p[3] == 255;
        partial += p[3] > 0 && p[3] < 255;
    }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(partial, 5);  // anti-aliased edges
}

TEST(TextRasterizer, AlignmentPlacesTheInkInTheBox) {
    constexpr int kW = 200, kH = 120;
    TextBitmap plain;
    // Rendered without a box, this gives the letter's advance width and the line height, from
    // which the expected centres are worked out. If the width were 16, right alignment in 200
    // would centre the ink at 200 - 8 = 192.
    ASSERT_TRUE(engine::renderText("H", styleOf(kFont, kSize), plain));
    const int lineHeight = plain.height;
    struct Case {
        TextAlignment h;
        VerticalAlignment v;
        float midX, midY;  // expected ink centre
    } cases[] = {
        {TextAlignment::Left, VerticalAlignment::Top, plain.width / 2.0f, lineHeight / 2.0f},
        {TextAlignment::Center, VerticalAlignment::Center, kW / 2.0f, kH / 2.0f},
        {TextAlignment::Right, VerticalAlignment::Bottom, kW - plain.width / 2.0f, kH - lineHeight / 2.0f},
        {TextAlignment::Right, VerticalAlignment::Top, kW - plain.width / 2.0f, lineHeight / 2.0f},
        {TextAlignment::Left, VerticalAlignment::Bottom, plain.width / 2.0f, kH - lineHeight / 2.0f},
    };
    for (const Case& c : cases) {
        TextBitmap b;
        ASSERT_TRUE(engine::renderText("H", styleOf(kFont, kSize, engine::Size(kW, kH), c.h, c.v), b));
        ASSERT_EQ(b.width, kW);
        ASSERT_EQ(b.height, kH);
        Ink ink = inkOf(b);
        // A glyph's ink sits a little off its advance box and line box; a few pixels of slack.
        EXPECT_NEAR(ink.midX(), c.midX, 3) << int(c.h) << "," << int(c.v);
        EXPECT_NEAR(ink.midY(), c.midY, 4) << int(c.h) << "," << int(c.v);
    }
}

TEST(TextRasterizer, EachLineIsAlignedOnItsOwn) {
    TextBitmap b;
    ASSERT_TRUE(engine::renderText("i\niiiiiiii",
                                   styleOf(kFont, kSize, engine::Size(120, 0), TextAlignment::Right), b));
    ASSERT_EQ(b.lineCount, 2);
    // Covers both lines together, so this alone could be met by the longer line.
    Ink first = inkOf(b);
    EXPECT_GE(first.maxX, 116);  // both lines end at the right edge
    int firstLineMinX = INT_MAX;
    // The two lines have equal height, so the upper half of the rows is the first line. Its single
    // letter must start beyond 100; were the lines moved as one block, it would start at the left
    // end of the longer line.
    for (int y = 0; y < b.height / 2; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixelAt(x, y)[3]) firstLineMinX = std::min(firstLineMinX, x);
    EXPECT_GT(firstLineMinX, 100);
}

TEST(TextRasterizer, TextTallerThanTheBoxIsCutOff) {
    TextBitmap b;
    ASSERT_TRUE(engine::renderText("a\nb\nc\nd\ne", styleOf(kFont, kSize, engine::Size(40, 30)), b));
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(b.height, 30);
    // lineCount is the number of lines the text breaks into, including those that fall below the
    // cut.
    EXPECT_EQ(b.lineCount, 5);
}

TEST(TextRasterizer, AbsurdBoxesFromLayoutFilesAreRefusedOrCut) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting an infinite, NaN or far too large float to an int is undefined in C++, so such a
    // size has to be caught before it becomes a pixel count.
    for (engine::Size box : {engine::Size(inf, 0), engine::Size(nan, nan), engine::Size(-inf, 5),
                             engine::Size(1e30f, 1e30f), engine::Size(40, -inf)}) {
        TextBitmap b;
        // Both outcomes are accepted: a refusal, or a bitmap held to a bounded size.
        if (engine::renderText("a long line of text", styleOf(kFont, kSize, box), b)) {
            EXPECT_LE(b.width, 4096) << box.width << "x" << box.height;
            EXPECT_LE(b.height, 4096) << box.width << "x" << box.height;
        }
    }
}

TEST(TextRasterizer, RefusesBadFontsAndSizes) {
    const std::string garbage = std::string(testing::TempDir()) + "not_a_font.ttf";
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("this is not a font", f);
    std::fclose(f);
    struct Case {
        std::string font;
        float size;
        engine::Size box;
    } cases[] = {
        {"/nonexistent/font.ttf", 20, {}},
        {garbage, 20, {}},
        {kFont, 0, {}},
        {kFont, -3, {}},
        {kFont, 20, engine::Size(engine::kMaxTextBitmapSide + 1, 10)},
    };
    for (const Case& c : cases) {
        TextBitmap b;
        // A stale value, so the checks below prove that a failed render clears its output and does
        // not merely leave it untouched.
        b.width = 7;
        EXPECT_FALSE(engine::renderText("x", styleOf(c.font, c.size, c.box), b)) << c.font << " " << c.size;
        EXPECT_EQ(b.width, 0);
        EXPECT_TRUE(b.pixels.empty());
    }
    std::remove(garbage.c_str());
}

TEST(TextRasterizer, MalformedUtf8StillRenders) {
    TextBitmap b;
    // The length of 8 ends the text at a lone 0xE2, which opens a three-byte sequence. Before it
    // come a valid two-byte character and 0xFF, which can never occur in UTF-8.
    ASSERT_TRUE(engine::renderText(std::string("ok \xC3\xA9 \xFF\xE2\x82", 8), styleOf(kFont, kSize), b));
    EXPECT_EQ(b.lineCount, 1);
    EXPECT_GT(b.width, 0);
}

}  // namespace

namespace {

TEST(TextRasterizer, ControlCharactersDrawNothing) {
    engine::TextBitmap plain, controlled;
    ASSERT_TRUE(engine::renderText("ab", styleOf(kFont, kSize), plain));
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
    // and the letter b is one.
    ASSERT_TRUE(
        engine::renderText("a\x01\x7F\x1b"
                           "b\r",
                           styleOf(kFont, kSize), controlled));
    EXPECT_EQ(controlled.width, plain.width);
    // Equal pixels show that the control characters add neither ink nor advance; any shift of the
    // b would differ.
    EXPECT_EQ(controlled.pixels, plain.pixels);
}

}  // namespace
