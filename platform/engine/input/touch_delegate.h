// The two kinds of touch handlers the touch dispatcher offers touches to.
// A targeted handler is asked about each touch and claims it by answering true at began; it then
// gets that touch's moves and end. A standard handler gets every touch nobody swallowed, as sets.
#pragma once

#include <vector>

namespace engine {

class Touch;

class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;
    // True claims the touch.
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& touches) {}
    virtual void touchesMoved(const std::vector<Touch*>& touches) {}
    virtual void touchesEnded(const std::vector<Touch*>& touches) {}
    virtual void touchesCancelled(const std::vector<Touch*>& touches) {}
};

}  // namespace engine
