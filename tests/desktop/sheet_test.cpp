#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/sheet.h"

namespace {

std::vector<std::uint8_t> image(int width, int height, std::uint8_t (*grey)(int x, int y)) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {grey(x, y), grey(x, y), grey(x, y), 255});
    return pixels;
}

TEST(ContactSheet, ShrinkingAveragesThePixelsEachNewPixelCovers) {
    // One-pixel black and white columns: picking the nearest pixel would keep only one colour,
    // averaging gives the grey the eye sees.
    std::vector<std::uint8_t> stripes = image(6, 4, [](int x, int) { return std::uint8_t(x % 2 ? 255 : 0); });
    std::vector<std::uint8_t> half = runner::shrinkByAverage(stripes.data(), 6, 4, 3, 2);
    ASSERT_EQ(half.size(), 3u * 2 * 4);
    for (std::size_t i = 0; i < half.size(); i += 4) {
        EXPECT_EQ(half[i], 128) << i / 4;
        EXPECT_EQ(half[i + 3], 255);
    }
    // A thin white line across black, shrunk four times: it stays there, a quarter bright.
    std::vector<std::uint8_t> line = image(8, 8, [](int, int y) { return std::uint8_t(y == 5 ? 255 : 0); });
    std::vector<std::uint8_t> quarter = runner::shrinkByAverage(line.data(), 8, 8, 2, 2);
    ASSERT_EQ(quarter.size(), 2u * 2 * 4);
    EXPECT_EQ(quarter[0], 0);       // rows 0-3
    EXPECT_EQ(quarter[2 * 4], 64);  // rows 4-7 hold the line
    EXPECT_EQ(quarter[3 * 4 + 1], 64);
    // Sizes that do not divide: every source pixel lands in exactly one new pixel.
    std::vector<std::uint8_t> ramp = image(5, 1, [](int x, int) { return std::uint8_t(x * 50); });
    std::vector<std::uint8_t> two = runner::shrinkByAverage(ramp.data(), 5, 1, 2, 1);
    ASSERT_EQ(two.size(), 8u);
    EXPECT_EQ(two[0], 25);   // 0, 50
    EXPECT_EQ(two[4], 150);  // 100, 150, 200
}

TEST(ContactSheet, RefusesSizesItCannotShrinkTo) {
    std::vector<std::uint8_t> one = image(2, 2, [](int, int) { return std::uint8_t(9); });
    EXPECT_TRUE(runner::shrinkByAverage(one.data(), 2, 2, 3, 1).empty());
    EXPECT_TRUE(runner::shrinkByAverage(one.data(), 2, 2, 0, 1).empty());
    EXPECT_TRUE(runner::shrinkByAverage(nullptr, 2, 2, 1, 1).empty());
    EXPECT_EQ(runner::shrinkByAverage(one.data(), 2, 2, 1, 1)[0], 9);
}

}  // namespace
