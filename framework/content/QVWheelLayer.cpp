/*
 * Lays item layers out like spokes around a centre and turns the whole layer to bring one of them
 * to -90 degrees. A touch records the starting angle, each move sets the rotation from it, and the
 * end of the move settles the wheel within [-maxRotate, 0]. currentRotate holds the logical angle,
 * while the node gets it reduced by normalRotate. A click on an item's content selects it, which
 * slides the content out and turns the wheel. initWithItems must run first, since it sets the
 * angles, tags and saved positions the rest relies on.
 */
#include "framework/content/QVWheelLayer.h"

#include <cmath>

#include "framework/core/QVTouchEvent.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"

namespace {

// Truncation toward zero, as the settled angles are whole degrees.
float truncated(float angle) {
    return static_cast<float>(static_cast<int>(angle));
}

}  // namespace

// ---- items -------------------------------------------------------------------------------------

QVWheelItem* QVWheelItem::create(QVLayer* layer, QVBase* content) {
    auto* item = new QVWheelItem();
    item->wheelItemLayer = layer;
    item->wheelItemContent = content;
    item->autorelease();
    return item;
}

// ---- the wheel ---------------------------------------------------------------------------------

QVWheelLayer* QVWheelLayer::create() {
    return engine::create<QVWheelLayer>();
}

bool QVWheelLayer::init() {
    if (!QVLayer::init()) return false;
    // Placed by its centre, so that it turns in place.
    setAnchorIgnoredForPosition(false);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    moveAble = true;
    noClickMoveEffect();
    setContentSize(engine::Director::shared().winSize());
    return true;
}

QVWheelLayer::~QVWheelLayer() = default;

// Item i stands at -90 + i * angle: with 4 items 30 degrees apart, at -90, -60, -30 and 0. An item
// without a layer is skipped but still takes up its angle. Contents should be at their resting
// positions by now, because those are saved here as the base for the selection slide.
void QVWheelLayer::initWithItems(engine::Array* items, float angle, uint8_t pressedOpacity,
                                 const engine::Color3B& pressedColor, float slideOut) {
    wheelItems = items;
    itemAngle = angle;
    selectedSlideOut = slideOut;
    const engine::Point centre(contentSize().width / 2, contentSize().height / 2);
    for (int i = 0; i < getItemCount(); ++i) {
        QVWheelItem* item = getItem(i);
        if (!item || !item->getLayer()) continue;
        QVLayer* layer = item->getLayer();
        layer->setAnchorIgnoredForPosition(false);
        layer->setPosition(centre);
        layer->setRotation(-90 + i * itemAngle);
        layer->setTag(i);
        if (QVBase* content = item->getContent()) {
            // onItemClick reads this tag back as the item index.
            content->nodeInstance()->setTag(i);
            content->effectOpacity = pressedOpacity;
            content->effectColor = pressedColor;
            content->saveCurrentPosition();
            content->setOnClick(this, &QVWheelLayer::onItemClick);
        }
        if (layer->parent() != this) addChild(layer);
    }
    // The rotation that brings the last item to -90 is -maxRotate, here -(4 - 1) * 30 = -90. An
    // empty list would give a negative value, hence the clamp.
    maxRotate = (getItemCount() - 1) * itemAngle;
    if (maxRotate < 0) maxRotate = 0;
    currentRotate = 0;
    resetItemsVisible(0);
}

// Null also for an entry of another type, so callers may pass -1 or any stale index.
QVWheelItem* QVWheelLayer::getItem(int index) const {
    if (!wheelItems || index < 0 || index >= getItemCount()) return nullptr;
    return dynamic_cast<QVWheelItem*>(wheelItems->at(static_cast<size_t>(index)));
}

// fmod keeps the sign: -450 becomes -90, and 370 becomes 10.
float QVWheelLayer::normalRotate(float angle) {
    return std::fmod(angle, 360.0f);
}

// Shows the items whose own angle plus the rotation lies in [-270, 90], a single turn, so that
// items further round do not lie over the others. At rotation 0 and 30 degrees apart these are
// items 0 to 6; at -90 the window moves to [-180, 180] and item 9 is the last shown.
void QVWheelLayer::resetItemsVisible(float rotation) {
    const float from = -270 - rotation;
    for (int i = 0; i < getItemCount(); ++i) {
        QVWheelItem* item = getItem(i);
        if (!item || !item->getLayer()) continue;
        const float own = item->getLayer()->rotation();
        const bool shown = own >= from && own <= from + 360;
        item->getLayer()->setVisible(shown);
        if (QVBase* content = item->getContent()) content->nodeInstance()->setVisible(shown);
    }
}

// The point must be in the parent's space, as position() is. Subtracting from 360 reverses the
// direction in which the angle grows.
float QVWheelLayer::getWheelLayerPointDegree(const engine::Point& point) {
    return 360 - QVUtils::radianToDegree(QVUtils::twoPointRadianNormal(point, position()));
}

// The parent's space stands still while the wheel turns; in the wheel's own space the measured
// angle would shift with each rotation.
engine::Point QVWheelLayer::touchInParent(engine::Touch* touch) const {
    engine::Node* up = parent();
    return up ? up->convertToNodeSpace(touch->location()) : touch->location();
}

void QVWheelLayer::doEventTouchAble(engine::Node* node, engine::Touch* touch) {
    QVLayer::doEventTouchAble(node, touch);
    stopAllActions();
    rotateAtTouchStart = currentRotate;
    if (touch) touchStartAngle = getWheelLayerPointDegree(touchInParent(touch));
}

bool QVWheelLayer::doEventWillMoveTo(engine::Node* node, QVTouchEvent* event) {
    QVLayer::doEventWillMoveTo(node, event);
    if (event && event->touch) {
        const float angle = getWheelLayerPointDegree(touchInParent(event->touch));
        // Measured from the start of the touch, so errors do not add up from move to move. A touch
        // begun at 40 with the wheel at -30 and now at 25 gives 25 - 40 - 30 = -45.
        currentRotate = angle - touchStartAngle + rotateAtTouchStart;
        setRotation(normalRotate(currentRotate));
    }
    // The wheel turns in place: its position never follows the finger.
    return false;
}

void QVWheelLayer::doEventMoveEnded(engine::Node* node, QVTouchEvent* event) {
    QVLayer::doEventMoveEnded(node, event);
    float target = truncated(currentRotate);
    float duration = kSettleSeconds;
    // A swipe of no measurable length gives no fling (its speed would be infinite).
    if (event && event->elapsedMs > 0 && event->elapsedMs <= kFlingMaxMs &&
        std::fabs(event->offsetX) > kFlingMinOffset) {
        // The fling adds the swipe's speed in units per millisecond times kFlingFactor: an offsetX
        // of -200 in 100 ms adds -2 * kFlingFactor degrees. A leftward swipe thus moves on towards
        // later items.
        target =
            truncated(currentRotate + event->offsetX / static_cast<float>(event->elapsedMs) * kFlingFactor);
        duration = kFlingSeconds;
    }
    // At 0 the first item stands at -90, at -maxRotate the last one does. Truncating the lower
    // bound keeps it whole and in range: -67.5 becomes -67.
    if (target > 0) target = 0;
    if (target < -maxRotate) target = truncated(-maxRotate);
    settleTo(target, duration);
}

void QVWheelLayer::settleTo(float target, float duration) {
    stopAllActions();
    runAction(engine::EaseSineOut::create(engine::RotateTo::create(duration, normalRotate(target))));
    // Takes the target at once, while the node is still turning towards it.
    currentRotate = target;
    resetItemsVisible(target);
}

// No clamping to [-maxRotate, 0] happens here, so the caller must pass an angle in that range.
// Unlike settleTo, it keeps fractions in currentRotate and truncates only for the visibility
// check.
void QVWheelLayer::rotateTo(float angle, bool animate, float duration) {
    stopAllActions();
    if (animate)
        runAction(engine::EaseSineOut::create(engine::RotateTo::create(duration, normalRotate(angle))));
    else
        setRotation(normalRotate(angle));
    currentRotate = angle;
    resetItemsVisible(truncated(angle));
}

// An index without an item, such as -1, slides the old content back and leaves the wheel where it
// is. Choosing the selected item again is harmless: the slide back is stopped by its tag before
// the slide out starts.
void QVWheelLayer::setSelectedItem(int index) {
    prevSelectedWheelItem = selectedWheelItem;
    if (QVWheelItem* old = getItem(prevSelectedWheelItem)) {
        if (QVBase* content = old->getContent()) {
            engine::Node* node = content->nodeInstance();
            node->stopActionByTag(kSlideActionTag);
            engine::Action* back = engine::MoveTo::create(kSlideBackSeconds, content->getSavedPosition());
            back->setTag(kSlideActionTag);
            node->runAction(back);
        }
    }
    selectedWheelItem = index;
    QVWheelItem* item = getItem(index);
    if (!item || !item->getLayer()) return;
    if (QVBase* content = item->getContent()) {
        engine::Node* node = content->nodeInstance();
        node->stopActionByTag(kSlideActionTag);
        // Counted from the saved position, not the present one, so repeated selections do not push
        // the content further out.
        const engine::Point out = content->getSavedPosition() + engine::Point(selectedSlideOut, 0);
        engine::Action* slide = engine::MoveTo::create(kSlideOutSeconds, out);
        slide->setTag(kSlideActionTag);
        node->runAction(slide);
    }
    // Cancels the item's own angle: item 2 at 30 degrees apart has -30, so the wheel turns to -90
    // + 30 = -60 and the item ends at -90.
    rotateTo(-90 - item->getLayer()->rotation(), true, kSlideOutSeconds);
}

void QVWheelLayer::onItemClick(engine::Node* node, engine::Touch* touch) {
    // Selection comes first, so the callback already sees the new selectedWheelItem.
    setSelectedItem(node ? node->tag() : -1);
    if (wheelClickTarget && wheelClickCallback) wheelClickCallback(node, touch);
}

void QVWheelLayer::setOnClick(engine::Ref* target, const QVTouchCallback& callback) {
    wheelClickCallback = callback;
    // A null target replaces the callback but keeps the earlier target; onItemClick needs both to
    // be set.
    if (target) wheelClickTarget = target;
}
