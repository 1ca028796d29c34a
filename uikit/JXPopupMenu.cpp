/*
 * Fans two rows of toolbar items out from a main item and gathers them back under it. The rows
 * hold only tags, which are looked up at each use, so a tag without an item is passed over. The
 * main item's current position is the home that opening starts from and closing returns to, and
 * without a main item the rows neither open nor move. The opened flag picks the main item's
 * picture, so it is set before refreshMainItem runs.
 */
#include "uikit/JXPopupMenu.h"

#include <algorithm>

#include "framework/core/QVActions.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"

JXPopupMenu* JXPopupMenu::create(engine::Ref* target, const JXMenuCallback& selector) {
    return engine::create<JXPopupMenu>(target, selector);
}

JXPopupMenu::~JXPopupMenu() = default;

// The new tag is stored first, so both rows gather at the new main item.
void JXPopupMenu::setMainItemTag(int tag) {
    mainItemTag = tag;
    collapseRow(horizontalItemTags, true);
    collapseRow(verticalItemTags, true);
}

void JXPopupMenu::setHorizontalItemTags(const int* tags, int count) {
    // A negative count becomes 0 and gives an empty row.
    horizontalItemTags.assign(tags, tags + std::max(count, 0));
    collapseRow(horizontalItemTags, true);
}

void JXPopupMenu::setVerticalItemTags(const int* tags, int count) {
    verticalItemTags.assign(tags, tags + std::max(count, 0));
    collapseRow(verticalItemTags, true);
}

void JXPopupMenu::openMenu(bool notify) {
    if (opened) return;
    _openMenu();
    if (notify) reportMainItemClick();
}

void JXPopupMenu::closeMenu(bool notify, bool immediate) {
    if (!opened && !immediate) return;
    _closeMenu(!immediate);
    if (notify) reportMainItemClick();
}

void JXPopupMenu::toggleMenu() {
    if (opened) {
        _closeMenu(true);
    } else {
        _openMenu();
    }
}

void JXPopupMenu::onMenuClick(engine::Node* sender) {
    // Toggles before the toolbar's handling, so an owner told of the click already sees the new
    // opened state.
    if (sender && sender->tag() == mainItemTag) toggleMenu();
    JXToolbar::onMenuClick(sender);
}

void JXPopupMenu::reportMainItemClick() {
    // The owners read the sender's tag: without a main item there is nothing to report.
    if (engine::Node* main = getItemByTag(mainItemTag)) JXToolbar::onMenuClick(main);
}

void JXPopupMenu::removeItem(int tag) {
    engine::Node* item = getItemByTag(tag);
    if (!item) return;
    if (opened) {
        // The tag is still in its row here, so the item slides home with the others. The removal
        // is queued afterwards because closing stops the item's actions and would cancel it.
        closeMenu(true, false);
        item->runAction(
            engine::Sequence::create(engine::Delay::create(kRemoveDelaySeconds), QVActionRemove::create()));
    } else {
        item->removeFromParent(true);
    }
    for (std::vector<int>* row : {&horizontalItemTags, &verticalItemTags}) {
        auto found = std::find(row->begin(), row->end(), tag);
        if (found != row->end()) row->erase(found);
    }
}

void JXPopupMenu::_openMenu() {
    if (opened) return;
    engine::Node* main = getItemByTag(mainItemTag);
    // Leaves opened false, so a later call can still open the menu once a main item exists.
    if (!main) return;
    opened = true;
    const engine::Size itemSize = main->boundingBox().size;
    const engine::Point home = main->position();
    const engine::Size& win = engine::Director::shared().winSize();
    // The rows grow towards the middle of the screen; an item exactly in the middle grows right
    // and up.
    engine::Point horizontalStep(buttonSpace + itemSize.width, 0);
    if (home.x > win.width / 2) horizontalStep.x = -horizontalStep.x;
    engine::Point verticalStep(0, buttonSpace + itemSize.height);
    if (home.y > win.height / 2) verticalStep.y = -verticalStep.y;

    const std::pair<const std::vector<int>*, engine::Point> rows[] = {{&horizontalItemTags, horizontalStep},
                                                                      {&verticalItemTags, verticalStep}};
    for (const auto& [tags, step] : rows) {
        // Each row starts again from home. With a main item 80 wide at x 900 in a 960 window and a
        // gap of 10, the step is -90 and the items land at 810, 720 and so on. The main item's
        // size sets the step for the whole row, whatever the size of the other items.
        engine::Point at = home;
        for (int tag : *tags) {
            engine::Node* item = getItemByTag(tag);
            if (!item) continue;  // takes no place in the row
            at = at + step;
            // Cancels a closing move still under way, whose final Hide would make the reopened
            // item disappear.
            item->stopAllActions();
            item->runAction(engine::Sequence::create(
                engine::Show::create(),
                engine::EaseBackOut::create(engine::MoveTo::create(kMoveSeconds, at))));
        }
    }
    refreshMainItem();
}

void JXPopupMenu::_closeMenu(bool animated) {
    opened = false;
    collapseRow(horizontalItemTags, !animated);
    collapseRow(verticalItemTags, !animated);
    refreshMainItem();
}

void JXPopupMenu::collapseRow(const std::vector<int>& tags, bool immediate) {
    engine::Node* main = getItemByTag(mainItemTag);
    if (!main) return;
    const engine::Point home = main->position();
    int i = 0;
    for (int tag : tags) {
        ++i;  // missing items count too, so the stacking order stays the row's order
        engine::Node* item = getItemByTag(tag);
        if (!item) continue;
        if (immediate) {
            item->setVisible(false);
            item->setPosition(home);
            // Stacks the row beneath the main item: with the main at 5, the first item gets 4 and
            // the second 3.
            item->setZOrder(main->zOrder() - i);
        } else {
            // Drops an unfinished opening move, which would pull the item away from home. Hide
            // comes last, so the item stays visible as it slides back.
            item->stopAllActions();
            item->runAction(
                engine::Sequence::create(engine::MoveTo::create(kMoveSeconds, home), engine::Hide::create()));
        }
    }
}

void JXPopupMenu::refreshMainItem() {
    QVSprite* main = dynamic_cast<QVSprite*>(getItemByTag(mainItemTag));
    // The cast also gives null for an item that is not a QVSprite; its picture is then left alone.
    if (!main) return;
    if (opened) {
        main->loadSpriteTextureAddSuffix("_", kOpenedSuffix, false);
    } else {
        main->loadSpriteTextureRemoveSuffix("_", false);
    }
}
