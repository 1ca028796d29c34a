// Small actions that scenes put into action sequences: removing the node that runs the sequence,
// showing or hiding another node, z-order, enabling and user tags of touch-aware nodes, stopping a
// sound, and a delay of random length. Depends on the engine's actions, QVBase and QVUtils.
#pragma once

#include "platform/engine/actions/action.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/ref_ptr.h"

namespace engine {
class Node;
}

// Removes the node it runs on from its parent, with cleanup; a node already detached is left alone.
class QVActionRemove : public engine::InstantAction {
  public:
    static QVActionRemove* create();
    bool init() { return true; }
    void update(float t) override;
    QVActionRemove* clone() const override;
};

// Shows the given node (not the one the action runs on).
class QVActionShow : public engine::InstantAction {
  public:
    static QVActionShow* create(engine::Node* node);
    bool init(engine::Node* node);
    void update(float t) override;
    QVActionShow* clone() const override;

  private:
    engine::RefPtr<engine::Node> node_;
};

// Hides the given node.
class QVActionHide : public engine::InstantAction {
  public:
    static QVActionHide* create(engine::Node* node);
    bool init(engine::Node* node);
    void update(float t) override;
    QVActionHide* clone() const override;

  private:
    engine::RefPtr<engine::Node> node_;
};

// Sets the z-order of the node it runs on (reordering it in its parent).
class QVActionSetZOrder : public engine::InstantAction {
  public:
    static QVActionSetZOrder* create(int zOrder);
    bool init(int zOrder);
    void update(float t) override;
    QVActionSetZOrder* clone() const override;

  private:
    int zOrder_ = 0;
};

// setEnabled on the touch-aware node it runs on; other nodes are skipped.
class QVActionSetEnabled : public engine::InstantAction {
  public:
    static QVActionSetEnabled* create(bool enabled, bool recursive);
    bool init(bool enabled, bool recursive);
    void update(float t) override;
    QVActionSetEnabled* clone() const override;

  private:
    bool enabled_ = true;
    bool recursive_ = false;
};

// setUserTag on the touch-aware node it runs on; other nodes are skipped.
class QVActionSetUserTag : public engine::InstantAction {
  public:
    static QVActionSetUserTag* create(float tag);
    bool init(float tag);
    void update(float t) override;
    QVActionSetUserTag* clone() const override;

  private:
    float tag_ = -1;
};

// Stops a playing sound effect by the id playEffect returned.
class QVActionStopEffect : public engine::InstantAction {
  public:
    static QVActionStopEffect* create(unsigned soundId);
    bool init(unsigned soundId);
    void update(float t) override;
    QVActionStopEffect* clone() const override;

  private:
    unsigned soundId_ = 0;
};

// A delay of min + k / 10000 seconds with k drawn from [0, (max - min) * 10000): drawn when made
// and again each time it starts, so a repeated sequence waits a new time on every round.
class QVActionDelayTimeRandom : public engine::Delay {
  public:
    static QVActionDelayTimeRandom* create(float minSeconds, float maxSeconds);
    bool init(float minSeconds, float maxSeconds);
    void startWithTarget(engine::Node* target) override;
    QVActionDelayTimeRandom* clone() const override;

  private:
    float draw() const;

    float min_ = 0;
    float max_ = 0;
};
