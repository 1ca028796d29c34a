// A sprite frame: a rectangle of a texture in pixels, possibly stored turned a quarter clockwise in
// its sheet, with the offset and original size of a picture trimmed of its transparent border.
// Depends on textures.
#pragma once

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // The whole rectangle is the picture: no trim, no turn.
    static SpriteFrame* create(Texture* texture, const Rect& rect) {
        return create(texture, rect, false, Point(), rect.size);
    }
    // `offset`: the trimmed rectangle's centre minus the original's centre, y up.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize) {
        if (!texture) return nullptr;
        auto* frame = new SpriteFrame();
        frame->texture_ = texture;
        frame->rect_ = rect;
        frame->rotated_ = rotated;
        frame->offset_ = offset;
        frame->originalSize_ = originalSize;
        frame->autorelease();
        return frame;
    }

    Texture* texture() const { return texture_.get(); }
    // In texture pixels; width and height are the picture's, as shown (not as stored when turned).
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace engine
