/*
 * Runs child actions by handing them seconds. Both step() and update() turn their input into an
 * amount of time for the subclass's advance(), which passes it on through advanceChild(). A child
 * may stop or restart its composite from inside a call, so the run number is compared after calls
 * into children, and the work is abandoned if it changed. Total durations are estimates,
 * recomputed as children start or finish, while completion depends on the children themselves.
 */
#include "platform/engine/actions/composite_actions.h"

#include <algorithm>

#include "platform/engine/base/log.h"

namespace engine {

namespace {
// Time given to the children when an enclosing ease reaches its end: more than any action lasts.
constexpr double kFinishSeconds = 1e9;

// Keeps the non-null actions in their order. False means none were left, which makes the caller's
// init() fail.
bool collect(const std::vector<IntervalAction*>& actions, std::vector<RefPtr<IntervalAction>>& out,
             const char* what) {
    out.clear();
    for (IntervalAction* action : actions) {
        if (action) out.emplace_back(action);
    }
    if (out.empty()) ENGINE_LOG("%s: no actions", what);
    return !out.empty();
}
}  // namespace

// --- the common driver ----------------------------------------------------------------------------

void CompositeAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    given_ = 0;
    // An advance() of the earlier run that is still on the call stack sees a different number and
    // returns without touching the new run's state.
    ++run_;
}

void CompositeAction::step(float dt) {
    if (!target_) return;
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
        // Zero seconds still start the children, so those without length can finish in this very
        // step.
        advance(0);
        return;
    }
    const double time = std::max(0.0f, dt);
    elapsed_ += time;
    // Kept in line with elapsed_ so that a later update() does not hand out the same time twice.
    given_ += time;
    advance(time);
}

void CompositeAction::update(float t) {
    if (!target_) return;
    // With a duration of 4 and 1.5 s already given, t = 0.5 means a goal of 2 and hands out 0.5 s.
    // A following t = 0.25 has a goal of 1 and hands out nothing.
    const double goal = t >= 1 ? kFinishSeconds : static_cast<double>(t) * duration();
    const double time = std::max(0.0, goal - given_);
    given_ += time;
    advance(time);
}

void CompositeAction::stop() {
    ++run_;
    // Read before the base class clears target_. If a child's stop() calls back into this method,
    // the target is already null and the children are not stopped a second time.
    const bool wasRunning = target_ != nullptr;
    IntervalAction::stop();
    if (wasRunning) stopChildren();
}

bool CompositeAction::advanceChild(IntervalAction* child, ChildClock& clock, double dt, double& leftover) {
    const unsigned run = run_;
    if (!clock.started) {
        clock.started = true;
        clock.time = 0;
        child->startWithTarget(target_);
        if (!stillRunning(run)) return false;
        // Uses up the child's first step, which counts as no time, so that the step below counts
        // in full.
        child->step(0);
        if (!stillRunning(run)) return false;
    }
    clock.time += dt;
    // A child already done after its start gets no further step, but dt is in clock.time and so
    // comes back as leftover.
    if (dt > 0 && !child->isDone()) {
        child->step(static_cast<float>(dt));
        if (!stillRunning(run)) return false;
    }
    if (!child->isDone()) return false;
    // A 1 s child at 0.9 s that is given 0.3 s reaches 1.2 s and leaves 0.2 s. One that ends short
    // of its duration leaves 0.
    leftover = std::max(0.0, clock.time - child->duration());
    return true;
}

std::vector<RefPtr<IntervalAction>> CompositeAction::cloneAll(
    const std::vector<RefPtr<IntervalAction>>& actions) {
    std::vector<RefPtr<IntervalAction>> copies;
    copies.reserve(actions.size());
    // The copy needs children of its own, because a child holds the target and clock of its run.
    for (const auto& action : actions) copies.emplace_back(action->clone());
    return copies;
}

// --- Sequence ---------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<IntervalAction*>& actions) {
    return engine::create<Sequence>(actions);
}

bool Sequence::init(const std::vector<IntervalAction*>& actions) {
    if (!collect(actions, actions_, "Sequence")) return false;
    refreshDuration();
    return true;
}

Sequence::Sequence(const Sequence& other) : CompositeAction(other), actions_(cloneAll(other.actions_)) {}

Sequence* Sequence::clone() const {
    return pooledCopy(*this);
}

void Sequence::refreshDuration() {
    // Real time of the finished children plus the current durations of the running one and those
    // still to come.
    double total = completed_;
    for (size_t i = index_; i < actions_.size(); ++i) total += actions_[i]->duration();
    setDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    index_ = 0;
    clock_ = {};
    completed_ = 0;
    refreshDuration();
    CompositeAction::startWithTarget(target);
}

void Sequence::advance(double dt) {
    const unsigned current = run();
    while (index_ < actions_.size()) {
        IntervalAction* child = actions_[index_].get();
        const bool wasStarted = clock_.started;
        double leftover = 0;
        const bool finished = advanceChild(child, clock_, dt, leftover);
        if (!stillRunning(current)) return;
        // The child may have picked a new duration while starting.
        if (!wasStarted) refreshDuration();
        if (!finished) return;
        completed_ += clock_.time - leftover;
        // The clock and index move on before stop() is called, so if that call stops the sequence,
        // stopChildren() does not stop this child again.
        clock_ = {};
        ++index_;
        child->stop();
        if (!stillRunning(current)) return;
        dt = leftover;
    }
    refreshDuration();
}

bool Sequence::isDone() const {
    // Decided by the children finished, not by elapsed time as in the base class.
    return index_ >= actions_.size();
}

void Sequence::stopChildren() {
    // At most one child runs at a time, so only the current one can need stopping.
    if (index_ < actions_.size() && clock_.started) {
        clock_.started = false;
        actions_[index_]->stop();
    }
}

// --- Spawn ------------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<IntervalAction*>& actions) {
    return engine::create<Spawn>(actions);
}

namespace {
float longest(const std::vector<RefPtr<IntervalAction>>& actions) {
    float longest = 0;
    for (const auto& action : actions) longest = std::max(longest, action->duration());
    return longest;
}
}  // namespace

bool Spawn::init(const std::vector<IntervalAction*>& actions) {
    if (!collect(actions, actions_, "Spawn")) return false;
    return initWithDuration(longest(actions_));
}

Spawn::Spawn(const Spawn& other) : CompositeAction(other), actions_(cloneAll(other.actions_)) {}

Spawn* Spawn::clone() const {
    return pooledCopy(*this);
}

void Spawn::startWithTarget(Node* target) {
    clocks_.assign(actions_.size(), ChildClock{});
    done_.assign(actions_.size(), false);
    setDuration(longest(actions_));
    CompositeAction::startWithTarget(target);
}

// Every unfinished child gets the whole dt, and leftover is ignored since no child follows
// another. With children of 1 s and 3 s, the first is stopped at 1 s while the second goes on.
void Spawn::advance(double dt) {
    const unsigned current = run();
    bool startedAny = false;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i]) continue;
        startedAny = startedAny || !clocks_[i].started;
        double leftover = 0;
        const bool finished = advanceChild(actions_[i].get(), clocks_[i], dt, leftover);
        if (!stillRunning(current)) return;
        if (finished) {
            // Marked before stop() so that stopChildren(), if reached from that call, skips this
            // child.
            done_[i] = true;
            clocks_[i].started = false;
            actions_[i]->stop();
            if (!stillRunning(current)) return;
        }
    }
    if (startedAny) setDuration(longest(actions_));
}

bool Spawn::isDone() const {
    return std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
}

void Spawn::stopChildren() {
    for (size_t i = 0; i < actions_.size() && i < clocks_.size(); ++i) {
        if (clocks_[i].started && !done_[i]) {
            clocks_[i].started = false;
            actions_[i]->stop();
        }
    }
}

// --- Repeat -----------------------------------------------------------------------------------------

Repeat* Repeat::create(IntervalAction* action, unsigned times) {
    return engine::create<Repeat>(action, times);
}

bool Repeat::init(IntervalAction* action, unsigned times) {
    if (!action) {
        ENGINE_LOG("Repeat: no action");
        return false;
    }
    action_ = action;
    times_ = times;
    return initWithDuration(action->duration() * static_cast<float>(times));
}

Repeat::Repeat(const Repeat& other)
    : CompositeAction(other), action_(other.action_->clone()), times_(other.times_) {}

Repeat* Repeat::clone() const {
    return pooledCopy(*this);
}

void Repeat::startWithTarget(Node* target) {
    passes_ = 0;
    clock_ = {};
    completed_ = 0;
    setDuration(action_->duration() * static_cast<float>(times_));
    CompositeAction::startWithTarget(target);
}

// Several passes can end in one call: three passes of a 1 s action given 2.5 s complete two and
// put 0.5 s into the third. With times_ at 0 the action is never started.
void Repeat::advance(double dt) {
    const unsigned current = run();
    while (passes_ < times_) {
        double leftover = 0;
        const bool finished = advanceChild(action_.get(), clock_, dt, leftover);
        if (!stillRunning(current)) return;
        if (!finished) break;
        completed_ += clock_.time - leftover;
        clock_ = {};
        ++passes_;
        action_->stop();
        if (!stillRunning(current)) return;
        dt = leftover;
    }
    // Finished passes count at the time they really took, the others at the action's current
    // duration.
    setDuration(
        static_cast<float>(completed_ + (times_ - passes_) * static_cast<double>(action_->duration())));
}

bool Repeat::isDone() const {
    return passes_ >= times_;
}

void Repeat::stopChildren() {
    if (clock_.started) {
        clock_.started = false;
        action_->stop();
    }
}

// --- RepeatForever ----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* action) {
    return engine::create<RepeatForever>(action);
}

bool RepeatForever::init(IntervalAction* action) {
    if (!action) {
        ENGINE_LOG("RepeatForever: no action");
        return false;
    }
    action_ = action;
    return initWithDuration(action->duration());
}

RepeatForever::RepeatForever(const RepeatForever& other)
    : CompositeAction(other), action_(other.action_->clone()) {}

RepeatForever* RepeatForever::clone() const {
    return pooledCopy(*this);
}

void RepeatForever::startWithTarget(Node* target) {
    clock_ = {};
    carry_ = 0;
    setDuration(action_->duration());
    CompositeAction::startWithTarget(target);
}

void RepeatForever::advance(double dt) {
    const unsigned current = run();
    if (!clock_.started) {
        // If a 1 s pass was given 1.2 s, carry_ is 0.2, and a next step of 0.1 s opens the new
        // pass with 0.3 s.
        dt += carry_;
        carry_ = 0;
    }
    double leftover = 0;
    // Called once, without a loop, so an action of no length ends one pass here and control
    // returns.
    const bool finished = advanceChild(action_.get(), clock_, dt, leftover);
    if (!stillRunning(current) || !finished) return;
    clock_ = {};
    action_->stop();
    if (!stillRunning(current)) return;
    // The next pass starts at the next step with the time this one did not use, unless that is a
    // whole pass or more (a pass shorter than a frame cannot keep up anyway).
    setDuration(action_->duration());
    carry_ = leftover < action_->duration() ? leftover : 0;
}

void RepeatForever::stopChildren() {
    // Between passes the clock is not started and the action has already been stopped, so there is
    // nothing to do.
    if (clock_.started) {
        clock_.started = false;
        action_->stop();
    }
}

}  // namespace engine
