#include "platform/engine/nodes/menu_item.h"

namespace engine {

MenuItem* MenuItem::create(const Handler& handler) {
    MenuItem* item = engine::create<MenuItem>();
    if (item) item->setHandler(handler);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool MenuItem::initWithHandler(const Handler& handler) {
    if (!init()) return false;
    handler_ = handler;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // The handler may remove the item (and drop its target); both live until the call returns.
    RefPtr<Ref> self(this);
    RefPtr<Ref> target(handler_.target());
    Handler handler = handler_;
    handler(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(const Point& world) const {
    AffineTransform toWorld = nodeToWorldTransform();
    if (!toWorld.isInvertible()) return false;  // scaled to nothing: nothing to hit
    Point local = convertToNodeSpace(world);
    const Size& size = contentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace engine
