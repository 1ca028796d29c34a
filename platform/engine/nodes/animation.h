// Frame animations: a list of sprite frames shown one after another, a delay per frame, a loop
// count (-1 = forever) and whether the sprite gets its original frame back at the end; and the
// Animate action that plays one on a sprite. Depends on sprite frames, sprites and actions.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/sprite_frame.h"

namespace engine {

class Animation : public Ref {
  public:
    static constexpr int kLoopForever = -1;

    static Animation* create() { return create({}, 0); }
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops);

    void addFrame(SpriteFrame* frame);
    // The whole picture of a file, through the texture cache; false when it cannot be loaded.
    bool addFrameWithFile(const std::string& file);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }

    float delayPerFrame() const { return delay_; }
    void setDelayPerFrame(float seconds) { delay_ = seconds; }
    int loops() const { return loops_; }
    void setLoops(int loops) { loops_ = loops; }
    bool restoresOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    // One pass over the frames.
    float loopDuration() const { return delay_ * float(frames_.size()); }

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    int loops_ = 1;
    bool restoreOriginal_ = false;
};

// Plays an animation on a sprite: frame i shows from i × delay on. Forever when the animation
// loops forever (never done); else done after loops × frames × delay with the last frame shown,
// or the original one back when the animation asks for it.
class Animate : public IntervalAction {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animation* animation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    Animate* clone() const override;

  private:
    void show(size_t index);

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    size_t shown_ = size_t(-1);
};

}  // namespace engine
