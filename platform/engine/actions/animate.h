// Frame animations: an Animation is a list of sprite frames shown `delayPerFrame` seconds each,
// `loops` times over; Animate plays one on a sprite and can be reversed. Depends on actions,
// sprites and sprite frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/sprite_frame.h"

namespace engine {

class Sprite;

class Animation : public Ref {
  public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops);

    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    // frames × delay × loops.
    float duration() const;
    // When set, the sprite shows the picture it had before the animation again once it ends or stops.
    bool restoresOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    // The same frames in the opposite order, same timing and setting.
    Animation* reversed() const;

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

// Plays an animation on a sprite (other nodes: nothing happens). The last frame stays shown at
// the end unless the animation restores the original one.
class Animate : public IntervalAction {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* animation() const { return animation_.get(); }
    // Plays the frames backwards.
    Animate* reverse() const;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;

  private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    int64_t shown_ = -1;  // index of the frame last shown in this run, over all loops
};

}  // namespace engine
