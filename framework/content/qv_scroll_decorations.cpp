// Scroll lists: arrows, page dots, backgrounds, fades, visibility and item drag-out.
#include <cmath>
#include <vector>

#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVTrackBar.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/color_layer.h"

// ---- arrows ---------------------------------------------------------------------------------------------

QVSprite* QVScrollLayer::createScrollButton(const std::string& file, engine::Node* parentNode, float x,
                                            float y, float scale) {
    QVSprite* arrow = QVSprite::create(file);
    // A picture that cannot be made leaves this side without an arrow, which is why the code using
    // the arrows checks for null.
    if (!arrow) return nullptr;
    arrow->setPosition(x, y);
    arrow->setScale(scale);
    // Starts hidden; showScrollButton ends with scrollButtonVisible, which decides from the scroll
    // position.
    arrow->setVisible(false);
    // Decided once, at creation: paging and the click callback must be set before the arrows are
    // made, or the arrow gets no click handler.
    if (pagingEnabled || arrowClickCallback) {
        arrow->QVBase::setOnClick(this, engine::bindMember(this, &QVScrollLayer::onScrollButtonClick));
    }
    arrow->touchSwallow = true;
    arrow->touchPriority = touchPriority - 2;  // before the items and the list
    // By default the arrow becomes a sibling of the list, not its child. Without parentNode the
    // list must already have a parent, or the arrow is added nowhere.
    engine::Node* holder = parentNode ? parentNode : parent();
    if (holder) holder->addChild(arrow, kArrowZ);
    return arrow;
}

void QVScrollLayer::showScrollButton(const std::string& leftFile, const std::string& rightFile, float scale,
                                     const std::string& soundKey, engine::Node* parentNode, float leftX,
                                     float leftY, float rightX, float rightY, engine::Ref* target,
                                     const QVTouchCallback& arrowClick) {
    storeTarget(target);
    // Stored before the arrows are created, because createScrollButton checks it.
    arrowClickCallback = arrowClick;
    scrollButtonSound = soundKey;
    scrollButtonLeft = createScrollButton(leftFile, parentNode, leftX, leftY, scale);
    scrollButtonRight = createScrollButton(rightFile, parentNode, rightX, rightY, scale);
    const engine::Rect& r = scrollRect;
    const bool horizontal = isHScrollbox();
    if (QVSprite* left = scrollButtonLeft.get()) {
        left->setTag(kLeftArrowTag);
        // A point of exactly 0, 0 means that no place was given, and the arrow is centred on its
        // edge of the scroll rectangle. The box already includes the scale, so the arrow sits just
        // inside: with the rectangle from x 0 to 300 and a box 40 wide, the left arrow goes to 20
        // and the right one to 280.
        if (leftX == 0 && leftY == 0) {
            const engine::Size box = left->boundingBox().size;
            left->setPosition(horizontal
                                  ? engine::Point(r.minX() + box.width / 2, r.origin.y + r.size.height / 2)
                                  : engine::Point(r.origin.x + r.size.width / 2, r.maxY() - box.height / 2));
        }
    }
    if (QVSprite* right = scrollButtonRight.get()) {
        right->setTag(kRightArrowTag);
        // In a vertical list this arrow goes to the bottom edge and the left one to the top.
        if (rightX == 0 && rightY == 0) {
            const engine::Size box = right->boundingBox().size;
            right->setPosition(horizontal
                                   ? engine::Point(r.maxX() - box.width / 2, r.origin.y + r.size.height / 2)
                                   : engine::Point(r.origin.x + r.size.width / 2, r.minY() + box.height / 2));
        }
    }
    scrollButtonVisible(axisPosition());
}

void QVScrollLayer::scrollButtonVisible(float p) {
    // Both stay shown unless page scrolling is on without looping; only then do the ends of the
    // range hide an arrow.
    bool first = true, second = true;
    if (isPageScrollAni && !pageLoop) {
        const float low = getMinPosition(), high = getMaxPosition();
        // A horizontal list starts at its high position and moves towards the low one. With a
        // range of -600 to 0, position 0 hides the left arrow and -600 hides the right one. A
        // vertical list runs the other way, so the comparisons swap.
        if (isHScrollbox()) {
            first = p < high;
            second = p > low;
        } else {
            first = p > low;
            second = p < high;
        }
    }
    if (scrollButtonLeft) scrollButtonLeft->setVisible(first);
    if (scrollButtonRight) scrollButtonRight->setVisible(second);
}

void QVScrollLayer::setScrollButtonVisible(bool visible) {
    // Showing does not force both arrows on: an arrow at the end of its range stays hidden.
    if (visible) {
        scrollButtonVisible(axisPosition());
        return;
    }
    if (scrollButtonLeft) scrollButtonLeft->setVisible(false);
    if (scrollButtonRight) scrollButtonRight->setVisible(false);
}

void QVScrollLayer::removeScrollButton() {
    if (scrollButtonLeft) scrollButtonLeft->removeFromParent(true);
    if (scrollButtonRight) scrollButtonRight->removeFromParent(true);
    scrollButtonLeft.reset();
    scrollButtonRight.reset();
}

void QVScrollLayer::onScrollButtonClick(engine::Node* node, engine::Touch* touch) {
    if (pagingEnabled) {
        // The tags given in showScrollButton tell the arrows apart. The page call comes first,
        // then the sound and the caller's callback.
        if (node->tag() == kLeftArrowTag) showPrevPage();
        if (node->tag() == kRightArrowTag) showNextPage();
    }
    if (!scrollButtonSound.empty()) QVUtils::playEffect(scrollButtonSound);
    if (arrowClickCallback) arrowClickCallback(node, touch);
}

void QVScrollLayer::setVisible(bool visible) {
    QVLayer::setVisible(visible);
    // The arrows are normally outside the list's own subtree, so its visibility does not reach
    // them and has to be passed on.
    setScrollButtonVisible(visible);
}

void QVScrollLayer::runActionFadeIn(float duration, float delay, bool showHidden) {
    QVLayer::runActionFadeIn(duration, delay, showHidden, 0, false);
    // Settles which arrows the position allows, so the loop fades in only those and skips the
    // rest.
    scrollButtonVisible(axisPosition());
    for (QVSprite* arrow : {scrollButtonLeft.get(), scrollButtonRight.get()}) {
        if (!arrow || !arrow->isVisible()) continue;
        // Stops an earlier fade, which would otherwise compete with the new one.
        arrow->stopAllActions();
        arrow->setVisible(false);
        arrow->runActionFadeIn(duration, delay, true, 0, false);
    }
}

void QVScrollLayer::runActionFadeOut(float duration, float delay) {
    QVLayer::runActionFadeOut(duration, delay, false, 0, false);
    for (QVSprite* arrow : {scrollButtonLeft.get(), scrollButtonRight.get()}) {
        // An arrow that is already hidden needs no fade and keeps its state.
        if (!arrow || !arrow->isVisible()) continue;
        arrow->stopAllActions();
        arrow->runActionFadeOut(duration, delay, false, 0, false);
    }
}

// ---- page dots and backgrounds
// ------------------------------------------------------------------------------

void QVScrollLayer::setPageChangedTrackbar(QVTrackBar* bar) {
    pageChangedTrackbar = bar;
    if (!bar) return;
    // Count and selection are copied at this moment, so the pages should be laid out first. With a
    // single page the bar is hidden.
    bar->setCount(static_cast<int>(pageCount));
    bar->setSelectIndex(static_cast<int>(getCurrentPage()));
    bar->setVisible(pageCount > 1);
}

void QVScrollLayer::setBackground(QVBase* node, float x, float y) {
    // The former background leaves the list first; passing null therefore just removes it.
    if (backgroundNode) backgroundNode->nodeInstance()->removeFromParent(true);
    backgroundNode = node;
    if (!node) return;
    node->nodeInstance()->setPosition(x, y);
    addChild(node->nodeInstance(), kBackgroundZ);
}

void QVScrollLayer::setBackgroundGradientColor(const engine::Color4B& start, const engine::Color4B& end,
                                               const engine::Point& vector) {
    // Only the first call creates and sizes the band; later calls change its colours and
    // direction. Its size follows the content measured at that first call.
    if (!backgroundColorLayer) {
        engine::GradientLayer* band = engine::GradientLayer::create(start, end, vector);
        if (!band) return;
        const engine::Size window = engine::Director::shared().winSize();
        if (isHScrollbox()) {
            // One window width is added on both sides so that dragging past the ends still shows
            // colour. Content 1000 wide in a 640 window gives a band 2280 wide, starting 640 left
            // of the rectangle.
            band->setPosition(scrollRect.origin.x - window.width, scrollRect.origin.y);
            band->setContentSize(engine::Size(contentWidth + 2 * window.width, contentHeight));
        } else {
            // The content hangs downwards, so the band starts below it: for content 1000 high and
            // a window of 480, it runs from 1480 under the rectangle's origin to 480 above it.
            band->setPosition(scrollRect.origin.x, scrollRect.origin.y - contentHeight - window.height);
            band->setContentSize(engine::Size(contentWidth, contentHeight + 2 * window.height));
        }
        addChild(band, kColorBandZ);
        backgroundColorLayer = band;
        return;
    }
    backgroundColorLayer->setStartColor(engine::Color3B{start.r, start.g, start.b});
    backgroundColorLayer->setEndColor(engine::Color3B{end.r, end.g, end.b});
    backgroundColorLayer->setStartOpacity(start.a);
    backgroundColorLayer->setEndOpacity(end.a);
    backgroundColorLayer->setVector(vector);
}

void QVScrollLayer::setBackgroundColor(const engine::Color4B& color) {
    // Both ends have the same colour, so the direction makes no visible difference.
    setBackgroundGradientColor(color, color, engine::Point(0, -1));
}

// ---- item drag-out
// --------------------------------------------------------------------------------------------

void QVScrollLayer::onItemTouchAble(engine::Node* item, engine::Touch* touch) {
    if (!itemDragOutEnabled || !item) return;
    // The hold ends after this call has returned, so the touch and the item are kept alive by the
    // waiting action.
    engine::RefPtr<engine::Touch> held(touch);
    engine::RefPtr<engine::Node> heldItem(item);
    engine::Action* wait = engine::Sequence::create(
        engine::Delay::create(kDragOutHoldSeconds),
        engine::CallFunc::create(engine::Callback<void()>(
            this, [this, heldItem, held] { doItemDragBegan(heldItem.get(), held.get()); })));
    // The tag lets onItemMoving and onItemTouchEnded cancel the wait before the drag begins.
    wait->setTag(kDragOutActionTag);
    item->runAction(wait);
}

void QVScrollLayer::onItemMoving(engine::Node* item, QVTouchEvent* event) {
    if (!itemDragOutEnabled || !item || !event) return;
    // Once the drag has begun, moves go to the callback and can no longer cancel it.
    if (itemDragging) {
        if (dragMovingCallback) dragMovingCallback(item, event);
        return;
    }
    // Only movement along the scroll axis counts, in either direction: it means the user is
    // scrolling. Moving across the axis leaves the hold running.
    const float along = isHScrollbox() ? event->worldOffsetX : event->worldOffsetY;
    if (std::fabs(along) > kDragOutCancelPoints) item->stopActionByTag(kDragOutActionTag);
}

void QVScrollLayer::doItemDragBegan(engine::Node* item, engine::Touch* touch) {
    // Without a callback the drag begins; a callback that returns false refuses it and leaves the
    // list scrollable.
    const bool begin = dragBeganCallback ? dragBeganCallback(item, touch) : true;
    if (!begin) return;
    // Both axes are locked so that the list stays still under the dragged item; onItemTouchEnded
    // calls restoreAxisDragging.
    moveAbleX = moveAbleY = false;
    itemDragging = true;
}

void QVScrollLayer::onItemTouchEnded(engine::Node* item, QVTouchEvent* event) {
    if (!itemDragOutEnabled || !item) return;
    // A finger lifted before the hold time ends must not start a drag afterwards.
    item->stopActionByTag(kDragOutActionTag);
    // A plain tap or scroll stops here, so the end callback runs only after a drag that began.
    if (!itemDragging) return;
    restoreAxisDragging();
    if (dragEndedCallback) dragEndedCallback(item, event);
}
