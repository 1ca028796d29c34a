// Blend-mode sprites. QVSpriteShader is a sprite drawn through a fragment program of its own that
// mixes its texture with a second "mask" texture at the same texture coordinates; its kinds are the
// photo-editing modes hue, saturation, color, luminosity, overlay, screen and multiply, and a
// recolouring mode (QVSpriteShaderColorHSL) that takes hue and saturation from a colour. Such a
// sprite draws itself (after flushing the quad batcher) and may use the subtract blend equations.
// Depends on the engine's sprite, programs, GL state cache and quad batcher.
#pragma once

#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/sprite.h"

// The fragment programs, under the names their kinds export.
extern const char* const qvshader_sprite_hue_frag;
extern const char* const qvshader_sprite_saturation_frag;
extern const char* const qvshader_sprite_color_frag;
extern const char* const qvshader_sprite_luminosity_frag;
extern const char* const qvshader_sprite_overlay_frag;
extern const char* const qvshader_sprite_screen_frag;
extern const char* const qvshader_sprite_multiply_frag;
extern const char* const qvshader_sprite_color_hsl_frag;

// Blend equation codes of QVSpriteShader and QVSpriteBlendEquation.
enum QVBlendEquation : int {
    QVBlendEquationAdd = 0,
    QVBlendEquationSubtract = 1,
    QVBlendEquationReverseSubtract = 2
};

class QVSpriteShader : public engine::Sprite {
  public:
    // A sprite of kind T on a picture file; null when the picture or the program fails.
    template <class T>
    static T* createWithFile(const std::string& file) {
        T* sprite = new T();
        if (!sprite->initWithFile(file)) {
            delete sprite;
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }
    template <class T>
    static T* createWithTexture(engine::Texture* texture) {
        T* sprite = new T();
        if (!sprite->engine::Sprite::initWithTexture(texture)) {
            delete sprite;
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }

    using engine::Sprite::initWithTexture;
    // The engine sprite's initialisation, then the program: the engine's textured vertex program
    // with getShader_frag(). False, with a log line, when the program does not build.
    bool initWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated) override;
    void draw() override;

    virtual const char* getShader_frag() const = 0;
    // Sets the kind's own uniforms; the program is in use.
    virtual void onDrawBindParameters() {}
    // The program was just installed.
    virtual void onInitShaderEnded() {}

    // Keeps a reference to the new mask and lets go of the old one.
    void setMaskTexture(engine::Texture* texture) { maskTexture = texture; }
    engine::Texture* getMaskTexture() const { return maskTexture.get(); }
    void setGL_FUNC_ADD() { blendEquation = QVBlendEquationAdd; }
    void setGL_FUNC_SUBTRACT() { blendEquation = QVBlendEquationSubtract; }
    void setGL_FUNC_REVERSE_SUBTRACT() { blendEquation = QVBlendEquationReverseSubtract; }

    int blendEquation = QVBlendEquationAdd;
    engine::RefPtr<engine::Texture> maskTexture;
    int textureUniform = -1;
    int maskUniform = -1;

  protected:
    QVSpriteShader() = default;
};

#define QV_SPRITE_SHADER_KIND(Kind, source)                            \
    class Kind : public QVSpriteShader {                               \
      public:                                                          \
        const char* getShader_frag() const override { return source; } \
                                                                       \
      protected:                                                       \
        Kind() = default;                                              \
        friend class QVSpriteShader;                                   \
    };

QV_SPRITE_SHADER_KIND(QVSpriteShaderHue, qvshader_sprite_hue_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderSaturation, qvshader_sprite_saturation_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderColor, qvshader_sprite_color_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderLuminosity, qvshader_sprite_luminosity_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderOverlay, qvshader_sprite_overlay_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderScreen, qvshader_sprite_screen_frag)
QV_SPRITE_SHADER_KIND(QVSpriteShaderMultiply, qvshader_sprite_multiply_frag)

#undef QV_SPRITE_SHADER_KIND

// Recolours its texture: hue from the mask colour, saturation and lightness the product of both,
// each scaled. No mask texture. The mask colour is white until set.
class QVSpriteShaderColorHSL : public QVSpriteShader {
  public:
    const char* getShader_frag() const override { return qvshader_sprite_color_hsl_frag; }
    void onDrawBindParameters() override;
    void onInitShaderEnded() override;

    void setSaturationScale(float scale) { saturationScale = scale; }
    void setLuminosityScale(float scale) { luminosityScale = scale; }
    // Bytes become 0 to 1.
    void setMaskColor(const engine::Color3B& color);

    int saturationScaleUniform = -1;
    int luminosityScaleUniform = -1;
    int maskColorUniform = -1;
    float saturationScale = 1.0f;
    float luminosityScale = 1.0f;
    float maskColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

  protected:
    QVSpriteShaderColorHSL() = default;
    friend class QVSpriteShader;
};
