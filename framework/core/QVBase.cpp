// QVBase: the single-touch state machine, two-finger pinch and twist, the pressed look, selection,
// saved values and the canned actions of a touch-aware node.
#include "framework/core/QVBase.h"

#include <algorithm>
#include <cmath>

#include "framework/core/QVActions.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/sprite.h"

// Id of the finger a node accepted last, shared by all QVBase objects; -1 means none. touchBegan
// sets it, and nodes with exclusiveTouch refuse other fingers while it is set. touchEnded and
// clearTouchState give it back.
int QVBase::globalMovingTouchId = -1;
// The node last selected in exclusive toggle mode. It is a plain pointer, so the destructor has to
// clear it.
QVBase* QVBase::toggleSelectedObj = nullptr;

namespace {

constexpr double kDegreesPerRadian = 57.29578;
// A pinch never shrinks a node through zero (which would mirror it).
constexpr double kSmallestPinchFactor = 1e-3;

// Limits the size of a scale but keeps a mirrored node mirrored: with limits 0.5 and 2, -3 becomes
// -2 and 0.1 becomes 0.5. Zero counts as positive and comes out as low.
float clampKeepingSign(float value, float low, float high) {
    float magnitude = std::min(std::max(std::fabs(value), low), high);
    return value < 0 ? -magnitude : magnitude;
}

}  // namespace

QVBase::~QVBase() {
    // Without this, the next exclusive selection would call setIsSelected on a destroyed node.
    if (toggleSelectedObj == this) toggleSelectedObj = nullptr;
}

// ---- callback dispatch -------------------------------------------------------------------------------

void QVBase::doEventTouchAble(engine::Node* node, engine::Touch* touch) {
    // Callbacks run only while a target is stored as well. The target is just a gate here; it is
    // not passed to the callback.
    if (callbackTarget && touchAbleCallback) touchAbleCallback(node, touch);
}

void QVBase::doEventClick(engine::Node* node, engine::Touch* touch) {
    if (callbackTarget && clickCallback) clickCallback(node, touch);
}

void QVBase::doEventDblClick(engine::Node* node, engine::Touch* touch) {
    if (callbackTarget && dblClickCallback) dblClickCallback(node, touch);
}

// Asked on each single-finger move before anything else happens. With no callback or no target the
// answer is yes, so only a callback can veto the move.
bool QVBase::doEventBeforeMoving(engine::Node* node, engine::Touch* touch) {
    if (!beforeMovingCallback) return true;
    if (!callbackTarget) return true;
    return beforeMovingCallback(node, touch);
}

// The event is passed by pointer and its x and y are read back afterwards, so the callback may
// change the new position as well as refuse it.
bool QVBase::doEventWillMoveTo(engine::Node* node, QVTouchEvent* event) {
    if (!willMoveToCallback) return true;
    if (!callbackTarget) return true;
    return willMoveToCallback(node, event);
}

void QVBase::doEventMoving(engine::Node* node, QVTouchEvent* event) {
    if (callbackTarget && movingCallback) movingCallback(node, event);
}

void QVBase::doEventMoveEnded(engine::Node* node, QVTouchEvent* event) {
    if (callbackTarget && moveEndedCallback) moveEndedCallback(node, event);
}

void QVBase::doEventSelected(engine::Node* node) {
    if (callbackTarget && selectedCallback) selectedCallback(node);
}

void QVBase::doEventTouchEnded(engine::Node* node, QVTouchEvent* event) {
    if (callbackTarget && touchEndedCallback) touchEndedCallback(node, event);
}

void QVBase::doEventTouchCancelled(engine::Node* node, QVTouchEvent* event) {
    if (callbackTarget && touchCancelledCallback) touchCancelledCallback(node, event);
}

void QVBase::doOnExit() {
    // A node that leaves in the middle of a touch must give back its finger, or
    // globalMovingTouchId would go on blocking the nodes with exclusiveTouch.
    if (autoRegisterTouchDelegate) resetVariable();
}

// ---- callback setters -----------------------------------------------------------------------------------

void QVBase::storeTarget(engine::Ref* target) {
    // All callbacks share this one target and the last non-null one wins. Null is ignored, so a
    // setter called without a target does not silence the other callbacks.
    if (target) callbackTarget = target;
}

// Giving a target also makes the node clickable. A null target only replaces the callback and
// leaves clickAble as it was; it does not turn clicking off.
void QVBase::setOnClick(engine::Ref* target, const QVTouchCallback& callback) {
    clickCallback = callback;
    if (!target) return;
    storeTarget(target);
    clickAble = true;
}

void QVBase::setOnDblClick(engine::Ref* target, const QVTouchCallback& callback) {
    dblClickCallback = callback;
    if (!target) return;
    storeTarget(target);
    clickAble = true;
}

// Same pattern as setOnClick, but a target makes the node movable, so it then follows the finger
// on the axes that are switched on.
void QVBase::setOnMoveEnded(engine::Ref* target, const QVEventCallback& callback) {
    moveEndedCallback = callback;
    if (!target) return;
    storeTarget(target);
    moveAble = true;
}

void QVBase::setOnMoving(engine::Ref* target, const QVEventCallback& callback) {
    movingCallback = callback;
    if (!target) return;
    storeTarget(target);
    moveAble = true;
}

// This setter and those below it leave clickAble and moveAble alone. A node with neither flag
// refuses the touch in touchBegan, so these callbacks need one of them set elsewhere.
void QVBase::setOnTouchAble(engine::Ref* target, const QVTouchCallback& callback) {
    touchAbleCallback = callback;
    storeTarget(target);
}

void QVBase::setOnSelected(engine::Ref* target, const QVSelectedCallback& callback) {
    selectedCallback = callback;
    storeTarget(target);
}

void QVBase::setOnTouchEnded(engine::Ref* target, const QVEventCallback& callback) {
    touchEndedCallback = callback;
    storeTarget(target);
}

void QVBase::setOnBeforeMoving(engine::Ref* target, const QVBeforeMovingCallback& callback) {
    beforeMovingCallback = callback;
    storeTarget(target);
}

void QVBase::setOnWillMoveTo(engine::Ref* target, const QVWillMoveToCallback& callback) {
    willMoveToCallback = callback;
    storeTarget(target);
}

void QVBase::setOnTouchCancelled(engine::Ref* target, const QVEventCallback& callback) {
    touchCancelledCallback = callback;
    storeTarget(target);
}

void QVBase::setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace) {
    customizeTouchRect = rect;
    customizeTouchRectInNodeSpace = inNodeSpace;
    customizeTouchRectEnabled = true;
}

// ---- single touch ---------------------------------------------------------------------------------------

engine::Point QVBase::locationInParent(const engine::Point& world) {
    engine::Node* parent = nodeInstance()->parent();
    // Without a parent there is no space to convert into, so the world point is used as it is.
    return parent ? parent->convertToNodeSpace(world) : world;
}

// A custom rectangle replaces the content rectangle entirely and is read in node space or world
// space, as its flag says. The default test converts the touch into the node's own space, so
// position, scale and rotation are already accounted for.
bool QVBase::containsTouchLocation(engine::Touch* touch) {
    engine::Node* node = nodeInstance();
    if (customizeTouchRectEnabled) {
        engine::Point p =
            customizeTouchRectInNodeSpace ? node->convertToNodeSpace(touch->location()) : touch->location();
        return customizeTouchRect.containsPoint(p);
    }
    return getContentRectNotTransform().containsPoint(node->convertToNodeSpace(touch->location()));
}

bool QVBase::lookCondition() const {
    // A texture suffix counts as a look of its own: it turns on the pressed look for clicks and
    // moves even when their effect flags are off.
    bool suffix = hasSelectedSpriteSuffix();
    return (clickAble && (clickEffectEnabled || suffix)) || (moveAble && (moveEffectEnabled || suffix));
}

// Returning true claims the finger. The checks above the first assignment change nothing, so a
// refused touch leaves the state of an earlier one intact.
bool QVBase::touchBegan(engine::Touch* touch) {
    engine::Node* node = nodeInstance();
    if (!moveAble && !clickAble) return false;
    if (!enabled) return false;
    if (!invisibleTouchAble && !QVUtils::isVisibleInParent(node)) return false;
    if (globalMovingTouchId != -1 && globalMovingTouchId != touch->id() && exclusiveTouch) return false;
    // One finger drives the node at a time. secondTouchSeen outlasts the pinch itself and is
    // cleared only when the first finger ends or the state is reset.
    if (touching || secondTouchSeen) return false;
    if (!containsTouchLocation(touch)) return false;

    // primaryTouchId lets the two-finger code tell this finger from the second one; unlike
    // touchId, it is not reset when the touch ends.
    touchId = globalMovingTouchId = primaryTouchId = touch->id();
    touching = true;
    // Starting values for the whole touch: an absolute drag adds the finger's total offset to
    // startPosition, and the event offsets are measured from these points.
    startPosition = node->position();
    const engine::Point world = touch->location();
    startTouchInWorld = lastTouchInWorld = turnPoint = world;
    startTouchInParent = lastTouchInParent = locationInParent(world);
    maxWorldOffset = engine::Point();
    touchStartTime = QVUtils::millisecond();
    // The first move has no earlier direction to compare with, so it must not count as a turn.
    directionUnset = true;
    lastPinchDistance = 0;
    lastTwistAngle = 0;
    pinchPrimed = twistPrimed = false;
    if (lookCondition()) setEffect(true);
    maybeClick = true;
    doEventTouchAble(node, touch);
    return true;
}

// Builds the event for moves as well as for the end of a touch. Steps are measured from
// lastTouchInWorld, so it must run before the new point is recorded. It also raises
// maxWorldOffset: after moves to +30 and back to +5, the offset is 5 but the maximum stays 30.
QVTouchEvent QVBase::newTouchEndedEvent(engine::Touch* touch) {
    engine::Node* node = nodeInstance();
    const engine::Point world = touch->location();
    const engine::Point inParent =
        node->parent() ? node->parent()->convertToNodeSpace(world) : lastTouchInParent;
    QVTouchEvent event;
    event.x = inParent.x;
    event.y = inParent.y;
    event.offsetX = inParent.x - startTouchInParent.x;
    event.offsetY = inParent.y - startTouchInParent.y;
    event.worldOffsetX = world.x - startTouchInWorld.x;
    event.worldOffsetY = world.y - startTouchInWorld.y;
    maxWorldOffset.x = std::max(maxWorldOffset.x, std::fabs(event.worldOffsetX));
    maxWorldOffset.y = std::max(maxWorldOffset.y, std::fabs(event.worldOffsetY));
    event.maxWorldOffsetX = maxWorldOffset.x;
    event.maxWorldOffsetY = maxWorldOffset.y;
    event.stepX = world.x - lastTouchInWorld.x;
    event.stepY = world.y - lastTouchInWorld.y;
    event.turnOffsetX = world.x - turnPoint.x;
    event.turnOffsetY = world.y - turnPoint.y;
    event.elapsedMs = QVUtils::millisecond() - touchStartTime;
    event.touch = touch;
    return event;
}

void QVBase::touchMoved(engine::Touch* touch) {
    engine::Node* node = nodeInstance();
    const engine::Point world = touch->location();
    const engine::Point inParent = locationInParent(world);
    // Each early exit still records the touch point (the last step below).
    [&] {
        // During a pinch the node is not dragged, but the point is still recorded: touchesMoved
        // measures the second finger from it, and a relative drag resumes without a jump once the
        // pinch ends.
        if (multiTouching) return;
        // Worked out anew on each move, so a finger that strays and returns to the window can
        // still click. After a second finger it stays false until the touch is over.
        maybeClick = !secondTouchSeen && std::fabs(world.x - startTouchInWorld.x) < kClickWindowPoints &&
                     std::fabs(world.y - startTouchInWorld.y) < kClickWindowPoints;
        if (!doEventBeforeMoving(node, touch)) return;
        if (moveAble) {
            QVTouchEvent event = newTouchEndedEvent(touch);
            // Steps within kTurnStepPoints keep the old direction, so a trembling finger causes no
            // turns.
            const engine::Point step = world - lastTouchInWorld;
            bool newX = directionX, newY = directionY;
            if (step.y > kTurnStepPoints)
                newY = true;
            else if (step.y < -kTurnStepPoints)
                newY = false;
            if (step.x > kTurnStepPoints)
                newX = true;
            else if (step.x < -kTurnStepPoints)
                newX = false;
            // The turn is placed at the previous point, where the finger was before it changed
            // direction. The event was built earlier, so the move that turns still reports its
            // offset from the old turn point.
            if (!directionUnset && (newX != directionX || newY != directionY)) turnPoint = lastTouchInWorld;
            directionX = newX;
            directionY = newY;
            directionUnset = false;

            // With both axes off the node stays put and the callback gets the finger's place in
            // the parent; willMoveTo is not asked.
            if (!moveAbleX && !moveAbleY) {
                event.x = inParent.x;
                event.y = inParent.y;
                doEventMoving(node, &event);
            } else {
                // Relative moves add the last step to the current position: a node at 50 with a
                // finger going from 100 to 107 lands on 57. Absolute moves add the total offset to
                // the start position, so a node held back by the limit lines up with the finger
                // again when it returns.
                engine::Point base = relativeMove ? node->position() : startPosition;
                engine::Point offset =
                    relativeMove ? inParent - lastTouchInParent : inParent - startTouchInParent;
                engine::Point position(moveAbleX ? base.x + offset.x : base.x,
                                       moveAbleY ? base.y + offset.y : base.y);
                const engine::Rect& limit = customizeMoveAbleRect;
                // A rectangle with zero width and height means no limit. Otherwise both axes are
                // clamped: with origin 10 and width 100, an x of 130 becomes 110. The limit
                // applies to the node's position, not its edges.
                if (limit.size.width != 0 || limit.size.height != 0) {
                    position.x =
                        std::min(std::max(position.x, limit.origin.x), limit.origin.x + limit.size.width);
                    position.y =
                        std::min(std::max(position.y, limit.origin.y), limit.origin.y + limit.size.height);
                }
                event.x = position.x;
                event.y = position.y;
                // moveAble is read again because the callback may have switched it off. The new
                // position is taken from the event, so a place chosen by the callback is used
                // without another clamp.
                if (!doEventWillMoveTo(node, &event) || !moveAble) return;
                node->setPosition(event.x, event.y);
                doEventMoving(node, &event);
            }
        }
        // Once the finger has left the click window, a node that can only be clicked drops its
        // pressed look, showing that letting go will not click.
        if (clickAble && !maybeClick && !moveAble && (clickEffectEnabled || hasSelectedSpriteSuffix())) {
            setEffect(selected);
        }
    }();
    // Must come last: the steps and the turn point above still need the previous values.
    lastTouchInParent = inParent;
    lastTouchInWorld = world;
}

void QVBase::touchEnded(engine::Touch* touch) {
    engine::Node* node = nodeInstance();
    // Goes back to the selected look rather than the plain one, so a toggled node keeps looking
    // pressed after release.
    if (lookCondition()) setEffect(selected);
    // enabled is tested again because the node may have been disabled while the finger was down.
    if (clickAble && maybeClick && enabled && !secondTouchSeen) {
        // The selection changes first, so the click callback already sees the new state.
        if (toggleSelectMode) setIsSelected(!selected);
        const int64_t now = QVUtils::millisecond();
        // The first click of a pair is reported as a plain click at once; only the second becomes
        // a double click. The time is stored in either case, so three quick taps give click,
        // double click, double click.
        if (now - lastClickTime <= doubleClickInterval && dblClickCallback) {
            doEventDblClick(node, touch);
        } else {
            doEventClick(node, touch);
        }
        lastClickTime = now;
    }
    QVTouchEvent event = newTouchEndedEvent(touch);
    // A node that cannot be clicked gets move-ended even when the finger never moved; a clickable
    // one gets it only after the touch stopped being a click.
    if (moveAble && (!maybeClick || !clickAble)) {
        if (toggleSelectMode) setIsSelected(true);
        doEventMoveEnded(node, &event);
    }
    // Another node may have accepted a newer finger meanwhile; its id must not be wiped.
    if (touchId == globalMovingTouchId) globalMovingTouchId = -1;
    touchId = -1;
    touching = false;
    secondTouchSeen = false;
    // Runs after the state is cleared, so the node can already accept a new touch from inside this
    // callback.
    doEventTouchEnded(node, &event);
}

void QVBase::touchCancelled(engine::Touch* touch) {
    // A cancelled touch is never a click; the rest of the end (look, move-ended, touch-ended, the
    // finger) still runs so that dragged items can go home.
    maybeClick = false;
    QV_LOG("touchCancelled", "touch cancelled");
    QVTouchEvent event = newTouchEndedEvent(touch);
    // The cancelled callback comes first. touchEnded then skips the click branch and, for a
    // movable node, reports move-ended.
    doEventTouchCancelled(nodeInstance(), &event);
    touchEnded(touch);
}

// ---- two fingers
// -------------------------------------------------------------------------------------------

void QVBase::touchesBegan(const std::vector<engine::Touch*>& touches) {
    // A second finger counts only while the first is held and pinching or twisting is switched on.
    if (!touching || !(multiTouchScaleEnabled || multiTouchRotateEnabled)) return;
    for (engine::Touch* t : touches) {
        if (t->id() == primaryTouchId) continue;
        maybeClick = false;
        multiTouching = true;
        // Unlike multiTouching, this stays set after the pinch ends, so lifting the first finger
        // later does not click.
        secondTouchSeen = true;
        return;
    }
}

void QVBase::touchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!touching || !multiTouching) return;
    engine::Touch* second = nullptr;
    for (engine::Touch* t : touches) {
        if (t->id() != primaryTouchId) {
            second = t;
            break;
        }
    }
    if (!second) return;
    const engine::Point location = second->location();
    // The first finger's place comes from lastTouchInWorld, which touchMoved keeps current during
    // a pinch, so it need not be among the touches passed in.
    const double dx = double(location.x) - lastTouchInWorld.x;
    const double dy = double(location.y) - lastTouchInWorld.y;
    // Coinciding fingers have no direction and no usable distance.
    if (dx == 0 && dy == 0) return;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The first usable move only records the distance. Scaling from a distance of 0 would make the
    // node jump.
    if (!pinchPrimed) {
        lastPinchDistance = distance;
        pinchPrimed = true;
        return;
    }
    engine::Node* node = nodeInstance();
    if (multiTouchScaleEnabled) {
        const double width = engine::Director::shared().winSize().width;
        // The change in distance is taken relative to the window width: on a width of 1000,
        // spreading from 200 to 250 gives 1 + 2 * 50 / 1000 = 1.1.
        double factor = 1 + 2 * (distance - lastPinchDistance) / width;
        factor = std::max(factor, kSmallestPinchFactor);
        const float sx = node->scaleX(), sy = node->scaleY();
        const float newX = clampKeepingSign(float(factor * sx), minScale, maxScale);
        // An evenly scaled node stays even. Otherwise each axis takes the same factor but is
        // clamped by itself, so the proportions can change at a limit.
        if (sx == sy) {
            node->setScale(newX);
        } else {
            node->setScaleX(newX);
            node->setScaleY(clampKeepingSign(float(factor * sy), minScale, maxScale));
        }
    }
    if (multiTouchRotateEnabled) {
        double angle = std::atan2(dy, dx) * kDegreesPerRadian;
        if (angle < 0) angle += 360;
        // The first angle is only recorded, since there is nothing to subtract from it yet.
        if (twistPrimed) {
            // Rotation falls as the angle grows. One wrap is enough when the angle passes 360:
            // from 359 to 1 with rotation 10 gives 10 + 358 = 368, which wraps to 8, the same as
            // turning by 2.
            float rotation = float(node->rotation() - (angle - lastTwistAngle));
            if (rotation > 360)
                rotation -= 360;
            else if (rotation < 0)
                rotation += 360;
            node->setRotation(rotation);
        }
        lastTwistAngle = angle;
        twistPrimed = true;
    }
    lastPinchDistance = distance;
}

void QVBase::touchesEnded(const std::vector<engine::Touch*>&) {
    // Ends the pinch whichever finger was lifted. The priming flags are cleared so that the next
    // pinch starts from its own distance and angle.
    multiTouching = false;
    lastPinchDistance = 0;
    lastTwistAngle = 0;
    pinchPrimed = twistPrimed = false;
}

// Drops the touch without running callbacks or restoring the look. The shared finger id is
// released only if this node holds it.
void QVBase::clearTouchState() {
    if (globalMovingTouchId == touchId) globalMovingTouchId = -1;
    touchId = -1;
    touching = false;
    secondTouchSeen = false;
    multiTouching = false;
    lastPinchDistance = 0;
    lastTwistAngle = 0;
    pinchPrimed = twistPrimed = false;
}

void QVBase::touchesCancelled(const std::vector<engine::Touch*>&) {
    QV_LOG("touchesCancelled", "touches cancelled");
    clearTouchState();
}

void QVBase::resetVariable() {
    clearTouchState();
}

// ---- look and selection ---------------------------------------------------------------------------------

void QVBase::setEffect(bool pressed) {
    // Applies each part of the look that is switched on. Parts that are off are not touched, so
    // turning one off while the node is pressed leaves it as it is.
    if (hasSelectedSpriteSuffix()) {
        // Copies: the swap may change the node's names.
        const std::string suffix = selectedSpriteSuffix;
        if (pressed) {
            loadSpriteTextureAddSuffix(suffix.c_str(), selectedFileName, selectedAsync);
        } else {
            loadSpriteTextureRemoveSuffix(suffix.c_str(), selectedAsync);
        }
    }
    if (selectedFrameEnabled) showSelectedFrame(pressed);
    // Release sets plain white and full opacity; a tint or opacity the node had before the press
    // is not brought back.
    if (effectColorEnabled) setColor2(pressed ? effectColor : engine::Color3B::white());
    if (effectOpacityEnabled) setOpacity2(pressed ? effectOpacity : 255);
}

void QVBase::showSelectedFrame(bool show) {
    engine::Node* node = nodeInstance();
    // The frame is built on first use from one corner image, flipped for the other three corners.
    // Later calls only show, hide and place it.
    if (!frameCorners[0]) {
        for (int i = 0; i < 4; ++i) {
            engine::Sprite* corner = engine::Sprite::create(kFrameCornerFile);
            if (!corner) return;
            frameCorners[i] = corner;
        }
        frameCorners[1]->setFlipX(true);
        frameCorners[2]->setFlipX(true);
        frameCorners[2]->setFlipY(true);
        frameCorners[3]->setFlipY(true);
        for (auto& corner : frameCorners) node->addChild(corner.get());
    }
    for (auto& corner : frameCorners) corner->setVisible(show);
    // Comes after setVisible, because placing is skipped while the frame is hidden. Showing it
    // again therefore also picks up a changed content size.
    resetSelectedFramePos();
}

void QVBase::resetSelectedFramePos() {
    if (!frameCorners[0] || !frameCorners[0]->isVisible()) return;
    const engine::Rect r = getContentRectNotTransform();
    // Order: top left, top right, bottom right, bottom left. For a rectangle at 0, 0 of 100 by 40
    // these are (0, 40), (100, 40), (100, 0) and (0, 0).
    frameCorners[0]->setPosition(r.origin.x, r.origin.y + r.size.height);
    frameCorners[1]->setPosition(r.origin.x + r.size.width, r.origin.y + r.size.height);
    frameCorners[2]->setPosition(r.origin.x + r.size.width, r.origin.y);
    frameCorners[3]->setPosition(r.origin.x, r.origin.y);
}

void QVBase::setIsSelected(bool on) {
    selected = on;
    setEffect(on);
    if (on && toggleSelectMode && exclusiveSelect) {
        // The former node is called with false, which skips this branch, so the calls go one level
        // deep. Its selected callback runs before this node's.
        if (toggleSelectedObj && toggleSelectedObj != this) toggleSelectedObj->setIsSelected(false);
        toggleSelectedObj = this;
    }
    doEventSelected(nodeInstance());
}

void QVBase::noClickMoveEffect() {
    clickEffectEnabled = moveEffectEnabled = effectOpacityEnabled = effectColorEnabled = false;
    effectOpacity = 255;
    effectColor = engine::Color3B::white();
}

void QVBase::defaultClickMoveEffect() {
    clickEffectEnabled = moveEffectEnabled = effectOpacityEnabled = effectColorEnabled = true;
    effectColor = engine::Color3B{kEffectGrey, kEffectGrey, kEffectGrey};
    effectOpacity = kDefaultEffectOpacity;
}

void QVBase::setSelectedSpriteSuffix(const char* suffix, const char* file, bool async) {
    // Null becomes an empty suffix, as a std::string cannot be built from a null pointer. A null
    // file keeps the name set earlier.
    selectedSpriteSuffix = suffix ? suffix : "";
    if (file) selectedFileName = file;
    selectedAsync = async;
}

void QVBase::setDisabledSpriteSuffix(const char* suffix, const char* file) {
    disabledSpriteSuffix = suffix ? suffix : "";
    if (file) disabledFileName = file;
}

// The second argument is not used here: only this node's own flag changes.
void QVBase::setEnabled(bool on, bool) {
    enabled = on;
}

// ---- saved state ------------------------------------------------------------------------------------------

void QVBase::saveCurrentPosition() {
    savedPosition = nodeInstance()->position();
}

void QVBase::restoreSavedPosition(float duration) {
    engine::Node* node = nodeInstance();
    // With a positive duration the node glides back by an action and arrives later; otherwise it
    // is in place when the call returns. Scale and rotation below follow the same rule.
    if (duration > 0) {
        node->runAction(engine::MoveTo::create(duration, savedPosition));
    } else {
        node->setPosition(savedPosition);
    }
}

void QVBase::saveCurrentScale() {
    savedScaleX = nodeInstance()->scaleX();
    savedScaleY = nodeInstance()->scaleY();
}

void QVBase::restoreSavedScale(float duration) {
    engine::Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::ScaleTo::create(duration, savedScaleX, savedScaleY));
    } else {
        node->setScale(savedScaleX, savedScaleY);
    }
}

void QVBase::saveCurrentRotate() {
    savedRotate = nodeInstance()->rotation();
}

void QVBase::restoreSavedRotate(float duration) {
    engine::Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::RotateTo::create(duration, savedRotate));
    } else {
        node->setRotation(savedRotate);
    }
}

void QVBase::saveCurrentZOrder() {
    savedZOrder = nodeInstance()->zOrder();
}

void QVBase::restoreSavedZOrder() {
    nodeInstance()->setZOrder(savedZOrder);
}

namespace {

template <class F>
void forEachQVBaseChild(engine::Node* node, F&& f) {
    // A copy: a callee may change the children.
    const std::vector<engine::Node*> children = node->children();
    // Visits direct children only; going deeper is up to the callee. A plain node is skipped along
    // with whatever lies beneath it.
    for (engine::Node* child : children) {
        if (QVBase* base = QVBase::convertToQVBase(child)) f(base);
    }
}

}  // namespace

void QVBase::saveCurrentEnabled(bool recursive) {
    savedEnabled = enabled;
    if (recursive) forEachQVBaseChild(nodeInstance(), [](QVBase* child) { child->saveCurrentEnabled(true); });
}

void QVBase::restoreSavedEnabled(bool recursive) {
    // Writes the flag directly instead of calling setEnabled. Without an earlier save, it brings
    // back whatever savedEnabled held.
    enabled = savedEnabled;
    if (recursive)
        forEachQVBaseChild(nodeInstance(), [](QVBase* child) { child->restoreSavedEnabled(true); });
}

void QVBase::setAutoRegisterTouchDelegate(bool on, bool recursive) {
    autoRegisterTouchDelegate = on;
    if (recursive) {
        forEachQVBaseChild(nodeInstance(),
                           [on](QVBase* child) { child->setAutoRegisterTouchDelegate(on, true); });
    }
}

void QVBase::setNewTouchPriority(int priority) {
    touchPriority = priority;
    engine::TouchDispatcher& dispatcher = engine::Director::shared().touchDispatcher();
    // The cast to void yields the address of the complete object, which is the same whichever base
    // class pointer it starts from, so it can serve as the lookup key.
    const void* identity = dynamic_cast<const void*>(nodeInstance());
    // A node that is not registered just keeps the number in touchPriority.
    if (dispatcher.findTargeted(identity) || dispatcher.findStandard(identity)) {
        dispatcher.setPriority(identity, priority);
    }
}

// ---- canned actions
// ----------------------------------------------------------------------------------------

void QVBase::runActionRotateForever(float secondsPerTurn) {
    nodeInstance()->runAction(engine::RepeatForever::create(engine::RotateBy::create(secondsPerTurn, 360)));
}

void QVBase::runActionScaleTo(float duration, float scale) {
    nodeInstance()->runAction(engine::ScaleTo::create(duration, scale));
}

void QVBase::runActionScaleTo(float duration, float scaleX, float scaleY) {
    nodeInstance()->runAction(engine::ScaleTo::create(duration, scaleX, scaleY));
}

void QVBase::runActionMoveTo(float duration, const engine::Point& point, float delay) {
    engine::Node* node = nodeInstance();
    if (delay > 0) {
        node->runAction(
            engine::Sequence::create(engine::Delay::create(delay), engine::MoveTo::create(duration, point)));
    } else {
        node->runAction(engine::MoveTo::create(duration, point));
    }
}

void QVBase::runActionMoveTo(float duration, float x, float y, float delay) {
    runActionMoveTo(duration, engine::Point(x, y), delay);
}

void QVBase::runActionMoveIn(float duration, const engine::Point& offset, float delay) {
    engine::Node* node = nodeInstance();
    // The position at the time of the call is the goal, so the node must stand at its final place;
    // a call during a running move would take a point on the way as home.
    const engine::Point home = node->position();
    node->setPosition(home + offset);
    // Hidden until the delay is over, so the node is not seen waiting at its starting point.
    node->setVisible(false);
    node->runAction(engine::Sequence::create(engine::Delay::create(delay), engine::Show::create(),
                                             engine::MoveTo::create(duration, home)));
}

void QVBase::runActionMoveOut(float duration, const engine::Point& offset, float delay) {
    engine::Node* node = nodeInstance();
    const engine::Point home = node->position();
    // Hiding comes before the jump home, so the jump is not seen. The node ends up invisible at
    // its old position, ready to be shown or moved in again.
    node->runAction(engine::Sequence::create(engine::Delay::create(delay),
                                             engine::MoveTo::create(duration, home + offset),
                                             engine::Hide::create(), engine::Place::create(home)));
}

void QVBase::runActionDelayRemove(float delay) {
    // The removal must be the last step, as it takes the node running the sequence out of its
    // parent.
    nodeInstance()->runAction(
        engine::Sequence::create(engine::Delay::create(delay), QVActionRemove::create()));
}

// ---- statics
// ---------------------------------------------------------------------------------------------------

QVBase* QVBase::convertToQVBase(engine::Node* node) {
    // Gives null for a null node or one that is not a QVBase, so callers test the result instead
    // of the node.
    return dynamic_cast<QVBase*>(node);
}

int QVBase::nodeQVInstanceType(engine::Node* node) {
    // The general QVBase test comes last and catches touch-aware nodes that are neither sprite nor
    // layer. A null node fails all three and gives -1.
    if (dynamic_cast<QVSprite*>(node)) return 1;
    if (dynamic_cast<QVLayer*>(node)) return 2;
    if (dynamic_cast<QVBase*>(node)) return 3;
    return -1;
}

// The order of the steps matters: callbacks first, then the flags they may switch on, then the
// look, and the selection callback near the end. Without callbacks, the touch flags and effect
// settings of the destination also stay as they are.
void QVBase::copyProperties(QVBase* from, QVBase* to, bool withCallbacks) {
    if (!from || !to) return;
    engine::Ref* target = from->callbackTarget;
    if (withCallbacks) {
        to->setOnTouchAble(target, from->touchAbleCallback);
        to->setOnClick(target, from->clickCallback);
        to->setOnDblClick(target, from->dblClickCallback);
        to->setOnMoveEnded(target, from->moveEndedCallback);
        to->setOnTouchEnded(target, from->touchEndedCallback);
        to->setOnMoving(target, from->movingCallback);
        to->setOnBeforeMoving(target, from->beforeMovingCallback);
        to->setOnWillMoveTo(target, from->willMoveToCallback);
    }
    engine::Node* source = from->nodeInstance();
    engine::Node* copy = to->nodeInstance();
    copy->setScaleX(source->scaleX());
    copy->setScaleY(source->scaleY());
    copy->setRotation(source->rotation());
    copy->setAnchorPoint(source->anchorPoint());
    copy->setPosition(source->position());
    copy->setVisible(source->isVisible());
    if (withCallbacks) {
        // Must follow the callback setters above: with a target they turn on clickAble and
        // moveAble, and these lines put back the source's real values.
        to->touchPriority = from->touchPriority;
        to->effectColor = from->effectColor;
        to->moveAble = from->moveAble;
        to->clickEffectEnabled = from->clickEffectEnabled;
        to->moveAbleX = from->moveAbleX;
        to->moveAbleY = from->moveAbleY;
        to->clickAble = from->clickAble;
        to->touchSwallow = from->touchSwallow;
        to->moveEffectEnabled = from->moveEffectEnabled;
        to->effectOpacity = from->effectOpacity;
        to->effectOpacityEnabled = from->effectOpacityEnabled;
        to->effectColorEnabled = from->effectColorEnabled;
    }
    if (from->customizeTouchRectEnabled) {
        to->setCustomizeTouchRect(from->customizeTouchRect, from->customizeTouchRectInNodeSpace);
    }
    to->toggleSelectMode = from->toggleSelectMode;
    to->exclusiveSelect = from->exclusiveSelect;
    to->selectedFrameEnabled = from->selectedFrameEnabled;
    const std::string suffix = from->selectedSpriteSuffix;
    const std::string file = from->selectedFileName;
    // The file name is passed as a non-null pointer, so it replaces the destination's name even
    // when the source has none set.
    to->setSelectedSpriteSuffix(suffix.empty() ? nullptr : suffix.c_str(), file.c_str(), false);
    // Needs the effect settings and suffix copied above, since it applies the look at once.
    to->setIsSelected(from->selected);
    if (withCallbacks) {
        to->multiTouchScaleEnabled = from->multiTouchScaleEnabled;
        to->multiTouchRotateEnabled = from->multiTouchRotateEnabled;
        to->minScale = from->minScale;
        to->maxScale = from->maxScale;
        // Set only after setIsSelected, so that copying does not run the source's selected
        // callback for the new node.
        to->setOnSelected(target, from->selectedCallback);
    }
    to->invisibleTouchAble = from->invisibleTouchAble;
    to->relativeMove = from->relativeMove;
    to->enabled = from->enabled;
    to->userData2 = from->userData2;
    to->userTag = from->userTag;
}
