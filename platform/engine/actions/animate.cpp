#include "platform/engine/actions/animate.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/nodes/sprite.h"

namespace engine {

namespace {
constexpr double kBoundaryToleranceFrames = 1e-4;
}  // namespace

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    return engine::create<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    for (SpriteFrame* frame : frames) {
        if (frame) frames_.emplace_back(frame);
    }
    if (frames_.empty()) {
        ENGINE_LOG("Animation: no frames");
        return false;
    }
    delay_ = std::max(0.0f, delayPerFrame);
    loops_ = loops;
    return true;
}

float Animation::duration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

Animation* Animation::reversed() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) frames.push_back(it->get());
    Animation* copy = create(frames, delay_, loops_);
    if (copy) copy->restoreOriginal_ = restoreOriginal_;
    return copy;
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
    return initWithDuration(animation->duration());
}

Animate* Animate::reverse() const {
    Animation* backwards = animation_->reversed();
    return backwards ? create(backwards) : nullptr;
}

void Animate::startWithTarget(Node* target) {
    // Timing may have been changed on the animation since this action was made.
    setDuration(animation_->duration());
    IntervalAction::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    original_ = sprite_ && animation_->restoresOriginalFrame() ? sprite_->displayFrame() : nullptr;
    shown_ = -1;
}

void Animate::update(float t) {
    if (!sprite_ || !target_) return;
    const auto& frames = animation_->frames();
    // In 64 bits on every word size: "forever" is the largest loop count, 4,294,967,295, and
    // frames × loops passes any 32-bit integer.
    const int64_t perLoop = static_cast<int64_t>(frames.size());
    const int64_t total = perLoop * static_cast<int64_t>(animation_->loops());
    if (total == 0) return;
    // Frame k shows during [k, k + 1) of the total; the end shows the very last one. Steps of
    // exactly one frame's delay land a hair short of the boundary in float: allow for it.
    const double position = std::clamp(static_cast<double>(t), 0.0, 1.0) * static_cast<double>(total);
    const int64_t index =
        std::min(total - 1, static_cast<int64_t>(std::floor(position + kBoundaryToleranceFrames)));
    if (index == shown_) return;
    shown_ = index;
    sprite_->setDisplayFrame(frames[static_cast<size_t>(index % perLoop)].get());
}

void Animate::stop() {
    if (sprite_ && target_ && original_) sprite_->setDisplayFrame(original_.get());
    sprite_ = nullptr;
    original_ = nullptr;
    IntervalAction::stop();
}

Animate* Animate::clone() const {
    Animate* copy = pooledCopy(*this);
    copy->sprite_ = nullptr;
    copy->original_ = nullptr;
    copy->shown_ = -1;
    return copy;
}

}  // namespace engine
