/*
 * Builds and runs a stage on which the lead model stands before a backdrop, alone or with one
 * friend called by phone, and can be turned by a tap or photographed. init sets up the model
 * layer, menus, backdrop and any friend; afterwards everything is driven by touches, menu tags and
 * dialog answers. Globals carry the state between scenes: g_flagFriendNum says which friend (odd a
 * girl, even a boy, 0 none), g_boyIsHere whether a friend of either sex is present, and g_flagShow
 * the chosen backdrop. The top menu must be built before the friend menu, which takes its place
 * and scale from the street button. A photo hides both menus, and they return when the photo panel
 * sends its close tag.
 */
#include "game/street/Show.h"

#include <algorithm>
#include <cstdlib>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Common.h"
#include "game/shell/DailyBonus.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Middle.h"
#include "game/shell/PBase.h"
#include "game/shell/PhotoHook.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "game/street/ShowScene.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

// Created by init and kept alive by being a child of the stage. The pointer holds no reference of
// its own, so code that detaches the layer must retain it first, as showARCamera does.
QVLayer* g_modelToShow = nullptr;

namespace {

constexpr const char* kVoiceFolders[] = {"sound/dub_friend_girl_", "sound/dub_friend_boy_"};
// Entry 0 is the prefix and entries 1 and 2 are the endings, so init can use its loop value 1 or 2
// directly as the index.
constexpr const char* kDateVoices[] = {"sound/dub_date_", "_boy.mp3", "_girl.mp3"};
constexpr const char* kButtonEffect = "button";
constexpr const char* kCallPicture = "button/call.png";
constexpr const char* kHerePicture = "button/boyfriendHere.png";
constexpr const char* kWatermark = "welcome/titleSmall.png";
// Ordered from bad to good: entry 0 for a negative mood, 1 for zero, 2 for a positive one.
// showPhoneCallDialog picks the index by the sign.
constexpr const char* kMoodFaces[] = {"date/expression/face003.png", "date/expression/face002.png",
                                      "date/expression/face001.png"};
// The list and the call buttons in it share the first value; the close button has its own, so the
// two never tie for a touch.
constexpr int kPhoneListPriority = -100000, kPhoneClosePriority = -100001;
constexpr float kPhoneHintDelaySeconds = 0.7f;
constexpr float kMoreGameMoveSeconds = 0.2f;
constexpr float kModelAt[2] = {459, 533};
// Origin first, then size: the area runs from 215 to 545 across and from 120 to 1024 upwards.
const engine::Rect kModelHitRect(215, 120, 330, 904);

struct BackdropRow {
    int music;
    const char* file;
};
// Row m_backdrop - 1 belongs to backdrop m_backdrop, so the order must follow the cases in
// toChangeBg, and a new case there needs a row here. The last two rows share music number 6 but
// name different files.
constexpr BackdropRow kBackdrops[] = {
    {4, "sound/bgMusicSchoolStreet.mp3"},
    {5, "sound/bgMusicDiningHall.mp3"},
    {6, "sound/bgMusicDanceHall.mp3"},
    {6, "sound/bgMusicFootballScene.mp3"},
};

// Accepts null, so callers need not check whether a menu was built. Visibility is set on any node;
// the enabled state only on one that is also a QVBase.
void setShownAndEnabled(engine::Node* node, bool on) {
    if (!node) return;
    node->setVisible(on);
    if (auto* base = dynamic_cast<QVBase*>(node)) base->setEnabled(on, true);
}

// The AR camera's answer is a file from the host: only a picture that loads with a real size may
// reach the photo frame.
bool isUsablePhoto(const std::string& file) {
    if (file.empty()) {
        QV_LOG("onDialogCallBack", "no AR photo");
        return false;
    }
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture) {
        QV_LOG("onDialogCallBack", file.c_str());
        return false;
    }
    const engine::Size size = texture->contentSize();
    if (size.width <= 0 || size.height <= 0) {
        QV_LOG("onDialogCallBack", file.c_str());
        // The load has put the texture in the cache; dropping it lets a later picture under the
        // same name be read afresh.
        engine::TextureCache::shared().removeTextureForKey(file);
        return false;
    }
    return true;
}

}  // namespace

// ---- scene life ---------------------------------------------------------------------------------

engine::Scene* Show::scene() {
    // Null comes back only when the scene itself can't be made. If the layer fails, the caller
    // gets an empty scene.
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (Show* layer = engine::create<Show>()) scene->addChild(layer);
    return scene;
}

// onExit nulls m_topicCards after releasing it, so the array is not released twice; a stage that
// never entered gives it up here.
Show::~Show() {
    if (m_topicCards) m_topicCards->release();
    if (m_friendLayout) m_friendLayout->release();
}

// Only a failed base init or a missing model layer makes this return false. A missing lead model
// or menu is tolerated, and the later steps check for it themselves.
bool Show::init() {
    if (!engine::Layer::init()) return false;
    QVUtils::randomize();
    m_modelTapCount = 0;
    m_chooseCount = 0;
    m_resultMood = 0;
    m_friendSpeakToggle = 1;
    m_boyButtonHere = false;
    m_topicCards = engine::Array::create();
    // The array comes from create without a lasting owner, so the stage takes its own reference
    // until onExit or the destructor.
    if (m_topicCards) m_topicCards->retain();

    // The three loops register 8, 16 and 4 voices, 28 in all. The number is written with two
    // digits, so i = 3 with the first folder gives "sound/dub_friend_girl_03.mp3".
    for (const char* folder : kVoiceFolders) {
        for (int i = 1; i <= 4; ++i) QVUtils::addEffectOnce(QVUtils::stringAddInt(folder, i, 2) + ".mp3");
    }
    for (int sex = 1; sex <= 2; ++sex) {
        for (int i = 1; i <= 8; ++i) {
            QVUtils::addEffectOnce(QVUtils::stringAddInt(kDateVoices[0], i, 2) + kDateVoices[sex]);
        }
    }
    for (int i = 1; i <= 4; ++i)
        QVUtils::addEffectOnce(QVUtils::stringAddInt("sound/dub_scene_", i, 2) + ".mp3");

    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    g_modelToShow = QVLayer::create();
    if (!g_modelToShow) return false;
    g_modelToShow->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // Centres a 680 by 1130 area in the window, then shifts it 110 left and 50 down. A 768 by 1024
    // window gives x = 44 - 110 = -66 and y = -53 - 50 = -103.
    g_modelToShow->setPosition(engine::Point((win.width - 680) / 2 - 110, (win.height - 1130) / 2 - 50));
    if (QVUtils::isIPhone5()) g_modelToShow->setScale(0.95f);
    m_leadModel = PBase::getLeadModelMakeupAndDressup();
    if (m_leadModel) {
        m_leadModel->setPosition(engine::Point(kModelAt[0], kModelAt[1]));
        g_modelToShow->addChild(m_leadModel, 0, kModelTag);
    } else {
        QV_LOG("init", "lead model");
    }

    initPopMenu();

    g_modelToShow->moveAble = true;
    g_modelToShow->clickAble = true;
    g_modelToShow->noClickMoveEffect();
    g_modelToShow->touchPriority = kModelPriority;
    g_modelToShow->touchSwallow = true;
    g_modelToShow->setOnTouchAble(this, &Show::onModelTouch);
    g_modelToShow->setCustomizeTouchRect(kModelHitRect, true);
    addChild(g_modelToShow, kModelZ);

    // Zero means no backdrop was chosen, so one is drawn at random. init stores the draw in
    // m_backdrop alone; g_flagShow stays 0, and the range test in onModelTouch then fails.
    m_backdrop = g_flagShow != 0 ? g_flagShow : QVUtils::randomInt(3) + 1;
    // Shaped as a touch handler but ignores both arguments; it reads m_backdrop, which must be set
    // by now.
    toChangeBg(nullptr, nullptr);

    // An out-of-range number is turned into 0, no friend, before the parity test below could take
    // it for a boy or a girl.
    if (g_flagFriendNum < 0 || g_flagFriendNum > 8) {
        QV_LOG_INT("init", "friend number out of range:", g_flagFriendNum);
        g_flagFriendNum = 0;
    }
    if (g_flagFriendNum != 0) {
        // Friends 1, 3, 5 and 7 are girls, 2, 4, 6 and 8 are boys. The same parity rule picks the
        // room in onBackButtonClick and the voice in friendSpeak.
        if (g_flagFriendNum % 2 == 1) {
            initGirlFriend();
        } else {
            initBoyFriend();
        }
    }
    // Must follow initPopMenu, whose street button gives this menu its x and scale. With a friend
    // already present it also opens the menu.
    initRightBottomPopMenu();
    winkEye();
    return true;
}

void Show::onEnter() {
    engine::Layer::onEnter();
}

void Show::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Common::showChartBoost(false, false);
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    // Done after the transition, when the outgoing scene no longer needs its pictures; during it
    // both scenes may still be drawing theirs.
    engine::TextureCache::shared().removeUnused();
}

void Show::onExit() {
    engine::Layer::onExit();
    // Drops callbacks bound to this layer, so that a late answer from a dialog or the host does
    // not reach a stage that has left.
    QVUtils::clearCallbackTarget(this);
    g_flagDutySalonBool = 0;
    g_flagFirstEnter = 0;
    if (m_topicCards) {
        m_topicCards->removeAll();
        m_topicCards->release();
        // Null tells the destructor that this reference has already been given back.
        m_topicCards = nullptr;
    }
}

// ---- backdrop and the girl ------------------------------------------------------------------------------

void Show::toChangeBg(engine::Node*, engine::Touch*) {
    QVUtils::stopAllEffect();
    // The old backdrop goes before the number is checked, so an unknown number leaves the stage
    // without one and the current music playing.
    removeChildByTag(kBackdropTag, true);
    engine::Layer* backdrop = nullptr;
    switch (m_backdrop) {
        case 1:
            backdrop = engine::create<ShowScene001>();
            break;
        case 2:
            backdrop = engine::create<ShowScene002>();
            break;
        case 3:
            backdrop = engine::create<ShowScene003>();
            break;
        case 4:
            backdrop = engine::create<ShowScene004>();
            break;
        default:
            QV_LOG_INT("toChangeBg", "no backdrop", m_backdrop);
            return;
    }
    // The default case has returned, so m_backdrop is 1 to 4 and the index 0 to 3. The music
    // starts even when the backdrop layer could not be created.
    const BackdropRow& row = kBackdrops[m_backdrop - 1];
    Common::playBgMusic(row.music);
    QVUtils::playBackgroundMusic(row.file);
    if (backdrop) addChild(backdrop, kBackdropZ, kBackdropTag);
}

// The count runs 0, 1, 2, 3, 4 and back to 0, and a voice is tried at 0 and 4: on taps 1, 5, 6,
// 10, 11 and so on. The other taps only turn the figure.
void Show::onModelTouch(engine::Node*, engine::Touch*) {
    const int n = m_modelTapCount;
    m_modelTapCount = n == 4 ? 0 : n + 1;
    if (n == 0 || n == 4) {
        // Leaves before the mirroring below, so a voice tap that comes too soon does not turn the
        // figure either, although it has already been counted.
        if (!QVUtils::canClick(kVoiceClickMs)) return;
        // None of these keys is registered: the taps stay silent, as they always were.
        switch (QVUtils::randomInt(3)) {
            case 1:
                QVUtils::playEffect("s4");
                break;
            case 2:
                QVUtils::playEffect("s2");
                break;
            default:
                if (g_flagShow >= 1 && g_flagShow <= 3) {
                    QVUtils::playEffect(QVUtils::stringAddInt("showScene", g_flagShow, 1));
                }
                break;
        }
    }
    // Changing the sign mirrors the figure and keeps its size: 0.95 becomes -0.95, and the next
    // tap brings it back.
    if (g_modelToShow) g_modelToShow->setScaleX(-g_modelToShow->scaleX());
}

void Show::winkEye() {
    if (!m_leadModel) return;
    // The layout is loaded just to read where the eye and lashes sit; it is never added to the
    // stage.
    QVLayerJson* layout = QVLayerJson::create(kDressUpLayout);
    if (!layout) {
        QV_LOG("winkEye", kDressUpLayout);
        return;
    }
    engine::Node* closedAt = layout->getSubNodeByKey("closedEye");
    engine::Node* lashes = layout->getSubNodeByKey("lashDefault");
    // The lid picture follows the chosen model, with three digits: model 2 uses
    // "dressUp/closedEye/002.png".
    const std::string file = QVUtils::stringAddInt("dressUp/closedEye/", g_flagModel, 3) + ".png";
    m_closedEye = QVSprite::create(file);
    if (!m_closedEye) {
        QV_LOG("winkEye", file.c_str());
        return;
    }
    // The position comes from the dress-up layout, while the lid becomes a child of the model, so
    // it has to be converted.
    if (closedAt) m_closedEye->setPosition(PBase::convertDressToModel(closedAt));
    m_closedEye->setScale(1.0f);
    m_closedEye->setVisible(false);
    // Takes the z order of the default lashes, or 0 when the layout has none. The model owns the
    // lid from here on.
    m_leadModel->addChild(m_closedEye, lashes ? lashes->zOrder() : 0, kClosedEyeTag);
    // Runs on the stage layer, not on the model, so detaching the model for a photo leaves the
    // cycle in place. The wait comes first: the eye stays open for kBlinkWaitSeconds before the
    // first blink.
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Delay::create(kBlinkWaitSeconds),
                                 engine::CallFunc::create(engine::bindMember(this, &Show::closedEye)),
                                 engine::Delay::create(kBlinkClosedSeconds),
                                 engine::CallFunc::create(engine::bindMember(this, &Show::openEye)))));
}

// Both the painted and the default lashes carry the lash tag; both close with the eye.
void Show::closedEye() {
    if (!m_leadModel) return;
    for (engine::Node* child : m_leadModel->children()) {
        if (child->tag() == PBase::kLashTag) child->setVisible(false);
    }
    if (m_closedEye) m_closedEye->setVisible(true);
}

// Shows each child with the lash tag, whatever its state before the blink. A lash meant to stay
// hidden must therefore not rely on its visible flag.
void Show::openEye() {
    if (!m_leadModel) return;
    for (engine::Node* child : m_leadModel->children()) {
        if (child->tag() == PBase::kLashTag) child->setVisible(true);
    }
    if (m_closedEye) m_closedEye->setVisible(false);
}

// ---- top-left menu and photos
// ---------------------------------------------------------------------------------

void Show::initPopMenu() {
    // Builds the top-left menu along with three loose items: more-game, street and a hidden one.
    // They all report to onButtonClick, which tells them apart by tag, so each tag must be unique
    // within the menu.
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;

    m_popupMenu = JXPopupMenu::create(this, &Show::onButtonClick);
    if (!m_popupMenu) return;
    m_popupMenu->setButtonSpace(10);
    struct Item {
        const char* file;
        int tag;
    };
    const Item items[] = {{"button/menu.png", kTagMenu},         {"button/home.png", kTagHome},
                          {"button/music_on.png", kTagMusic},    {"button/camera.png", kTagCamera},
                          {"button/arcamera.png", kTagArCamera}, {"button/rate.png", kTagRate}};
    QVSprite* main = nullptr;
    for (const Item& item : items) {
        const bool isMain = item.tag == kTagMenu;
        // Only the main button gets a position here; the others start at 0, 0 and are assigned to
        // the menu's row or column by the tag lists below.
        QVSprite* button = m_popupMenu->addSpriteMenuItem(item.file, isMain ? origin.x + 10 : 0,
                                                          isMain ? win.height - 10 : 0, item.tag, s, nullptr,
                                                          nullptr, 0, kMenuPriority);
        if (button) button->setAnchorPoint(engine::Point(0, 1));
        if (isMain) main = button;
    }
    m_popupMenu->setMainItemTag(kTagMenu);
    m_popupMenu->setHorizontalItemTags({kTagHome});
    m_popupMenu->setVerticalItemTags({kTagMusic, kTagCamera, kTagArCamera, kTagRate});
    m_popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    addChild(m_popupMenu, kMenuZ);

    // Without a main button the point it would have had is used, with height 0, so the two buttons
    // placed from it still land near the top corners.
    const engine::Point mainAt = main ? main->position() : engine::Point(origin.x + 10, win.height - 10);
    const float mainHeight = main ? QVUtils::scaledSize(main).height : 0;
    // Hangs 10 below the main button. In a window 1024 high with a main button 90 high, the main
    // top is at 1014 and this one's at 1014 - 90 - 10 = 914.
    m_moreGameButton =
        m_popupMenu->addSpriteMenuItem("button/moregame.png", mainAt.x, mainAt.y - mainHeight - 10,
                                       kTagMoreGame, s, nullptr, nullptr, 0, kMenuPriority);
    if (m_moreGameButton) {
        m_moreGameButton->setAnchorPoint(engine::Point(0, 1));
        // The saved point is the resting place that moveMoreGameButton measures from, so it must
        // be stored before any move.
        m_moreGameButton->saveCurrentPosition();
        if (!QVUtils::isMoreGameEnabled()) {
            m_moreGameButton->setVisible(false);
            m_moreGameButton->setEnabled(false, true);
            m_moreGameButton->setOpacity2(0);
        }
    }
    // Mirrors the main button: the same inset from the right edge, anchored at its top right
    // corner. initRightBottomPopMenu later lines up with it.
    m_streetButton = m_popupMenu->addSpriteMenuItem("button/street.png", win.width - mainAt.x, mainAt.y,
                                                    kTagStreet, s, nullptr, nullptr, 0, kMenuPriority);
    if (m_streetButton) {
        m_streetButton->setAnchorPoint(engine::Point(1, 1));
        m_streetButton->saveCurrentPosition();
    }
    // Never seen; it exists for its tag, which leads to the kTagBackKey branch of onButtonClick.
    if (QVSprite* back = m_popupMenu->addSpriteMenuItem(QVSprite::kPlaceholderFile, 0, 0, kTagBackKey, 1,
                                                        nullptr, nullptr, 0, kMenuPriority)) {
        back->setAnchorPoint(engine::Point(0, 1));
        back->setVisible(false);
    }
    // The photo panel reports to onButtonClick too, which is how the mail, upload, album and close
    // tags get there without items in this menu.
    m_snapshotLayer = PhotoHook::panelOf(this, engine::bindMember(this, &Show::onButtonClick), kSnapshotZ);
}

void Show::moveMoreGameButton() {
    if (!m_moreGameButton || !m_popupMenu) return;
    // A quick second tap would otherwise leave two moves pulling at once. The target comes from
    // the saved point, not the current one, so repeated taps can't make the button drift.
    m_moreGameButton->stopAllActions();
    const engine::Point saved = m_moreGameButton->getSavedPosition();
    if (m_popupMenu->isOpened()) {
        engine::Node* main = m_popupMenu->getItemByTag(kTagMenu);
        const float mainHeight = main ? QVUtils::scaledSize(main).height : 0;
        // Clears the open column, taking each item to be as high as the main button. With a height
        // of 90, a space of 10 and four items, the drop is (90 + 10) * 4 = 400.
        const float drop =
            (mainHeight + float(m_popupMenu->getButtonSpace())) * float(m_popupMenu->getVerticalItemCount());
        m_moreGameButton->runAction(engine::EaseBackOut::create(
            engine::MoveTo::create(kMoreGameMoveSeconds, engine::Point(saved.x, saved.y - drop))));
    } else {
        m_moreGameButton->runAction(engine::MoveTo::create(kMoreGameMoveSeconds, saved));
    }
}

void Show::onButtonClick(engine::Node* item) {
    QVUtils::playEffect(kButtonEffect);
    if (!item) return;
    switch (item->tag()) {
        case kTagMail:
            PhotoHook::mailPhoto();
            break;
        case kTagPhotoUpload:
            PhotoHook::uploadPhoto();
            break;
        case kTagHome:
            // Nothing changes yet; the answer arrives in onDialogCallBack under the same tag.
            QVUtils::showMessageYesNo(kHomeQuestion, kTagHome,
                                      engine::bindMember(this, &Show::onDialogCallBack));
            break;
        case kTagCamera:
            // The empty name asks for a picture of the stage itself instead of an AR photo.
            screenShot(std::string());
            break;
        case kTagAlbum:
            PhotoHook::savePhotoToAlbum();
            break;
        case kTagRate:
            if (m_popupMenu) m_popupMenu->closeMenu(true, false);
            QVUtils::promptForRating(nullptr, kRatingMessage, GameSettings::kStorePageLink, false);
            break;
        case kTagMoreGame:
            if (m_popupMenu) m_popupMenu->closeMenu(true, false);
            QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
            break;
        case kTagStreet:
            // Leaving by the street button sends the friend away, so the next stage starts with
            // the friend menu in its calling state.
            g_boyIsHere = 0;
            Middle::goTo(kNextSceneStreet);
            Common::playBgMusic(2);
            break;
        case kTagArCamera:
            showARCamera();
            break;
        case kTagMenu:
            moveMoreGameButton();
            break;
        case kTagBackKey:
            // Disabled first so that a second press can't start the scene change again. Unlike the
            // street button, this branch leaves g_boyIsHere as it is.
            if (auto* base = dynamic_cast<QVBase*>(item)) base->setEnabled(false, true);
            Middle::goTo(kNextSceneStreet);
            Common::playBgMusic(2);
            break;
        case kTagPhotoClose:
            restoreControls();
            break;
        default:
            break;
    }
}

void Show::onDialogCallBack(int tag, const std::string& text) {
    QVUtils::playEffect(kButtonEffect);
    // Only the first letter counts, and the empty test must come before it is read. For the AR tag
    // the same argument is a file name.
    if (tag == kTagHome && !text.empty() && text[0] == 'Y') {
        Middle::goTo(kNextSceneWelcome);
        Common::playBgMusic(1);
    } else if (tag == kArCameraTag) {
        if (isUsablePhoto(text)) screenShot(text);
    }
}

void Show::hideMenus() {
    setShownAndEnabled(m_popupMenu, false);
    setShownAndEnabled(m_friendMenu, false);
    if (m_popupMenu) m_popupMenu->closeMenu(true, false);
}

void Show::restoreControls() {
    setShownAndEnabled(m_popupMenu, true);
    setShownAndEnabled(m_friendMenu, true);
    // Dragging is switched back on here as well, so this one call gives the player back the menus
    // and the figure.
    if (g_modelToShow) g_modelToShow->moveAble = true;
}

void Show::screenShot(const std::string& photo) {
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    // The menus must be gone before the capture or they would be in the picture. They stay hidden
    // after this method ends, until the panel's close tag calls restoreControls.
    hideMenus();
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    engine::Rect rect;
    engine::Sprite* picture = photo.empty() ? nullptr : engine::Sprite::create(photo);
    if (picture && picture->contentSize().width > 0) {
        // Fits the photo to the visible width and keeps its proportions: a photo 1536 wide on a
        // visible width of 768 is scaled by 0.5.
        picture->setScale(director.visibleSize().width / picture->contentSize().width);
        picture->setAnchorPoint(engine::Point(0, 0));
        picture->setPosition(origin);
        addChild(picture, kPhotoZ);
        // Read after scale, anchor and position are set, because the box depends on all three.
        // With no photo the rect stays empty.
        rect = picture->boundingBox();
    }
    engine::Sprite* watermark = engine::Sprite::create(kWatermark);
    if (watermark) {
        watermark->setScale(TO_SCALE_WIDTH);
        watermark->setAnchorPoint(engine::Point(1, 0));
        watermark->setPosition(engine::Point(win.width - origin.x - 20, origin.y + 20));
        // Has the same z as the photo but is added later, so it is drawn on top of it.
        addChild(watermark, kPhotoZ);
    }
    PhotoHook::snapShow(this, rect, picture == nullptr, true, engine::bindMember(this, &Show::onButtonClick),
                        kSnapshotZ);
    // Never reached in this game: nothing stores salon duty 8.
    if (Progress::salonInt() == 8 && g_flagDutySalonBool) {
        DailyBonus::showItIfNeed(this, kSnapshotZ, true, 8);
        g_flagDutySalonBool = 0;
    }
    // The watermark and the photo serve only the snapshot, so they leave the stage once snapShow
    // has returned.
    if (watermark) watermark->removeFromParent(true);
    if (picture) {
        picture->removeFromParent(true);
        // The cache keys by file name; without this a new AR photo under the same name would show
        // the old picture.
        engine::TextureCache::shared().removeTextureForKey(photo);
    }
}

void Show::showARCamera() {
    if (!g_modelToShow) return;
    engine::Layer* figures = engine::Layer::create();
    if (!figures) return;
    // Only the figures go into the picture; both come back where they stood, in the same order.
    g_modelToShow->retain();
    QVLayer* friendLayer = m_friendLayer;
    // The friend is optional, so each step for it is guarded. The extra reference keeps a layer
    // alive while it has no parent.
    if (friendLayer) friendLayer->retain();
    // False keeps the node's running actions and callbacks, which a removal with cleanup would
    // end.
    g_modelToShow->removeFromParent(false);
    if (friendLayer) friendLayer->removeFromParent(false);
    if (friendLayer) figures->addChild(friendLayer, kModelZ - 1);
    figures->addChild(g_modelToShow, kModelZ);
    QVUtils::captureScreen(figures, true);
    const std::string saved = QVUtils::saveLastScreenShot(false, false);
    // A node can have only one parent, so both layers must leave the temporary one before they
    // rejoin the stage.
    g_modelToShow->removeFromParent(false);
    if (friendLayer) friendLayer->removeFromParent(false);
    addChild(g_modelToShow, kModelZ);
    if (friendLayer) addChild(friendLayer, kModelZ - 1);
    // The stage holds the layers again, so the references taken above can be given back; any
    // earlier and a layer could be destroyed.
    g_modelToShow->release();
    if (friendLayer) friendLayer->release();
    // The chosen picture comes back through onDialogCallBack under kArCameraTag, is checked by
    // isUsablePhoto and then goes to screenShot.
    QVUtils::showARCamera(kArCameraTag, saved, true, true, false, true,
                          engine::bindMember(this, &Show::onDialogCallBack), false, nullptr);
}

// ---- friend menu and phone
// ---------------------------------------------------------------------------------

void Show::initRightBottomPopMenu() {
    // The menu is built once. Later calls, one for each friend phoned, skip to the update at the
    // end, which shows that the friend has arrived.
    if (!m_friendMenu) {
        m_friendMenu = JXPopupMenu::create(this, &Show::onRightBottomPupMenuClick);
        if (!m_friendMenu) return;
        m_friendMenu->setButtonSpace(3);
        addChild(m_friendMenu, kFriendMenuZ);
        const float x =
            m_streetButton ? m_streetButton->position().x : engine::Director::shared().winSize().width;
        const float s = m_streetButton ? m_streetButton->scaleX() : TO_SCALE_WIDTH;
        struct Item {
            const char* file;
            int tag;
        };
        const Item items[] = {{kCallPicture, kTagCall},
                              {"button/boyDressUp.png", kTagFriendRoom},
                              {"button/chat.png", kTagDate}};
        for (const Item& item : items) {
            const bool isMain = item.tag == kTagCall;
            QVSprite* button = m_friendMenu->addSpriteMenuItem(
                item.file, isMain ? x : 0, isMain ? 10 : 0, item.tag, s, nullptr, nullptr, 0, kMenuPriority);
            // Anchored at the bottom right, so x is the button's right edge and matches the street
            // button above.
            if (button) button->setAnchorPoint(engine::Point(1, 0));
        }
        m_friendMenu->setMainItemTag(kTagCall);
        m_friendMenu->setVerticalItemTags({kTagFriendRoom, kTagDate});
    }
    // True after a phone call, and also when the stage opens with a friend still present.
    if (g_boyIsHere == 1) {
        if (auto* main = dynamic_cast<QVSprite*>(m_friendMenu->getItemByTag(kTagCall))) {
            main->loadSpriteTexture(kHerePicture, false);
        }
        m_friendMenu->openMenu(false);
        if (auto* date = dynamic_cast<QVBase*>(m_friendMenu->getItemByTag(kTagDate)))
            date->setEnabled(true, true);
    }
}

void Show::onRightBottomPupMenuClick(engine::Node* item) {
    QVUtils::playEffect(kButtonEffect);
    if (!item || !m_friendMenu) return;
    switch (item->tag()) {
        case kTagFriendRoom:
            onBackButtonClick();
            break;
        case kTagDate:
            showTakeLayer();
            break;
        case kTagCall:
            // The call button is a switch: with nobody here it opens the phone, otherwise it sends
            // the friend away.
            if (g_boyIsHere == 0) {
                m_friendMenu->closeMenu(true, false);
                showPhoneCallDialog();
            } else {
                m_friendMenu->closeMenu(true, false);
                if (auto* main = dynamic_cast<QVSprite*>(m_friendMenu->getItemByTag(kTagCall))) {
                    main->loadSpriteTexture(kCallPicture, false);
                }
                // The friend is hidden, not removed, and g_flagFriendNum is kept, so the room
                // button still leads to the one last called.
                if (m_friendBody) m_friendBody->setVisible(false);
                g_boyIsHere = 0;
            }
            break;
        default:
            break;
    }
}

void Show::onBackButtonClick() {
    QVUtils::playEffect(kButtonEffect);
    // Friend 3 leads to the girl's room, friend 4 to the boy's. Number 0 is even, so with no
    // friend chosen it is the boy's room as well.
    Middle::goTo(g_flagFriendNum % 2 == 1 ? kNextSceneGirlFriend : kNextSceneBoyFriend);
}

void Show::showPhoneCallDialog() {
    if (!QVUtils::canClick(kPhoneClickMs)) return;
    QVLayerJson* layout = QVLayerJson::create(kPhoneLayout);
    if (!layout) {
        QV_LOG("showPhoneCallDialog", kPhoneLayout);
        return;
    }
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setScale(TO_SCALE_WIDTH);
    layout->setSubNodeOnClick("closeButton", this, &Show::phoneDialogCloseOnClick, 1, kPhoneClosePriority,
                              true);

    engine::Array* items = engine::Array::create();
    for (int i = 1; i <= 8; ++i) {
        // The eight name frames move out of the layout into scroll items; one that can't be found
        // is skipped and the list is just shorter.
        QVSprite* frame = layout->getSubSpriteByKey(QVUtils::stringAddInt("nameFrame", i, 3));
        if (!frame || !items) continue;
        const engine::Size size = QVUtils::scaledSize(frame);
        // With the anchor set to the left edge, x is where the frame begins: a width of 400 gives
        // 200 - 170 = 30. The height from the layout is kept.
        frame->setPosition(engine::Point(size.width * 0.5f - 170, frame->position().y));
        frame->setAnchorPoint(engine::Point(0, 0.5f));
        QVScrollItem* item = QVScrollItem::create(frame, size.width, size.height);
        frame->removeFromParent(false);
        if (item) items->add(item);
    }
    // Marks the window of the list. Without it no list is built, and the dialog still opens with
    // its close button.
    engine::Node* touchRect = layout->getSubNodeByKey("touchRect");
    QVVScrollLayer* list = touchRect && items ? QVVScrollLayer::create() : nullptr;
    if (list) {
        list->pagingEnabled = false;
        list->selectOnClick = false;
        list->touchPriority = kPhoneListPriority;
        list->initWithItems(items, touchRect->boundingBox(), nullptr, false, nullptr, QVTouchCallback(), 180,
                            engine::Color3B::white(), false, false, true, 0, false);
        if (g_flagPhoneCallFriend) {
            // Cleared at once so the hint plays a single time: the list opens at its end and
            // glides back to the start, which shows that there is more to scroll.
            g_flagPhoneCallFriend = 0;
            list->showLast(false, false);
            list->setFirstPageLoaded(true);
            // The glide takes one second per 2000 units, at most one second: 900 takes 0.45, and
            // 3000 is cut to 1.
            const float seconds = std::min(list->getMaxPosition() / 2000, 1.0f);
            list->runAction(engine::Sequence::create(engine::Delay::create(kPhoneHintDelaySeconds),
                                                     engine::MoveTo::create(seconds, engine::Point(0, 0))));
        }
        layout->addChild(list, 100);
    } else {
        QV_LOG("showPhoneCallDialog", "touchRect");
    }
    for (int j = 1; j <= 8; ++j) {
        // The key must end in the friend's three-digit number, because phoneCallButtonOnClick
        // reads it from there.
        layout->setSubNodeOnClick(QVUtils::stringAddInt("call", j, 3), this, &Show::phoneCallButtonOnClick, 1,
                                  kPhoneListPriority, true);
        if (QVSprite* face = layout->getSubSpriteByKey(QVUtils::stringAddInt("face", j, 3))) {
            const int mood = Progress::friendMood(j);
            face->loadSpriteTexture(kMoodFaces[mood > 0 ? 2 : mood == 0 ? 1 : 0], false);
        }
    }
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kPhoneDialogZ);
    dialog->show(2);
}

void Show::phoneCallButtonOnClick(engine::Node* node, engine::Touch*) {
    const std::string* key = QVLayerJson::keyInLayoutsAbove(node);
    if (!key || key->size() < 3) return;
    // Takes the last three characters: "call007" gives 7. The length test above keeps the pointer
    // inside the string, and text that is not a number gives 0, which the range test rejects.
    const int n = std::atoi(key->c_str() + key->size() - 3);
    if (n < 1 || n > 8) return;
    g_flagFriendNum = n;
    // The number has been copied out by now, so the key, which belongs to the dialog's layout, is
    // not needed after closing.
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
    // Set before the menu call, which reads it to switch to the arrived state. It is 1 for a girl
    // too, whatever the name says.
    g_boyIsHere = 1;
    initRightBottomPopMenu();
    if (n % 2 == 1) {
        initGirlFriend();
    } else {
        initBoyFriend();
    }
    // Sending a friend away hides the body, so a new call has to show it again.
    if (m_friendBody) m_friendBody->setVisible(true);
}

void Show::phoneDialogCloseOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    // The dialog is found from the tapped button, so the stage keeps no pointer to it. The friend
    // number and presence stay unchanged.
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
}

void Show::callFriend() {
    QVUtils::playEffect("callFriend");
}

void Show::friendSpeak() {
    // Even numbers, 0 included, get the one boy's call and leave the toggle alone.
    if (g_flagFriendNum % 2 == 0) {
        QVUtils::playEffect("boyCall");
        return;
    }
    // The girls alternate: init sets the toggle to 1, so calls give girlCall1, girlCall2,
    // girlCall1. The toggle is shared by all girls and does not restart when another is called.
    QVUtils::playEffect(m_friendSpeakToggle == 1 ? "girlCall1" : "girlCall2");
    m_friendSpeakToggle = m_friendSpeakToggle == 1 ? 2 : 1;
}
