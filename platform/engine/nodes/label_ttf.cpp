/*
 * Rasterises a string and hands the result to the sprite base as its texture. Each setter stores a
 * changed value and calls render() at once, so three changes to a label with text cost three
 * rasterisations, while initWithText() stores everything first and renders once. render() replaces
 * the texture, the rect and the line count together, ending with either a picture that has a
 * reloader or an empty sprite the size of the box.
 */
#include "platform/engine/nodes/label_ttf.h"

#include <utility>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/text/font_map.h"

namespace engine {

LabelTTF* LabelTTF::create() {
    return engine::create<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Left, VerticalAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment,
                           VerticalAlignment verticalAlignment) {
    // The types are spelled out because deduction from the arguments would give std::string where
    // initWithText() takes const std::string&, and the two must agree.
    return createWith<LabelTTF, const std::string&, const std::string&, float, const Size&, TextAlignment,
                      VerticalAlignment>(&LabelTTF::initWithText, text, fontName, fontSize, dimensions,
                                         alignment, verticalAlignment);
}

bool LabelTTF::init() {
    // Passes the members' own defaults back in; with an empty text nothing is rasterised, so no
    // font is looked up yet.
    return initWithText("", fontName_, fontSize_, Size(), TextAlignment::Left, VerticalAlignment::Top);
}

bool LabelTTF::initWithText(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment,
                            VerticalAlignment verticalAlignment) {
    if (!Sprite::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    alignment_ = alignment;
    verticalAlignment_ = verticalAlignment;
    render();
    return true;
}

void LabelTTF::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    render();
}

void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

void LabelTTF::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    render();
}

void LabelTTF::setVerticalAlignment(VerticalAlignment alignment) {
    if (alignment == verticalAlignment_) return;
    verticalAlignment_ = alignment;
    render();
}

void LabelTTF::setAlignment(int alignment) {
    // The argument is an enum, so this reaches the enum overload, which also does the change
    // check; 3 or -1 ends up as Left.
    setAlignment(alignment == 1   ? TextAlignment::Center
                 : alignment == 2 ? TextAlignment::Right
                                  : TextAlignment::Left);
}

void LabelTTF::setVerticalAlignment(int alignment) {
    setVerticalAlignment(alignment == 1   ? VerticalAlignment::Center
                         : alignment == 2 ? VerticalAlignment::Bottom
                                          : VerticalAlignment::Top);
}

void LabelTTF::render() {
    BlendFunc blend = blendFunc();  // a blend the game set survives the new texture
    TextStyle style;
    TextBitmap bitmap;
    RefPtr<Texture> texture;
    // An empty text shows nothing: no blank texture the size of the box (layouts set the box,
    // colour and fonts before the text, and each would upload one).
    if (!text_.empty()) {
        // Resolved on each render, and the reloader below keeps the resulting file, so a reload
        // does not consult the font map again.
        style.fontFile = FontMap::shared().resolve(fontName_);
        style.fontSize = fontSize_;
        style.box = dimensions_;
        style.alignment = alignment_;
        style.verticalAlignment = verticalAlignment_;
        // A successful result with no width or height counts as a failure, so no image without
        // pixels is made.
        if (renderText(text_, style, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
            RefPtr<Image> image =
                Image::createFromPixels(bitmap.pixels.data(), bitmap.width, bitmap.height, true);
            if (image) texture = Texture::createWithImage(image);
        }
    }
    lineCount_ = bitmap.lineCount;
    if (!texture) {
        // Nothing to show; the box still answers to layouts.
        setTexture(nullptr);
        // With a 200 × 50 box the empty label passes on 200 × 50 as its size; with the default box
        // it passes 0 × 0.
        setTextureRect(Rect(), false, dimensions_);
        setBlendFunc(blend);
        return;
    }
    // The reloader holds the settings, not the label: a texture kept alive elsewhere stays safe.
    std::string text = text_;
    // Refills the texture it is given instead of making a new one, so everyone holding that
    // texture sees the restored picture. A later setText() gives the label another texture with
    // its own snapshot.
    texture->setReloader([text, style](Texture* t) {
        TextBitmap again;
        return renderText(text, style, again) && again.width > 0 && again.height > 0 &&
               t->initWithPixels(again.pixels.data(), again.width, again.height, true);
    });
    setTexture(texture);
    setTextureRect(Rect(0, 0, float(bitmap.width), float(bitmap.height)));
    setBlendFunc(blend);
}

}  // namespace engine
