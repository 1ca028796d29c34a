// Picture decoding and encoding: formats, premultiplied alpha, row order, failures.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"
#include "support/gl_test_context.h"

using namespace engine;

namespace {

// Set once, before the first test of the suite. File names are appended to it directly, with no
// separator added.
std::string g_folder;

class ImageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { g_folder = gltest::tempFolder(); }
    // Empties the shared release pool after each test, so objects waiting there do not carry over
    // into the next one.
    void TearDown() override { ReleasePool::shared().drain(); }
};

// Writes a PNG of an exact libpng format (grey, palette, 16-bit...) with the simplified writer.
std::string writePng(const std::string& name, png_uint_32 format, int w, int h, const void* data,
                     const void* colormap = nullptr, int colormapEntries = 0) {
    // The simplified libpng interface wants the structure zeroed and its version set before use.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(w);
    png.height = png_uint_32(h);
    png.format = format;
    png.colormap_entries = png_uint_32(colormapEntries);
    std::string path = g_folder + name;
    // The first 0 asks libpng not to reduce 16-bit data to 8 bits, which the rgba16 case depends
    // on; the second means that rows are tightly packed.
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, data, 0, colormap)) << name;
    return path;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // An empty vector may have a null data pointer, so the write is skipped; opening has already
    // created the zero-length file.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST_F(ImageTest, PngVariantsExpandToPremultipliedRgba) {
    // Top row first: every case is 2×1 with a known first and second pixel after loading.
    const uint8_t grey[] = {0, 200};
    // 0x8080 is 128 × 257, so as an 8-bit value the second alpha is 128, and full green at that
    // alpha is expected as 128.
    const uint16_t rgba16[] = {0xffff, 0, 0, 0xffff, 0, 0xffff, 0, 0x8080};
    // Straight alpha: 200 × 128 / 255 gives 100, and 100 and 50 give 50 and 25 in the same way.
    // The second pixel has alpha 0, so its colour must vanish completely.
    const uint8_t rgbaHalf[] = {200, 100, 50, 128, 10, 20, 30, 0};
    const uint8_t palette[] = {255, 0, 0, 0, 0, 255};  // red, blue
    // The indexes run against the palette order, so blue has to come first; returning the
    // palette's own order would fail.
    const uint8_t indexes[] = {1, 0};
    struct Case {
        std::string path;
        Color4B first, second;
    } cases[] = {
        {writePng("grey.png", PNG_FORMAT_GRAY, 2, 1, grey), {0, 0, 0, 255}, {200, 200, 200, 255}},
        {writePng("rgba16.png", PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 1, rgba16),
         {255, 0, 0, 255},
         {0, 128, 0, 128}},
        {writePng("half.png", PNG_FORMAT_RGBA, 2, 1, rgbaHalf), {100, 50, 25, 128}, {0, 0, 0, 0}},
        {writePng("palette.png", PNG_FORMAT_RGB_COLORMAP, 2, 1, indexes, palette, 2),
         {0, 0, 255, 255},
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        RefPtr<Image> image = Image::createFromFile(c.path);
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->width(), 2);
        EXPECT_EQ(image->height(), 1);
        EXPECT_TRUE(image->isPremultiplied());
        for (int i = 0; i < 2; ++i) {
            const Color4B& want = i == 0 ? c.first : c.second;
            const uint8_t* p = image->pixelAt(i, 0);
            // Steps from r through the next three bytes, which relies on Color4B keeping its four
            // channels side by side in RGBA order. The tolerance of 2 allows for rounding in the
            // conversions.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(p[k], (&want.r)[k], 2) << c.path << " pixel " << i << " ch " << k;
        }
    }
}

TEST_F(ImageTest, RowZeroIsTheTopOfTheFile) {
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};  // 1×2: red over blue
    std::string path = writePng("rows.png", PNG_FORMAT_RGBA, 1, 2, px);
    RefPtr<Image> image = Image::createFromFile(path);
    ASSERT_TRUE(image);
    // Byte 0 is red and byte 2 is blue, so one byte is enough to tell which of the two pixels is
    // in a row.
    EXPECT_EQ(image->pixelAt(0, 0)[0], 255);
    EXPECT_EQ(image->pixelAt(0, 1)[2], 255);
    image->flipVertically();
    EXPECT_EQ(image->pixelAt(0, 0)[2], 255);
    EXPECT_EQ(image->pixelAt(0, 1)[0], 255);
}

TEST_F(ImageTest, SaveChoosesTheEncoderByExtension) {
    // Left half a premultiplied half-transparent orange, right half an opaque blue (16×8, so
    // that JPEG's chroma blocks do not mix the two).
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t orange[] = {100, 50, 0, 128}, blue[] = {0, 0, 255, 255};
            // Both choices are four-byte arrays, so the same choice plus 4 is the end of the range
            // and one whole pixel is appended.
            px.insert(px.end(), x < 8 ? orange : blue, (x < 8 ? orange : blue) + 4);
        }
    }
    // The final true marks the bytes as already premultiplied. In a PNG with alpha, 100 at alpha
    // 128 is written as about 100 × 255 / 128 = 199 and loads back as 199 × 128 / 255, again about
    // 100.
    RefPtr<Image> image = Image::createFromPixels(px.data(), 16, 8, true);
    // Extensions match in either case, and an unknown one falls back to PNG. A PNG loses its alpha
    // only when asked to, while a JPEG has three channels even with dropAlpha false.
    struct Case {
        std::string name;
        bool dropAlpha;
        bool jpeg;
        int channels;  // as written in the file
    } cases[] = {
        {"a.png", false, false, 4}, {"b.PNG", true, false, 3},    {"c.jpg", false, true, 3},
        {"d.JPEG", false, true, 3}, {"e.other", false, false, 4},
    };
    for (const Case& c : cases) {
        std::string path = g_folder + c.name;
        ASSERT_TRUE(image->save(path, c.dropAlpha)) << c.name;
        FILE* f = std::fopen(path.c_str(), "rb");
        unsigned char head[32] = {};
        size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // Byte 25 is the last one looked at. A PNG has 8 bytes of signature, 8 of chunk length and
        // type, 8 of width and height and 1 of bit depth, which puts the colour type at 25: 6 with
        // alpha, 2 without.
        ASSERT_GE(n, 26u);
        if (c.jpeg) {
            // A JPEG file starts with the marker bytes ff d8.
            EXPECT_EQ(head[0], 0xff) << c.name;
            EXPECT_EQ(head[1], 0xd8) << c.name;
        } else {
            EXPECT_EQ(head[1], 'P') << c.name;
            EXPECT_EQ(head[25], c.channels == 4 ? 6 : 2) << c.name;  // IHDR colour type
        }
        RefPtr<Image> back = Image::createFromFile(path);
        ASSERT_TRUE(back) << c.name;
        EXPECT_TRUE(back->isPremultiplied());
        // x = 2 lies well inside the orange half and x = 13, used below, well inside the blue one,
        // away from the edge where lossy coding blurs them.
        const uint8_t* p = back->pixelAt(2, 4);
        if (c.channels == 4) {
            // Written straight, premultiplied again at load: the same bytes come back.
            EXPECT_NEAR(p[0], 100, 1);
            EXPECT_NEAR(p[1], 50, 1);
            EXPECT_EQ(p[3], 128);
        } else {
            // Without alpha the colour is as composed over black: the premultiplied bytes, opaque.
            EXPECT_NEAR(p[0], 100, c.jpeg ? 12 : 0) << c.name;
            EXPECT_EQ(p[3], 255);
        }
        EXPECT_NEAR(back->pixelAt(13, 4)[2], 255, c.jpeg ? 12 : 0);
    }
}

TEST_F(ImageTest, BadInputFailsWithoutAPicture) {
    std::vector<unsigned char> png;
    {
        const uint8_t px[16 * 16 * 4] = {};
        std::string good = writePng("good.png", PNG_FORMAT_RGBA, 16, 16, px);
        FILE* f = std::fopen(good.c_str(), "rb");
        // Large enough for the whole file: the raw pixels come to only 16 × 16 × 4 = 1024 bytes.
        unsigned char buf[4096];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        png.assign(buf, buf + n);
    }
    // The first half keeps the PNG signature, so the file looks right at the start and fails only
    // while decoding.
    std::vector<unsigned char> truncated(png.begin(), png.begin() + png.size() / 2);
    // The segment announces a length of 16 but the file ends just after the JFIF name, so the
    // header itself is incomplete.
    std::vector<unsigned char> jpegHeaderOnly = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0};
    writeBytes(g_folder + "truncated.png", truncated);
    writeBytes(g_folder + "header.jpg", jpegHeaderOnly);
    writeBytes(g_folder + "text.png", {'h', 'e', 'l', 'l', 'o'});
    writeBytes(g_folder + "empty.png", {});
    // missing.png is never written, so it covers a file that cannot be opened.
    for (const char* name : {"truncated.png", "header.jpg", "text.png", "empty.png", "missing.png"}) {
        EXPECT_EQ(Image::createFromFile(g_folder + name), nullptr) << name;
    }
    Image blank;
    EXPECT_FALSE(blank.save(g_folder + "nothing.png"));
    // Null pixels with a valid size still make an image, so the failed save below comes from the
    // missing folder, and the two null results after it from the sizes alone.
    RefPtr<Image> one = Image::createFromPixels(nullptr, 1, 1, true);
    EXPECT_FALSE(one->save(g_folder + "no/such/folder/x.png"));
    EXPECT_EQ(Image::createFromPixels(nullptr, 0, 5, true), nullptr);
    EXPECT_EQ(Image::createFromPixels(nullptr, Image::kMaxSide + 1, 1, true), nullptr);
}
