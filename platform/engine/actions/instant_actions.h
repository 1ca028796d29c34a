// Actions that act at once, at their first step: show, hide, place, and call-backs.
// A call-back run on its own fires at the next action update, never inside runAction.
// Depends on actions/action.h, callbacks and Node.
#pragma once

#include "platform/engine/actions/action.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Show : public InstantAction {
  public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public InstantAction {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
};

class Place : public InstantAction {
  public:
    static Place* create(const Point& position);
    bool init(const Point& position);
    void update(float t) override;
    Place* clone() const override;

  private:
    Point position_;
};

// Calls a function with nothing, with the node the action runs on, or with the node and a data
// pointer (not owned: whoever passes it keeps it alive, a retained touch say). The callback's
// target is retained during the call.
class CallFunc : public InstantAction {
  public:
    static CallFunc* create(const Callback<void()>& callback);
    static CallFunc* create(const Callback<void(Node*)>& callback);
    static CallFunc* create(const Callback<void(Node*, void*)>& callback, void* data);
    bool init(const Callback<void()>& callback);
    bool init(const Callback<void(Node*)>& callback);
    bool init(const Callback<void(Node*, void*)>& callback, void* data);
    void update(float t) override;
    CallFunc* clone() const override;

  private:
    Callback<void()> plain_;
    Callback<void(Node*)> withNode_;
    Callback<void(Node*, void*)> withData_;
    void* data_ = nullptr;
};

}  // namespace engine
