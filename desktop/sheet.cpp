/*
 * A box filter: each output pixel maps to a block of source pixels found by integer scaling, and
 * its red, green and blue are the rounded means of that block.
 */
#include "desktop/sheet.h"

#include <cstddef>

namespace runner {

std::vector<std::uint8_t> shrinkByAverage(const std::uint8_t* pixels, int width, int height, int outWidth,
                                          int outHeight) {
    std::vector<std::uint8_t> out;
    if (!pixels || width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || outWidth > width ||
        outHeight > height)
        return out;
    out.resize(std::size_t(outWidth) * outHeight * 4);
    // The blocks tile the source without gap or overlap, since one ends where the next begins: 5
    // rows shrunk to 2 give rows 0 to 1, then rows 2 to 4. The products are 64-bit so that large
    // sizes do not overflow.
    for (int y = 0; y < outHeight; ++y) {
        // The source rows and columns this pixel covers: whole pixels, at least one.
        int top = int(std::int64_t(y) * height / outHeight),
            bottom = int(std::int64_t(y + 1) * height / outHeight);
        if (bottom <= top) bottom = top + 1;
        for (int x = 0; x < outWidth; ++x) {
            int left = int(std::int64_t(x) * width / outWidth),
                right = int(std::int64_t(x + 1) * width / outWidth);
            if (right <= left) right = left + 1;
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                const std::uint8_t* row = pixels + (std::size_t(sy) * width + left) * 4;
                for (int sx = left; sx < right; ++sx, row += 4)
                    sum[0] += row[0], sum[1] += row[1], sum[2] += row[2];
            }
            std::uint64_t count = std::uint64_t(bottom - top) * (right - left);
            std::uint8_t* to = &out[(std::size_t(y) * outWidth + x) * 4];
            // Adding half the count rounds to the nearest value instead of down: a sum of 7 over 4
            // pixels gives (7 + 2) / 4 = 2, not 1.
            for (int c = 0; c < 3; ++c) to[c] = std::uint8_t((sum[c] + count / 2) / count);
            to[3] = 255;
        }
    }
    return out;
}

}  // namespace runner
