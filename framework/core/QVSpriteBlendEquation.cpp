#include "framework/core/QVSpriteBlendEquation.h"

#include "platform/engine/gl/quad_batcher.h"

QVSpriteBlendEquation* QVSpriteBlendEquation::create(const std::string& file) {
    auto* sprite = new QVSpriteBlendEquation();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void QVSpriteBlendEquation::draw() {
    // The batcher sets the equation for this sprite's run and puts it back to add after it.
    switch (blendEquation) {
        case QVBlendEquationSubtract:
            setBlendEquation(engine::kBlendEquationSubtract);
            break;
        case QVBlendEquationReverseSubtract:
            setBlendEquation(engine::kBlendEquationReverseSubtract);
            break;
        default:
            setBlendEquation(engine::kBlendEquationAdd);
            break;
    }
    engine::Sprite::draw();
}
