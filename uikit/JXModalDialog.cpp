/*
 * Runs the open and close cycle of a dialog made of a mask layer and one content node. Opening and
 * closing each start three things side by side: a timer that steps the mask's opacity, an action
 * on the content's node, and, for closing, delayed actions on the dialog itself. The content's
 * enabled flag says whether the dialog is showing, while the dialog's own visibility lasts until
 * the delayed hide. In the gap between the two, neither show nor close does anything.
 */
#include "uikit/JXModalDialog.h"

#include "framework/core/QVActions.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/sprite.h"

namespace {

// The factors multiply the content's saved scale. From a saved scale of 1 the bounce runs 0.5,
// 1.2, 0.8, 1 and takes 0.2 + 0.1 + 0.1 = 0.4 s.
constexpr float kShowStartFactor = 0.5f;
constexpr float kShowSeconds = 0.5f;
constexpr float kBounceUpFactor = 1.2f, kBounceUpSeconds = 0.2f;
constexpr float kBounceDownFactor = 0.8f, kBounceDownSeconds = 0.1f;
constexpr float kBounceSettleSeconds = 0.1f;
// Both closing animations (0.5 s here, 0.2 + 0.2 s for the bounce) must stay shorter than
// kHideDelaySeconds, or the dialog vanishes before they end.
constexpr float kCloseSeconds = 0.5f;
// Closing shrinks to this absolute scale, whatever the content's own scale.
constexpr float kCloseScale = 0.5f;
constexpr float kCloseBounceFactor = 1.3f, kCloseBounceSeconds = 0.2f;
constexpr float kCloseShrinkFactor = 0.1f, kCloseShrinkSeconds = 0.2f;

engine::Scheduler& scheduler() {
    return engine::Director::shared().scheduler();
}

}  // namespace

JXModalDialog* JXModalDialog::create(QVBase* content) {
    return engine::create<JXModalDialog>(content);
}

// The fade timers are bound to this object, so they must not outlast it.
JXModalDialog::~JXModalDialog() {
    stopFadeTimer();
}

bool JXModalDialog::init(QVBase* content) {
    if (!content) return false;
    if (!QVLayer::init()) return false;
    // show refuses a visible dialog, so a new one has to start hidden.
    setVisible(false);
    clickAble = true;
    noClickMoveEffect();
    touchSwallow = true;
    setNewTouchPriority(kOutsidePriority);

    maskLayer = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 0});
    if (!maskLayer) return false;
    addChild(maskLayer);

    this->content = content;
    // Both animations compute their targets from this saved scale, so it is taken before either
    // can change the node's scale.
    content->saveCurrentScale();
    content->clickAble = true;
    content->noClickMoveEffect();
    content->touchSwallow = true;
    content->setNewTouchPriority(kContentPriority);
    // Disabled content makes isShowing false until the first show.
    content->setEnabled(false, true);
    addChild(content->nodeInstance());
    return true;
}

// Climbs the parent chain and stops at the first dialog, so with nested dialogs the inner one
// wins. A null node skips the loop and gives null.
JXModalDialog* JXModalDialog::holding(engine::Node* node) {
    for (engine::Node* at = node; at; at = at->parent()) {
        if (auto* dialog = dynamic_cast<JXModalDialog*>(at)) return dialog;
    }
    return nullptr;
}

// Turns false as soon as close begins, although the dialog stays visible for another 0.6 s.
bool JXModalDialog::isShowing() const {
    return content && content->isEnabled();
}

void JXModalDialog::show(int type) {
    if (isVisible()) return;
    animationType = type;
    engine::Node* node = content->nodeInstance();
    // The content stays hidden until the Show action in doShowAnimation, so it is not seen at full
    // size before the pop starts.
    node->setVisible(false);
    // A close fades the content out; a dialog shown again must not come back faded.
    if (node->hasOpacity()) node->setOpacity(255);
    content->setEnabled(true, true);
    setVisible(true);

    // The whole window in the dialog's space, which is where the mask is placed: the mask's own
    // transform would carry the placement of an earlier show into this one.
    const engine::Size& win = engine::Director::shared().winSize();
    const engine::Rect cover = worldToNodeTransform().apply(engine::Rect(0, 0, win.width, win.height));
    maskLayer->setContentSize(cover.size);
    maskLayer->setPosition(cover.origin);

    // Clears both timers first, so a fade-in never runs against a fade-out.
    stopFadeTimer();
    scheduler().schedule(engine::bindMember(this, &JXModalDialog::onMaskFadeInTimer), kMaskTimerSeconds);
    doShowAnimation(type);
}

void JXModalDialog::close(bool removeAfter) {
    // The first call settles removeAfter: it disables the content, so a further call during the
    // closing returns here.
    if (!isShowing()) return;
    content->setEnabled(false, true);
    // Must come before the delayed actions below, which it would otherwise cancel.
    stopAllActions();
    // The hide also makes isVisible false, which is what lets show work again.
    runAction(engine::Sequence::create(engine::Delay::create(kHideDelaySeconds), engine::Hide::create()));
    // The removal is a second action beside the hide. Both delays count from this call, so it
    // comes 0.1 s after the hide.
    if (removeAfter) {
        runAction(
            engine::Sequence::create(engine::Delay::create(kRemoveDelaySeconds), QVActionRemove::create()));
    }
    // The fade-out begins at the mask's present opacity, so closing during the fade-in, say at 60,
    // goes down from 60 without a jump.
    stopFadeTimer();
    scheduler().schedule(engine::bindMember(this, &JXModalDialog::onMaskFadeOutTimer), kMaskTimerSeconds);
    doCloseAnimation(animationType);
}

void JXModalDialog::stopFadeTimer() {
    scheduler().unschedule(engine::bindMember(this, &JXModalDialog::onMaskFadeInTimer));
    scheduler().unschedule(engine::bindMember(this, &JXModalDialog::onMaskFadeOutTimer));
}

void JXModalDialog::onMaskFadeInTimer(float dt) {
    // At 300 per second the mask needs 0.5 s to reach 150. The cast drops fractions: a tick of
    // 0.015 s adds 4.5, so 0 becomes 4. A tick must add at least 1 or the opacity stands still.
    const float next = maskLayer->opacity() + kMaskFadePerSecond * dt;
    if (next >= kMaskOpacity) {
        stopFadeTimer();
        maskLayer->setOpacity(kMaskOpacity);
        return;
    }
    maskLayer->setOpacity(static_cast<uint8_t>(next));
}

void JXModalDialog::onMaskFadeOutTimer(float dt) {
    const float next = maskLayer->opacity() - kMaskFadePerSecond * dt;
    // Tested before the cast, because a negative value does not fit the unsigned opacity. From 2,
    // a tick of 0.01 s gives -1 and ends the fade at 0.
    if (next <= 0) {
        stopFadeTimer();
        maskLayer->setOpacity(0);
        return;
    }
    maskLayer->setOpacity(static_cast<uint8_t>(next));
}

void JXModalDialog::doShowAnimation(int type) {
    engine::Node* node = content->nodeInstance();
    const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
    // Drops what is left of an earlier animation, which would compete with this one for the scale.
    node->stopAllActions();
    node->setScale(sx * kShowStartFactor, sy * kShowStartFactor);
    if (type == JXModalDialogAnimationTypeBackEase) {
        node->runAction(engine::Sequence::create(
            engine::Show::create(),
            engine::EaseBackOut::create(engine::ScaleTo::create(kShowSeconds, sx, sy))));
    } else if (type == JXModalDialogAnimationTypeBounce) {
        node->runAction(engine::Sequence::create(
            engine::Show::create(),
            engine::ScaleTo::create(kBounceUpSeconds, sx * kBounceUpFactor, sy * kBounceUpFactor),
            engine::ScaleTo::create(kBounceDownSeconds, sx * kBounceDownFactor, sy * kBounceDownFactor),
            engine::ScaleTo::create(kBounceSettleSeconds, sx, sy)));
    }
}

void JXModalDialog::doCloseAnimation(int type) {
    engine::Node* node = content->nodeInstance();
    const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
    // Stops a pop still under way. The closing then starts from whatever scale the content has
    // reached.
    node->stopAllActions();
    if (type == JXModalDialogAnimationTypeBackEase) {
        // The fade acts on contents with an opacity of their own (a sprite); a layer has none.
        node->runAction(engine::Sequence::create(
            engine::Spawn::create(
                engine::FadeOut::create(kCloseSeconds),
                engine::EaseBackIn::create(engine::ScaleTo::create(kCloseSeconds, kCloseScale))),
            engine::Hide::create()));
    } else if (type == JXModalDialogAnimationTypeBounce) {
        // With a saved scale of 2 the content swells to 2.6, shrinks to 0.2 and is hidden.
        node->runAction(engine::Sequence::create(
            engine::ScaleTo::create(kCloseBounceSeconds, sx * kCloseBounceFactor, sy * kCloseBounceFactor),
            engine::ScaleTo::create(kCloseShrinkSeconds, sx * kCloseShrinkFactor, sy * kCloseShrinkFactor),
            engine::Hide::create()));
    }
}

bool JXModalDialog::touchBegan(engine::Touch* touch) {
    // Tests visibility and not isShowing, so touches outside the content are still claimed while
    // the dialog closes.
    if (!isVisible() || !enabled) return false;
    // The dialog's priority puts it ahead of its content, so it has to decline these touches for
    // the content and its controls to get them.
    if (content->containsTouchLocation(touch)) return false;
    // The claim keeps the start and last points as any QVBase touch does, so that a finger that
    // wanders 15 points or more is no tap outside.
    touchId = touch->id();
    touching = true;
    startPosition = position();
    const engine::Point world = touch->location();
    startTouchInWorld = lastTouchInWorld = turnPoint = world;
    // Without a parent the world point stands in for the parent's coordinates.
    startTouchInParent = lastTouchInParent = parent() ? parent()->convertToNodeSpace(world) : world;
    maxWorldOffset = engine::Point();
    touchStartTime = QVUtils::millisecond();
    directionUnset = true;
    maybeClick = true;
    return true;
}

void JXModalDialog::onEnterTransitionDidFinish() {
    QVLayer::onEnterTransitionDidFinish();
}
