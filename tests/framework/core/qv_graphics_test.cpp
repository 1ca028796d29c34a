/*
 * Checks pixel access, alpha conversion and flood filling on tiny pictures built in memory, with
 * no drawing context. Solid pictures come from one helper, and the fill tests draw a black ring on
 * white through the pixel setter under test. After a fill the picture is turned into rows of
 * characters, so a whole result is compared as one string and a failure shows its shape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/QVGraphics.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"

namespace {

using engine::Color4B;

engine::RefPtr<engine::Image> makeImage(int width, int height, Color4B colour, bool premultiplied = false) {
    // Four bytes a pixel in the order red, green, blue, alpha. The cast comes first so that the
    // product is computed in size_t, not int.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    return engine::RefPtr<engine::Image>(
        engine::Image::createFromPixels(pixels.data(), width, height, premultiplied));
}

Color4B at(const engine::Image* image, int x, int y) {
    Color4B c;
    QVGraphics::getImagePointColor(image, x, y, c);
    return c;
}

// Rows as characters: '#' the ring's colour, '.' the ground; row 0 first.
engine::RefPtr<engine::Image> ring() {
    // The ring covers columns and rows 2 to 5 and encloses a 2 × 2 hole at 3 to 4.
    const char* rows[] = {
        "........", "........", "..####..", "..#..#..", "..#..#..", "..####..", "........", "........",
    };
    auto image = makeImage(8, 8, {255, 255, 255, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y][x] == '#') QVGraphics::setImagePointColor(image.get(), x, y, {0, 0, 0, 255});
    return image;
}

std::string picture(const engine::Image* image) {
    std::string s;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            const Color4B c = at(image, x, y);
            // Only exact black and exact red get their own signs; any other colour, the white
            // ground included, becomes a dot.
            s += c == Color4B{0, 0, 0, 255} ? '#' : c == Color4B{255, 0, 0, 255} ? 'o' : '.';
        }
        s += '\n';
    }
    return s;
}

TEST(QVGraphics, AlphaConversionsTruncateClampAndMarkThePicture) {
    struct Case {
        Color4B in, unblended;
    };
    // Unblending is channel × 255 / alpha, cut to a whole number: 100 × 255 / 128 = 199.2 gives
    // 199. With alpha 0 a nonzero channel becomes 255 and a zero one stays 0.
    const Case cases[] = {
        {{100, 50, 25, 128}, {199, 99, 49, 128}},
        {{10, 0, 0, 0}, {255, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{200, 10, 0, 100}, {255, 25, 0, 100}},  // not premultiplied: clamped, not wrapped
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        auto image = makeImage(1, 1, c.in, true);
        QVGraphics::unblendAlpha(image.get());
        EXPECT_EQ(at(image.get(), 0, 0), c.unblended) << int(c.in.r) << "," << int(c.in.a);
        EXPECT_FALSE(image->isPremultiplied());
    }
    auto image = makeImage(1, 1, {199, 99, 49, 128});
    QVGraphics::blendAlpha(image.get());
    // Blending cuts as well: 199 × 128 / 255 = 99.9 gives 99, so 100 unblended to 199 comes back
    // one lower.
    EXPECT_EQ(at(image.get(), 0, 0), (Color4B{99, 49, 24, 128}));
    EXPECT_TRUE(image->isPremultiplied());
}

TEST(QVGraphics, PixelsOutsideThePictureReadZeroAndIgnoreWrites) {
    auto image = makeImage(2, 2, {1, 2, 3, 4});
    // The packed value holds red in the lowest byte and alpha in the highest.
    EXPECT_EQ(QVGraphics::getImagePointColor(image.get(), 1, 1), 0x04030201u);
    QVGraphics::setImagePointColor(image.get(), 1, 0, {9, 8, 7, 6});
    EXPECT_EQ(QVGraphics::getImagePointColor(image.get(), 1, 0), 0x06070809u);
    // One step beyond the left, right, top and bottom edge.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        EXPECT_EQ(QVGraphics::getImagePointColor(image.get(), x, y), 0u);
        QVGraphics::setImagePointColor(image.get(), x, y, {9, 9, 9, 9});
    }
    EXPECT_EQ(QVGraphics::getImagePointColor(image.get(), 0, 0), 0x04030201u);
    EXPECT_EQ(QVGraphics::getImagePointColor(nullptr, 0, 0), 0u);
}

TEST(QVGraphics, FillPaintsInsideOrOutsideARingAndTheEdgesOnlyFromASeedThere) {
    struct Case {
        engine::Point seed;
        const char* expected;
    };
    const Case cases[] = {
        {{3, 3}, "........\n........\n..####..\n..#oo#..\n..#oo#..\n..####..\n........\n........\n"},
        // Outside: the first and last rows and columns stay as they are.
        {{1, 3}, "........\n.oooooo.\n.o####o.\n.o#..#o.\n.o#..#o.\n.o####o.\n.oooooo.\n........\n"},
        // A seed in row 0 paints that row; one clamped in from far left paints its own pixel of
        // column 0 and nothing more of it.
        {{4, 0}, ".oooooo.\n.oooooo.\n.o####o.\n.o#..#o.\n.o#..#o.\n.o####o.\n.oooooo.\n........\n"},
        {{-50, 3}, "........\n.oooooo.\n.o####o.\noo#..#o.\n.o#..#o.\n.o####o.\n.oooooo.\n........\n"},
    };
    for (const Case& c : cases) {
        // The fill changes the picture in place, so every case needs a fresh ring.
        auto image = ring();
        QVGraphics::fillColor(image.get(), c.seed, {255, 0, 0, 255}, Color4B{0, 0, 0, 255}, 0);
        EXPECT_EQ(picture(image.get()), c.expected) << c.seed.x << "," << c.seed.y;
    }
}

TEST(QVGraphics, ToleranceWidensTheBoundary) {
    for (int tolerance : {0, 40}) {
        auto image = ring();
        // A grey wall across the inside, 30 away from the ring's black in summed channels.
        QVGraphics::setImagePointColor(image.get(), 4, 3, {10, 10, 10, 255});
        QVGraphics::setImagePointColor(image.get(), 4, 4, {10, 10, 10, 255});
        QVGraphics::fillColor(image.get(), {3, 3}, {255, 0, 0, 255}, Color4B{0, 0, 0, 255}, tolerance);
        // The wall differs from black by 10 + 10 + 10 = 30: within a tolerance of 40 it acts as
        // boundary, at 0 it is painted over.
        const bool stopped = tolerance == 40;
        EXPECT_EQ(at(image.get(), 4, 3), stopped ? (Color4B{10, 10, 10, 255}) : (Color4B{255, 0, 0, 255}));
        // Column 3 holds the seed and lies before the wall, so it is filled at either tolerance.
        EXPECT_EQ(at(image.get(), 3, 4), (Color4B{255, 0, 0, 255}));
    }
}

}  // namespace
