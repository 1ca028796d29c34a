/*
 * Converts pictures to and from premultiplied alpha, reads and writes single pixels, and
 * flood-fills an area up to given boundary colours. Pixels are four bytes in the order red, green,
 * blue, alpha, and are changed in place. The fill takes seeds from a stack, paints the horizontal
 * run around each, and has searchNewSeed look through the rows above and below for more.
 */
#include "framework/core/QVGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/resources/image.h"

namespace {

bool inside(const engine::Image* image, int x, int y) {
    return image && x >= 0 && y >= 0 && x < image->width() && y < image->height();
}

// Does no bounds check, so callers must test or clamp the position first. Widening to size_t
// before multiplying avoids int overflow.
uint8_t* pixel(engine::Image* image, int x, int y) {
    return image->pixels() + (size_t(y) * size_t(image->width()) + size_t(x)) * 4;
}

// Sums the four channel differences, 0 to 1020: (10, 20, 30, 255) against (12, 18, 30, 250) gives
// 2 + 2 + 0 + 5 = 9.
int distance(const uint8_t* p, const engine::Color4B& c) {
    return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) + std::abs(p[3] - c.a);
}

bool isBoundary(const uint8_t* p, const std::vector<engine::Color4B>& boundaries, int tolerance) {
    for (const engine::Color4B& c : boundaries) {
        if (distance(p, c) <= tolerance) return true;
    }
    return false;
}

void paint(uint8_t* p, const engine::Color4B& c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Every (alpha, channel) result worked out once in the conversions' own float arithmetic, so a
// full-screen picture costs three look-ups a pixel.
struct AlphaTables {
    uint8_t blend[256][256];
    uint8_t unblend[256][256];
    AlphaTables() {
        for (int a = 0; a < 256; ++a) {
            const float f = a / 255.0f;
            for (int c = 0; c < 256; ++c) {
                // Truncates: channel 200 at alpha 128 becomes 100, and unblending that gives 199,
                // so a round trip can lose a step.
                blend[a][c] = uint8_t(c * f);
                if (a == 0) {
                    // Alpha 0 would divide by zero, so it gets fixed results.
                    unblend[a][c] = c == 0 ? 0 : 255;
                } else {
                    const float value = c / f;
                    // A channel above its alpha would exceed a byte: 200 at alpha 100 gives 510,
                    // stored as 255.
                    unblend[a][c] = value >= 255.0f ? 255 : uint8_t(value);
                }
            }
        }
    }
};

const AlphaTables& alphaTables() {
    static const AlphaTables tables;
    return tables;
}

void convert(engine::Image* image, const uint8_t (&table)[256][256]) {
    uint8_t* p = image->pixels();
    // Alpha picks the table row and is itself left unchanged.
    for (size_t i = 0, n = image->byteCount(); i + 3 < n; i += 4) {
        const uint8_t* row = table[p[i + 3]];
        p[i] = row[p[i]];
        p[i + 1] = row[p[i + 1]];
        p[i + 2] = row[p[i + 2]];
    }
}

}  // namespace

void QVGraphics::blendAlpha(engine::Image* image) {
    if (!image) return;
    // The premultiplied flag is not consulted, so blending an already blended picture darkens it
    // again.
    convert(image, alphaTables().blend);
    image->setPremultiplied(true);
}

void QVGraphics::unblendAlpha(engine::Image* image) {
    if (!image) return;
    convert(image, alphaTables().unblend);
    image->setPremultiplied(false);
}

uint32_t QVGraphics::getImagePointColor(const engine::Image* image, int x, int y) {
    if (!inside(image, x, y)) return 0;
    const uint8_t* p = image->pixelAt(x, y);
    // Red lands in the low byte: (1, 2, 3, 4) packs to 0x04030201. The 0 returned for an outside
    // point equals transparent black.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void QVGraphics::getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B& out) {
    const uint32_t v = getImagePointColor(image, x, y);
    out = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

void QVGraphics::setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& colour) {
    if (!inside(image, x, y)) return;
    paint(pixel(image, x, y), colour);
}

void QVGraphics::fillColor(engine::Image* image, engine::Point seed, const engine::Color4B& fill,
                           const engine::Color4B& boundary, int tolerance) {
    fillColor(image, seed, fill, std::vector<engine::Color4B>{boundary}, tolerance);
}

void QVGraphics::fillColor(engine::Image* image, engine::Point seed, const engine::Color4B& fill,
                           const std::vector<engine::Color4B>& boundaries, int tolerance) {
    if (!image || image->width() <= 0 || image->height() <= 0) return;
    const int width = image->width();
    const int height = image->height();
    std::vector<engine::Point> seeds;
    seeds.push_back(
        {std::clamp(seed.x, 0.0f, float(width - 1)), std::clamp(seed.y, 0.0f, float(height - 1))});
    while (!seeds.empty()) {
        const engine::Point top = seeds.back();
        seeds.pop_back();
        const int x = int(top.x);
        const int y = int(top.y);
        int left = 0;
        // Starts left of the seed because the right scan paints the seed's own pixel. The scans
        // end at column 1 and width - 2.
        for (int i = x - 1; i >= 1; --i) {
            uint8_t* p = pixel(image, i, y);
            if (isBoundary(p, boundaries, tolerance)) break;
            paint(p, fill);
            ++left;
        }
        int right = 0;
        for (int i = x; i <= width - 2; ++i) {
            uint8_t* p = pixel(image, i, y);
            if (isBoundary(p, boundaries, tolerance)) break;
            paint(p, fill);
            ++right;
        }
        const int from = std::max(0, x - left);
        // The right count includes the seed: x = 10, left = 3, right = 5 gives columns 7 to 14.
        // When both counts are 0 the range is empty and searchNewSeed returns at once.
        const int to = std::min(width - 1, x + right - 1);
        searchNewSeed(image, seeds, from, to, y - 1, fill, boundaries, tolerance);
        searchNewSeed(image, seeds, from, to, y + 1, fill, boundaries, tolerance);
    }
}

void QVGraphics::searchNewSeed(engine::Image* image, std::vector<engine::Point>& seeds, int xFrom, int xTo,
                               int y, const engine::Color4B& fill,
                               const std::vector<engine::Color4B>& boundaries, int tolerance) {
    // Refusing the first and last rows keeps the fill from spreading into them.
    if (!image || y <= 0 || y >= image->height() - 1 || xTo < xFrom) return;
    xFrom = std::max(xFrom, 0);
    xTo = std::min(xTo, image->width() - 1);
    bool candidates = false;
    int lastCandidate = xFrom;
    for (int x = xFrom; x <= xTo; ++x) {
        const uint8_t* p = pixel(image, x, y);
        // Pixels already in the fill colour also stop a run, which keeps painted spans from being
        // queued again.
        const bool stop = distance(p, fill) == 0 || isBoundary(p, boundaries, tolerance);
        if (!stop) {
            candidates = true;
            lastCandidate = x;
            continue;
        }
        // The seed is the stopping pixel, one past the run: candidates 3 to 6 with a boundary at 7
        // queue 7, and the left scan then paints 6 down to 3.
        if (candidates) seeds.push_back({float(x), float(y)});
        candidates = false;
    }
    // A run reaching the end of the range has no stopping pixel, so its last candidate is queued
    // and the right scan paints it.
    if (candidates) seeds.push_back({float(lastCandidate), float(y)});
}
