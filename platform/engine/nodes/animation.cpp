/*
 * Turns the progress of a timed action into a frame index and puts that frame on a sprite. An
 * Animation holds the frames and timing, and an Animate reads them on every update, so changes to
 * the frames or the delay reach a running action. Starting resets the run state, updates go
 * through show, and stopping can put the first picture back. A target that is not a Sprite is left
 * alone.
 */
#include "platform/engine/nodes/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    return engine::create<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    for (SpriteFrame* f : frames) addFrame(f);
    delay_ = delayPerFrame;
    loops_ = loops;
    return true;
}

void Animation::addFrame(SpriteFrame* frame) {
    // Null frames are dropped, so the list holds no null and a dropped frame takes no time.
    if (frame) frames_.emplace_back(frame);
}

bool Animation::addFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::shared().load(file);
    if (!texture) return false;
    addFrame(SpriteFrame::create(texture, Rect(Point(), texture->contentSize())));
    return true;
}

Animate* Animate::create(Animation* animation) {
    return engine::create<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        ENGINE_LOG("Animate: no animation");
        return false;
    }
    animation_ = animation;
    // An endless animation gets the length of one pass here; isDone is what keeps it running
    // beyond that.
    int loops = animation->loops() < 0 ? 1 : animation->loops();
    return initWithDuration(animation->loopDuration() * float(loops));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // This value matches no frame index, so the first show after a start sets the sprite even if
    // the same frame was shown last time.
    shown_ = size_t(-1);
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite && animation_->restoresOriginalFrame() ? sprite->displayFrame() : nullptr;
}

void Animate::show(size_t index) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames();
    if (!sprite || index >= frames.size() || index == shown_) return;
    shown_ = index;
    sprite->setDisplayFrame(frames[index].get());
}

void Animate::update(float t) {
    const auto& frames = animation_->frames();
    if (frames.empty()) return;
    size_t count = frames.size();
    float delay = animation_->delayPerFrame();
    // Frame i starts exactly at i × delay, whatever the rounding of the accumulated time.
    constexpr double kSlack = 1e-4;
    if (animation_->loops() < 0) {
        // Forever: the elapsed time picks the frame, round and round.
        size_t step = delay > 0 ? size_t(std::floor(elapsed_ / delay + kSlack)) : 0;
        show(step % count);
        return;
    }
    size_t total = count * size_t(std::max(1, animation_->loops()));
    // With 4 frames and 2 loops, total is 8: t = 0.5 gives step 4, frame 0 of the second pass. At
    // t = 1 step 8 is clamped to 7, so the last frame stays instead of wrapping to the first.
    size_t step = size_t(std::clamp(std::floor(double(t) * double(total) + kSlack), 0.0, double(total - 1)));
    show(step % count);
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && original_) sprite->setDisplayFrame(original_.get());
    // Dropping the reference keeps a second stop from restoring the frame again.
    original_ = nullptr;
    IntervalAction::stop();
}

bool Animate::isDone() const {
    return animation_->loops() >= 0 && IntervalAction::isDone();
}

Animate* Animate::clone() const {
    Animate* copy = pooledCopy(*this);
    // The saved and shown frames belong to this action's own run, so the copy must not carry them;
    // startWithTarget sets both.
    copy->original_ = nullptr;
    copy->shown_ = size_t(-1);
    return copy;
}

}  // namespace engine
