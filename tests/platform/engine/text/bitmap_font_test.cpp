/*
 * Checks the parser for text bitmap font descriptions and the layout that turns a string into
 * placed glyph quads. Font text goes through parseBitmapFont into a BitmapFontData, which
 * layoutBitmapText then reads. Malformed input must be refused with one log line and an emptied
 * result, while a font with fewer glyphs than announced still loads with a warning. The log sink
 * is global, so the tests that count messages swap in their own and put the previous one back
 * before checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/text/bitmap_font.h"

namespace {

// Deliberately uneven input: a negative size, an empty quoted value, a quoted name with a space,
// one line ending in \r\n, and repeated spaces after id=65. Glyph 32 is a space with no picture,
// and 233 lies outside ASCII.
const char* kFont =
    "info face=\"Demo Sans\" size=-16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=2 packed=0\n"
    "page id=0 file=\"demo_0.png\"\n"
    "page id=1 file=\"sub/demo_1.png\"\r\n"
    "chars count=4\n"
    "char id=65   x=1 y=2 width=10 height=12 xoffset=1 yoffset=4 xadvance=11 page=0 chnl=15\n"
    "char id=86 x=12 y=2 width=9 height=12 xoffset=0 yoffset=4 xadvance=10 page=1 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=16 xadvance=5 page=0 chnl=15\n"
    "char id=233 x=22 y=0 width=8 height=14 xoffset=1 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

TEST(BitmapFont, ParsesInfoCommonPagesGlyphsAndKernings) {
    engine::BitmapFontData font;
    ASSERT_TRUE(engine::parseBitmapFont(kFont, "fonts/demo.fnt", font));
    EXPECT_EQ(font.face, "Demo Sans");
    // The file says size=-16; the sign is dropped.
    EXPECT_EQ(font.size, 16);
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.base, 16);
    ASSERT_EQ(font.pages.size(), 2u);
    EXPECT_EQ(font.pages[0], "fonts/demo_0.png");
    // This page line ends in \r\n, so a carriage return left on the name would fail here.
    EXPECT_EQ(font.pages[1], "fonts/sub/demo_1.png");
    EXPECT_EQ(font.glyphs.size(), 4u);
    const engine::BitmapGlyph* a = font.glyph('A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rect, engine::Rect(1, 2, 10, 12));
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 11);
    EXPECT_EQ(font.glyph('V')->page, 1);
    EXPECT_TRUE(font.glyph(233));
    EXPECT_FALSE(font.glyph('B'));
    EXPECT_EQ(font.kerning('A', 'V'), -2);
    // Kerning depends on order: only the pair 65, 86 is listed, and an unlisted pair gives 0.
    EXPECT_EQ(font.kerning('V', 'A'), 0);
}

// Page images are looked up beside the font file: the part of its path up to the last slash is put
// before the page name, so "x/y/a.fnt" with "p.png" gives "x/y/p.png". Without a slash the name
// stays as it is.
TEST(BitmapFont, PagePathsFollowTheFntFile) {
    const char* text = "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\n";
    struct Case {
        const char* fnt;
        const char* page;
    } cases[] = {{"a.fnt", "p.png"}, {"/abs/dir/a.fnt", "/abs/dir/p.png"}, {"x/y/a.fnt", "x/y/p.png"}};
    for (const Case& c : cases) {
        engine::BitmapFontData font;
        ASSERT_TRUE(engine::parseBitmapFont(text, c.fnt, font)) << c.fnt;
        EXPECT_EQ(font.pages[0], c.page);
    }
}

TEST(BitmapFont, RefusesMalformedFilesWithALogLine) {
    // Each text breaks one rule, so a failure points at one check. In "bad number" the value is
    // the digit 1 followed by the letter O, which means a number must be valid to its last
    // character and not just at its start.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty file", ""},
        {"no common line", "info face=\"x\" size=10\npage id=0 file=\"p.png\"\n"},
        {"zero line height", "common lineHeight=0 base=8 pages=1\npage id=0 file=\"p.png\"\n"},
        {"bad number", "common lineHeight=1O base=8 pages=1\npage id=0 file=\"p.png\"\n"},
        {"page never declared", "common lineHeight=10 base=8 pages=2\npage id=0 file=\"p.png\"\n"},
        {"page id out of range", "common lineHeight=10 base=8 pages=1\npage id=3 file=\"p.png\"\n"},
        {"page without a file", "common lineHeight=10 base=8 pages=1\npage id=0\n"},
        {"no pages", "common lineHeight=10 base=8 pages=0\n"},
        {"glyph without id", "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\nchar x=1 y=1\n"},
        {"glyph on a missing page",
         "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\nchar id=65 width=2 height=2 "
         "page=1\n"},
        {"negative glyph size",
         "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\nchar id=65 width=-2 height=2\n"},
        {"fractional id", "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\nchar id=6.5\n"},
        {"bad kerning", "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\nkerning first=a\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> logs;
        // The lambda refers to logs, which lives for one pass of the loop, so the previous sink
        // has to be restored before the pass ends.
        engine::LogSink previous = engine::setLogSink(
            [&](engine::LogPriority, const std::string&, const std::string& m) { logs.push_back(m); });
        engine::BitmapFontData font;
        // Old content in the output must not survive a refusal; otherwise a caller could go on
        // using a half-replaced font.
        font.face = "stale";
        bool ok = engine::parseBitmapFont(c.text, "bad.fnt", font);
        engine::setLogSink(previous);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(logs.size(), 1u) << c.name;
        EXPECT_TRUE(font.face.empty() && font.glyphs.empty()) << c.name;
    }
}

TEST(BitmapFont, IntegersStopBelow2To31OnEveryWordSize) {
    // 2147483647 read as a float is 2^31, which no 32-bit integer holds: both are refused as numbers,
    // before any range check of their own could see a wrapped value.
    for (const char* id : {"2147483648", "2147483647", "-2147483904"}) {
        std::vector<std::string> logs;
        engine::LogSink previous = engine::setLogSink(
            [&](engine::LogPriority, const std::string&, const std::string& m) { logs.push_back(m); });
        engine::BitmapFontData font;
        std::string text =
            std::string("common lineHeight=10 base=8 pages=1\npage id=") + id + " file=\"p.png\"\n";
        EXPECT_FALSE(engine::parseBitmapFont(text, "big.fnt", font)) << id;
        engine::setLogSink(previous);
        ASSERT_EQ(logs.size(), 1u) << id;
        // A page id this large would also fail the page range check, so the message is compared to
        // prove that the number itself was refused.
        EXPECT_NE(logs[0].find("bad integer for id"), std::string::npos) << logs[0];
    }
}

// The announced glyph count is only a cross-check. Too few glyphs still give a usable font plus a
// warning, and a file without the count line gives no warning at all.
TEST(BitmapFont, AFontShorterThanItsCharsCountLoadsWithALogLine) {
    struct Case {
        const char* name;
        std::string text;
        size_t glyphs;
        bool logged;
    } cases[] = {
        {"whole", kFont, 4, false},
        // Cut off after the first glyph line.
        {"cut short", std::string(kFont).substr(0, std::string(kFont).find("char id=86")), 1, true},
        {"no count line", "common lineHeight=10 base=8 pages=1\npage id=0 file=\"p.png\"\n", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> logs;
        engine::LogSink previous = engine::setLogSink(
            [&](engine::LogPriority, const std::string&, const std::string& m) { logs.push_back(m); });
        engine::BitmapFontData font;
        bool ok = engine::parseBitmapFont(c.text, "fonts/cut.fnt", font);
        engine::setLogSink(previous);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(font.glyphs.size(), c.glyphs) << c.name;
        // Has to stop on a wrong count, because logs[0] is read next.
        ASSERT_EQ(logs.size(), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            EXPECT_NE(logs[0].find("fonts/cut.fnt"), std::string::npos) << logs[0];
            EXPECT_NE(logs[0].find("1 glyphs of the 4"), std::string::npos) << logs[0];
        }
    }
}

TEST(BitmapFont, LaysOutGlyphsWithOffsetsKerningAndLines) {
    engine::BitmapFontData font;
    ASSERT_TRUE(engine::parseBitmapFont(kFont, "demo.fnt", font));
    // Two lines of 20: "AV" then "A". Quads are y up from the bottom of the 40-high box.
    engine::BitmapTextLayout layout = engine::layoutBitmapText(font, "AV\nA?");
    EXPECT_EQ(layout.lineCount, 2);
    // Width is the widest line: A advances 11, the kerning pair takes back 2 and V advances 10,
    // giving 19. The second line is narrower and does not count.
    EXPECT_EQ(layout.size, engine::Size(11 - 2 + 10, 40));
    ASSERT_EQ(layout.glyphs.size(), 3u);  // '?' is not in the font
    // Offsets in the font run down from the top of the line, so y is flipped: 40 - 4 - 12 = 24 for
    // the bottom edge of the quad.
    EXPECT_EQ(layout.glyphs[0].quad, engine::Rect(1, 40 - 4 - 12, 10, 12));
    // x is the pen after A, 11 - 2 = 9, plus V's own offset of 0.
    EXPECT_EQ(layout.glyphs[1].quad, engine::Rect(9, 40 - 4 - 12, 9, 12));
    EXPECT_EQ(layout.glyphs[1].page, 1);
    // The source rectangle stays in page pixels exactly as the font gives it, without the flip
    // applied to the quad.
    EXPECT_EQ(layout.glyphs[1].source, engine::Rect(12, 2, 9, 12));
    // The second line's top is at 40 - 20 = 20, so this A sits at 20 - 4 - 12 = 4.
    EXPECT_EQ(layout.glyphs[2].quad, engine::Rect(1, 20 - 4 - 12, 10, 12));

    // The bytes C3 A9 are the UTF-8 form of code point 233, so two bytes must become one glyph.
    engine::BitmapTextLayout spaced = engine::layoutBitmapText(font, "A A\xC3\xA9");
    ASSERT_EQ(spaced.glyphs.size(), 3u);  // the space has no picture, only an advance
    // The second A starts after A's advance of 11 and the space's 5, plus its own offset of 1,
    // which makes 17.
    EXPECT_EQ(spaced.glyphs[1].quad.origin.x, 11 + 5 + 1);
    EXPECT_EQ(spaced.glyphs[2].id, 233u);
    EXPECT_EQ(engine::layoutBitmapText(font, "").lineCount, 0);
}

}  // namespace
