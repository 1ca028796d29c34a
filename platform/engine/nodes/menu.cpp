/*
 * Follows one finger from press to release and turns it into selected, unselected and activate
 * calls on a single item. touchBegan() stores the item and the touch, the other handlers ignore
 * any different touch, and stopTracking() clears both however the press ends. Usability is checked
 * again on moves and on release, since the item may be hidden, disabled or removed meanwhile.
 */
#include "platform/engine/nodes/menu.h"

#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/menu_item.h"

namespace engine {

Menu* Menu::create(int touchPriority) {
    return engine::createWith(&Menu::initWithPriority, touchPriority);
}

bool Menu::init() {
    return initWithPriority(kDefaultTouchPriority);
}

bool Menu::initWithPriority(int touchPriority) {
    // Named with its class: a plain init() would dispatch back to Menu::init() and recurse without
    // end.
    if (!Layer::init()) return false;
    setPosition(Point(0, 0));
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(touchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::shared().touchDispatcher().addTargetedDelegate(this, touchPriority(), true);
}

bool Menu::isShown() const {
    // A visible menu under a hidden ancestor is not drawn, so its own flag is not enough.
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return isRunning();
}

MenuItem* Menu::itemAt(const Point& world) const {
    // Children are sorted by (z, arrival): the last one is drawn on top, so it is asked first.
    const std::vector<Node*>& items = children();
    for (size_t i = items.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(items[i]);
        // A hidden or disabled item does not block the point; the search goes on to the items
        // beneath it.
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::trackedItemUsable() const {
    return tracked_ && tracked_->parent() == this && tracked_->isVisible() && tracked_->isEnabled();
}

void Menu::stopTracking() {
    if (tracked_ && tracked_->isSelected()) tracked_->unselected();
    tracked_.reset();
    trackedTouch_.reset();
}

bool Menu::touchBegan(Touch* touch) {
    // A touch the dispatcher forgot without an end (input dropped during a transition) stops
    // holding the menu.
    if (trackedTouch_ &&
        Director::shared().touchDispatcher().liveTouch(trackedTouch_->id()) != trackedTouch_) {
        stopTracking();
    }
    if (trackedTouch_ || !isShown()) return false;  // one finger at a time
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracked_ = item;
    trackedTouch_ = touch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (touch != trackedTouch_ || !tracked_) return;
    // An item disabled or removed while pressed counts as left, so the next move releases it.
    bool inside = trackedItemUsable() && tracked_->containsWorldPoint(touch->location());
    if (inside && !tracked_->isSelected()) tracked_->selected();
    if (!inside && tracked_->isSelected()) tracked_->unselected();
}

void Menu::touchEnded(Touch* touch) {
    if (touch != trackedTouch_) return;
    RefPtr<MenuItem> item = tracked_;
    bool activate = trackedItemUsable() && isShown() && item->containsWorldPoint(touch->location());
    // The decision above needs tracked_, so it comes first; tracking ends before the handler runs,
    // because the handler may remove this menu. The local reference keeps the item alive for the
    // call.
    stopTracking();
    if (activate) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (touch == trackedTouch_) stopTracking();
}

void Menu::onExit() {
    // Once unregistered the menu would not hear the touch end, and the item would still be pressed
    // when the menu enters again.
    stopTracking();
    Layer::onExit();
}

}  // namespace engine
