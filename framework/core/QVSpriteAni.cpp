/*
 * Builds a frame animation from numbered picture files and runs it on the sprite. initAni has to
 * succeed before the playAni with three flags has anything to play; the overload taking an action
 * needs no animation. Both run their action under one shared tag, by which stopAni finds it, and
 * both call stopAni first so that two never overlap.
 */
#include "framework/core/QVSpriteAni.h"

#include <vector>

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/actions/animate.h"
#include "platform/engine/nodes/sprite_frame.h"
#include "platform/engine/resources/texture_cache.h"

QVSpriteAni* QVSpriteAni::create(const std::string& file) {
    auto* sprite = new QVSpriteAni();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void QVSpriteAni::initAni(const std::string& prefix, int count, float delay, int loops,
                          bool restoreFirstFrame, int start, int digits) {
    // Stops every action on the sprite, not only the tagged one. The old animation is dropped up
    // front, so an early return below leaves playAni nothing to run.
    stopAllActions();
    animation.reset();
    if (count <= 0) return;
    // With start 1, count 3 and digits 2 the names end in 01.png, 02.png and 03.png.
    char** files = QVUtils::createFileList(prefix, count, start, digits);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; files && i < count; ++i) {
        engine::Texture* texture = files[i] ? engine::TextureCache::shared().load(files[i]) : nullptr;
        // A missing picture is left out rather than becoming a frame without a texture.
        if (!texture) continue;
        engine::SpriteFrame* frame = engine::SpriteFrame::create(
            texture, engine::Rect(0, 0, texture->contentSize().width, texture->contentSize().height));
        if (frame) frames.push_back(frame);
    }
    if (files) QVUtils::deleteFileList(files, count);
    if (frames.empty()) return;
    engine::Animation* made = engine::Animation::create(frames, delay, static_cast<unsigned>(loops));
    if (!made) return;
    made->setRestoreOriginalFrame(restoreFirstFrame);
    animation = made;
}

void QVSpriteAni::playAni(bool forever, bool restore, bool reversed) {
    stopAni(restore);
    if (!animation) return;
    engine::Animate* animate = engine::Animate::create(animation.get());
    if (!animate) return;
    engine::IntervalAction* step = reversed ? animate->reverse() : animate;
    // The endless repeat wraps the whole step, so the loop count given to initAni no longer ends
    // it.
    engine::Action* action =
        forever ? static_cast<engine::Action*>(engine::RepeatForever::create(step)) : step;
    // The tag belongs on the outermost action, the one handed to runAction.
    action->setTag(kAnimationActionTag);
    runAction(action);
}

void QVSpriteAni::playAni(engine::Action* action, bool restore) {
    stopAni(restore);
    if (!action) return;
    action->setTag(kAnimationActionTag);
    runAction(action);
}

void QVSpriteAni::stopAni(bool restore) {
    stopActionByTag(kAnimationActionTag);
    if (restore) restoreToOriginalFrame();
}

void QVSpriteAni::restoreToOriginalFrame() {
    if (!spriteFileName.empty()) initWithFile(spriteFileName);
}
