/*
 * Lays out the salon rooms' corner menu and returns it already added to its parent. Items are
 * created first, stacked under the main button; then the tag lists tell the menu which ones fan
 * out sideways and which downwards, and only after that is the menu added to the parent. The
 * more-games button is in neither list, so its saved position serves as its home and
 * moveMoreGameButton shifts it by the height of the open column.
 */
#include "game/makeover/MakeUpMenu.h"

#include <vector>

#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "game/shell/Common.h"
#include "game/shell/GameApp.h"
#include "game/shell/PBase.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/director/director.h"

namespace MakeUpMenu {

namespace {

// The same numbers stand in MakeUp.h as kTagHome, kTagReset and so on, so a change here has to be
// made there too.
constexpr int kHomeTag = 107, kResetTag = 106, kCameraTag = 109, kRateTag = 111, kStreetTag = 127;
constexpr const char* kMusicOn = "button/music_on.png";
constexpr const char* kMusicOff = "button/music_off.png";

QVSprite* addButton(JXPopupMenu* menu, const char* file, float x, float y, int tag) {
    QVSprite* button =
        menu->addSpriteMenuItem(file, x, y, tag, TO_SCALE_WIDTH, nullptr, nullptr, 0, kButtonPriority);
    // With the anchor at the top left, x and y name the button's upper left corner, whatever the
    // size of its picture.
    if (button) button->setAnchorPoint(engine::Point(0, 1));
    return button;
}

}  // namespace

JXPopupMenu* build(engine::Node* parent, engine::Ref* target, const JXMenuCallback& click,
                   const Options& options) {
    if (!parent) return nullptr;
    JXPopupMenu* menu = JXPopupMenu::create(target, click);
    if (!menu) return nullptr;
    menu->setButtonSpace(kButtonGap);
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const engine::Point mainAt(origin.x + 10, win.height - 10);

    // The rows start folded under the main button; the menu fans them out.
    QVSprite* main = addButton(menu, "button/menu.png", mainAt.x, mainAt.y, kMainTag);
    addButton(menu, "button/home.png", mainAt.x, mainAt.y, kHomeTag);
    addButton(menu, kMusicOn, mainAt.x, mainAt.y, kJXTagMusicSwitch);
    menu->setMusicButtonFile(kMusicOn, kMusicOff);
    // Column order is music, reset, camera, rate; its length sets how far the more-games button
    // travels.
    std::vector<int> column = {kJXTagMusicSwitch};
    if (options.withReset) {
        addButton(menu, "button/reset.png", mainAt.x, mainAt.y, kResetTag);
        column.push_back(kResetTag);
    }
    addButton(menu, "button/camera.png", mainAt.x, mainAt.y, kCameraTag);
    addButton(menu, "button/rate.png", mainAt.x, mainAt.y, kRateTag);
    column.push_back(kCameraTag);
    column.push_back(kRateTag);

    const float mainHeight = main ? main->boundingBox().size.height : 0;
    if (QVSprite* more =
            addButton(menu, "button/moregame.png", mainAt.x, mainAt.y - mainHeight - 10, kMoreGameTag)) {
        // Saved only after placing, because moveMoreGameButton measures from this position.
        more->saveCurrentPosition();
        if (!QVUtils::isMoreGameEnabled()) {
            more->setVisible(false);
            more->setEnabled(false, false);
            more->setOpacity(0);
        }
    }
    if (QVSprite* street = addButton(menu, "button/street.png", win.width - mainAt.x, mainAt.y, kStreetTag)) {
        // Anchored at its top right, so its right edge keeps the margin mainAt.x from the window's
        // right edge.
        street->setAnchorPoint(engine::Point(1, 1));
        street->saveCurrentPosition();
    }
    if (QVSprite* back = menu->addSpriteMenuItem(QVSprite::kPlaceholderFile, 0, 0, kJXTagBackKeyItem, 1,
                                                 nullptr, nullptr, 0, kButtonPriority)) {
        back->setVisible(false);
    }
    menu->setMainItemTag(kMainTag);
    menu->setHorizontalItemTags({kHomeTag});
    menu->setVerticalItemTags(column);
    menu->musicButtonStatus();
    parent->addChild(menu, kMenuZ);
    Common::showAds();
    PBase::showAdsLayer(menu);
    return menu;
}

void moveMoreGameButton(JXPopupMenu* menu) {
    if (!menu) return;
    QVSprite* more = dynamic_cast<QVSprite*>(menu->getItemByTag(kMoreGameTag));
    if (!more) return;
    more->stopAllActions();
    engine::Point home = more->getSavedPosition();
    if (menu->isOpened()) {
        engine::Node* main = menu->getItemByTag(kMainTag);
        const float mainHeight = main ? main->boundingBox().size.height : 0;
        // The distance counts from the saved home, not the current place, so repeated calls do not
        // add up. With a main button 80 high, a gap of 10 and four rows, the button drops 360.
        home.y -= (mainHeight + menu->getButtonSpace()) * menu->getVerticalItemCount();
        more->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kMoreGameMoveSeconds, home)));
    } else {
        more->runAction(engine::MoveTo::create(kMoreGameMoveSeconds, home));
    }
}

}  // namespace MakeUpMenu
