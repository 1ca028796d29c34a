// QVSpriteBlendEquation: a plain sprite drawn with the subtract or reverse-subtract blend equation
// (additive again for whatever is drawn after it). Depends on the engine's sprite.
#pragma once

#include <string>

#include "framework/core/QVSpriteShader.h"

class QVSpriteBlendEquation : public engine::Sprite {
  public:
    // Null when the picture cannot be loaded.
    static QVSpriteBlendEquation* create(const std::string& file);

    void draw() override;
    void setGL_FUNC_ADD() { blendEquation = QVBlendEquationAdd; }
    void setGL_FUNC_SUBTRACT() { blendEquation = QVBlendEquationSubtract; }
    void setGL_FUNC_REVERSE_SUBTRACT() { blendEquation = QVBlendEquationReverseSubtract; }

    int blendEquation = QVBlendEquationAdd;

  protected:
    QVSpriteBlendEquation() = default;
};
