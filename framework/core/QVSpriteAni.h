// QVSpriteAni: a sprite that plays a frame animation made of numbered picture files (the spa's
// tweezers and water jet). At most one animation runs at a time, under one action tag.
// Depends on QVSprite, the engine's frame animations and QVUtils' file lists.
#pragma once

#include <string>

#include "framework/core/QVSprite.h"
#include "platform/engine/base/ref_ptr.h"

namespace engine {
class Action;
class Animation;
}  // namespace engine

class QVSpriteAni : public QVSprite {
  public:
    static constexpr int kAnimationActionTag = 1331;

    // The sprite showing the animation's first picture; null when the engine refuses it.
    static QVSpriteAni* create(const std::string& file);

    // Frames prefix + (start + i) padded to `digits` + ".png", i < count, each the whole picture;
    // files that cannot be loaded are left out. loops < 0 means (nearly) endless, as the engine's
    // unsigned loop count reads it.
    void initAni(const std::string& prefix, int count, float delay, int loops, bool restoreFirstFrame,
                 int start, int digits);
    engine::Animation* getAnimation() const { return animation.get(); }
    // Restarts from the first frame when already playing.
    void playAni(bool forever, bool restore, bool reversed);
    // Runs the given action under the animation tag instead.
    void playAni(engine::Action* action, bool restore);
    void stopAni(bool restore);
    // Initialises the sprite again from its own file name.
    void restoreToOriginalFrame();

    engine::RefPtr<engine::Animation> animation;

  protected:
    QVSpriteAni() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
