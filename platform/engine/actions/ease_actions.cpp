/*
 * Reshapes the progress of another interval action. The wrapper keeps its own clock, and update()
 * maps each t through the virtual ease() before passing it to the inner action, so a subclass
 * changes the curve by overriding that one method. Start and stop are forwarded, since the inner
 * action is the one that changes the node.
 */
#include "platform/engine/actions/ease_actions.h"

#include "platform/engine/base/log.h"

namespace engine {

Ease* Ease::create(EaseCurve curve, IntervalAction* inner, float parameter) {
    return engine::create<Ease>(curve, inner, parameter);
}

bool Ease::init(EaseCurve curve, IntervalAction* inner, float parameter) {
    if (!inner) {
        ENGINE_LOG("Ease: no action to ease");
        return false;
    }
    curve_ = curve;
    parameter_ = parameter;
    inner_ = inner;
    return initWithDuration(inner->duration());
}

Ease::Ease(const Ease& other)
    : IntervalAction(other),
      inner_(other.inner_ ? other.inner_->clone() : nullptr),
      curve_(other.curve_),
      parameter_(other.parameter_) {}

void Ease::startWithTarget(Node* target) {
    // Order matters: a start may pick a new duration, which has to be copied before the base class
    // starts.
    inner_->startWithTarget(target);
    setDuration(inner_->duration());
    IntervalAction::startWithTarget(target);
}

float Ease::ease(float t) const {
    // The curves meet 0 and 1 exactly at the ends, so the inner action ends on its own values.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return easeValue(curve_, t, parameter_);
}

void Ease::update(float t) {
    if (target_) inner_->update(ease(t));
}

void Ease::stop() {
    if (inner_->target()) inner_->stop();
    IntervalAction::stop();
}

Ease* Ease::clone() const {
    return pooledCopy(*this);
}

EaseBezier* EaseBezier::create(IntervalAction* inner, float p0, float p1, float p2, float p3) {
    return engine::create<EaseBezier>(inner, p0, p1, p2, p3);
}

bool EaseBezier::init(IntervalAction* inner, float p0, float p1, float p2, float p3) {
    p_[0] = p0;
    p_[1] = p1;
    p_[2] = p2;
    p_[3] = p3;
    return Ease::init(EaseCurve::SineIn, inner, 0);
}

// There is no end check as in the base method: t = 0 gives p0 and t = 1 gives p3, so the action
// ends on its own values only if p3 is 1.
float EaseBezier::ease(float t) const {
    return bezierEase(t, p_[0], p_[1], p_[2], p_[3]);
}

}  // namespace engine
