/*
 * Keeps a layer's dispatcher registrations in step with its settings and with whether it is
 * running. The enabled flags record what is wanted and the registered flags what has been done, so
 * a setter called off stage only stores the wish and onEnter() acts on it. Touch registration goes
 * through the virtual registerWithTouchDispatcher() on every path, so an override also takes
 * effect on later changes.
 */
#include "platform/engine/nodes/layer.h"

#include "platform/engine/director/director.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch_dispatcher.h"

namespace engine {

Layer* Layer::create() {
    return engine::create<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::shared().winSize());
    setAnchorPoint(Point(0.5f, 0.5f));
    // For an 800 × 600 window and position (0, 0), the node code then puts the anchor at (400,
    // 300): the corner stays at the origin while scaling turns on the centre.
    setAnchorIgnoredForPosition(true);
    return true;
}

void Layer::onEnter() {
    // Registered before the children enter: at equal priority the children, registered later,
    // are offered touches first.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        // Set by the caller, not inside the virtual, so a layer whose override registers
        // differently is still removed on exit.
        touchRegistered_ = true;
    }
    if (keypadEnabled_) {
        Director::shared().keypadDispatcher().addDelegate(this);
        keypadRegistered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouches();
    if (keypadRegistered_) {
        // The cast names the KeypadDelegate part of the object, whose address can differ from the
        // layer's own.
        Director::shared().keypadDispatcher().removeDelegate(static_cast<KeypadDelegate*>(this));
        keypadRegistered_ = false;
    }
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::shared().touchDispatcher();
    if (touchMode_ == TouchMode::OneByOne)
        dispatcher.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        dispatcher.addStandardDelegate(this, touchPriority_);
}

void Layer::unregisterTouches() {
    if (!touchRegistered_) return;
    // The most derived object: it matches whichever kind registerWithTouchDispatcher used.
    Director::shared().touchDispatcher().removeDelegate(dynamic_cast<const void*>(this));
    touchRegistered_ = false;
}

void Layer::refreshTouchRegistration() {
    if (!touchRegistered_) return;
    // The dispatcher received the mode, priority and swallowing as arguments, so a changed field
    // reaches it only by registering again; removing first avoids a double entry.
    unregisterTouches();
    registerWithTouchDispatcher();
    touchRegistered_ = true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    refreshTouchRegistration();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    refreshTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    // All-at-once registration does not pass this flag on, but it is kept for a later switch to
    // one-by-one.
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    refreshTouchRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    KeypadDispatcher& dispatcher = Director::shared().keypadDispatcher();
    if (enabled) {
        dispatcher.addDelegate(this);
        keypadRegistered_ = true;
    } else if (keypadRegistered_) {
        dispatcher.removeDelegate(static_cast<KeypadDelegate*>(this));
        keypadRegistered_ = false;
    }
}

}  // namespace engine
