// A picture being drawn by the asset generator: straight-alpha RGBA, row 0 at the top, with the
// few shapes the demo pack uses and text through FreeType. Depends on FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba ground);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Source-over blend of one pixel (coverage 0..1 scales the colour's alpha).
    void blend(int x, int y, Rgba c, float coverage = 1);
    void fillRect(int x, int y, int w, int h, Rgba c);
    void strokeRect(int x, int y, int w, int h, int thickness, Rgba c);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    // A round brush: alpha falls off softly from the centre to the edge.
    void softDisc(float cx, float cy, float radius, Rgba c);
    void cross(int x, int y, int arm, Rgba c);

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// Text on pictures, from one TrueType font.
class TextPainter {
  public:
    // False when the font cannot be read (pictures are then drawn without their names).
    bool open(const std::string& fontFile);
    ~TextPainter();
    // Draws `text` centred on (cx, cy) with glyphs `pixels` tall.
    void draw(Canvas& canvas, const std::string& text, float cx, float cy, int pixels, Rgba colour);
    // The width `text` takes at `pixels`.
    int measure(const std::string& text, int pixels);

  private:
    void* library_ = nullptr;
    void* face_ = nullptr;
};

}  // namespace assetgen
