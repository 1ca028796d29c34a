/*
 * Keeps the target and the clock of timed actions: a start resets the clock, and each step adds
 * time and passes the resulting progress to update().
 */
#include "platform/engine/actions/action.h"

#include <algorithm>

#include "platform/engine/base/log.h"

namespace engine {

namespace {
// Elapsed time counts as reaching the duration within this much (float frame steps summed).
constexpr double kEndToleranceSeconds = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool IntervalAction::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void IntervalAction::setDuration(float seconds) {
    if (!(seconds >= 0)) {  // negative or NaN
        ENGINE_LOG("IntervalAction: duration %g taken as 0", static_cast<double>(seconds));
        seconds = 0;
    }
    duration_ = seconds;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void IntervalAction::step(float dt) {
    if (firstStep_) {
        // The time given with the first step is dropped, so update() sees the start state first,
        // or 1 if the duration is zero.
        firstStep_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += std::max(0.0f, dt);
    }
    update(progress());
}

float IntervalAction::progress() const {
    // With a duration of 2, an elapsed time of 1.9999995 already gives exactly 1.
    if (duration_ <= 0 || elapsed_ >= duration_ - kEndToleranceSeconds) return 1;
    return static_cast<float>(std::max(0.0, elapsed_ / duration_));
}

bool IntervalAction::isDone() const {
    return !firstStep_ && elapsed_ >= duration_ - kEndToleranceSeconds;
}

}  // namespace engine
