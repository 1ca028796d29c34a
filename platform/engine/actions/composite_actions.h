// Actions made of actions: Sequence (one after another), Spawn (together, ending with the
// longest), Repeat and RepeatForever. Children's durations are read when each child starts, so a
// child that picks its duration in its start (a random delay) is honoured on every pass; a child
// finishes by its own "done" state, and the time it did not use goes on to the next.
// Depends on actions/action.h.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/ref_ptr.h"

namespace engine {

// Base of the composites: they are driven by time given to them (step, or the eased progress of an
// enclosing ease turned into time), never by a precomputed split of their duration.
class CompositeAction : public IntervalAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Progress from an enclosing ease: moves the children forward to t × duration (never back).
    void update(float t) override;
    void stop() override;

  protected:
    // Timing of one child.
    struct ChildClock {
        bool started = false;
        double time = 0;  // seconds given to the child since its start
    };

    CompositeAction() = default;
    CompositeAction(const CompositeAction& other) : IntervalAction(other) {}

    // Gives `dt` seconds to the children.
    virtual void advance(double dt) = 0;
    // Runs `child` for `dt` seconds, starting it first when needed (its first step counts as no
    // time). True when it finished; `leftover` is then the time it did not use. Returns false too
    // when this composite was stopped or restarted from inside the child (check stillRunning).
    bool advanceChild(IntervalAction* child, ChildClock& clock, double dt, double& leftover);
    bool stillRunning(unsigned run) const { return run == run_ && target_; }
    unsigned run() const { return run_; }
    virtual void stopChildren() = 0;

    static std::vector<RefPtr<IntervalAction>> cloneAll(const std::vector<RefPtr<IntervalAction>>& actions);

  private:
    double given_ = 0;  // seconds given since the start
    unsigned run_ = 0;  // bumped at every start and stop
};

class Sequence : public CompositeAction {
  public:
    static Sequence* create(const std::vector<IntervalAction*>& actions);
    // Sequence::create(a, b, c); null entries are skipped.
    template <class... A>
    static Sequence* create(IntervalAction* first, A... rest) {
        return create(std::vector<IntervalAction*>{first, rest...});
    }
    bool init(const std::vector<IntervalAction*>& actions);

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    Sequence* clone() const override;
    Sequence(const Sequence& other);
    Sequence() = default;

  protected:
    void advance(double dt) override;
    void stopChildren() override;

  private:
    void refreshDuration();

    std::vector<RefPtr<IntervalAction>> actions_;
    size_t index_ = 0;
    ChildClock clock_;
    double completed_ = 0;  // time taken by the children already finished
};

class Spawn : public CompositeAction {
  public:
    static Spawn* create(const std::vector<IntervalAction*>& actions);
    template <class... A>
    static Spawn* create(IntervalAction* first, A... rest) {
        return create(std::vector<IntervalAction*>{first, rest...});
    }
    bool init(const std::vector<IntervalAction*>& actions);

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    Spawn* clone() const override;
    Spawn(const Spawn& other);
    Spawn() = default;

  protected:
    void advance(double dt) override;
    void stopChildren() override;

  private:
    std::vector<RefPtr<IntervalAction>> actions_;
    std::vector<ChildClock> clocks_;
    std::vector<bool> done_;
};

// Runs `action` `times` times, restarting it (and so re-reading its start values and duration)
// each pass.
class Repeat : public CompositeAction {
  public:
    static Repeat* create(IntervalAction* action, unsigned times);
    bool init(IntervalAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    Repeat* clone() const override;
    Repeat(const Repeat& other);
    Repeat() = default;

  protected:
    void advance(double dt) override;
    void stopChildren() override;

  private:
    RefPtr<IntervalAction> action_;
    unsigned times_ = 1;
    unsigned passes_ = 0;
    ChildClock clock_;
    double completed_ = 0;
};

// Runs `action` again and again, restarting it each pass; at most one pass ends per step, so an
// action of no length cannot spin.
class RepeatForever : public CompositeAction {
  public:
    static RepeatForever* create(IntervalAction* action);
    bool init(IntervalAction* action);

    IntervalAction* inner() const { return action_.get(); }
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever(const RepeatForever& other);
    RepeatForever() = default;

    void startWithTarget(Node* target) override;

  protected:
    void advance(double dt) override;
    void stopChildren() override;

  private:
    RefPtr<IntervalAction> action_;
    ChildClock clock_;
    double carry_ = 0;  // time the last pass did not use
};

}  // namespace engine
