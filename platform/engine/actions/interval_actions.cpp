/*
 * Animates node properties by blending from a start value to an end value. The usual path is
 * init() for the settings, startWithTarget() to capture the node's current state, then update()
 * for each step, so an action has to be started before its updates mean anything. Each update
 * works from the stored values and not from the node's last state, so rounding errors do not build
 * up and skipped steps do no harm. Starting an action again captures a fresh start value where one
 * is read.
 */
#include "platform/engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/nodes/node.h"

namespace engine {

namespace {
// Exact at t == 1, so that the end state is the value asked for; eases may pass t outside [0, 1].
float lerp(float a, float b, float t) {
    // The formula can miss b through rounding: from 100000000 to 1 in float, b - a rounds to
    // -100000000 and the sum is 0, not 1.
    return t == 1 ? b : a + (b - a) * t;
}
Point lerp(const Point& a, const Point& b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Eased progress can overshoot, and a float outside 0..255 has no valid conversion to uint8_t, so
// the clamp comes first. Rounding to nearest turns 127.5 into 128.
uint8_t toOpacity(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}
}  // namespace

// --- moves ----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Point& position) {
    return engine::create<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Point& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read here and not in init(), so the move begins wherever the node stands when its turn
    // comes.
    start_ = target->position();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveTo* MoveTo::clone() const {
    // The copy also takes start_, but its own startWithTarget() overwrites that.
    return pooledCopy(*this);
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return engine::create<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Point& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void MoveBy::update(float t) {
    // This sets an absolute position, so any other change to the node's position during the move
    // is overwritten at the next step.
    if (target_) target_->setPosition(lerp(start_, start_ + delta_, t));
}

MoveBy* MoveBy::clone() const {
    return pooledCopy(*this);
}

BezierTo* BezierTo::create(float duration, const Point& control1, const Point& control2, const Point& end) {
    return engine::create<BezierTo>(duration, control1, control2, end);
}

bool BezierTo::init(float duration, const Point& control1, const Point& control2, const Point& end) {
    control1_ = control1;
    control2_ = control2;
    end_ = end;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setPosition(end_);
        return;
    }
    const float u = 1 - t;
    // The four weights add up to 1 for any t, which keeps the curve independent of where the
    // origin lies. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    target_->setPosition(start_ * a + control1_ * b + control2_ * c + end_ * d);
}

BezierTo* BezierTo::clone() const {
    return pooledCopy(*this);
}

// --- scales -----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return engine::create<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return engine::create<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
    return pooledCopy(*this);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return engine::create<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return engine::create<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base start has to run first because it fills startX_ and startY_. Only then can the end
    // be derived: a node at scale 2 with factor 1.5 ends at 3. The inherited update() does the
    // rest.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const {
    return pooledCopy(*this);
}

// --- rotations ----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return engine::create<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
    // Fold the difference into (-180, 180]: the shorter way round.
    float change = std::fmod(end_ - start_, 360.0f);
    // fmod keeps the sign of the difference and stays within one turn, so a single correction is
    // enough. From 350 to 10 the difference is -340, which becomes 20; exactly -180 becomes 180,
    // so half turns go the positive way.
    if (change > 180) change -= 360;
    if (change <= -180) change += 360;
    change_ = change;
}

void RotateTo::update(float t) {
    // start_ + change_ can differ from end_ by whole turns: 350 + 20 is 370 where 10 was asked
    // for. The last step therefore sets end_ itself.
    if (target_) target_->setRotation(t == 1 ? end_ : start_ + change_ * t);
}

RotateTo* RotateTo::clone() const {
    return pooledCopy(*this);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return engine::create<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    // Kept as given, without folding, so 720 makes two full turns and the sign picks the
    // direction.
    change_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + change_ * t);
}

RotateBy* RotateBy::clone() const {
    return pooledCopy(*this);
}

// --- fades ------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return engine::create<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    // The blend runs in float and is rounded only for the node, so slow fades lose no precision
    // between steps.
    if (target_ && target_->hasOpacity()) target_->setOpacity(toOpacity(lerp(from_, to_, t)));
}

FadeTo* FadeTo::clone() const {
    return pooledCopy(*this);
}

FadeIn* FadeIn::create(float duration) {
    return engine::create<FadeIn>(duration, uint8_t{255});
}

void FadeIn::startWithTarget(Node* target) {
    // Calls IntervalAction directly and skips FadeTo's start, which would read the node's opacity.
    // The range is set again on each start, so a node at opacity 100 still fades from 0.
    IntervalAction::startWithTarget(target);
    from_ = 0;
    to_ = 255;
}

FadeIn* FadeIn::clone() const {
    return pooledCopy(*this);
}

FadeOut* FadeOut::create(float duration) {
    return engine::create<FadeOut>(duration, uint8_t{0});
}

void FadeOut::startWithTarget(Node* target) {
    // Skips FadeTo's start as FadeIn does: a node that is already half transparent jumps up
    // towards 255 before it fades.
    IntervalAction::startWithTarget(target);
    from_ = 255;
    to_ = 0;
}

FadeOut* FadeOut::clone() const {
    return pooledCopy(*this);
}

// --- delay and orbit ----------------------------------------------------------------------------

Delay* Delay::create(float duration) {
    return engine::create<Delay>(duration);
}

Delay* Delay::clone() const {
    return pooledCopy(*this);
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float radiusChange, float zAngle,
                                 float zChange, float xAngle, float xChange) {
    return engine::create<OrbitCamera>(duration, radius, radiusChange, zAngle, zChange, xAngle, xChange);
}

bool OrbitCamera::init(float duration, float radius, float radiusChange, float zAngle, float zChange,
                       float xAngle, float xChange) {
    radius_ = radius;
    radiusChange_ = radiusChange;
    zAngle_ = zAngle;
    zChange_ = zChange;
    xAngle_ = xAngle;
    xChange_ = xChange;
    return initWithDuration(duration);
}

void OrbitCamera::update(float t) {
    // The angles come from the settings alone, so the node's current orbit is not read and no
    // start override is needed. With zAngle_ 30 and zChange_ 90, t = 0.5 gives 75.
    if (target_) target_->setOrbitAngles(zAngle_ + zChange_ * t, xAngle_ + xChange_ * t);
}

OrbitCamera* OrbitCamera::clone() const {
    return pooledCopy(*this);
}

}  // namespace engine
