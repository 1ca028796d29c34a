// The framework's instant actions and the random delay.
#include "framework/core/QVActions.h"

#include "framework/core/QVBase.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/nodes/node.h"

namespace {

// Resolution of the random delay: draw() works in whole steps of 1/10000 s because the random
// source deals in integers. The float type also keeps the division in draw() from being an integer
// one.
constexpr float kRandomStepsPerSecond = 10000;

}  // namespace

QVActionRemove* QVActionRemove::create() {
    return engine::create<QVActionRemove>();
}

void QVActionRemove::update(float) {
    engine::Node* node = target();
    if (node && node->parent()) node->removeFromParent(true);
}

QVActionRemove* QVActionRemove::clone() const {
    return create();
}

QVActionShow* QVActionShow::create(engine::Node* node) {
    return engine::create<QVActionShow>(node);
}

bool QVActionShow::init(engine::Node* node) {
    node_ = node;
    return true;
}

void QVActionShow::update(float) {
    if (node_) node_->setVisible(true);
}

QVActionShow* QVActionShow::clone() const {
    // The clone acts on the same node as the original; the node itself is not copied.
    return create(node_.get());
}

QVActionHide* QVActionHide::create(engine::Node* node) {
    return engine::create<QVActionHide>(node);
}

bool QVActionHide::init(engine::Node* node) {
    node_ = node;
    return true;
}

void QVActionHide::update(float) {
    if (node_) node_->setVisible(false);
}

QVActionHide* QVActionHide::clone() const {
    return create(node_.get());
}

QVActionSetZOrder* QVActionSetZOrder::create(int zOrder) {
    return engine::create<QVActionSetZOrder>(zOrder);
}

bool QVActionSetZOrder::init(int zOrder) {
    zOrder_ = zOrder;
    return true;
}

void QVActionSetZOrder::update(float) {
    if (target()) target()->setZOrder(zOrder_);
}

QVActionSetZOrder* QVActionSetZOrder::clone() const {
    return create(zOrder_);
}

QVActionSetEnabled* QVActionSetEnabled::create(bool enabled, bool recursive) {
    return engine::create<QVActionSetEnabled>(enabled, recursive);
}

bool QVActionSetEnabled::init(bool enabled, bool recursive) {
    enabled_ = enabled;
    recursive_ = recursive;
    return true;
}

void QVActionSetEnabled::update(float) {
    // The conversion gives null for a null target as well as for a node that is not a QVBase, so
    // this one test covers both cases.
    if (QVBase* base = QVBase::convertToQVBase(target())) base->setEnabled(enabled_, recursive_);
}

QVActionSetEnabled* QVActionSetEnabled::clone() const {
    return create(enabled_, recursive_);
}

QVActionSetUserTag* QVActionSetUserTag::create(float tag) {
    return engine::create<QVActionSetUserTag>(tag);
}

bool QVActionSetUserTag::init(float tag) {
    tag_ = tag;
    return true;
}

void QVActionSetUserTag::update(float) {
    if (QVBase* base = QVBase::convertToQVBase(target())) base->setUserTag(tag_);
}

QVActionSetUserTag* QVActionSetUserTag::clone() const {
    return create(tag_);
}

QVActionStopEffect* QVActionStopEffect::create(unsigned soundId) {
    return engine::create<QVActionStopEffect>(soundId);
}

bool QVActionStopEffect::init(unsigned soundId) {
    soundId_ = soundId;
    return true;
}

void QVActionStopEffect::update(float) {
    QVUtils::stopEffect(soundId_);
}

QVActionStopEffect* QVActionStopEffect::clone() const {
    return create(soundId_);
}

QVActionDelayTimeRandom* QVActionDelayTimeRandom::create(float minSeconds, float maxSeconds) {
    return engine::create<QVActionDelayTimeRandom>(minSeconds, maxSeconds);
}

bool QVActionDelayTimeRandom::init(float minSeconds, float maxSeconds) {
    min_ = minSeconds;
    max_ = maxSeconds;
    // draw() reads min_ and max_, so both must be stored first. The length drawn here only serves
    // until startWithTarget draws again.
    return initWithDuration(draw());
}

float QVActionDelayTimeRandom::draw() const {
    // For min 1.0 and max 1.5 there are 5000 steps; a drawn 1234 gives 1.0 + 1234 / 10000 = 1.1234
    // s. The cast drops any fraction of a step.
    const int steps = static_cast<int>((max_ - min_) * kRandomStepsPerSecond);
    return min_ + QVUtils::randomInt(steps) / kRandomStepsPerSecond;
}

void QVActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // The new length has to be in place before the base class starts the delay, so that the round
    // now beginning runs with it.
    setDuration(draw());
    engine::Delay::startWithTarget(target);
}

QVActionDelayTimeRandom* QVActionDelayTimeRandom::clone() const {
    // Hands on the range, not the drawn length, so the clone makes its own draw.
    return create(min_, max_);
}
