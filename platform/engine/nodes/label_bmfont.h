// Bitmap-font labels: text drawn from glyph rectangles of a .fnt file's page pictures, one
// textured quad a glyph through the batcher, tinted by the label's colour and opacity. Created
// empty; the font file and the text may come in either order. The content size follows the text
// unless set explicitly, which fixes it (the glyphs stay where the text puts them).
// Depends on nodes, the texture cache, the batcher and the bitmap font parser.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/text/bitmap_font.h"

namespace engine {

class LabelBMFont : public Node {
  public:
    static LabelBMFont* create();
    // Null when the font file cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    // Loads the .fnt file and its pages (through the file utilities and the texture cache). False
    // plus a log line on a missing or malformed file or a missing page; the label keeps its old font.
    bool setFntFile(const std::string& fntFile);
    const std::string& fntFile() const { return fntFile_; }
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    int lineCount() const { return lineCount_; }

    // Fixes the content size; the text no longer changes it.
    void setContentSize(const Size& size) override;

    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    Color3B color() const override { return color_; }
    void setColor(const Color3B& color) override;
    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // Quads drawn (glyphs with a picture).
    size_t glyphCount() const { return quads_.size(); }

    void draw() override;

  protected:
    LabelBMFont() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

  private:
    void layout();
    void updateColors();

    std::string fntFile_;
    std::string text_;
    BitmapFontData font_;
    std::vector<RefPtr<Texture>> pages_;
    std::vector<Quad> quads_;
    std::vector<int> quadPages_;
    int lineCount_ = 0;
    bool sizeFixed_ = false;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    BlendFunc blend_;
};

}  // namespace engine
