// Sprites: a textured quad placed by its anchor. Every initialiser ends in initWithTexture(texture,
// rect, rotated), which may run again on a live sprite to swap its picture: it resets the texture,
// texture rectangle, content size, anchor (0.5, 0.5), colour, opacity and blend function, and keeps
// placement, visibility, z, tag, parent, children, running actions and the flips. A failed
// re-initialisation changes nothing. Drawing goes through the quad batcher. Depends on nodes,
// textures, the texture cache, sprite frames and the GL programs.
#pragma once

#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/sprite_frame.h"

namespace engine {

class Sprite : public Node {
  public:
    // No texture, size 0: draws nothing until given a picture.
    static Sprite* create();
    // A picture file through the texture cache, whole or a rectangle of it (pixels, y down).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    // Where every initialiser ends. A null texture makes an empty sprite.
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    Texture* texture() const { return texture_.get(); }
    // Changes the texture, keeping the rectangle (the whole texture when there was none); the blend
    // function follows the texture unless one was chosen with setBlendFunc.
    virtual void setTexture(Texture* texture);
    // In texture pixels, y down; the content size becomes the rectangle's size.
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    // `untrimmedSize` becomes the content size; the quad sits at the frame's offset inside it.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);

    // Shows a frame (its texture, rectangle and trim), keeping everything else.
    void setDisplayFrame(SpriteFrame* frame);
    // The frame shown now, made afresh from the texture and rectangle.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);

    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    Color3B color() const override { return color_; }
    void setColor(const Color3B& color) override;

    const BlendFunc& blendFunc() const { return blend_; }
    // A blend function set here survives setTexture (not a re-initialisation).
    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        blendChosen_ = true;
    }
    // GL_FUNC_ADD by default; SUBTRACT or REVERSE_SUBTRACT apply to this sprite's draw only.
    unsigned blendEquation() const { return equation_; }
    void setBlendEquation(unsigned equation) { equation_ = equation; }
    // Null: the built-in position-texture-colour program.
    Program* program() const { return program_.get(); }
    void setProgram(Program* program) { program_ = program; }

    // The four vertices in node space, strip order bl, br, tl, tr. Changes through mutableQuad()
    // hold until the next change of rectangle, flip, colour or opacity.
    const Quad& quad() const { return quad_; }
    Quad& mutableQuad() { return quad_; }

    void draw() override;

  protected:
    Sprite() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

    void updateTextureCoords();
    void updateColor();

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offsetPosition_;  // the quad's lower-left corner in node space
    Point frameOffset_;
    bool flipX_ = false;
    bool flipY_ = false;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    BlendFunc blend_;
    bool blendChosen_ = false;
    unsigned equation_ = kBlendEquationAdd;
    RefPtr<Program> program_;
    Quad quad_;
};

}  // namespace engine
