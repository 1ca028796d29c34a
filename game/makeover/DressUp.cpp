/*
 * Runs the dressing scene: a strip of categories opens a side list of thumbnails, and a click
 * there puts the chosen piece on the figure. The choices live in globals, where 0 means nothing
 * chosen, so the figure can be rebuilt from them at any time; the sprites in garments only mirror
 * them. The figure's sprites are children of modelLayout and take their places from its hidden
 * placeholders, so every pointer to them has to be dropped when the layout goes. init builds the
 * frame, the figure, the make-up layers and the menu in that order. Static flags outlive the layer
 * and tell a first visit from a later one.
 */
#include "game/makeover/DressUp.h"

#include <algorithm>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVBase.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Common.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Middle.h"
#include "game/shell/PBase.h"
#include "game/shell/PhotoHook.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXPopupMenu.h"

// The row number is the category index used throughout: by garments, by dressSideScrollIsFirstRun,
// by the kTop, kDress and similar constants, and by the strip, whose button 1 stands for row 0. A
// row that is moved or added has to be matched in all of them. The item count is also the highest
// thumbnail number that openCategory asks for.
const DressUp::Category DressUp::kCategories[kCategoryCount] = {
    {"waist", &g_flagWaist, 17, 130, "dressUp/waist/waistThumb/", "dressUp/waist/waist/", false, false},
    {"pants", &g_flagPants, 17, 130, "dressUp/pants/pantsThumb/", "dressUp/pants/pants/", false, false},
    {"dress", &g_flagDress, 21, 130, "dressUp/dress/dressThumb/", "dressUp/dress/dress/", false, false},
    {"coat", &g_flagCoat, 11, 110, "dressUp/coat/coatThumb/", "dressUp/coat/coat/", false, false},
    {"tiara", &g_flagTiara, 17, 100, "makeUp/tiara/tiaraThumb/", "makeUp/tiara/tiara/", true, false},
    {"sunglasses", &g_flagSunglasses, 16, 100, "dressUp/sunglasses/sunglassesThumb/",
     "dressUp/sunglasses/sunglasses/", true, false},
    {"necklace", &g_flagNecklace, 21, 110, "makeUp/necklace/necklaceThumb/", "makeUp/necklace/necklace/",
     true, true},
    {"earring", &g_flagEarring, 21, 110, "makeUp/earring/earringThumb/", "makeUp/earring/earring/", true,
     false},
    {"bracelet", &g_flagBracelet, 22, 100, "dressUp/bracelet/braceletThumb/", "dressUp/bracelet/bracelet/",
     false, false},
    {"stockings", &g_flagStockings, 11, 140, "dressUp/stockings/stockingsThumb/",
     "dressUp/stockings/stockings/", false, false},
    {"shoe", &g_flagShoe, 15, 130, "dressUp/shoe/shoeThumb/", "dressUp/shoe/shoe/", false, false},
    {"bag", &g_flagBag, 16, 130, "dressUp/bag/bagThumb/", "dressUp/bag/bag/", false, false},
    {"prop", &g_flagProp, 11, 130, "dressUp/prop/propThumb/", "dressUp/prop/prop/", false, false},
};

// True until the strip has slid in once. initFrames reads it to park the strip and
// onEnterTransitionDidFinish clears it, so later visits show the strip in place at once.
bool DressUp::dressScrollMenuIsFirstRun = true;
// One flag per category, cleared when its list is first opened. It is static, so a list makes its
// run only once, even across several visits to the scene.
bool DressUp::dressSideScrollIsFirstRun[kCategoryCount] = {true, true, true, true, true, true, true,
                                                           true, true, true, true, true, true};
// Lets the remark on the first dress play once, until resetStatics.
bool DressUp::s_isFirstDress = true;
// Clicks since the last spoken line. countVoice raises it, and picking a dress raises it once
// more.
int DressUp::changeTimedress = 0;

namespace {

constexpr const char* kBackground = "dressUp/bg.png";
constexpr const char* kBottomBar = "dressUp/button/bottomBar.png";
constexpr const char* kSideBar = "dressUp/button/sideBar.png";
// The toggle's picture is also its state: showScrollOnClick compares the file name with
// "frame003.png" and "frame002.png", so renaming either picture means changing those strings too.
constexpr const char* kExpandedToggle = "dressUp/frame003.png";
constexpr const char* kCollapsedToggle = "dressUp/frame002.png";
constexpr const char* kNextButton = "button/next.png";
constexpr const char* kTitleSmall = "welcome/titleSmall.png";
constexpr const char* kSparkleFile = "particles/dress.plist";
constexpr const char* kVoiceFiles[] = {"sound/dub_dressup_01.mp3", "sound/dub_dressup_02.mp3"};
constexpr const char* kMusicOn = "button/music_on.png";
constexpr const char* kMusicOff = "button/music_off.png";
constexpr int kButtonPriority = -128;
constexpr int kStripPressedOpacity = 130;
constexpr int kListPressedOpacity = 180;
// A list that can scroll no further than this is shown without the first run past its items.
constexpr float kListFirstLoadPoints = 50;
constexpr float kListRunBackPointsPerSecond = 2000;
constexpr int kStreetBgMusic = 2;
// The line comes when the count goes above this, so on the third click.
constexpr int kVoiceCountBeforeLine = 2;
// The next button follows the categories in the strip, so its index is their count.
constexpr int kNextItemIndex = DressUp::kCategoryCount;
// Its z among the make-up markers: the shadow goes under the eye white.
constexpr int kShadowBelowEyeWhite = 2;

std::string numbered(const std::string& folder, int n) {
    return QVUtils::createFileName(folder, n, 3, ".png");
}

}  // namespace

// ---- building ---------------------------------------------------------------------------------------

engine::Scene* DressUp::scene() {
    // Gives null when the layer or the scene cannot be made.
    DressUp* layer = engine::create<DressUp>();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

// Reads a global that onExit clears, so the answer holds only while the layer is on stage.
bool DressUp::isDutyMode() const {
    return g_flagDutySalonBool != 0;
}

bool DressUp::init() {
    if (!engine::Layer::init()) return false;
    for (const char* voice : kVoiceFiles) QVUtils::addEffectOnce(voice);
    QVUtils::randomize();
    // These have to be null before the build steps: initPopMenu returns at once when popMenu is
    // set, and other methods take a non-null pointer for a live node.
    sideScroll = nullptr;
    scrollMenu = nullptr;
    sidePanel = nullptr;
    popMenu = nullptr;
    sideBar = nullptr;
    bottomBar = nullptr;
    collapseToggle = nullptr;
    modelLayout = nullptr;
    initVariables();
    initFrames();
    // Without the layout there is no figure to dress, so init fails. It has to come before
    // initRendered, which adds the make-up layers and the closed eye to modelLayout.
    if (!initModelLayer()) return false;
    initRendered();
    initPopMenu();
    if (isDutyMode()) initDressUpWithDuty();

    const engine::Size& win = engine::Director::shared().winSize();
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(engine::Point(win.width / 2, win.height / 2));
        background->setScale(kBackgroundScale);
        // Below the figure, which is added at 0.
        addChild(background, -1);
    }
    // The wait is drawn once, so the pauses between blinks stay equal for the life of this layer.
    // Only the number of blinks is drawn anew each time, in onRandomTime.
    const float wait = float(4 + QVUtils::randomInt(5));
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Delay::create(wait),
        engine::CallFunc::create(engine::bindMember(this, &DressUp::onRandomTime)))));
    if (!isDutyMode()) {
        runAction(engine::Sequence::create(
            engine::Delay::create(kHurryUpSeconds),
            engine::CallFunc::create(engine::bindMember(this, &DressUp::playHurryUp))));
    }
    return true;
}

// Forgets the sprites that live inside modelLayout without removing them. Call it only before the
// first layout is made or after the old one has been removed, otherwise the old sprites stay on
// screen with nothing pointing to them.
void DressUp::initVariables() {
    bodySprite = nullptr;
    std::fill(std::begin(garments), std::end(garments), nullptr);
    closedEyeSprite = nullptr;
    sparkle = nullptr;
}

// Makes the next visit behave like the first: the strip slides in, the lists run past and the
// first dress gets its remark. The chosen clothes are not touched.
void DressUp::resetStatics() {
    dressScrollMenuIsFirstRun = true;
    std::fill(std::begin(dressSideScrollIsFirstRun), std::end(dressSideScrollIsFirstRun), true);
    s_isFirstDress = true;
    changeTimedress = 0;
}

void DressUp::initFrames() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;

    bottomBar = QVSprite::create(kBottomBar);
    // Not scaled, because the toggle placed with it is a child of the bar and takes on the bar's
    // scale.
    const float barHeight = bottomBar ? bottomBar->contentSize().height : 0;
    if (bottomBar) {
        bottomBar->setScale(s);
        bottomBar->setPosition(engine::Point(win.width / 2, barHeight * s / 2));
        addChild(bottomBar, kBottomBarZ);
    }

    sidePanel = engine::Layer::create();
    sidePanel->setScale(s);
    sidePanel->setPosition(origin);
    if (QVUtils::getDeviceType() == "iPhone5") {
        sidePanel->setScale(0.9f);
        sidePanel->setPosition(engine::Point(40, 0));
    }
    sidePanel->setVisible(false);
    addChild(sidePanel, kSidePanelZ);
    sideBar = QVSprite::create(kSideBar);
    if (sideBar) {
        sideBar->setAnchorPoint(engine::Point(1, 0.5f));
        // The panel has its own scale and offset, so the right edge of the visible area is
        // converted into its space. This has to follow the panel's setScale and setPosition; only
        // x is used.
        const float x = sidePanel->convertToNodeSpace(engine::Point(win.width - origin.x, 0)).x;
        sideBar->setPosition(engine::Point(x, win.height / 2));
        sidePanel->addChild(sideBar);
    }

    if (bottomBar) {
        collapseToggle = QVSprite::create(kExpandedToggle);
        if (collapseToggle) {
            collapseToggle->setAnchorPoint(engine::Point(0, 0));
            collapseToggle->setPosition(engine::Point(12, barHeight - 22));
            collapseToggle->setOnClick(this, &DressUp::showScrollOnClick);
            // As a child of the bar the toggle moves with it when the strip collapses; z -1 draws
            // it behind the bar.
            bottomBar->addChild(collapseToggle, -1);
        }
    }

    std::vector<std::string> buttons;
    // Picture numbers start at 1 and categories at 0, so button 1 opens kCategories[0].
    for (int i = 1; i <= kCategoryCount; ++i) buttons.push_back(numbered("dressUp/button/", i));
    engine::Array* items = QVScrollLayer::itemsSpriteWithFileVector(buttons, false, 0, (origin.y + 30) * s, s,
                                                                    kStripItemWidth * s, 0);
    // Appended last so that its index is kNextItemIndex. In duty mode it is left out, and
    // onClickScrollMenu checks the mode as well.
    if (!isDutyMode()) {
        if (QVSprite* next = QVSprite::create(kNextButton)) {
            next->setPosition(engine::Point(0, (origin.y + 40) * s));
            next->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeOut::create(1), engine::FadeIn::create(1))));
            if (QVScrollItem* item = QVScrollItem::create(next, kStripItemWidth * s, 0)) items->add(item);
        }
    }
    scrollMenu = QVHScrollLayer::create();
    scrollMenu->pagingEnabled = false;
    // The strip has to remember the clicked item, because onSideClick learns the open category
    // from getSelectedItem.
    scrollMenu->selectOnClick = true;
    scrollMenu->initWithItems(items, engine::Rect(origin.x, origin.y, kStripWidth * s, kStripHeight * s),
                              nullptr, false, this, engine::bindMember(this, &DressUp::onClickScrollMenu),
                              kStripPressedOpacity, engine::Color3B::white(), true, true, true, 0, false);
    scrollMenu->setPositionY(kStripY);
    if (dressScrollMenuIsFirstRun) {
        // From its far end: the entry slides it in.
        scrollMenu->setPositionX(scrollMenu->getMinPosition());
        scrollMenu->setFirstPageLoaded(true);
    }
    addChild(scrollMenu, kStripZ);
}

// Puts a new sprite where the placeholder named by key stands, moved by kPlacementOffsetY, and
// takes over its scale and rotation only when asked. When the layout, the placeholder or the
// picture is missing it returns null and adds nothing. The sprite is a child of modelLayout, so
// the returned pointer is good only while the sprite stays there.
QVSprite* DressUp::placeOnModel(const std::string& file, const std::string& key, bool copyScale,
                                bool copyRotation, int z) {
    if (!modelLayout) return nullptr;
    engine::Node* placeholder = modelLayout->getSubNodeByKey(key);
    if (!placeholder) {
        QV_LOG("DressUp: no placeholder", key.c_str());
        return nullptr;
    }
    QVSprite* sprite = QVSprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(placeholder->position() + engine::Point(0, kPlacementOffsetY));
    if (copyScale) sprite->setScale(placeholder->scaleX(), placeholder->scaleY());
    if (copyRotation) sprite->setRotation(placeholder->rotation());
    // kUseKeyZ is a marker and not a real depth: it asks for the placeholder's own z, which keeps
    // the layers in the order set in the layout.
    modelLayout->addChild(sprite, z == kUseKeyZ ? placeholder->zOrder() : z);
    return sprite;
}

// Swaps the sprite only; the global that records the choice is the caller's to set. n is the
// picture number, counted from 1. A null result means the slot is as it was before.
QVSprite* DressUp::replaceGarment(int index, int n) {
    if (index < 0 || index >= kCategoryCount) return nullptr;
    const Category& c = kCategories[index];
    // What she wears stays on when the new piece cannot be shown.
    QVSprite* piece = placeOnModel(numbered(c.pictureFolder, n), c.key, c.copyScale, c.copyRotation);
    if (!piece) return nullptr;
    // Has to come before the slot is written, since it takes off whatever the slot holds.
    removeGarment(index);
    garments[index] = piece;
    return piece;
}

// Leaves the category's global alone, so onSideClick can later bring the piece back by its number.
// An empty slot or an index out of range does nothing.
void DressUp::removeGarment(int index) {
    if (index < 0 || index >= kCategoryCount || !garments[index]) return;
    garments[index]->removeFromParent();
    garments[index] = nullptr;
}

// Null for an empty slot or an index out of range. The pointer goes stale once the piece is
// replaced or the figure is reset, so it should not be kept.
QVSprite* DressUp::getGarment(int index) const {
    return index >= 0 && index < kCategoryCount ? garments[index] : nullptr;
}

// Builds the figure from the layout and the globals, for init and again for a reset. Only a
// missing layout makes it fail; a missing picture or placeholder just leaves its part out.
bool DressUp::initModelLayer() {
    modelLayout = QVLayerJson::create(kModelLayout);
    if (!modelLayout) {
        QV_LOG("DressUp::initModelLayer", kModelLayout);
        return false;
    }
    // The placeholders only mark places; the figure is made of new sprites.
    for (engine::Node* child : modelLayout->children()) child->setVisible(false);
    modelLayout->setPosition(engine::Point(0, 0));
    if (QVUtils::isIPhone5()) modelLayout->setScale(0.95f);
    addChild(modelLayout, 0);

    const int girl = PBase::getModelInt();
    if (engine::Node* model = modelLayout->getSubNodeByKey("model")) {
        if ((bodySprite = QVSprite::create(numbered("dressUp/model/", girl)))) {
            bodySprite->setPosition(model->position() + engine::Point(0, kPlacementOffsetY));
            modelLayout->addChild(bodySprite, 0, kBodyTag);
        }
    }
    if (QVSprite* hand = modelLayout->getSubSpriteByKey("hand")) {
        hand->loadSpriteTexture(numbered("dressUp/model/hand_", girl), false);
    }
    if (isDutyMode()) saveDutyOutfit();
    addOutfit();

    // The default is written back to the global, so the hair keeps its number from here on. The
    // eyes below are handled the same way.
    if (g_flagHair == 0) g_flagHair = PBase::getDefaultHair(girl);
    placeOnModel(numbered("dressUp/hair/hairLeft/", g_flagHair), "hair", true, true);
    if (g_flagEye == 0) g_flagEye = PBase::getDefaultEye(girl);
    if (QVSprite* eye = placeOnModel(numbered("makeUp/eye/eye/", g_flagEye), "eye", false, false)) {
        QVBase* marker = QVBase::convertToQVBase(modelLayout->getSubNodeByKey("eye"));
        // placeOnModel was told not to copy the scale, because the eye needs the marker's saved
        // one. The saved x scale serves for both directions.
        if (marker) eye->setScale(marker->getSavedScaleX());
    }
    placeOnModel(numbered("makeUp/model/eyeLid", girl), "eyeLid", true, false);
    placeOnModel(numbered("makeUp/model/eyeBase", girl), "eyeBase", true, false);
    placeOnModel("makeUp/model/eyeWhite.png", "eyeWhite", true, false);
    placeOnModel("makeUp/model/lashDefault.png", "lashDefault", true, false);
    return true;
}

// What she wears: the globals, with the girl's defaults where nothing was chosen.
void DressUp::addOutfit() {
    const int girl = PBase::getModelInt();
    // Type 2 is a dress in one piece; any other value means a top with trousers. Only the type is
    // stored here: the default clothes below are worn without being written to their globals,
    // which stay 0 until the player picks something.
    if (g_flagDressType == 0) g_flagDressType = PBase::defaultDressType();
    if (g_flagDressType == 2) {
        // The second argument picks the kind of default: 2 for a dress, 0 for a top and 1 for
        // trousers.
        replaceGarment(kDress, g_flagDress != 0 ? g_flagDress : PBase::getDefaultDressWithStreet(girl, 2));
    } else {
        replaceGarment(kTop, g_flagWaist != 0 ? g_flagWaist : PBase::getDefaultDressWithStreet(girl, 0));
        replaceGarment(kTrousers, g_flagPants != 0 ? g_flagPants : PBase::getDefaultDressWithStreet(girl, 1));
    }
    const int accessories[] = {kCoat,     kEarring,    kNecklace, kTiara,     kShoe,
                               kBracelet, kSunglasses, kProp,     kStockings, kBag};
    for (int index : accessories) {
        // A copy, so a default shoe number does not end up in the global. For the other
        // accessories 0 means that nothing is worn.
        int n = *kCategories[index].global;
        if (index == kShoe) n = PBase::getDefaultShoe(n);
        if (n > 0) replaceGarment(index, n);
    }
}

// Turns the make-up render targets in g_makeUpArray into sprites on the figure. Entry i belongs to
// markerKeys[i], so the array has to keep that order, and more than five entries are ignored. The
// second layout is only asked for the depth of its markers and is never shown. An entry that is
// missing or cannot be read back is skipped, and the others still appear.
void DressUp::initRendered() {
    QVLayerJson* markers = QVLayerJson::create(kMakeUpLayout);
    const int count = g_makeUpArray ? int(std::min<size_t>(g_makeUpArray->count(), 5)) : 0;
    if (!markers && count > 0) QV_LOG("DressUp::initRendered", kMakeUpLayout);
    const char* const markerKeys[] = {"eyeWhite", "lip", "blusher", "lash", "liner"};
    engine::TextureCache& cache = engine::TextureCache::shared();
    for (int i = 0; markers && modelLayout && i < count; ++i) {
        engine::Node* marker = markers->getSubNodeByKey(markerKeys[i]);
        auto* render = dynamic_cast<engine::RenderTexture*>(g_makeUpArray->at(size_t(i)));
        if (!marker || !render) continue;
        engine::Image* image = render->newImage(true);
        if (!image) {
            QV_LOG_INT("DressUp::initRendered", "layer not read back:", i);
            continue;
        }
        // The old texture lives on in whatever still shows it; the cache just lets go of it.
        const std::string key = "dressUpRenderTexture" + std::to_string(i);
        cache.removeTextureForKey(key);
        engine::Texture* texture = cache.addImage(image, key);
        engine::Sprite* layer = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
        if (!layer) continue;
        layer->setBlendFunc(engine::BlendFunc::premultiplied());
        layer->setScale(kMakeUpLayerScale);
        layer->setPosition(engine::Point(kMakeUpLayerX, kMakeUpLayerY));
        // Only layer 0 is lowered: with its marker at z 10 it goes to 8, while the other layers
        // take their marker's z unchanged.
        const int z = marker->zOrder() - (i == 0 ? kShadowBelowEyeWhite : 0);
        // The tag is the base plus the layer's index, so a layer can be found again without a
        // pointer that a reset would leave stale.
        modelLayout->addChild(layer, z, kMakeUpLayerTag + i);
    }
    // Runs even without any make-up, because blinking needs the closed eye in either case.
    winkEye();
}

// Prepares the closed eye, hidden, for closedEye to show. It lies one step above the default
// lashes, so lashes at z 12 put it at 13; without them it takes its own placeholder's z.
void DressUp::winkEye() {
    if (!modelLayout) return;
    engine::Node* lashes = modelLayout->getSubNodeByKey("lashDefault");
    const int z = lashes ? lashes->zOrder() + 1 : kUseKeyZ;
    closedEyeSprite =
        placeOnModel(numbered("dressUp/closedEye/", PBase::getModelInt()), "closedEye", true, false, z);
    if (closedEyeSprite) {
        closedEyeSprite->setTag(kClosedEyeTag);
        closedEyeSprite->setVisible(false);
    }
}

void DressUp::initPopMenu() {
    if (popMenu) return;
    popMenu = JXPopupMenu::create(this, &DressUp::onButtonClick);
    if (!popMenu) return;
    popMenu->setButtonSpace(JXPopupMenu::kDefaultButtonSpace);
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const engine::Point mainAt(origin.x + 10, win.height - 10);
    // Each item starts at the main button's corner, anchored by its top left, unless the caller
    // gives another y. Null comes back when the item could not be made.
    auto add = [this, &mainAt](const char* file, int tag, float y) {
        QVSprite* button = popMenu->addSpriteMenuItem(file, mainAt.x, y, tag, TO_SCALE_WIDTH, nullptr,
                                                      nullptr, 0, kButtonPriority);
        if (button) button->setAnchorPoint(engine::Point(0, 1));
        return button;
    };
    QVSprite* main = add("button/menu.png", kTagMenu, mainAt.y);
    add("button/home.png", kTagHome, mainAt.y);
    add(kMusicOn, kTagMusic, mainAt.y);
    popMenu->setMusicButtonFile(kMusicOn, kMusicOff);
    add("button/reset.png", kTagReset, mainAt.y);
    add("button/camera.png", kTagCamera, mainAt.y);
    add("button/rate.png", kTagRate, mainAt.y);
    const float mainHeight = main ? main->boundingBox().size.height : 0;
    if (QVSprite* more = add("button/moregame.png", kTagMoreGame, mainAt.y - mainHeight - 10)) {
        // moveMoreGameButton counts from this saved place, so it is saved only after the button
        // has been positioned.
        more->saveCurrentPosition();
        if (!QVUtils::isMoreGameEnabled()) {
            more->setVisible(false);
            more->setEnabled(false, false);
            more->setOpacity(0);
        }
    }
    if (QVSprite* street = add("button/street.png", kTagStreet, mainAt.y)) {
        street->setAnchorPoint(engine::Point(1, 1));
        // Street goes to the opposite corner, so its anchor and position are set again and saved
        // anew.
        street->setPosition(engine::Point(win.width - mainAt.x, mainAt.y));
        street->saveCurrentPosition();
    }
    // An item that is never seen: it gives kTagBackKey a sender that onButtonClick can handle like
    // any other button.
    if (QVSprite* back = popMenu->addSpriteMenuItem(QVSprite::kPlaceholderFile, 0, 0, kTagBackKey, 1, nullptr,
                                                    nullptr, 0, kButtonPriority)) {
        back->setVisible(false);
    }
    popMenu->setMainItemTag(kTagMenu);
    popMenu->setHorizontalItemTags({kTagHome});
    popMenu->setVerticalItemTags({kTagMusic, kTagReset, kTagCamera, kTagRate});
    popMenu->musicButtonStatus();
    addChild(popMenu, kMenuZ);
    PhotoHook::panelOf(this, photoOwner());
}

// Wraps onButtonClick, so the photo panel's mail, upload, album and close tags reach the same
// switch as the menu's.
PhotoHook::OwnerHandler DressUp::photoOwner() {
    return PhotoHook::OwnerHandler(
        this, [this](engine::Node* sender) { onButtonClick(sender); },
        engine::CallbackKey::of(&DressUp::onButtonClick));
}

// ---- scene hooks ------------------------------------------------------------------------------------

void DressUp::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The flag is cleared here and not in initFrames, which still needs it to park the strip at
    // its far end. The slide waits for the scene change to finish, so that it can be seen. y keeps
    // the strip's own value.
    if (dressScrollMenuIsFirstRun && scrollMenu) {
        dressScrollMenuIsFirstRun = false;
        scrollMenu->runAction(
            engine::MoveTo::create(kStripSlideSeconds, engine::Point(0, scrollMenu->positionY())));
    }
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    engine::TextureCache::shared().removeUnused();
    QVUtils::playEffect(QVUtils::randomInt(2) == 1 ? "dub_dressup_02" : "dub_dressup_01");
}

void DressUp::onExit() {
    QVUtils::stopAllEffect();
    QVUtils::clearCallbackTarget(this);
    // isDutyMode reads the flag that the next line clears, so the outfit has to be restored first.
    if (isDutyMode()) restoreDutyOutfit();
    g_flagDutySalonBool = 0;
    g_flagFirstEnter = 0;
    engine::Layer::onExit();
}

// ---- blinking and voices ----------------------------------------------------------------------------

void DressUp::onRandomTime() {
    // closedEye returns at once and opens the eye with an action of its own, so the gap is counted
    // from one closing to the next. kBlinkGapSeconds therefore has to be longer than
    // kBlinkSeconds, or two blinks would run into one.
    const int blinks = 1 + QVUtils::randomInt(2);
    std::vector<engine::IntervalAction*> steps;
    for (int i = 0; i < blinks; ++i) {
        steps.push_back(engine::CallFunc::create(engine::bindMember(this, &DressUp::closedEye)));
        steps.push_back(engine::Delay::create(kBlinkGapSeconds));
    }
    runAction(engine::Sequence::create(steps));
}

void DressUp::closedEye() {
    if (modelLayout) {
        // Looked up by tag at each blink, because a reset replaces the layer and it is missing
        // when there is no make-up. It is hidden so that painted lashes do not show over the
        // closed eye.
        if (engine::Node* lash = modelLayout->childByTag(kLashLayerTag)) lash->setVisible(false);
    }
    if (closedEyeSprite) closedEyeSprite->setVisible(true);
    // Runs on this layer and not on the figure, so the eye still opens if the figure is rebuilt in
    // the meantime.
    runAction(
        engine::Sequence::create(engine::Delay::create(kBlinkSeconds),
                                 engine::CallFunc::create(engine::bindMember(this, &DressUp::openEye))));
}

// Undoes both steps of closedEye. After a reset it acts on the new figure, where it changes
// nothing that matters.
void DressUp::openEye() {
    if (modelLayout) {
        if (engine::Node* lash = modelLayout->childByTag(kLashLayerTag)) lash->setVisible(true);
    }
    if (closedEyeSprite) closedEyeSprite->setVisible(false);
}

void DressUp::playHurryUp() {
    QVUtils::playEffect("dressUp_ohhurryup");
}

// Counts clicks on the strip and in the lists together. From 0, the first two clicks only count;
// the third makes it 3, plays a line and starts again at 0.
void DressUp::countVoice() {
    if (++changeTimedress > kVoiceCountBeforeLine) {
        Common::playRandomModelEffect(3);
        changeTimedress = 0;
    }
}

// ---- the strip and the lists ------------------------------------------------------------------------

void DressUp::onClickScrollMenu(engine::Node*, engine::Touch*) {
    countVoice();
    if (popMenu) popMenu->closeMenu(true, false);
    // A newly selected item opens its list or leaves the scene, while a second click on the same
    // item closes the open list.
    const int selected = scrollMenu->getSelectedItem();
    if (selected != scrollMenu->getPreSelectedItem()) {
        if (selected == kNextItemIndex && !isDutyMode()) {
            g_flagShow = 2;
            g_middleNextScene = kNextSceneShow;
            QVUtils::showScene(Middle::scene(), kFadeSeconds);
            // The scene is being replaced, so the click sound and the texture clean-up below are
            // skipped.
            return;
        }
        // openCategory does not check its index, so the range is checked here.
        if (selected >= 0 && selected < kCategoryCount) openCategory(selected);
    } else if (sideScroll) {
        closeSideList();
    }
    QVUtils::playEffect("click");
    QV_LOG("onClickScrollMenu", "removeUnusedTextures...");
    // Comes after the old list has been taken down, so thumbnails that nothing shows any more can
    // be freed.
    engine::TextureCache::shared().removeUnused();
}

// The side bar stays in the hidden panel for the next list; only the list itself goes. Selecting
// -1 leaves no category chosen, and onSideClick refuses to dress her without one.
void DressUp::closeSideList() {
    if (sidePanel) sidePanel->setVisible(false);
    if (scrollMenu) scrollMenu->setSelectedItem(-1);
    if (sideScroll) sideScroll->removeFromParent();
    sideScroll = nullptr;
}

// Builds the thumbnail list of one category in place of the one shown before. The index has to be
// valid and the panel has to exist, as neither is checked.
void DressUp::openCategory(int index) {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;
    const Category& c = kCategories[index];
    sidePanel->setVisible(true);
    if (sideScroll) sideScroll->removeFromParent();
    sideScroll = nullptr;

    // Read once up front, because the flag is cleared below while the old value still decides how
    // the list is loaded and shown.
    const bool firstOpening = dressSideScrollIsFirstRun[index];
    std::vector<std::string> thumbs;
    // Thumbnails are numbered from 1 while item tags count from 0, which is why onSideClick adds
    // 1.
    for (int n = 1; n <= c.items; ++n) thumbs.push_back(numbered(c.thumbFolder, n));
    // origin is in screen points but the panel is scaled, so it is divided by the scale: origin.x
    // 40 with s 2 gives 700.
    const float x = QVUtils::isIPhone5() ? 620 : 720 - origin.x / s;
    engine::Array* items =
        QVScrollLayer::itemsLayerWithFileVector(thumbs, !firstOpening, x, -origin.y, 1, 0, c.rowHeight);
    const engine::Size bar = sideBar ? sideBar->contentSize() : engine::Size();
    // The window stands at the right edge, as wide as the bar. It begins 50 above the bar's lower
    // end and is 90 shorter, which leaves 40 free at the top.
    const engine::Rect rect(win.width - origin.x - bar.width, (win.height - bar.height) / 2 - origin.y + 50,
                            bar.width, bar.height - 90);
    QVVScrollLayer* list = QVVScrollLayer::create();
    list->pagingEnabled = false;
    list->selectOnClick = false;
    list->initWithItems(items, rect, nullptr, !firstOpening, nullptr, {}, kListPressedOpacity,
                        engine::Color3B::white(), true, false, true, 0, false);
    if (firstOpening) {
        dressSideScrollIsFirstRun[index] = false;
        const float length = list->getMaxPosition();
        // The run back takes the length divided by 2000 points per second, at most one second:
        // 1500 points take 0.75 s and 3000 take 1 s. Lists of up to 50 points simply stand still.
        if (length > kListFirstLoadPoints) {
            // The whole list runs past once, so every thumbnail is seen loading.
            list->showLast(false, false);
            list->setFirstPageLoaded(true);
            list->runAction(engine::MoveTo::create(std::min(length / kListRunBackPointsPerSecond, 1.0f),
                                                   engine::Point(0, 0)));
        }
    }
    list->setOnClick(this, &DressUp::onSideClick);
    sidePanel->addChild(list, 1);
    sideScroll = list;
}

// Puts the clicked piece on the figure and records it in the globals. The list knows only the
// item, so the category comes from the strip's selection, and nothing is worn when that is -1.
void DressUp::onSideClick(engine::Node* item, engine::Touch*) {
    QVUtils::playEffect("selected");
    countVoice();
    // One particle system serves all picks: it is made at the first and restarted after that. It
    // belongs to modelLayout, so a reset drops it and the next pick makes a new one.
    if (!sparkle) {
        sparkle = engine::ParticleSystem::create(kSparkleFile);
        if (sparkle && modelLayout) modelLayout->addChild(sparkle, kSparkleZ);
    } else {
        sparkle->restart();
    }
    const int index = scrollMenu ? scrollMenu->getSelectedItem() : -1;
    if (!item || index < 0 || index >= kCategoryCount) return;
    const int n = item->tag() + 1;
    QVSprite* worn = nullptr;
    switch (index) {
        case kTop:
        case kTrousers: {
            // The partner comes back as it was last worn.
            const int partner = index == kTop ? kTrousers : kTop;
            *kCategories[index].global = n;
            // A top or trousers rule out the dress. g_flagDress keeps its number, but with type 1
            // addOutfit no longer looks at it.
            g_flagDressType = 1;
            removeGarment(kDress);
            // A partner already on her stays, even when it is a default whose global is still 0.
            if (!garments[partner] || !garments[partner]->isVisible()) {
                int& other = *kCategories[partner].global;
                // other refers to the global itself, so the 1 is stored too. Picking top 5 over a
                // dress, with no trousers ever chosen, leaves g_flagWaist at 5 and g_flagPants at
                // 1.
                if (other <= 0) other = 1;
                replaceGarment(partner, other);
            }
            worn = replaceGarment(index, n);
            break;
        }
        case kDress:
            if (s_isFirstDress) {
                QVUtils::playEffect("dressUp_what_a_nice_dress");
                s_isFirstDress = false;
                // The remark on the dress counts as a spoken line, so the count starts over at 1
                // and the next line does not follow too soon.
                changeTimedress = 1;
            } else {
                // countVoice has already counted this click, so a dress counts twice: from 0 the
                // count goes to 2, and the next click brings the line.
                ++changeTimedress;
            }
            g_flagDress = n;
            // Type 2 makes the dress win in addOutfit, although the top and trousers keep their
            // numbers for a later return.
            g_flagDressType = 2;
            removeGarment(kTop);
            removeGarment(kTrousers);
            worn = replaceGarment(kDress, n);
            break;
        case kTiara:
            g_flagTiara = n;
            // A tiara takes the place of a hat, so both are never recorded together.
            g_flagHat = 0;
            worn = replaceGarment(index, n);
            break;
        default:
            *kCategories[index].global = n;
            worn = replaceGarment(index, n);
            break;
    }
    // When the picture could not be shown there is no new piece, and the sparkle stays where it
    // last was.
    if (sparkle && worn) sparkle->setPosition(worn->position());
}

// ---- collapsing the strip ---------------------------------------------------------------------------

void DressUp::showScrollOnClick(engine::Node*, engine::Touch*) {
    // Lowers or raises the strip together with the bar. The toggle is disabled while they move,
    // because a second click would start another relative move and leave them in the wrong place.
    QVUtils::playEffect("button");
    if (!collapseToggle || !bottomBar || !scrollMenu) return;
    const std::string& file = collapseToggle->getSpriteFileName();
    // Drops the folder: "dressUp/frame003.png" becomes "frame003.png". Without a slash
    // find_last_of gives npos, which plus 1 is 0, so the whole name is kept.
    const std::string name = file.substr(file.find_last_of('/') + 1);
    // The bar's height as seen on screen. Both directions use the same distance, so expanding
    // brings the strip and the bar back exactly.
    const float distance = bottomBar->contentSize().height * TO_SCALE_WIDTH;
    auto move = [](float by) { return engine::MoveBy::create(kCollapseSeconds, engine::Point(0, by)); };
    if (name == "frame003.png") {
        collapseToggle->setEnabled(false, false);
        // The strip stays disabled while it is down; afterExpand enables it again.
        scrollMenu->setEnabled(false, true);
        // Makes a new action at each call, since the two sequences cannot share one.
        // showButtonUpEnableTrue thus runs twice, which does no harm because it sets the same
        // state both times.
        auto done = [this] {
            return engine::CallFunc::create(engine::bindMember(this, &DressUp::showButtonUpEnableTrue));
        };
        scrollMenu->runAction(engine::Sequence::create(move(-distance), done()));
        bottomBar->runAction(engine::Sequence::create(move(-distance), done()));
    } else if (name == "frame002.png") {
        collapseToggle->setEnabled(false, false);
        scrollMenu->runAction(move(distance));
        bottomBar->runAction(move(distance));
        // Here a delay on the layer ends the move, not the moves themselves. kExpandEnableSeconds
        // should not be shorter than kCollapseSeconds, or the toggle would work before the bar has
        // arrived.
        runAction(engine::Sequence::create(
            engine::Delay::create(kExpandEnableSeconds),
            engine::CallFunc::create(engine::bindMember(this, &DressUp::afterExpand))));
    }
}

void DressUp::showButtonUpEnableTrue() {
    if (!collapseToggle) return;
    // This picture is what marks the strip as collapsed for the next click, so it changes only at
    // the end of the move.
    collapseToggle->loadSpriteTexture(kCollapsedToggle, false);
    collapseToggle->setEnabled(true, false);
}

void DressUp::afterExpand() {
    if (scrollMenu) scrollMenu->setEnabled(true, true);
    if (!collapseToggle) return;
    // Back to the picture that stands for the expanded state, so the next click collapses again.
    collapseToggle->loadSpriteTexture(kExpandedToggle, false);
    collapseToggle->setEnabled(true, false);
}

// ---- menu and photo ---------------------------------------------------------------------------------

void DressUp::moveMoreGameButton() {
    if (!popMenu) return;
    QVSprite* more = dynamic_cast<QVSprite*>(popMenu->getItemByTag(kTagMoreGame));
    if (!more) return;
    // Ends a move still under way, so that two moves do not pull at the button together.
    more->stopAllActions();
    // The target is worked out from the saved place and not from where the button is now, so quick
    // clicks cannot make it drift.
    engine::Point home = more->getSavedPosition();
    if (popMenu->isOpened()) {
        engine::Node* main = popMenu->getItemByTag(kTagMenu);
        const float mainHeight = main ? main->boundingBox().size.height : 0;
        // Makes room for the opened column: with a main button 80 high, a space of 10 and 4
        // vertical items the button goes down by 360.
        home.y -= (mainHeight + popMenu->getButtonSpace()) * popMenu->getVerticalItemCount();
        more->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, home)));
    } else {
        more->runAction(engine::MoveTo::create(0.2f, home));
    }
}

// The one handler for the menu, the unseen back item and the photo panel, told apart by their
// tags. An unknown tag only makes the button sound.
void DressUp::onButtonClick(engine::Node* item) {
    if (!item) return;
    QVUtils::playEffect("button");
    // The tag passed with a question comes back with the answer, so one callback serves both the
    // home and the reset question.
    const QVHostCallback answer(
        this, [this](int tag, const std::string& text) { onDialogCallBack(tag, text); },
        engine::CallbackKey::of(&DressUp::onDialogCallBack));
    switch (item->tag()) {
        case kTagMenu:
            moveMoreGameButton();
            break;
        case kTagHome:
            QVUtils::showMessageYesNo(kHomeQuestion, kTagHome, answer);
            break;
        case kTagReset:
            QVUtils::showMessageYesNo(kResetQuestion, kTagReset, answer);
            break;
        case kTagCamera:
            screenShot();
            break;
        case kTagMail:
            PhotoHook::mailPhoto();
            break;
        case kTagPhotoUpload:
            PhotoHook::uploadPhoto();
            break;
        case kTagAlbum:
            PhotoHook::savePhotoToAlbum();
            break;
        case kTagRate:
            if (popMenu) popMenu->closeMenu(true, false);
            QVUtils::promptForRating(nullptr, kRatingMessage, GameSettings::kStorePageLink, false);
            break;
        case kTagMoreGame:
            if (popMenu) popMenu->closeMenu(true, false);
            QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
            break;
        case kTagBackKey:
            // Disabled first, so a second press cannot start the scene change again. After that it
            // does the same as the street button.
            if (auto* back = dynamic_cast<QVSprite*>(item)) back->setEnabled(false, false);
            [[fallthrough]];
        case kTagStreet:
            g_middleNextScene = kNextSceneStreet;
            QVUtils::showScene(Middle::scene(), kFadeSeconds);
            Common::playBgMusic(kStreetBgMusic);
            break;
        // Shows again what screenShot hid. The side panel stays hidden, in keeping with the strip,
        // where nothing is selected any more.
        case kTagPhotoClose:
            if (popMenu) {
                popMenu->setVisible(true);
                popMenu->setEnabled(true, true);
            }
            if (scrollMenu) scrollMenu->setVisible(true);
            if (bottomBar) bottomBar->setVisible(true);
            Common::showChartBoost(false, false);
            break;
        default:
            break;
    }
}

// Clears the controls off the screen before the picture is taken. They stay hidden afterwards,
// until the photo panel is closed and kTagPhotoClose arrives.
void DressUp::screenShot() {
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    if (popMenu) {
        popMenu->setVisible(false);
        popMenu->setEnabled(false, true);
        popMenu->closeMenu(false, false);
    }
    if (scrollMenu) {
        scrollMenu->setVisible(false);
        // The side panel is hidden as well, so no category may stay selected. The list itself is
        // kept, and the next openCategory removes it.
        scrollMenu->setSelectedItem(-1);
    }
    if (bottomBar) bottomBar->setVisible(false);
    if (sidePanel) sidePanel->setVisible(false);
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    // The title belongs to the photo alone: it is added just before snapShow and taken off right
    // after it. The reference keeps the sprite valid until then.
    engine::RefPtr<QVSprite> title = QVSprite::create(kTitleSmall);
    if (title) {
        title->setScale(TO_SCALE_WIDTH);
        title->setAnchorPoint(engine::Point(1, 0));
        title->setPosition(engine::Point(win.width - origin.x - 20, 20));
        addChild(title.get());
    }
    PhotoHook::snapShow(this, engine::Rect(), true, true, photoOwner());
    if (title) title->removeFromParent();
}

// Only an answer that begins with a capital Y acts; anything else, an empty answer included,
// changes nothing.
void DressUp::onDialogCallBack(int tag, const std::string& answer) {
    if (answer.empty() || answer[0] != 'Y') return;
    if (tag == kTagHome) {
        g_middleNextScene = kNextSceneWelcome;
        QVUtils::showScene(Middle::scene(), kFadeSeconds);
        return;
    }
    if (tag != kTagReset) return;
    if (popMenu) popMenu->closeMenu(true, false);
    // Comes before the rebuild, so no list for a category stays open beside the fresh figure.
    closeSideList();
    // Covers more than this scene's categories, the hat and the guitar for example. With 0
    // everywhere addOutfit falls back to the girl's defaults. Hair and eyes are not in the list
    // and keep their choice.
    for (int* global :
         {&g_flagDress,     &g_flagPants,    &g_flagWaist,     &g_flagSunglasses, &g_flagGuitar, &g_flagMike,
          &g_flagEarring,   &g_flagNecklace, &g_flagTiara,     &g_flagStockings,  &g_flagProp,   &g_flagWing,
          &g_flagSparklers, &g_flagBracelet, &g_flagDressType, &g_flagCoat,       &g_flagShoe,   &g_flagHat,
          &g_flagMuffler,   &g_flagGlove,    &g_flagTippet,    &g_flagMask,       &g_flagBag}) {
        *global = 0;
    }
    // The girl is made again from a fresh layout; the strip, menu and side panel stay.
    if (modelLayout) modelLayout->removeFromParent();
    // The old garments, body, closed eye and sparkle went with the layout. Both this pointer and
    // theirs have to be cleared before the rebuild, because replaceGarment would otherwise call
    // removeFromParent on sprites that are gone.
    modelLayout = nullptr;
    initVariables();
    // The make-up is put back from g_makeUpArray, which a reset leaves alone. If the layout cannot
    // be loaded, modelLayout stays null and the methods that use it do without the figure.
    if (initModelLayer()) initRendered();
}
