/*
 * Jitters a node by random offsets around a remembered position. startWithTarget records that
 * position, update offsets from it rather than from where the last step left the node, so steps do
 * not add up, and stop puts the node back.
 */
#include "game/minigames/WSShake.h"

#include "platform/engine/base/random.h"
#include "platform/engine/nodes/node.h"

namespace {

// A fresh draw in [0, 1).
float unitDraw() {
    return static_cast<float>(static_cast<double>(engine::randomInt()) / 2147483648.0);
}

}  // namespace

WSShake* WSShake::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

WSShake* WSShake::createWithStrength(float duration, float strengthX, float strengthY) {
    return engine::create<WSShake>(duration, strengthX, strengthY);
}

bool WSShake::initWithDuration(float duration, float x, float y) {
    if (!engine::IntervalAction::initWithDuration(duration)) return false;
    strengthX = x;
    strengthY = y;
    return true;
}

void WSShake::startWithTarget(engine::Node* target) {
    engine::IntervalAction::startWithTarget(target);
    if (target) startPosition = target->position();
}

void WSShake::update(float t) {
    if (!target_) return;
    const float r1 = unitDraw(), r2 = unitDraw();
    // With strength 10 and t = 0.5, a draw of 0.75 gives 0.5 * (15 - 10) = 2.5; at t = 0 the
    // offset is zero.
    target_->setPosition(engine::Point(startPosition.x + t * (r1 * 2 * strengthX - strengthX),
                                       startPosition.y + t * (r2 * 2 * strengthY - strengthY)));
}

void WSShake::stop() {
    // Restored before the base stop runs, while target_ is still known to be set.
    if (target_) target_->setPosition(startPosition);
    engine::IntervalAction::stop();
}

WSShake* WSShake::clone() const {
    return engine::pooledCopy(*this);
}
