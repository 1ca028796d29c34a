/*
 * Runs the dressing room where the player dresses the called friend, one shared class for the
 * boy's and the girl's room, with the differences held in a Twin and an outfit table. init loads
 * the layout, builds the bar, menu and side frame from it, then dresses the figure from the stored
 * outfit globals. A tap on the bar opens a side list of thumbnails, and a tap in that list writes
 * the pick to its global and has the figure wear it. The bar's selected item links the two, since
 * its index is also the row in the table and the entry among the first-run flags. The flags are
 * static, so they outlast the room. Photos hide the controls until the snapshot panel is closed.
 */
#include "game/street/FriendRoom.h"

#include <algorithm>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Middle.h"
#include "game/shell/PhotoHook.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/SceneState.h"
#include "game/street/Street.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

using FriendOutfit::Category;

// One flag per bar category, by row index, plus the one at kRoomEntry for the room's entrance. An
// entry left out of this list would start as false, so the list has to grow with kFirstRunEntries.
bool BoyFriend::friendSideScrollIsFirstRun[kFirstRunEntries] = {
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true};
// Kept apart from the boy's flags, so opening a list in one room does not use up its first opening
// in the other.
bool GirlFriend::girlFriendSideScrollIsFirstRun[kFirstRunEntries] = {
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true};

namespace {

constexpr const char* kButtonEffect = "button";
constexpr const char* kWatermark = "welcome/titleSmall.png";
constexpr int kBarPressedOpacity = 180;
constexpr int kListPressedOpacity = 180;
constexpr float kBarHeight = 130;
constexpr float kBarWidth = 768;
// A list that scrolls no further than this skips the roll of its first opening.
constexpr float kListFirstRollPoints = 50;
constexpr float kListRollPointsPerSecond = 2000;
constexpr float kMenuMoveSeconds = 0.2f;
// The gap between the three calls on arrival, which therefore start at 0, 4 and 8 seconds.
constexpr float kCallerSeconds = 4;
constexpr float kIPhone5BodyScale = 1.2349999f;
// Added on top of the kBodyDrop that initModel has already taken off, so the two partly or wholly
// cancel out there.
constexpr float kIPhone5BodyRaise = 110;

// The last field points at the static flags themselves, so a flag cleared through the twin stays
// cleared for the next room of the same sex.
const FriendRoom::Twin kBoyTwin = {FriendOutfit::Sex::Boy, "boyFriend/button/", true, "sound/boyCall.mp3",
                                   BoyFriend::friendSideScrollIsFirstRun};
// The null voice makes init skip its preloading step.
const FriendRoom::Twin kGirlTwin = {FriendOutfit::Sex::Girl, "girlFriend/button/", false, nullptr,
                                    GirlFriend::girlFriendSideScrollIsFirstRun};

// Only a QVBase can be enabled or disabled here; another kind of node just changes its visibility.
// Null is accepted.
void setShownAndEnabled(engine::Node* node, bool on) {
    if (!node) return;
    node->setVisible(on);
    if (auto* base = dynamic_cast<QVBase*>(node)) base->setEnabled(on, true);
}

// Takes a layout picture out of the layout onto the room, alive throughout the move.
QVSprite* takeOut(QVLayerJson* layout, const char* key, engine::Node* room, int z) {
    // A missing key is logged and gives null, so callers have to check the result before placing
    // the picture.
    QVSprite* sprite = layout ? layout->getSubSpriteByKey(key) : nullptr;
    if (!sprite) {
        QV_LOG("FriendRoom", key);
        return nullptr;
    }
    // Removing the sprite could drop its last reference, so this one bridges the gap until
    // addChild takes its own. The position is read in the room's space after the move, which is
    // why callers set it afresh.
    sprite->retain();
    sprite->removeFromParent(false);
    room->addChild(sprite, z);
    sprite->release();
    return sprite;
}

// The AR camera answers with a file from the host: only a picture that loads with a real size
// reaches the photo.
bool isUsablePhoto(const std::string& file) {
    if (file.empty()) {
        QV_LOG("onDialogCallBack", "no AR photo");
        return false;
    }
    // A texture that passes stays loaded for screenShot, which removes it once the photo is taken.
    engine::Texture* texture = engine::TextureCache::shared().load(file);
    if (!texture || texture->contentSize().width <= 0 || texture->contentSize().height <= 0) {
        QV_LOG("onDialogCallBack", file.c_str());
        // An empty picture must not stay under this name, or a later photo saved to the same file
        // would find it instead of being read.
        if (texture) engine::TextureCache::shared().removeTextureForKey(file);
        return false;
    }
    return true;
}

}  // namespace

// ---- building --------------------------------------------------------------------------------------

FriendRoom::FriendRoom(const Twin& twin) : m_twin(twin), m_table(&FriendOutfit::tableFor(twin.sex)) {}

FriendRoom::~FriendRoom() {
    // Host answers and timers still addressed to the room must not outlive it.
    QVUtils::clearCallbackTarget(this);
}

// The order matters: initVariables clears the pointers before anything fills them, and initFrames
// and initModel both look up pictures in the layout that initWithJson loads. A layout that fails
// to load does not fail init; the room then comes up without its frames and figure.
bool FriendRoom::init() {
    if (!engine::Layer::init()) return false;
    if (m_twin.ownVoice) QVUtils::addEffectOnce(m_twin.ownVoice);
    initVariables();
    initWithJson();
    initFrames();
    initPopMenu();
    initModel();
    initEvent();
    return true;
}

void FriendRoom::initVariables() {
    m_layout = nullptr;
    m_barFrame = m_sideFrame = nullptr;
    m_bar = nullptr;
    m_sideList = nullptr;
    m_winItDialog = nullptr;
    m_sparkle = nullptr;
    m_body = m_hair = m_hand = nullptr;
    m_popupMenu = nullptr;
    m_snapshotLayer = nullptr;
    m_moreGameButton = m_nextButton = m_streetButton = nullptr;
    // Makes girlCall1 the first voice that girlFriendCall plays.
    m_callVoice = 1;
}

void FriendRoom::initWithJson() {
    m_layout = QVLayerJson::create(m_table->layout);
    if (!m_layout) {
        QV_LOG("initWithJson", m_table->layout);
        return;
    }
    const engine::Size& win = engine::Director::shared().winSize();
    // With the anchor at the middle of the bottom edge, the layout grows upwards and to both
    // sides, and its floor stays on the window's bottom edge at any scale.
    m_layout->setScale(TO_SCALE_WIDTH);
    m_layout->setAnchorPoint(engine::Point(0.5f, 0));
    m_layout->setAnchorHonoured(true);
    m_layout->setPosition(engine::Point(win.width / 2, 0));
    // The backdrop leaves the layout so that it can be centred in the window on its own, whatever
    // the layout's scale and anchor.
    if (QVSprite* bg = takeOut(m_layout, "bg", this, kBackgroundZ)) {
        bg->setAnchorPoint(engine::Point(0.5f, 0.5f));
        bg->setPosition(engine::Point(win.width / 2, win.height / 2));
    }
    addChild(m_layout);
}

void FriendRoom::initFrames() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;

    // The boy's twin turns this frame on; for the girl its visibility stays as the layout has it.
    if (m_layout && m_twin.showBarFrame) {
        if (QVSprite* frame = m_layout->getSubSpriteByKey("frame1")) frame->setVisible(true);
    }
    m_barFrame = takeOut(m_layout, "frame1", this, kBarFrameZ);
    if (m_barFrame) {
        m_barFrame->setAnchorPoint(engine::Point(0.5f, 0));
        m_barFrame->setPosition(engine::Point(win.width / 2, origin.y));
    }

    // Picture 001 stands for row 0, 002 for row 1 and so on. onClickScrollMenu uses the item's
    // index as the row's index, so the numbered files and the table's rows must keep the same
    // order.
    std::vector<std::string> pictures;
    for (int i = 1; i <= m_table->rowCount; ++i)
        pictures.push_back(QVUtils::createFileName(m_twin.barFolder, i, 3, ".png"));
    // A third of the frame's height plus 10: a frame 150 high puts the items at 60, and no frame
    // at all puts them at 10.
    const float itemY = (m_barFrame ? m_barFrame->boundingBox().size.height : 0) / 3 + 10;
    engine::Array* items =
        QVScrollLayer::itemsSpriteWithFileVector(pictures, false, 0, itemY, s, kBarItemWidth * s, 0);
    // Next is added after the categories and has to stay last, because onClickScrollMenu knows it
    // by being the final item.
    if (QVSprite* next = QVSprite::create(kNextPicture)) {
        next->setPositionY((origin.y + 50) * s);
        next->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(1), engine::FadeIn::create(1))));
        if (QVScrollItem* item = QVScrollItem::create(next, kBarItemWidth * s, 0)) items->add(item);
    }
    m_bar = QVHScrollLayer::create();
    if (m_bar) {
        m_bar->pagingEnabled = false;
        m_bar->selectOnClick = true;
        m_bar->initWithItems(items, engine::Rect(origin.x, 10, kBarWidth * s, kBarHeight * s), nullptr, false,
                             this, engine::bindMember(this, &FriendRoom::onClickScrollMenu),
                             kBarPressedOpacity, engine::Color3B{166, 166, 166}, true, true, true, 0, false);
        // The flag is only read here. onEnterTransitionDidFinish clears it when it starts the
        // slide to 0, so the bar waits at its far end until the transition is over.
        if (m_twin.firstRun[kRoomEntry]) {
            // From its far end: the first visit slides it in.
            m_bar->setPositionX(m_bar->getMinPosition());
            m_bar->setFirstPageLoaded(true);
        }
        addChild(m_bar, kBarZ);
    }

    // Hidden until a category is opened. It stands at the right edge of the visible area and is
    // centred in height; openCategory works out the list's rectangle from the same sums, so a
    // change here has to be made there too.
    m_sideFrame = takeOut(m_layout, "frame2", this, kSideFrameZ);
    if (m_sideFrame) {
        m_sideFrame->setVisible(false);
        m_sideFrame->setAnchorPoint(engine::Point(0, 0));
        const engine::Size size = m_sideFrame->contentSize();
        m_sideFrame->setPosition(
            engine::Point(win.width - origin.x - size.width, (win.height - size.height) / 2 - origin.y));
    }
}

void FriendRoom::initPopMenu() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;

    m_popupMenu = JXPopupMenu::create(this, &FriendRoom::onButtonClick);
    if (!m_popupMenu) return;
    m_popupMenu->setButtonSpace(10);
    struct Item {
        const char* file;
        int tag;
    };
    const Item items[] = {{"button/menu.png", kTagMenu},
                          {"button/home.png", kTagHome},
                          {"button/music_on.png", kTagMusic},
                          {"button/camera.png", kTagCamera},
                          {"button/rate.png", kTagRate}};
    QVSprite* main = nullptr;
    for (const Item& item : items) {
        const bool isMain = item.tag == kTagMenu;
        // Just the main button gets a position of its own, the top left corner; the others start
        // at 0, 0.
        QVSprite* button = m_popupMenu->addSpriteMenuItem(item.file, isMain ? origin.x + 10 : 0,
                                                          isMain ? win.height - 10 : 0, item.tag, s, nullptr,
                                                          nullptr, 0, kMenuPriority);
        if (button) button->setAnchorPoint(engine::Point(0, 1));
        if (isMain) main = button;
    }
    m_popupMenu->setMainItemTag(kTagMenu);
    m_popupMenu->setHorizontalItemTags({kTagHome});
    m_popupMenu->setVerticalItemTags({kTagMusic, kTagCamera, kTagRate});
    m_popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    addChild(m_popupMenu, kMenuZ);

    // If the main button could not be made, the corner it would have had still serves to place the
    // buttons below, with a height of 0.
    const engine::Point mainAt = main ? main->position() : engine::Point(origin.x + 10, win.height - 10);
    const float mainHeight = main ? QVUtils::scaledSize(main).height : 0;
    // This button, next and street are in neither of the tag lists above, so moveMoreGameButton
    // and moveStreetButton work out their shifts when the menu unfolds.
    m_moreGameButton =
        m_popupMenu->addSpriteMenuItem("button/moregame.png", mainAt.x, mainAt.y - mainHeight - 10,
                                       kTagMoreGame, s, nullptr, nullptr, 0, kMenuPriority);
    // The fallback for when there is no more-games button: street then takes its place. With the
    // main button's top at 1014 and both buttons 80 high, more-games starts at 924 and street at
    // 844.
    float streetY = mainAt.y - mainHeight - 10;
    if (m_moreGameButton) {
        m_moreGameButton->setAnchorPoint(engine::Point(0, 1));
        // The resting place that the menu moves are measured from, so it has to be saved after the
        // button is placed and before any move runs.
        m_moreGameButton->saveCurrentPosition();
        streetY = m_moreGameButton->positionY() - QVUtils::scaledSize(m_moreGameButton).height;
        // Street's place was worked out above, so a hidden button still keeps its gap and street
        // does not move up.
        if (!QVUtils::isMoreGameEnabled()) {
            m_moreGameButton->setVisible(false);
            m_moreGameButton->setEnabled(false, true);
            m_moreGameButton->setOpacity2(0);
        }
    }
    // Mirrors the main button: 10 from the left edge becomes 10 from the right, with the anchor on
    // the top right corner.
    m_nextButton = m_popupMenu->addSpriteMenuItem(kNextPicture, win.width - mainAt.x, mainAt.y, kTagNext, s,
                                                  nullptr, nullptr, 0, kMenuPriority);
    if (m_nextButton) {
        m_nextButton->setAnchorPoint(engine::Point(1, 1));
        m_nextButton->saveCurrentPosition();
    }
    m_streetButton = m_popupMenu->addSpriteMenuItem("button/street.png", mainAt.x, streetY, kTagStreet, s,
                                                    nullptr, nullptr, 0, kMenuPriority);
    if (m_streetButton) {
        m_streetButton->setAnchorPoint(engine::Point(0, 1));
        m_streetButton->saveCurrentPosition();
    }
    // The panel reports to the same handler as the menu, so its tags and the menu's must not
    // clash.
    m_snapshotLayer =
        PhotoHook::panelOf(this, engine::bindMember(this, &FriendRoom::onButtonClick), kSnapshotZ);
}

void FriendRoom::initModel() {
    m_body = m_layout ? m_layout->getSubSpriteByKey("people") : nullptr;
    if (!m_body) {
        QV_LOG("initModel", "people");
        return;
    }
    m_body->setPositionY(m_body->positionY() - kBodyDrop);
    // For the boy both pointers stay null, which loadBody accepts and skips.
    if (m_table->sex == FriendOutfit::Sex::Girl) {
        m_hair = m_layout->getSubSpriteByKey("hair");
        m_hand = m_layout->getSubSpriteByKey("hand");
    }
    if (QVUtils::isIPhone5()) {
        m_body->setScale(kIPhone5BodyScale);
        m_body->setPositionY(m_body->positionY() + kIPhone5BodyRaise);
    }
    // The figure needs its table, layout and body before the first wear, so this comes ahead of
    // all the dressing below.
    m_figure.attach(*m_table, m_layout, m_body, m_hand);
    // resolveBody may store the body it finds in the sex's global. getModelInt reads that global
    // for the default clothes below, so this must run first or the defaults could belong to
    // another body.
    createFriendSkin(FriendOutfit::resolveBody(*m_table, Street::getBoyOrGirlFileName()));

    // Both numbers are read before anything is put on: a top brings trousers of its own when
    // none are worn, and in the boy's room that would pass for a stored choice.
    const FriendOutfit::CategoryRow* topRow = FriendOutfit::rowOf(*m_table, FriendOutfit::kWaist);
    // rowOf gives null for a category the sex does not wear, and both rows are read without a
    // check, so each sex's table must hold a top and trousers.
    const FriendOutfit::CategoryRow* pantsRow = FriendOutfit::rowOf(*m_table, FriendOutfit::kPants);
    // A global of 0 means nothing was chosen yet, and the body's own default takes its place.
    const int top = *topRow->global != 0 ? *topRow->global : getDefaultDressWithStreet(getModelInt(), 1);
    const int trousers =
        *pantsRow->global != 0 ? *pantsRow->global : getDefaultDressWithStreet(getModelInt(), 2);
    // The top goes on before the trousers: any partner it brings along is then replaced by the
    // trousers worked out above.
    createFriendWaist(top);
    createFriendPants(trousers);
    for (int i = 0; i < m_table->rowCount; ++i) {
        const FriendOutfit::CategoryRow& row = m_table->rows[i];
        // Runs after the top and trousers because a stored dress takes both of them off; put on
        // earlier, it would lose to them.
        switch (row.category) {
            case FriendOutfit::kWaist:
            case FriendOutfit::kPants:
                break;
            case FriendOutfit::kCoat:
            case FriendOutfit::kDress:
                // The number goes through even when it is 0, which wear takes as nothing to put
                // on. A coat or dress therefore appears only once one is stored.
                wear(row.category, *row.global);
                break;
            default:
                // These have no bare state on entry: a global of 0 puts on picture 1, while 5 puts
                // on picture 5.
                wear(row.category, *row.global != 0 ? *row.global : 1);
                break;
        }
    }
}

void FriendRoom::initEvent() {}

// A room that could not be made still leaves a scene without children, so a non-null result does
// not prove that there is a room in it.
engine::Scene* BoyFriend::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (BoyFriend* room = engine::create<BoyFriend>()) scene->addChild(room);
    return scene;
}

engine::Scene* GirlFriend::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (GirlFriend* room = engine::create<GirlFriend>()) scene->addChild(room);
    return scene;
}

BoyFriend::BoyFriend() : FriendRoom(kBoyTwin) {}
GirlFriend::GirlFriend() : FriendRoom(kGirlTwin) {}

// After this the bar slides in again on the next visit and each long list rolls past once more.
void BoyFriend::resetFirstRun() {
    std::fill(std::begin(friendSideScrollIsFirstRun), std::end(friendSideScrollIsFirstRun), true);
}

void GirlFriend::resetFirstRun() {
    std::fill(std::begin(girlFriendSideScrollIsFirstRun), std::end(girlFriendSideScrollIsFirstRun), true);
}

// ---- entering --------------------------------------------------------------------------------------

void FriendRoom::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Clearing the flag before the slide means a room built later starts with its bar already in
    // place.
    if (m_twin.firstRun[kRoomEntry]) {
        m_twin.firstRun[kRoomEntry] = false;
        if (m_bar) {
            m_bar->runAction(engine::MoveTo::create(kBarSlideSeconds, engine::Point(0, m_bar->positionY())));
        }
    }
    // The ringing phone and the calls belong to an arrival from the street. The flag is cleared at
    // the end of the block, so another way into the room stays quiet.
    if (g_isFromStreet) {
        const engine::Point& origin = engine::Director::shared().visibleOrigin();
        const engine::Point lift(0, 2 * origin.x - 85);
        if (QVSprite* phone = m_layout ? m_layout->getSubSpriteByKey("on") : nullptr) {
            phone->setPosition(phone->position() + lift);
            // The picture shrinks to nothing before Show, so it pops up without first flashing at
            // full size, overshoots to 1.2 and settles at 1. One turn to 30, seven swings of 0.4
            // seconds and the return to 0 bring the whole to 3.9 seconds, just short of modelCall
            // at 4.
            std::vector<engine::IntervalAction*> ring = {
                engine::ScaleTo::create(0, 0),
                engine::Show::create(),
                engine::Delay::create(0.3f),
                engine::ScaleTo::create(0.3f, 1.2f),
                engine::ScaleTo::create(0.1f, 1.0f),
                engine::Delay::create(0.2f),
                engine::RotateTo::create(0.1f, 30),
                engine::Repeat::create(engine::Sequence::create(engine::RotateTo::create(0.2f, -30),
                                                                engine::RotateTo::create(0.2f, 30)),
                                       7),
                engine::RotateTo::create(0.1f, 0)};
            phone->runAction(engine::Sequence::create(ring));
        }
        // The key is built from g_flagModel, so one head is shown for the current friend; a number
        // with no such picture shows none.
        if (QVSprite* head = m_layout
                                 ? m_layout->getSubSpriteByKey(QVUtils::stringAddInt("head", g_flagModel, 3))
                                 : nullptr) {
            head->setVisible(true);
        }
        if (QVSprite* call = m_layout ? m_layout->getSubSpriteByKey("call") : nullptr) {
            call->setPosition(call->position() + lift);
            // Waits 3 seconds at scale 0, so it pops up while the phone is still swinging.
            call->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0, 0), engine::Delay::create(3), engine::Show::create(),
                engine::ScaleTo::create(0.3f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)));
        }
        // Runs on the room itself, so the remaining calls end with the room when the player leaves
        // early.
        runAction(engine::Sequence::create(
            engine::CallFunc::create(engine::bindMember(this, &FriendRoom::friendCall)),
            engine::Delay::create(kCallerSeconds),
            engine::CallFunc::create(engine::bindMember(this, &FriendRoom::modelCall)),
            engine::Delay::create(kCallerSeconds),
            engine::CallFunc::create(engine::bindMember(this, &FriendRoom::thirdCall))));
        g_isFromStreet = false;
    }
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    engine::TextureCache::shared().removeUnused();
}

void FriendRoom::friendCall() {
    QVUtils::playEffect("callFriend");
}

void FriendRoom::modelCall() {
    QVUtils::playEffect("modelCall");
}

void BoyFriend::boyFriendCall() {
    QVUtils::playEffect("boyCall");
}

void GirlFriend::girlFriendCall() {
    // The two voices take turns: call 1 plays girlCall1 and sets 2, the next plays girlCall2 and
    // sets 1 again.
    QVUtils::playEffect(m_callVoice == 1 ? "girlCall1" : "girlCall2");
    m_callVoice = m_callVoice == 1 ? 2 : 1;
}

// ---- the bar and the side list ---------------------------------------------------------------------

void FriendRoom::onClickScrollMenu(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("click");
    if (!m_bar) return;
    const int i = m_bar->getSelectedItem();
    const int previous = m_bar->getPreSelectedItem();
    // With 12 categories the bar has items 0 to 11 for them and item 12 for next. Next is tested
    // before the category range and returns at once, as the room is being left.
    const int nextItem = m_bar->getItemCount() - 1;
    if (i == previous) {
        // The same item again: it only closes what it opened.
        if (m_sideList) closeSideList();
    } else if (i == nextItem) {
        goNext();
        return;
    } else if (i >= 0 && i < m_table->rowCount) {
        openCategory(i);
    }
    QV_LOG("onClickScrollMenu", "removeUnusedTextures...");
    engine::TextureCache::shared().removeUnused();
}

void FriendRoom::closeSideList() {
    if (m_sideFrame) m_sideFrame->setVisible(false);
    // With -1 no category is selected, and onSideClick treats that as nothing to dress.
    if (m_bar) m_bar->setSelectedItem(-1);
    if (m_sideList) m_sideList->removeFromParent(true);
    m_sideList = nullptr;
}

// The index must be a valid row. It also picks the first-run flag, so kRoomEntry has to lie beyond
// the last row or the entrance and a list would share one flag.
void FriendRoom::openCategory(int index) {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;
    const FriendOutfit::CategoryRow& row = m_table->rows[index];

    if (m_sideFrame) m_sideFrame->setVisible(true);
    if (m_sideList) m_sideList->removeFromParent(true);
    // Cleared at once, because the early return below would otherwise leave a pointer to the
    // removed list.
    m_sideList = nullptr;

    const bool firstOpening = m_twin.firstRun[index];
    std::vector<std::string> thumbs;
    for (int n = 1; n <= row.items; ++n) thumbs.push_back(FriendOutfit::thumbFile(*m_table, row.category, n));
    // In design points, while the origin is in window points, hence the division: an origin.x of
    // 32 at scale 2 gives 720 - 16 = 704.
    const float x = QVUtils::isIPhone5() ? 620 : 720 - origin.x / s;
    engine::Array* items = QVScrollLayer::itemsSpriteWithFileVector(thumbs, !firstOpening, x, -origin.y, s, 0,
                                                                    float(row.rowHeight) * s);
    for (size_t k = 0; items && k < items->count(); ++k) {
        auto* item = items->atAs<QVScrollItem>(k);
        auto* thumb = item ? dynamic_cast<QVSprite*>(item->getContentNode()) : nullptr;
        // A true answer from isLockWithThis leaves the thumbnail without a lock; a false one adds
        // it.
        if (!thumb || PrizeScene::isLockWithThis(thumb)) continue;
        if (QVSprite* lock = QVSprite::create(kLockPicture)) {
            lock->setAnchorPoint(engine::Point(1, 0));
            lock->setPosition(engine::Point(20, 0));
            // This tagged child is the lock's only record in the room: isSideItemLocked looks for
            // it when the thumbnail is clicked, so both must use the same tag.
            thumb->addChild(lock, 0, kLockTag);
        }
    }
    const engine::Size frame = m_sideFrame ? m_sideFrame->contentSize() : engine::Size();
    // The side frame's own corner, raised by 20 and made 50 shorter, which leaves 20 free below
    // the list and 30 above it.
    const engine::Rect rect(win.width - origin.x - frame.width,
                            (win.height - frame.height) / 2 - origin.y + 20, frame.width, frame.height - 50);
    QVVScrollLayer* list = QVVScrollLayer::create();
    if (!list) return;
    list->pagingEnabled = false;
    list->selectOnClick = false;
    list->initWithItems(items, rect, nullptr, !firstOpening, nullptr, QVTouchCallback(), kListPressedOpacity,
                        engine::Color3B::white(), true, false, true, 0, false);
    if (firstOpening) {
        // Cleared for short lists as well, so a category has one first opening whether or not its
        // list rolls.
        m_twin.firstRun[index] = false;
        const float length = list->getMaxPosition();
        if (length > kListFirstRollPoints) {
            // The whole list runs past once, loading every thumbnail, and rolls back to its top.
            list->showLast(false, false);
            list->setFirstPageLoaded(true);
            // The time grows with the length up to one second: 600 points take 0.3 seconds, and
            // 3000 take 1 rather than 1.5.
            list->runAction(engine::MoveTo::create(std::min(length / kListRollPointsPerSecond, 1.0f),
                                                   engine::Point(0, 0)));
        }
    }
    addChild(list, kSideListZ);
    list->setOnClick(this, &FriendRoom::onSideClick);
    // The room's node tree owns the list and this is a plain pointer, so whatever removes the list
    // must clear it too.
    m_sideList = list;
}

void FriendRoom::onSideClick(engine::Node* thumbnail, engine::Touch*) {
    QVUtils::playEffect("selected");
    // The lock is checked before anything changes; a locked thumbnail has by then closed the list
    // and opened the dialog, and neither the figure nor a global is touched.
    if (!thumbnail || isSideItemLocked(thumbnail)) return;
    if (m_body) {
        // One particle system serves every pick. It is made on the first one as a child of the
        // body and merely restarted afterwards.
        if (!m_sparkle) {
            m_sparkle = engine::ParticleSystem::create(kSparkleFile);
            if (m_sparkle) {
                m_sparkle->setPosition(engine::Point(150, m_body->boundingBox().midY()));
                m_body->addChild(m_sparkle, kSparkleZ);
            }
        } else {
            m_sparkle->restart();
        }
    }
    const int index = m_bar ? m_bar->getSelectedItem() : -1;
    // The next item may still be selected when its backdrop dialog was closed: nothing to dress.
    if (index < 0 || index >= m_table->rowCount) return;
    const FriendOutfit::CategoryRow& row = m_table->rows[index];
    // Tags count from 0 and pictures from 1, so tag 4 is picture 005. The number is stored before
    // dressing, and for most of the girl's garments this is the only place that keeps it, since
    // her figure stores just the top by itself.
    const int n = thumbnail->tag() + 1;
    *row.global = n;
    if (row.category != FriendOutfit::kCoat) m_figure.takeOff(row.category);
    wear(row.category, n);
    QVSprite* worn = m_figure.worn(row.category);
    // Garment and sparkle are both children of the body, so the position can be copied without
    // conversion.
    if (m_sparkle && worn) m_sparkle->setPosition(worn->position());
}

// ---- locks -------------------------------------------------------------------------------------------

bool FriendRoom::isSideItemLocked(engine::Node* thumbnail) {
    // Returns true when the click met a lock, after closing the list, clearing the bar's selection
    // and opening the dialog. Null counts as not locked here.
    if (!thumbnail || !thumbnail->childByTag(kLockTag)) return false;
    if (m_sideList) {
        // The list goes at the end of this touch; the room forgets it now, so nothing reaches it after.
        m_sideList->runAction(QVActionRemove::create());
        m_sideList = nullptr;
    }
    if (m_bar) m_bar->setSelectedItem(-1);
    if (m_sideFrame) m_sideFrame->setVisible(false);
    initWinWithIt();
    return true;
}

void FriendRoom::initWinWithIt() {
    // The pointer doubles as the guard against a second dialog, so it has to be null again before
    // another can open.
    if (m_winItDialog || !m_layout) return;
    QVLayerJson* layout = QVLayerJson::create(kWinItLayout);
    if (!layout) {
        QV_LOG("initWinWithIt", kWinItLayout);
        return;
    }
    layout->clickAble = true;
    layout->setSubNodeOnClick("button2", this, &FriendRoom::closeButtonOnClick, 1, kMenuPriority, true);
    layout->setSubNodeOnClick("button1", this, &FriendRoom::winItOnClick, 1, kMenuPriority, true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    // The window's centre as the room layout sees it, so the dialog stands mid-screen at any width.
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(m_layout->convertToNodeSpace(engine::Point(win.width / 2, win.height / 2)));
    m_layout->addChild(dialog, kWinItZ);
    dialog->show(2);
    // Set last, so a layout or dialog that could not be made leaves the pointer null and the next
    // locked click tries again.
    m_winItDialog = dialog;
}

void FriendRoom::closeButtonOnClick(engine::Node*, engine::Touch*) {
    if (m_winItDialog) m_winItDialog->close(true);
    m_winItDialog = nullptr;
}

void FriendRoom::winItOnClick(engine::Node*, engine::Touch*) {
    // Set first, so that it already holds while Street::scene() builds the street.
    g_winItEnter = true;
    if (QVUtils::isLowPerformanceDevice()) {
        Middle::goTo(kNextSceneStreet);
    } else {
        QVUtils::showScene(Street::scene(), kFadeSeconds);
    }
}

void FriendRoom::callOffOnClick(engine::Node*, engine::Touch*) {
    Middle::goTo(kNextSceneStreet);
}

// ---- next ----------------------------------------------------------------------------------------------

void FriendRoom::goNext() {
    // With g_boyIsHere at 1 the show follows directly; with another value the street's dialog asks
    // first.
    if (g_boyIsHere == 1) {
        Middle::goTo(kNextSceneShow);
    } else {
        Street::showSelectShowSceneDialog(this);
    }
}

// ---- the figure ----------------------------------------------------------------------------------------

void FriendRoom::wear(Category category, int n) {
    // The way onto the figure for stored garments, picks and the createFriend methods below, which
    // differ only in their category. Numbers count from 1.
    m_figure.wear(category, n);
}

void FriendRoom::createFriendSkin(int body) {
    FriendOutfit::loadBody(*m_table, body, m_body, m_hair, m_hand);
}

int FriendRoom::getModelInt() const {
    // Falls back to the same body 2 as resolveBody but stores nothing, so the global stays 0 until
    // something else sets it.
    return *m_table->skinGlobal != 0 ? *m_table->skinGlobal : FriendOutfit::kDefaultBody;
}

int FriendRoom::getDefaultDressWithStreet(int body, int kind) {
    // Kinds count from 1 here and from 0 in FriendOutfit: 1 becomes 0 for the top, 2 becomes 1 for
    // the trousers. Another kind gives 0.
    return FriendOutfit::defaultDress(body, kind - 1);
}

void FriendRoom::createFriendWaist(int n) {
    wear(FriendOutfit::kWaist, n);
}
void FriendRoom::createFriendPants(int n) {
    wear(FriendOutfit::kPants, n);
}
void FriendRoom::createFriendCoat(int n) {
    wear(FriendOutfit::kCoat, n);
}
void FriendRoom::createFriendDress(int n) {
    wear(FriendOutfit::kDress, n);
}
void FriendRoom::createFriendTiara(int n) {
    wear(FriendOutfit::kTiara, n);
}
void FriendRoom::createFriendSunglasses(int n) {
    wear(FriendOutfit::kSunglasses, n);
}
void FriendRoom::createFriendNecklace(int n) {
    wear(FriendOutfit::kNecklace, n);
}
void FriendRoom::createFriendEarring(int n) {
    wear(FriendOutfit::kEarring, n);
}
void FriendRoom::createFriendBracelet(int n) {
    wear(FriendOutfit::kBracelet, n);
}
void FriendRoom::createFriendStockings(int n) {
    wear(FriendOutfit::kStockings, n);
}
void FriendRoom::createFriendShoe(int n) {
    wear(FriendOutfit::kShoe, n);
}
void FriendRoom::createFriendBag(int n) {
    wear(FriendOutfit::kBag, n);
}
void FriendRoom::createFriendProp(int n) {
    wear(FriendOutfit::kProp, n);
}

// ---- menu and photos -----------------------------------------------------------------------------------

void FriendRoom::moveMoreGameButton() {
    if (!m_popupMenu) return;
    engine::Node* main = m_popupMenu->getItemByTag(kTagMenu);
    // The length of the unfolded column: a main button 80 high with a space of 10 and three items
    // gives 90 * 3 = 270 points.
    const float drop =
        ((main ? QVUtils::scaledSize(main).height : 0) + float(m_popupMenu->getButtonSpace())) *
        float(m_popupMenu->getVerticalItemCount());
    for (QVSprite* button : {m_moreGameButton, m_streetButton}) {
        if (!button) continue;
        button->stopAllActions();
        // Both directions aim from the saved place, not from where the button is now, so a tap in
        // the middle of a move cannot make it drift.
        const engine::Point saved = button->getSavedPosition();
        if (m_popupMenu->isOpened()) {
            button->runAction(engine::EaseBackOut::create(
                engine::MoveTo::create(kMenuMoveSeconds, engine::Point(saved.x, saved.y - drop))));
        } else {
            button->runAction(engine::MoveTo::create(kMenuMoveSeconds, saved));
        }
    }
}

// Moves m_nextButton by the same sum; the street button itself travels with the more-games button
// above.
void FriendRoom::moveStreetButton() {
    if (!m_popupMenu || !m_nextButton) return;
    engine::Node* main = m_popupMenu->getItemByTag(kTagMenu);
    const float drop =
        ((main ? QVUtils::scaledSize(main).height : 0) + float(m_popupMenu->getButtonSpace())) *
        float(m_popupMenu->getVerticalItemCount());
    m_nextButton->stopAllActions();
    const engine::Point saved = m_nextButton->getSavedPosition();
    if (m_popupMenu->isOpened()) {
        m_nextButton->runAction(engine::EaseBackOut::create(
            engine::MoveTo::create(kMenuMoveSeconds, engine::Point(saved.x, saved.y - drop))));
    } else {
        m_nextButton->runAction(engine::MoveTo::create(kMenuMoveSeconds, saved));
    }
}

void FriendRoom::onButtonClick(engine::Node* item) {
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
            // The answer comes back to onDialogCallBack under the same tag, and nothing is left
            // until then.
            QVUtils::showMessageYesNo(kHomeQuestion, kTagHome,
                                      engine::bindMember(this, &FriendRoom::onDialogCallBack));
            break;
        case kTagCamera:
            // The empty name asks for a picture of the room itself, with no photo laid over it.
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
        case kTagNext:
            goNext();
            break;
        case kTagArCamera:
            showARCamera();
            break;
        case kTagStreet:
            Middle::goTo(kNextSceneStreet);
            break;
        case kTagMenu:
            // The direction depends on isOpened, so this relies on the menu having switched its
            // state before it reports the click.
            moveMoreGameButton();
            break;
        case kTagPhotoClose:
            // screenShot leaves the controls hidden when it returns; closing the panel brings them
            // back.
            showControls(true);
            break;
        default:
            break;
    }
}

void FriendRoom::onDialogCallBack(int tag, const std::string& text) {
    if (tag == kTagHome) {
        // An answer such as "Yes" leaves for the welcome scene; an empty one or one with another
        // first letter stays in the room.
        if (!text.empty() && text[0] == 'Y') Middle::goTo(kNextSceneWelcome);
    } else if (tag == kArCameraTag) {
        // For the camera the text is a file name, and one that fails the check ends here with the
        // room unchanged.
        if (isUsablePhoto(text)) screenShot(text);
    }
}

void FriendRoom::showControls(bool shown) {
    setShownAndEnabled(m_popupMenu, shown);
    if (m_bar) m_bar->setVisible(shown);
    if (m_barFrame) m_barFrame->setVisible(shown);
    // The side frame follows only while a list is open. Without this test, showing the controls
    // again would bring up an empty frame.
    if (m_sideList) {
        if (m_sideFrame) m_sideFrame->setVisible(shown);
        m_sideList->setVisible(shown);
    }
}

void FriendRoom::screenShot(const std::string& photo) {
    // Other sounds stop before the shutter plays; the other way round the shutter would be cut off
    // too.
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    // The controls have to be out of sight before snapShow takes the picture.
    showControls(false);
    if (m_popupMenu) m_popupMenu->closeMenu(true, false);
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    engine::Rect rect;
    engine::Sprite* picture = photo.empty() ? nullptr : engine::Sprite::create(photo);
    if (picture && picture->contentSize().width > 0) {
        // Fits the photo to the visible width, with the height in proportion: a photo 1536 wide on
        // a visible width of 768 gets a scale of 0.5.
        picture->setScale(director.visibleSize().width / picture->contentSize().width);
        picture->setAnchorPoint(engine::Point(0, 0));
        picture->setPosition(origin);
        addChild(picture, kPhotoZ);
        // Taken after scale, anchor and position are set, so it is the area the photo covers on
        // screen. Without a photo the rectangle stays as it was constructed.
        rect = picture->boundingBox();
    }
    engine::Sprite* watermark = engine::Sprite::create(kWatermark);
    if (watermark) {
        watermark->setScale(TO_SCALE_WIDTH);
        watermark->setAnchorPoint(engine::Point(1, 0));
        watermark->setPosition(engine::Point(win.width - origin.x - 20, origin.y + 20));
        addChild(watermark, kPhotoZ);
    }
    PhotoHook::snapShow(this, rect, photo.empty(), true, engine::bindMember(this, &FriendRoom::onButtonClick),
                        kSnapshotZ);
    // The watermark and the photo are in the room just for the snapshot and come off again
    // straight after it.
    if (watermark) watermark->removeFromParent(true);
    if (picture) {
        picture->removeFromParent(true);
        // Lets the next camera photo be read from its file even when it arrives under the same
        // name.
        engine::TextureCache::shared().removeTextureForKey(photo);
    }
}

void FriendRoom::showARCamera() {
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return;
    QVUtils::captureScreen(layer, true);
    // The captured room is saved to a file first, because the camera is handed a file name. Its
    // answer arrives later in onDialogCallBack under kArCameraTag.
    const std::string saved = QVUtils::saveLastScreenShot(false, false);
    QVUtils::showARCamera(kArCameraTag, saved, true, true, false, true,
                          engine::bindMember(this, &FriendRoom::onDialogCallBack), false, nullptr);
}
