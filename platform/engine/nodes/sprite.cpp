/*
 * Turns a rectangle of a texture into four coloured vertices and hands them to the quad batcher.
 * The initialisers lead to one initWithTexture, which resets the picture state and calls
 * setTextureRect; that places the corners, then lets updateTextureCoords and updateColor fill in
 * the rest of quad_. The flip, colour and opacity setters rerun just the step that depends on
 * them, so quad_ is already current when draw passes it on with the texture, blend function,
 * program and equation.
 */
#include "platform/engine/nodes/sprite.h"

#include <utility>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/nodes/sprite_frame_cache.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

Sprite* Sprite::create() {
    return engine::create<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    // initWithFile is overloaded, so the argument types are spelled out here to pick the one
    // without a rectangle.
    return createWith<Sprite, const std::string&>(&Sprite::initWithFile, file);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWith<Sprite, const std::string&, const Rect&>(&Sprite::initWithFile, file, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWith<Sprite, Texture*>(&Sprite::initWithTexture, texture);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    return createWith<Sprite, Texture*, const Rect&, bool>(&Sprite::initWithTexture, texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite, SpriteFrame*>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Sprite, const std::string&>(&Sprite::initWithSpriteFrameName, name);
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->contentSize()), false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture* texture) {
    Rect rect = texture ? Rect(Point(), texture->contentSize()) : Rect();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    // Placement, visibility, z, tag, parent, children, actions and flips stay: a live sprite may
    // be re-initialised to swap its picture.
    texture_ = texture;
    blend_ = texture ? texture->defaultBlendFunc() : BlendFunc::premultiplied();
    blendChosen_ = false;
    // The fields from here to frameOffset_ are reset before setTextureRect, which reads them: an
    // offset left from an earlier trimmed frame would shift the new picture, and an old tint would
    // go into its vertices.
    equation_ = kBlendEquationAdd;
    color_ = Color3B::white();
    opacity_ = 255;
    frameOffset_ = Point();
    setAnchorPoint(Point(0.5f, 0.5f));
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_LOG("Sprite: no sprite frame");
        return false;
    }
    // Two passes: this one resets colour, blend and anchor with the trimmed size as content size,
    // then setDisplayFrame puts in the frame's offset and original size.
    initWithTexture(frame->texture(), frame->rect(), frame->isRotated());
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().frameByName(name);
    if (!frame) {
        ENGINE_LOG("Sprite: no sprite frame \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture* texture) {
    if (texture == texture_.get()) return;
    // Worked out before texture_ is replaced. An empty sprite shows its first texture whole, while
    // one with a 32 × 32 rectangle keeps it. After setTexture(nullptr) the next texture is again
    // shown whole, since the sprite then has none.
    bool wasEmpty = !texture_ || rect_.size.width <= 0 || rect_.size.height <= 0;
    texture_ = texture;
    if (texture && !blendChosen_) blend_ = texture->defaultBlendFunc();
    if (texture && wasEmpty) {
        setTextureRect(Rect(Point(), texture->contentSize()));
    } else {
        // The rectangle stays in pixels, but its share of the new texture may differ, and so may
        // the premultiplied flag that updateColor looks at.
        updateTextureCoords();
        updateColor();
    }
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
    // The trimmed quad sits centred in the untrimmed box, moved by the frame's offset.
    offsetPosition_ = Point((untrimmedSize.width - rect.size.width) / 2 + frameOffset_.x,
                            (untrimmedSize.height - rect.size.height) / 2 + frameOffset_.y);
    // Example: an untrimmed size of 100 × 80, a rectangle of 60 × 40 and an offset of (5, -10) put
    // the corner at (20 + 5, 20 - 10) = (25, 10), and the quad reaches to (85, 50).
    float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    float x2 = x1 + rect.size.width, y2 = y1 + rect.size.height;
    quad_.bl.x = x1, quad_.bl.y = y1;
    quad_.br.x = x2, quad_.br.y = y1;
    quad_.tl.x = x1, quad_.tl.y = y2;
    quad_.tr.x = x2, quad_.tr.y = y2;
    quad_.bl.z = quad_.br.z = quad_.tl.z = quad_.tr.z = 0;
    updateTextureCoords();
    updateColor();
}

void Sprite::updateTextureCoords() {
    if (!texture_) return;
    float w = float(texture_->pixelWidth()), h = float(texture_->pixelHeight());
    // Keeps the divisions below from dividing by zero; the previous coordinates stay.
    if (w <= 0 || h <= 0) return;
    // v = 0 is the texture's top row, shown at the sprite's top edge; in a texture held bottom row
    // first the rectangle is counted from the other end and shown turned over.
    const bool bottomUp = texture_->rowsBottomUp();
    float left = rect_.origin.x / w;
    float top = rect_.origin.y / h;
    if (bottomUp) top = (h - rect_.origin.y - (rotated_ ? rect_.size.width : rect_.size.height)) / h;
    float uv[4][2];  // bl, br, tl, tr
    if (rotated_) {
        // Stored a quarter turn clockwise: the picture's left edge runs along the stored top.
        float right = (rect_.origin.x + rect_.size.height) / w;
        float bottom = (rect_.origin.y + rect_.size.width) / h;
        // Example in a top-down 128 × 128 texture: origin (10, 20), shown as 60 × 40, is stored 40
        // wide and 60 tall. In pixels bl takes (10, 20), br (10, 80), tl (50, 20) and tr (50, 80).
        float r[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    } else {
        float right = (rect_.origin.x + rect_.size.width) / w;
        float bottom = (rect_.origin.y + rect_.size.height) / h;
        float r[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        std::copy(&r[0][0], &r[0][0] + 8, &uv[0][0]);
    }
    // uv is indexed by the corner as shown, not as stored, so the same swaps serve turned and
    // unturned frames.
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    // A bottom-up texture needs one vertical swap to stand upright and flipY_ asks for another;
    // two cancel out, so the swap happens when exactly one of them holds.
    if (flipY_ != bottomUp) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    Vertex* v[4] = {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr};
    for (int i = 0; i < 4; ++i) {
        v[i]->u = uv[i][0];
        v[i]->v = uv[i][1];
    }
}

void Sprite::updateColor() {
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    // Premultiplied pixels fade by scaling their colour as well as their alpha.
    if (texture_ && texture_->isPremultiplied()) {
        // Example: red 200 at opacity 128 gives 200 * 128 / 255 = 100, rounded down. The product
        // is computed as int, so 255 * 255 does not overflow.
        c.r = uint8_t(color_.r * opacity_ / 255);
        c.g = uint8_t(color_.g * opacity_ / 255);
        c.b = uint8_t(color_.b * opacity_ / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = c;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Must come before setTextureRect, which adds the offset to the quad's position.
    frameOffset_ = frame->offset();
    if (frame->texture() != texture_.get()) {
        texture_ = frame->texture();
        // Reached only when the texture changes, so frames of one sheet can follow each other
        // without touching the blend function.
        if (!blendChosen_) blend_ = texture_->defaultBlendFunc();
    }
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
}

SpriteFrame* Sprite::displayFrame() const {
    // Null when the sprite has no texture, because SpriteFrame::create refuses one. The content
    // size is passed as the original size, so the trim goes along with the frame.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, frameOffset_, contentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Textures are compared by pointer; turn, offset and original size do not count.
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_;
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    updateTextureCoords();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    updateTextureCoords();
}

void Sprite::setOpacity(uint8_t opacity) {
    // opacity_ and color_ keep the values as set and the vertex colour is worked out afresh from
    // them, so repeated fades do not add up rounding losses.
    opacity_ = opacity;
    updateColor();
}

void Sprite::setColor(const Color3B& color) {
    color_ = color;
    updateColor();
}

void Sprite::draw() {
    // An empty sprite, or a texture whose GL name is 0, adds nothing to the batch.
    if (!texture_ || !texture_->name()) return;
    DrawState state;
    state.texture = texture_->name();
    state.blend = blend_;
    state.program = program_ ? program_.get() : Program::positionTextureColor();
    state.equation = equation_;
    QuadBatcher::shared().add(quad_, state);
}

}  // namespace engine
