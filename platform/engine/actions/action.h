// Actions: things that change a node over time (or at once), run by the action manager.
// Action is the base; IntervalAction runs for a duration and is the base for custom actions;
// InstantAction does its work at its first step. Depends on base objects and (by pointer) Node.
#pragma once

#include "platform/engine/base/ref.h"

namespace engine {

class Node;
class ActionManager;

class Action : public Ref {
  public:
    static constexpr int kNoTag = -1;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The node the action runs on; null before it starts and after it stops or finishes.
    Node* target() const { return target_; }

    // Reads the start values from `target`. Run again from here, the action starts afresh.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; the first step after a start counts as no time at all.
    virtual void step(float dt) = 0;
    // Applies the state at progress t (0 start, 1 end; eases may pass values outside).
    virtual void update(float t) {}
    // Lets go of the target; called when the action finishes or is removed.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // A fresh copy (pooled like a created object) with the same settings, not yet started.
    virtual Action* clone() const = 0;

  protected:
    Action() = default;
    Action(const Action& other) : Ref(), tag_(other.tag_) {}

    Node* target_ = nullptr;
    int tag_ = kNoTag;

  private:
    friend class ActionManager;
    // The target was destroyed: forget it without calling into it.
    void forgetTarget() { target_ = nullptr; }
};

// An action that lasts `duration` seconds. Subclasses implement update(t); custom actions derive
// from it, override startWithTarget/update/stop/clone, and call initWithDuration from their init.
class IntervalAction : public Action {
  public:
    float duration() const { return duration_; }
    // Seconds since the start (the first step counts as zero).
    float elapsed() const { return static_cast<float>(elapsed_); }

    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    IntervalAction* clone() const override = 0;

  protected:
    IntervalAction() = default;
    IntervalAction(const IntervalAction& other) : Action(other), duration_(other.duration_) {}

    // A subclass may change its duration in startWithTarget (a random delay, say); composites
    // read it after starting the child.
    void setDuration(float seconds);
    // Progress for the elapsed time: elapsed / duration clamped to [0, 1], 1 for a zero duration.
    float progress() const;
    bool firstStepPending() const { return firstStep_; }

    double elapsed_ = 0;
    bool firstStep_ = true;

  private:
    float duration_ = 0;
};

// An action that does its work at once, at its first step (through update(1)).
class InstantAction : public IntervalAction {
  public:
    InstantAction* clone() const override = 0;

  protected:
    InstantAction() = default;
    InstantAction(const InstantAction& other) = default;
};

// The usual body of clone(): a copy made with new and handed to the pool.
template <class T>
T* pooledCopy(const T& action) {
    T* copy = new T(action);
    copy->autorelease();
    return copy;
}

}  // namespace engine
