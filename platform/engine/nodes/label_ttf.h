// TrueType labels: a sprite whose texture is the text rendered by FreeType in white, premultiplied,
// so the sprite's colour and opacity tint it. The texture is rendered again whenever the text, the
// font, the size, the box or an alignment changes, and after a lost GL context (the texture's
// reloader renders it from the settings it was made with). Font names go through the font map.
// Depends on sprites, textures, the text rasteriser and the font map.
#pragma once

#include <string>

#include "platform/engine/nodes/sprite.h"
#include "platform/engine/text/text_rasterizer.h"

namespace engine {

class LabelTTF : public Sprite {
  public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // `dimensions` is the wrapping box (0 × 0: fit the text; width only: wrap, as tall as needed).
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment = TextAlignment::Left,
                            VerticalAlignment verticalAlignment = VerticalAlignment::Top);

    bool init() override;
    bool initWithText(const std::string& text, const std::string& fontName, float fontSize,
                      const Size& dimensions, TextAlignment alignment, VerticalAlignment verticalAlignment);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& fontName);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    const Size& dimensions() const { return dimensions_; }
    void setDimensions(const Size& dimensions);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    VerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(VerticalAlignment alignment);
    // The game's numeric forms: 0 left / top, 1 centre, 2 right / bottom (others read as 0).
    void setAlignment(int alignment);
    void setVerticalAlignment(int alignment);

    // Lines of the rendered text (0 for an empty one).
    int lineCount() const { return lineCount_; }

  protected:
    LabelTTF() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    // Renders the text into a new texture. On failure (a font that cannot be opened, a text too
    // large) the label shows nothing, keeps its settings, and logs a line.
    void render();

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
    VerticalAlignment verticalAlignment_ = VerticalAlignment::Top;
    int lineCount_ = 0;
};

}  // namespace engine
