/*
 * Paints simple shapes and text into an in-memory picture of four bytes per pixel, with rows
 * running downwards from the top. Shapes and glyphs alike end in blend, which clips to the picture
 * and mixes the colour in, so callers may draw partly outside it. Text comes from FreeType: a font
 * has to be opened first, and until then measuring gives 0 and drawing does nothing.
 */
#include "tools/assetgen/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace assetgen {

// Writes the ground colour straight in, alpha included, so a transparent ground stays transparent.
Canvas::Canvas(int width, int height, Rgba ground)
    : width_(width), height_(height), pixels_(std::size_t(width) * height * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ground.r, pixels_[i + 1] = ground.g, pixels_[i + 2] = ground.b,
        pixels_[i + 3] = ground.a;
    }
}

// Puts the colour over the pixel, with coverage scaling its alpha. Half coverage of an opaque 200
// over an opaque 100 gives 150. Over a fully transparent pixel the colour is kept as it is and
// only the alpha is reduced.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    float sa = c.a / 255.0f * std::min(coverage, 1.0f), da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    // Two fully transparent layers have no colour, and the division below would be by zero.
    if (oa <= 0) return;
    auto mix = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
    p[0] = mix(c.r, p[0]), p[1] = mix(c.g, p[1]), p[2] = mix(c.b, p[2]);
    p[3] = uint8_t(std::lround(oa * 255));
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) blend(i, j, c);
}

// The side strips leave out the corners, so a translucent colour is not blended there twice. A 10
// by 10 frame 2 thick has sides 6 high.
void Canvas::strokeRect(int x, int y, int w, int h, int t, Rgba c) {
    fillRect(x, y, w, t, c);
    fillRect(x, y + h - t, w, t, c);
    fillRect(x, y + t, t, h - 2 * t, c);
    fillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = 0; j < height_; ++j) {
        for (int i = 0; i < width_; ++i) {
            float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // One pixel of soft edge keeps the rim smooth.
            float edge = std::min(rx, ry);
            // The distance is 1 on the rim; times the shorter radius it becomes roughly pixels.
            // With radius 10, coverage is 1 at 0.95, a half at 1 and 0 at 1.05.
            blend(i, j, c, std::clamp((1 - d) * edge + 0.5f, 0.0f, 1.0f));
        }
    }
}

void Canvas::softDisc(float cx, float cy, float radius, Rgba c) {
    for (int j = 0; j < height_; ++j) {
        for (int i = 0; i < width_; ++i) {
            float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
            float t = std::sqrt(dx * dx + dy * dy) / radius;
            // Fades from full strength in the middle to nothing at the radius; halfway out it is
            // 0.75 squared, about 0.56.
            if (t < 1) blend(i, j, c, (1 - t * t) * (1 - t * t));
        }
    }
}

void Canvas::cross(int x, int y, int arm, Rgba c) {
    // The pale halo goes down first and reaches one pixel further on each side: for an arm of 5
    // the bars are 11 by 3 on a halo of 13 by 5.
    Rgba halo{255, 255, 255, 220};
    fillRect(x - arm - 1, y - 2, 2 * arm + 3, 5, halo);
    fillRect(x - 2, y - arm - 1, 5, 2 * arm + 3, halo);
    fillRect(x - arm, y - 1, 2 * arm + 1, 3, c);
    fillRect(x - 1, y - arm, 3, 2 * arm + 1, c);
}

bool TextPainter::open(const std::string& fontFile) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        // Members are set only after both steps succeed, so the library is released here or nobody
        // would do it.
        FT_Done_FreeType(library);
        return false;
    }
    library_ = library, face_ = face;
    return true;
}

TextPainter::~TextPainter() {
    // The face goes first, because closing the library also destroys the faces that belong to it.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

int TextPainter::measure(const std::string& text, int pixels) {
    if (!face_) return 0;
    FT_Face face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    int width = 0;
    // Each byte is one character code, unsigned so that values above 127 do not turn negative.
    // Advances are in 64ths of a pixel, so 640 adds 10.
    for (unsigned char ch : text)
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    return width;
}

void TextPainter::draw(Canvas& canvas, const std::string& text, float cx, float cy, int pixels, Rgba colour) {
    if (!face_ || pixels < 4) return;
    FT_Face face = static_cast<FT_Face>(face_);
    int width = measure(text, pixels);
    // Starts half the measured width to the left: 30 pixels of text centred on 100 begin at 85.
    float pen = cx - width / 2.0f;
    // Centre the digits' and capitals' height on cy.
    int baseline = int(std::lround(cy + pixels * 0.36f));
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // Rows are stepped by pitch, since they may be stored wider than the glyph.
                uint8_t value = g->bitmap.buffer[row * g->bitmap.pitch + col];
                canvas.blend(int(pen) + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row),
                             colour, value / 255.0f);
            }
        // Drops the fraction just as measure does, so the drawn width matches the one used for
        // centring.
        pen += g->advance.x >> 6;
    }
}

}  // namespace assetgen
