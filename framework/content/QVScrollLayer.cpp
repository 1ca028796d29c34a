// Scroll lists: layout, page arithmetic, dragging and settling, lazy loading, clicks, selection.
// Arrows, backgrounds and item drag-out live in qv_scroll_decorations.cpp.
#include "framework/content/QVScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "framework/content/QVTrackBar.h"
#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch.h"

// ---- items --------------------------------------------------------------------------------------

QVScrollItem* QVScrollItem::create(QVBase* content, float width, float height) {
    // Null content gives no item, so callers that may pass null have to check the result, as
    // itemsWithQVBaseArray does.
    if (!content) return nullptr;
    auto* item = new QVScrollItem();
    item->setContent(content);
    item->itemWidth = width;
    item->itemHeight = height;
    // The creating reference goes to the autorelease pool: whoever wants to keep the item has to
    // retain it or put it in an array before the pool drains.
    item->autorelease();
    return item;
}

// Content and node are replaced together, so the cached node belongs to the current content; null
// clears both.
void QVScrollItem::setContent(QVBase* content) {
    itemContent = content;
    contentNode = content ? content->nodeInstance() : nullptr;
}

// ---- construction ---------------------------------------------------------------------------------

QVScrollLayer::QVScrollLayer() {
    // Defaults of a horizontal list: dragging runs along x only. The vertical kind swaps the two
    // axis flags in its own constructor.
    moveAble = true;
    moveAbleX = true;
    moveAbleY = false;
    moveEffectEnabled = false;
    clickAble = false;
    touchSwallow = true;
}

// Timers bound to this list, such as the delayed one from resumeScroll, must not fire once the
// object is gone.
QVScrollLayer::~QVScrollLayer() {
    engine::Director::shared().scheduler().unscheduleAllForTarget(static_cast<engine::Ref*>(this));
}

// The base constructor has already run and opened x, so both flags have to be set here, not just
// y.
QVVScrollLayer::QVVScrollLayer() {
    moveAbleX = false;
    moveAbleY = true;
}

QVHScrollLayer* QVHScrollLayer::create() {
    return engine::create<QVHScrollLayer>();
}
QVVScrollLayer* QVVScrollLayer::create() {
    return engine::create<QVVScrollLayer>();
}

// ---- helpers ----------------------------------------------------------------------------------------

float QVScrollLayer::axisPosition() const {
    return const_cast<QVScrollLayer*>(this)->isHScrollbox() ? positionX() : positionY();
}

engine::Point QVScrollLayer::withAxis(float value) const {
    // Replaces the coordinate along the scroll axis and keeps the other one, so a move action
    // built from the result does not shift the list sideways.
    return const_cast<QVScrollLayer*>(this)->isHScrollbox() ? engine::Point(value, positionY())
                                                            : engine::Point(positionX(), value);
}

float QVScrollLayer::windowExtent() const {
    // Measures the visible screen, not scrollRect. updateScrollPosition uses it to cap how far a
    // fling may aim beyond the ends.
    const engine::Size visible = engine::Director::shared().visibleSize();
    return const_cast<QVScrollLayer*>(this)->isHScrollbox() ? visible.width : visible.height;
}

engine::Point QVScrollLayer::touchInParent(engine::Touch* touch) const {
    // The list's own position is in its parent's space, and that space stays still while the list
    // moves. Without a parent the unconverted location is used.
    return parent() ? parent()->convertToNodeSpace(touch->location()) : touch->location();
}

// All callback setters share this one slot: the last non-null target wins, and passing null keeps
// the earlier one.
void QVScrollLayer::storeTarget(engine::Ref* target) {
    if (target) callbackTarget = target;
}

// Opens the scroll axis alone; the cross axis stays as it is, so a list does not begin to drift
// sideways after a pause.
void QVScrollLayer::restoreAxisDragging() {
    if (isHScrollbox()) {
        moveAbleX = true;
    } else {
        moveAbleY = true;
    }
}

// Whole windows are counted first, then one more page if the rest is larger than kPageFraction. A
// length of 1000 in a window of 400 gives 2.5: two pages, and a third if kPageFraction is below
// 0.5. Content length and scrollRect must be set before the call.
void QVScrollLayer::updatePageCount() {
    const bool horizontal = isHScrollbox();
    const float length = horizontal ? contentWidth : contentHeight;
    const float extent = horizontal ? scrollRect.size.width : scrollRect.size.height;
    // A window without extent would mean a division by zero.
    if (extent <= 0) {
        pageCount = 0;
    } else {
        const float ratio = length / extent;
        pageCount = std::floor(ratio);
        if (ratio - pageCount > kPageFraction) pageCount += 1;
    }
    // Lets loadFirstPageOnce show a page again. Because both page numbers are equal, showing page
    // 0 next does not count as a page change.
    firstPageLoaded = false;
    currentPage = lastReportedPage = 0;
}

// ---- building ---------------------------------------------------------------------------------------

void QVScrollLayer::initWithItems(engine::Array* items, const engine::Rect& scroll, const engine::Rect* touch,
                                  bool lazy, engine::Ref* target, const QVTouchCallback& click,
                                  uint8_t pressedOpacity, const engine::Color3B& pressedColor,
                                  bool itemsClickable, bool itemTouchRect, bool clip, float spacing,
                                  bool itemDragOut) {
    // The new array may be the old one: keep it alive through the release below.
    engine::RefPtr<engine::Array> keep(items);
    scrollRect = scroll;
    // Without a touch rectangle of its own the list reacts in the whole scroll window.
    touchRect = touch ? *touch : scroll;
    lazyLoad = lazy;
    storeTarget(target);
    // Replaces whatever setOnClick stored before, even with an empty callback, so a separate
    // setOnClick has to come after this call.
    listClickCallback = click;
    // -1 stands for no selection, and getItem answers null for it. -2 differs from that and from
    // every index, so the first setSelectedItem still changes preSelectedItem.
    preSelectedItem = -2;
    selectedItem = -1;
    setCustomizeTouchRect(touchRect, true);
    itemDragOutEnabled = itemDragOut;
    // Negative spacing counts as 0, and 0 also chooses the layout below that keeps each node's
    // anchor.
    itemSpacing = spacing < 0 ? 0 : spacing;

    // Selection happens in onItemClick, so select-on-click needs clickable items even when the
    // caller did not ask for them.
    const bool clickable = itemsClickable || selectOnClick;
    // Full opacity and white would leave a pressed item looking as before, so this pair is read as
    // a wish for no pressed effect.
    const bool noPressedLook = pressedOpacity == 255 && pressedColor == engine::Color3B::white();

    // The old list is cleared before the null check below, so passing null items empties the list.
    scrollItems.reset();
    removeAllChildren(true);
    // Both went with the children.
    backgroundNode = nullptr;
    backgroundColorLayer = nullptr;
    if (!items) return;
    if (clip) setClipArea(scrollRect, true);

    const bool horizontal = isHScrollbox();
    const bool packed = itemSpacing > 0;
    // The cross axis takes the window's size once; the scroll axis starts at 0 and grows by each
    // slot in the loop.
    if (horizontal) {
        contentWidth = 0;
        contentHeight = scrollRect.size.height;
    } else {
        contentWidth = scrollRect.size.width;
        contentHeight = 0;
    }
    // The edge where the next slot begins: the left edge going right, or the top edge going down.
    // That is why the vertical branch subtracts from it.
    float running = horizontal ? scrollRect.origin.x : scrollRect.origin.y + scrollRect.size.height;
    for (size_t i = 0; i < items->count(); ++i) {
        auto* item = items->atAs<QVScrollItem>(i);
        engine::Node* node = item ? item->getContentNode() : nullptr;
        if (!node) continue;
        QVBase* base = item->getContentQVBase();
        // The tag is the index in the array, not a count of placed nodes. onItemClick passes it to
        // setSelectedItem, which looks it up with getItem, so tags of items must not be changed
        // later.
        node->setTag(static_cast<int>(i));
        if (horizontal) {
            // With spacing the anchor moves to the slot's left edge and the node sits exactly
            // there. Without it the anchor stays and the position makes up for it: running 100,
            // width 80 and anchor 0.5 give x 140, the middle of the slot from 100 to 180.
            if (packed) {
                node->setAnchorPoint(engine::Point(0, node->anchorPoint().y));
                node->setPosition(running, node->positionY());
            } else {
                node->setPosition(running + item->itemWidth * node->anchorPoint().x, node->positionY());
            }
            // Spacing is added after the last item too: three items of 100 with spacing 10 make a
            // length of 330. getPageItems and refreshScrollContent count the same way, so the sums
            // agree.
            contentWidth += item->itemWidth + itemSpacing;
            running += item->itemWidth + itemSpacing;
        } else {
            // With anchor y at 1 the term below becomes 0 and the node hangs from the running
            // edge. Otherwise running 480, height 100 and anchor 0.5 give y 430, the middle of the
            // slot from 380 to 480.
            if (packed) node->setAnchorPoint(engine::Point(node->anchorPoint().x, 1));
            node->setPosition(node->positionX(), running - item->itemHeight * (1 - node->anchorPoint().y));
            contentHeight += item->itemHeight + itemSpacing;
            running -= item->itemHeight + itemSpacing;
        }

        base->clickAble = clickable;
        // An item must not keep the touch to itself, or the list behind it could not be dragged by
        // a finger that lands on an item.
        base->touchSwallow = false;
        base->touchPriority = touchPriority - 1;  // items see a touch before the list
        if (noPressedLook) {
            base->noClickMoveEffect();
        } else {
            base->effectOpacity = pressedOpacity;
            base->effectColor = pressedColor;
        }
        if (!itemSelectedSuffix.empty()) {
            base->setSelectedSpriteSuffix(itemSelectedSuffix.c_str(), itemSelectedFile.c_str(), false);
        }
        // Only layer content gets a rectangle as large as its slot; other content keeps its own
        // touch area. The itemsLayer factories wrap sprites in layers, which makes them qualify.
        if (itemTouchRect && dynamic_cast<QVLayer*>(node)) {
            engine::Rect hit;
            if (horizontal) {
                // Offsets are taken from the node's position: width 80 with anchor 0.5 starts at
                // -40, the slot's left edge. Across the axis the rectangle covers the list's whole
                // touch area.
                hit = engine::Rect(packed ? 0 : -item->itemWidth * node->anchorPoint().x,
                                   touchRect.origin.y - node->positionY(), item->itemWidth,
                                   touchRect.size.height);
            } else {
                hit = engine::Rect(touchRect.origin.x - node->positionX(),
                                   -item->itemHeight * (1 - node->anchorPoint().y), touchRect.size.width,
                                   item->itemHeight);
            }
            base->setCustomizeTouchRect(hit, true);
        }
        // The qualified name skips overrides: content that is itself a scroll list would otherwise
        // store this as its list callback and target instead of as a click on the item.
        if (clickable) base->QVBase::setOnClick(this, engine::bindMember(this, &QVScrollLayer::onItemClick));
        addChild(node);
    }
    scrollItems = items;
    // Needs the content length summed above. No page is shown here: onEnter does that through
    // loadFirstPageOnce, and a list that has already entered needs a showPage or loadFirstPageOnce
    // call.
    updatePageCount();
}

void QVScrollLayer::initWithSubNodes(bool clip) {
    // The list's box in its parent's space becomes the window. Nodes already placed as children
    // stay where they are; what follows derives slots from their positions.
    scrollRect = boundingBox();
    if (clip) setClipArea(scrollRect, true);
    touchRect = scrollRect;
    setCustomizeTouchRect(touchRect, true);
    selectedItem = -1;
    preSelectedItem = -2;
    scrollItems = engine::Array::create();

    const bool horizontal = isHScrollbox();
    std::vector<engine::Node*> nodes;
    // Children that are not a QVBase get no slot and no tag, but as children they still travel
    // with the list.
    for (engine::Node* child : children()) {
        if (QVBase::convertToQVBase(child)) nodes.push_back(child);
    }
    // Items must be in scroll order because page arithmetic adds their extents one after another.
    // The stable sort keeps the child order of nodes at the same x.
    if (horizontal) {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](engine::Node* a, engine::Node* b) { return a->positionX() < b->positionX(); });
    } else {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](engine::Node* a, engine::Node* b) { return a->positionY() < b->positionY(); });
        // Topmost first. The reversal also turns around nodes of equal height, so of two at the
        // same y the later child comes first.
        std::reverse(nodes.begin(), nodes.end());
    }

    // Node boxes are in the list's own units while scrollRect is in the parent's, so extents are
    // multiplied by the list's scale before the two are compared.
    const float sx = scaleX(), sy = scaleY();
    const engine::Size own = contentSize();
    float rightmost = 0, lowest = 99999;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const engine::Rect b = nodes[i]->boundingBox();
        const bool first = i == 0, last = i + 1 == nodes.size();
        float width = 0, height = 0;
        if (horizontal) {
            // Neighbours share the gap between them half and half. Boxes at 0 to 100 and 120 to
            // 200 meet at 110, so at scale 1 the widths are 110 and 90, together the 200 that
            // contentWidth gets below.
            const float start = first ? 0 : (nodes[i - 1]->boundingBox().maxX() + b.minX()) / 2;
            const float end = last ? b.maxX() : (b.maxX() + nodes[i + 1]->boundingBox().minX()) / 2;
            width = (end - start) * sx;
            height = own.height * sy;
        } else {
            // The same split from the top down. In a list 480 high, boxes at 380 to 460 and 260 to
            // 360 meet at 370; both slots are 110 high, together the 220 from the top edge to the
            // lowest node.
            const float top = first ? own.height : (nodes[i - 1]->boundingBox().minY() + b.maxY()) / 2;
            const float bottom = last ? b.minY() : (b.minY() + nodes[i + 1]->boundingBox().maxY()) / 2;
            height = (top - bottom) * sy;
            width = own.width * sx;
        }
        rightmost = std::max(rightmost, b.maxX());
        lowest = std::min(lowest, b.minY());
        nodes[i]->setTag(static_cast<int>(i));
        scrollItems->add(QVScrollItem::create(QVBase::convertToQVBase(nodes[i]), width, height));
    }
    if (horizontal) {
        contentWidth = rightmost * sx;
        contentHeight = scrollRect.size.height;
        // The place where the list stands now becomes its start, from which getMinPosition,
        // getMaxPosition and the page offsets are measured.
        originPosition.x = positionX();
    } else {
        contentWidth = scrollRect.size.width;
        contentHeight = scrollRect.size.height - lowest * sy;
        originPosition.y = positionY();
    }
    updatePageCount();
}

// ---- factories ----------------------------------------------------------------------------------------

engine::Array* QVScrollLayer::itemsSpriteWithFileVector(const std::vector<std::string>& files, bool lazy,
                                                        float x, float y, float scale, float width,
                                                        float height) {
    engine::Array* items = engine::Array::createWithCapacity(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // A lazy sprite relies on lazyLoadPage to call loadSpriteTexture, so lazy items belong in
        // a list that is built with lazy on.
        QVSprite* sprite =
            lazy ? QVSprite::spriteWithoutLoad(files[i].c_str()) : QVSprite::spriteWithFile(files[i]);
        // A file that gives no sprite is left out and later items move up. If the second of three
        // fails, the third sprite has tag 2 here, but initWithItems gives it tag 1, its place in
        // the array.
        if (!sprite) continue;
        sprite->setTag(static_cast<int>(i));
        // initWithItems overwrites the coordinate along the scroll axis; the one across it stays
        // as set here.
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        items->add(QVScrollItem::create(sprite, width, height));
    }
    return items;
}

engine::Array* QVScrollLayer::itemsSpriteWithFileArray(const char* const* files, int count, bool lazy,
                                                       float x, float y, float scale, float width,
                                                       float height) {
    std::vector<std::string> names;
    // A null table gives an empty list. A null entry cannot become a std::string, so an empty name
    // takes its place and the indices after it stay in step with the table.
    for (int i = 0; files && i < count; ++i) names.emplace_back(files[i] ? files[i] : "");
    return itemsSpriteWithFileVector(names, lazy, x, y, scale, width, height);
}

engine::Array* QVScrollLayer::itemsWithQVBaseArray(const std::vector<QVBase*>& contents, float width,
                                                   float height) {
    engine::Array* items = engine::Array::createWithCapacity(contents.size());
    for (QVBase* content : contents) {
        // Null contents are dropped, so the array can be shorter than the input.
        if (QVScrollItem* item = QVScrollItem::create(content, width, height)) items->add(item);
    }
    return items;
}

// Works in place: each item's content is wrapped in a new layer and the same array comes back.
// Item width and height stay, so the layout is that of the bare sprites.
engine::Array* QVScrollLayer::itemsSpriteToLayer(engine::Array* items, float x, float y) {
    if (!items) return nullptr;
    for (size_t i = 0; i < items->count(); ++i) {
        auto* item = items->atAs<QVScrollItem>(i);
        engine::Node* content = item ? item->getContentNode() : nullptr;
        QVLayer* layer = content ? QVLayer::create() : nullptr;
        if (!layer) continue;
        layer->setPosition(0, 0);
        content->setPosition(x, y);
        // The layer takes the content in before setContent makes the item point to the layer; from
        // then on the content is reached through its parent.
        layer->addChild(content, 0, static_cast<int>(i));
        item->setContent(layer);
    }
    return items;
}

engine::Array* QVScrollLayer::itemsLayerWithFileArray(const char* const* files, int count, bool lazy, float x,
                                                      float y, float scale, float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFileArray(files, count, lazy, x, y, scale, width, height), x, y);
}

engine::Array* QVScrollLayer::itemsLayerWithFileVector(const std::vector<std::string>& files, bool lazy,
                                                       float x, float y, float scale, float width,
                                                       float height) {
    return itemsSpriteToLayer(itemsSpriteWithFileVector(files, lazy, x, y, scale, width, height), x, y);
}

engine::Array* QVScrollLayer::itemsSpriteWithFolder(const std::string& folder, bool lazy, float x, float y,
                                                    float scale, float width, float height) {
    std::vector<std::string> files;
    // The files become items in the order in which getFolderFiles fills the vector; nothing here
    // sorts them.
    QVUtils::getFolderFiles(folder, files, ".png", 1);
    return itemsSpriteWithFileVector(files, lazy, x, y, scale, width, height);
}

engine::Array* QVScrollLayer::itemsLayerWithFolder(const std::string& folder, bool lazy, float x, float y,
                                                   float scale, float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFolder(folder, lazy, x, y, scale, width, height), x, y);
}

// ---- callbacks --------------------------------------------------------------------------------------------

void QVScrollLayer::setOnClick(engine::Ref* target, const QVTouchCallback& callback) {
    storeTarget(target);
    // To be called after initWithItems, which stores its own click argument in the same place.
    listClickCallback = callback;
}
void QVScrollLayer::setOnPageChange(engine::Ref* target, const QVPageChangeCallback& callback) {
    storeTarget(target);
    pageChangeCallback = callback;
}
void QVScrollLayer::setOnScrollStoped(engine::Ref* target, const QVScrollStopedCallback& callback) {
    storeTarget(target);
    scrollStopedCallback = callback;
}
void QVScrollLayer::setOnDragBegan(engine::Ref* target, const QVBeforeMovingCallback& callback) {
    storeTarget(target);
    dragBeganCallback = callback;
}
void QVScrollLayer::setOnDragMoving(engine::Ref* target, const QVEventCallback& callback) {
    storeTarget(target);
    dragMovingCallback = callback;
}
void QVScrollLayer::setOnDragEnded(engine::Ref* target, const QVEventCallback& callback) {
    storeTarget(target);
    dragEndedCallback = callback;
}

// ---- page arithmetic ------------------------------------------------------------------------------------

float QVScrollLayer::getMinPosition() {
    // Content to the right is reached by moving the list left, so the far end is the smaller x.
    // Origin 0, content 1000 and window 400 give -600. Content shorter than the window would give
    // a value right of the origin; min then keeps the list in place.
    if (isHScrollbox()) {
        return std::min(originPosition.x, originPosition.x - (contentWidth - scrollRect.size.width));
    }
    return originPosition.y;
}

float QVScrollLayer::getMaxPosition() {
    // A vertical list mirrors this: it moves up to show what lies below, so content 900 in a
    // window of 480 gives a maximum of origin + 420, and short content gives the origin itself.
    if (isHScrollbox()) return originPosition.x;
    return std::max(originPosition.y, originPosition.y + (contentHeight - scrollRect.size.height));
}

namespace {

// Shared walk of both kinds: extents along the axis, the page's window [start, end].
void findPageItems(engine::Array* items, bool horizontal, float spacing, float window, float page, int& first,
                   int& last, float& before) {
    // -1 tells callers that no item was found. With an empty array both indices stay -1, since
    // count - 1 is -1 as well.
    first = last = -1;
    before = 0;
    if (!items) return;
    const float start = window * page;
    // The point taken off is slack for rounding: two items of 200 fill a window of 400 even if
    // their sum comes out slightly short of 400.
    const float end = window * (page + 1) - 1;
    float s = 0, t = 0;
    const int count = static_cast<int>(items->count());
    for (int i = 0; i < count; ++i) {
        auto* item = items->atAs<QVScrollItem>(i);
        const float extent = item ? (horizontal ? item->itemWidth : item->itemHeight) : 0;
        s += extent;
        t += extent + spacing;
        // A page starts at the first item with more than half of itself past the page's start.
        // With window 400, items of 150 and no spacing, item 2 has just 50 past 400, so page 1
        // starts at item 3 with 450 before it, and page 0 covers items 0 to 2.
        if (first < 0 && s - start > extent / 2) {
            first = i;
            before = t - (extent + spacing);
        }
        if (last < 0 && end <= t) last = i;
    }
    // The items ran out before the window was full, as happens on a short last page.
    if (last < 0) last = count - 1;
}

}  // namespace

void QVScrollLayer::getPageItems(float page, int& first, int& last, float& offset) {
    float before = 0;
    findPageItems(scrollItems.get(), true, itemSpacing, scrollRect.size.width, page, first, last, before);
    // showPage negates this value for horizontal lists: origin 20 with 450 before the item gives
    // 430, and the list goes to -430, which is 20 - 450.
    offset = first < 0 ? 0 : before - originPosition.x;
}

void QVVScrollLayer::getPageItems(float page, int& first, int& last, float& offset) {
    float before = 0;
    findPageItems(scrollItems.get(), false, itemSpacing, scrollRect.size.height, page, first, last, before);
    // Used without a change of sign, because a vertical list moves up, towards larger y, to show
    // later items.
    offset = first < 0 ? 0 : before + originPosition.y;
}

// The result can be a fraction: origin 0, position -600 and window 400 give 1.5. The upper end is
// capped, but a list pulled past its start gives a negative page.
float QVScrollLayer::getPageFromPosition(float p) {
    const bool horizontal = isHScrollbox();
    const float window = horizontal ? scrollRect.size.width : scrollRect.size.height;
    if (window <= 0) return 0;
    float page = horizontal ? (originPosition.x - p) / window : (p - originPosition.y) / window;
    if (page >= pageCount) page = pageCount - 1;
    return page;
}

float QVScrollLayer::getCurrentPage() {
    // With paging this is the page last asked for, even while the move to it still runs; otherwise
    // it follows the list's present position.
    return pagingEnabled ? currentPage : getPageFromPosition(axisPosition());
}

int QVScrollLayer::getCurrentPageFirstItem() {
    int first = -1, last = -1;
    float offset = 0;
    getPageItems(getCurrentPage(), first, last, offset);
    return first;
}

namespace {

float slotLengthSum(engine::Array* items, bool horizontal, float spacing, int index) {
    float length = 0;
    if (!items || index < 0) return 0;
    // An index past the end counts as the last item.
    const int upTo = std::min<int>(index, static_cast<int>(items->count()) - 1);
    for (int i = 0; i <= upTo; ++i) {
        auto* item = items->atAs<QVScrollItem>(i);
        if (item) length += (horizontal ? item->itemWidth : item->itemHeight) + spacing;
    }
    return length;
}

}  // namespace

float QVHScrollLayer::getItemScrollPosition(int index) {
    // Counts the item itself too: the position past it, not at it.
    return std::max(-slotLengthSum(scrollItems.get(), true, itemSpacing, index), getMinPosition());
}

// Goes past the item like the horizontal version, with the sign turned. The limit keeps the window
// from running beyond the end of the content: a sum of 800 with a maximum of 420 gives 420.
float QVVScrollLayer::getItemScrollPosition(int index) {
    return std::min(slotLengthSum(scrollItems.get(), false, itemSpacing, index), getMaxPosition());
}

// ---- dragging and settling --------------------------------------------------------------------------------

void QVScrollLayer::doEventTouchAble(engine::Node* node, engine::Touch* touch) {
    QVLayer::doEventTouchAble(node, touch);
    itemDragging = false;
    // The CallFunc at the end of a stopped sequence goes with it, so that movement does not report
    // doEventScrollStoped; the release of this drag settles the list anew.
    stopAllActions();  // a settle or page move stops where it is
    lastTouchPoint = touchInParent(touch);
}

bool QVScrollLayer::doEventBeforeMoving(engine::Node* node, engine::Touch* touch) {
    return QVLayer::doEventBeforeMoving(node, touch);
}

// Past an end the list resists the finger. Each step is scaled by kRubberBandPoints / (beyond +
// kRubberBandPoints): full size right at the end, half when the list is out by kRubberBandPoints,
// so 10 points of finger move it 5. Pulling back is slowed in the same way.
bool QVScrollLayer::doEventWillMoveTo(engine::Node* node, QVTouchEvent* event) {
    if (!limitScroll && event->touch) {
        const engine::Point finger = touchInParent(event->touch);
        const engine::Point step = finger - lastTouchPoint;
        // Updated while the list is inside its range too; otherwise the first step beyond an end
        // would contain the whole drag up to there.
        lastTouchPoint = finger;
        const bool horizontal = isHScrollbox();
        const float current = axisPosition();
        const float along = horizontal ? step.x : step.y;
        const float low = getMinPosition(), high = getMaxPosition();
        // -1 means the list is within its range, and the position proposed by the event stays as
        // it is.
        float beyond = -1;
        if (current < low) beyond = low - current;
        if (current > high) beyond = current - high;
        if (beyond >= 0) {
            const float moved = current + along * kRubberBandPoints / (beyond + kRubberBandPoints);
            (horizontal ? event->x : event->y) = moved;
        }
    }
    // Comes after the change above, so the base class works with the slowed position.
    return QVLayer::doEventWillMoveTo(node, event);
}

void QVScrollLayer::doEventMoving(engine::Node* node, QVTouchEvent* event) {
    QVLayer::doEventMoving(node, event);
}

void QVScrollLayer::doEventMoveEnded(engine::Node* node, QVTouchEvent* event) {
    QVLayer::doEventMoveEnded(node, event);
    // No settling while an item is being dragged out or scrolling is paused. The flag is cleared
    // after this test, since the test still needs it.
    if (isEnabled() && !itemDragging && !scrollPaused) {
        updateScrollPosition(isHScrollbox() ? event->worldOffsetX : event->worldOffsetY, event->elapsedMs);
    }
    itemDragging = false;
}

// Brings the list to rest after a drag of d points in ms milliseconds. Calls with (0, 0) serve as
// a plain settle: setScrollRect, refreshScrollContent and showLast use them to bring the list back
// into range, refresh lazy items and report the stop.
void QVScrollLayer::updateScrollPosition(float d, int64_t ms) {
    if (!isPageScrollAni) return;
    const bool horizontal = isHScrollbox();
    if (pagingEnabled) {
        // A finger moving left shows the next page of a horizontal list, while a finger moving
        // down shows the previous page of a vertical one. Drags up to kPageTurnPoints return to
        // the current page.
        if (d < -kPageTurnPoints) {
            horizontal ? showNextPage() : showPrevPage();
        } else if (d > kPageTurnPoints) {
            horizontal ? showPrevPage() : showNextPage();
        } else {
            showCurrPage(true);
        }
        return;
    }

    const float p = axisPosition();
    const float low = getMinPosition(), high = getMaxPosition();
    // Builds a new action on each call, since each branch below puts its own into a sequence.
    auto stopped = [this] {
        return engine::CallFunc::create(engine::Callback<void()>(this, [this] { doEventScrollStoped(); }));
    };
    float final = p;
    // A fling has to be both short in time and long enough in distance. A drag of 60 points in 50
    // ms has factor 4 and aims 240 points further on.
    if (ms <= kFlingMaxMs && std::fabs(d) > kFlingMinPoints) {
        // Integer factor on purpose: 101-200 ms double the drag, 201-299 ms only settle it.
        const int64_t factor = ms > 0 ? 200 / ms : 0;
        const float window = windowExtent();
        // Limits the aim to one screen past either end. A target out there still lies outside the
        // range, so it still ends in a bounce.
        const float target = std::clamp(p + d * static_cast<float>(factor), low - window, high + window);
        auto bounce = [&](float bound, float overshoot) {
            // With limitScroll on, the list may not run past its end, so an empty delay takes the
            // place of the overshoot in the sequence and the list goes straight to the bound.
            engine::IntervalAction* first =
                limitScroll ? static_cast<engine::IntervalAction*>(engine::Delay::create(0))
                            : engine::EaseSineIn::create(
                                  engine::MoveTo::create(kOvershootSeconds, withAxis(overshoot)));
            runAction(engine::Sequence::create(
                first, engine::EaseSineOut::create(engine::MoveTo::create(kSettleSeconds, withAxis(bound))),
                stopped()));
        };
        if (target < low) {
            bounce(low, low - kOvershootPoints);
            final = low;
        } else if (target > high) {
            bounce(high, high + kOvershootPoints);
            final = high;
        } else {
            runAction(engine::Sequence::create(
                engine::EaseSineOut::create(engine::MoveTo::create(kSettleSeconds, withAxis(target))),
                stopped()));
            final = target;
        }
    } else if (p < low || p > high) {
        // Released beyond an end without a fling: it goes back to the nearer bound.
        final = p < low ? low : high;
        runAction(
            engine::Sequence::create(engine::MoveTo::create(kReturnSeconds, withAxis(final)), stopped()));
    } else {
        // No action runs in this case, so the stop is reported at once.
        doEventScrollStoped();
    }
    // Loads around the place where the list will come to rest, while it is still moving there.
    // With paging, showPage has done this already.
    if (lazyLoad) lazyLoadPage(getPageFromPosition(final), true);
    scrollButtonVisible(final);
}

void QVScrollLayer::doEventScrollStoped() {
    if (scrollStopedCallback) scrollStopedCallback(this);
}

// ---- pages ------------------------------------------------------------------------------------------------

void QVScrollLayer::showPage(float page, bool loadAsync, bool animate) {
    // With four pages, page 4 becomes 3 and -1 becomes 0 in this branch. The other one wraps
    // around: 4 becomes 0 and -1 becomes 3. Lists with page animation switched off wrap even
    // without pageLoop.
    if (isPageScrollAni && !pageLoop) {
        if (page < 0) page = 0;
        if (page >= pageCount) page = pageCount - 1;
    } else {
        if (page < 0) page = pageCount - 1;
        if (page >= pageCount) page = 0;
    }
    currentPage = page;
    int first = -1, last = -1;
    float offset = 0;
    getPageItems(page, first, last, offset);
    if (lazyLoad) lazyLoadPage(page, loadAsync);

    // A page without items (an empty list) keeps the list where it is.
    const float target = first < 0 ? axisPosition() : (isHScrollbox() ? -offset : offset);
    // Animated, the stop is reported when the move ends, thus after the page change below. Without
    // animation the list jumps and reports the stop first, so callbacks must not count on one
    // order.
    if (animate && isPageScrollAni) {
        runAction(engine::Sequence::create(
            engine::MoveTo::create(kPageMoveSeconds, withAxis(target)),
            engine::CallFunc::create(engine::Callback<void()>(this, [this] { doEventScrollStoped(); }))));
    } else {
        setPosition(withAxis(target));
        doEventScrollStoped();
    }
    if (isVisible()) scrollButtonVisible(target);
    // lastReportedPage changes after the callback, which can therefore be given the new and the
    // old page. Showing the same page again reports nothing here.
    if (currentPage != lastReportedPage) {
        if (pageChangedTrackbar) pageChangedTrackbar->setSelectIndex(static_cast<int>(currentPage));
        if (pageChangeCallback) {
            pageChangeCallback(this, static_cast<int>(currentPage), static_cast<int>(lastReportedPage));
        }
    }
    // Any shown page counts as the first, so a page chosen before onEnter is not replaced there.
    firstPageLoaded = true;
    lastReportedPage = currentPage;
}

// Entering the scene again keeps the list where it was; updatePageCount clears the flag and so
// allows one more first page.
void QVScrollLayer::loadFirstPageOnce(bool loadAsync, bool animate) {
    if (!firstPageLoaded) showPage(currentPage, loadAsync, animate);
}

void QVScrollLayer::showLast(bool loadAsync, bool animate) {
    if (pagingEnabled) {
        showPage(pageCount - 1, loadAsync, animate);
        return;
    }
    // The far end is the smallest x of a horizontal list but the largest y of a vertical one.
    setPosition(withAxis(isHScrollbox() ? getMinPosition() : getMaxPosition()));
    updateScrollPosition(0, 0);
}

void QVScrollLayer::lazyLoadPage(float page, bool loadAsync) {
    // On page 2 of 5 this loads and shows the items of pages 1 to 3, so a turn in either direction
    // finds its neighbour ready.
    if (!scrollItems) return;
    int first = -1, last = -1, unused = -1;
    float offset = 0;
    // From the first item of the page before (or of this one at page 0) to the last item of the page
    // after (or of this one on the last page).
    getPageItems(page <= 0 ? page : page - 1, first, unused, offset);
    getPageItems(page >= pageCount - 1 ? page : page + 1, unused, last, offset);
    if (first < 0) first = 0;
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        QVScrollItem* item = getItem(i);
        engine::Node* node = item ? item->getContentNode() : nullptr;
        if (!node) continue;
        if (i < first || i > last) {
            // Items out of reach are just hidden; nothing here releases their textures.
            node->setVisible(false);
        } else {
            item->getContentQVBase()->loadSpriteTexture(loadAsync);
            node->setVisible(true);
        }
    }
}

// A lazy showPage leaves the neighbouring pages visible as well; this hides everything outside the
// page itself. It jumps without animation, as the other items would vanish in the middle of a
// move.
void QVScrollLayer::showPageAndHideOther(float page) {
    showPage(page, lazyLoad, false);
    int first = -1, last = -1;
    float offset = 0;
    // Asks with currentPage rather than the argument, because showPage may have limited or wrapped
    // it.
    getPageItems(currentPage, first, last, offset);
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        if (i >= first && i <= last) continue;
        QVScrollItem* item = getItem(i);
        if (engine::Node* node = item ? item->getContentNode() : nullptr) node->setVisible(false);
    }
}

// ---- items and selection ---------------------------------------------------------------------------------

QVScrollItem* QVScrollLayer::getItem(int index) const {
    // Null for a list without items and for any index out of range, which lets setSelectedItem
    // pass -1 freely.
    if (!scrollItems || index < 0 || index >= getItemCount()) return nullptr;
    return scrollItems->atAs<QVScrollItem>(index);
}

// Deselecting comes first, so choosing the selected item again leaves it selected. An index such
// as -1 that has no item clears the selection.
void QVScrollLayer::setSelectedItem(int index) {
    preSelectedItem = selectedItem;
    if (QVScrollItem* old = getItem(selectedItem)) old->getContentQVBase()->setIsSelected(false);
    selectedItem = index;
    if (QVScrollItem* item = getItem(index)) item->getContentQVBase()->setIsSelected(true);
}

// Read while initWithItems builds the items, so it has to be set before that call; items already
// built do not change.
void QVScrollLayer::setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& file) {
    itemSelectedSuffix = suffix;
    itemSelectedFile = file;
}

void QVScrollLayer::onItemClick(engine::Node* node, engine::Touch* touch) {
    // Items scrolled out of the window are still children and can be hit there. The test is made
    // in the parent's space, where touchRect stays fixed.
    if (!touch || !touchRect.containsPoint(touchInParent(touch))) return;
    // The selection changes before the callback runs, so the callback already sees the new item as
    // selected.
    if (selectOnClick) setSelectedItem(node->tag());
    if (listClickCallback) listClickCallback(node, touch);
}

// ---- geometry and modes ---------------------------------------------------------------------------------

bool QVScrollLayer::containsTouchLocation(engine::Touch* touch) {
    if (customizeTouchRectEnabled) {
        // The rectangle is fixed in the parent's space while the list moves.
        const engine::Point p = customizeTouchRectInNodeSpace ? touchInParent(touch) : touch->location();
        return customizeTouchRect.containsPoint(p);
    }
    // Without a rectangle of its own the list is hit over its content size, in its own space, so
    // this area moves along with it.
    const engine::Size size = contentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->location()));
}

// The touch area keeps its old rectangle; setTouchRect changes that one. The settle at the end
// pulls the list into the range of the new window.
void QVScrollLayer::setScrollRect(const engine::Rect& rect) {
    scrollRect = rect;
    setClipArea(rect, true);
    updateScrollPosition(0, 0);
}

// Two checks depend on this pair: containsTouchLocation for the list and onItemClick for its
// items. Setting one alone would let them disagree.
void QVScrollLayer::setTouchRect(const engine::Rect& rect) {
    touchRect = rect;
    setCustomizeTouchRect(rect, true);
}

// For use after item sizes have changed: sums the slots again and settles the list in the new
// range. The nodes themselves are not moved.
void QVScrollLayer::refreshScrollContent() {
    float width = 0, height = 0;
    for (int i = 0; i < getItemCount(); ++i) {
        if (QVScrollItem* item = getItem(i)) {
            width += item->itemWidth + itemSpacing;
            height += item->itemHeight + itemSpacing;
        }
    }
    if (isHScrollbox()) {
        contentWidth = width;
    } else {
        contentHeight = height;
    }
    updateScrollPosition(0, 0);
}

// Sets the length alone. The new range takes effect the next time the bounds are asked for; the
// list is not settled here.
void QVScrollLayer::setScrollContentLength(float length) {
    (isHScrollbox() ? contentWidth : contentHeight) = length;
}

// The range is worked out once, here, so call this again when content or window changes. Bounds
// -600 and 0 with margins of 50 past the maximum and 30 past the minimum give a start of -630 and
// a length of 680, ending at 50.
void QVScrollLayer::setLimitScroll(bool on, float marginBeyondMax, float marginBeyondMin) {
    limitScroll = on;
    if (!on) {
        setCustomizeMoveAbleRect(engine::Rect());
        return;
    }
    const float low = getMinPosition(), high = getMaxPosition();
    const float start = low - marginBeyondMin, length = (high - low) + marginBeyondMax + marginBeyondMin;
    // The wide span across the axis keeps the rectangle from limiting that direction.
    setCustomizeMoveAbleRect(isHScrollbox() ? engine::Rect(start, -10000, length, 20000)
                                            : engine::Rect(-10000, start, 20000, length));
}

// Stops dragging and the settle after a release, but not a move that is already running.
void QVScrollLayer::pauseScroll() {
    moveAbleX = moveAbleY = false;
    scrollPaused = true;
    // A resume still waiting would otherwise undo this pause.
    engine::Director::shared().scheduler().unschedule(
        engine::bindMember(this, &QVScrollLayer::onResumeTimer));
}

// The pause ends after kResumeDelaySeconds, not at once. The callback is bound in the same way as
// in pauseScroll, so that a new pause can find this timer and cancel it.
void QVScrollLayer::resumeScroll() {
    engine::Director::shared().scheduler().scheduleOnce(
        engine::bindMember(this, &QVScrollLayer::onResumeTimer), kResumeDelaySeconds);
}

void QVScrollLayer::onResumeTimer(float) {
    scrollPaused = false;
    restoreAxisDragging();
}

// Off means more than no animation: the finger cannot drag the list, updateScrollPosition returns
// at once, and showPage jumps to its page.
void QVScrollLayer::setIsPageScrollAni(bool on) {
    isPageScrollAni = on;
    moveAble = on;
}

// ---- node hooks -----------------------------------------------------------------------------------------

void QVScrollLayer::onEnter() {
    QVLayer::onEnter();
    // Textures load asynchronously so that entering does not wait for them, and without animation
    // the list appears already in place.
    loadFirstPageOnce(true, false);
}

void QVScrollLayer::onExit() {
    QVLayer::onExit();
}
