// A layer: a node the size of the design window that can take touches and keys. Like a scene it
// is placed by its lower-left corner and scales and rotates about its centre, unless its anchor
// is switched to honoured. When touch or keypad input is on, it registers with the dispatchers as
// it enters (before its children enter, so they are offered touches first at equal priority) and
// unregisters as it exits. Depends on nodes, input and the director.
#pragma once

#include "platform/engine/input/keypad_delegate.h"
#include "platform/engine/input/touch_delegate.h"
#include "platform/engine/nodes/node.h"

namespace engine {

enum class TouchMode {
    AllAtOnce,  // a standard delegate: gets the sets of unswallowed touches
    OneByOne,   // a targeted delegate: claims single touches
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
  public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    int touchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    TouchMode touchMode() const { return touchMode_; }
    void setTouchMode(TouchMode mode);
    // Targeted mode only: a claimed touch is offered to nobody after this layer.
    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);
    // Run on enter while touches are enabled: a standard delegate at the layer's priority, or a
    // targeted one in one-by-one mode. Overrides may register differently.
    virtual void registerWithTouchDispatcher();

    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);

    // Off by default: the position is the lower-left corner. On: the position is the anchor's.
    void setAnchorHonoured(bool honoured) { setAnchorIgnoredForPosition(!honoured); }
    bool isAnchorHonoured() const { return !isAnchorIgnoredForPosition(); }

  protected:
    Layer() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

  private:
    void unregisterTouches();
    // Re-registers with the current settings when registered now.
    void refreshTouchRegistration();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

}  // namespace engine
