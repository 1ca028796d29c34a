/*
 * Runs the make-up room: a model drawn as sprites placed at layout markers, a sideways strip of
 * tool pages, and a side list of choices opened from a page. A tap on a page item goes through
 * onScrollItemClickTo, which opens a list or readies an applier, and a pick from a list swaps a
 * sprite on the model or recolours an applier. A drag passes through the touch-able, will-move,
 * moving and touch-ended callbacks, which feed the canvas while drawing is on. These paths share
 * currentPage, selectedTag and openListTag. startOver empties the holder layers and repeats the
 * building steps of init in the same scene.
 */
#include "game/makeover/MakeUp.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVTrackBar.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/makeover/MakeUpMenu.h"
#include "game/shell/Common.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Middle.h"
#include "game/shell/PBase.h"
#include "game/shell/PhotoHook.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

// music1 flips this on each call, so it alternates between two voice names from one scene to the
// next rather than marking a single first visit.
bool MakeUp::s_isFirstTimeIntoMakeUp = true;
// Read by initFrames to place the strip at its far end, and cleared in onEnterTransitionDidFinish
// when the slide back starts. Being static, it keeps later rooms from repeating the slide until
// resetStatics runs.
bool MakeUp::s_isFirstShowMakeUpPages = true;
// Indexed by SideList::firstShow, not by row number: sunglasses is the fifth row of kSideLists but
// uses slot 5.
bool MakeUp::s_isFirstShowSideList[MakeUp::kSideListCount] = {true, true, true, true, true, true, true, true};
// Belongs to the class, so a count begun in one room carries on in the next.
int MakeUp::changeTimes = 0;

namespace {

constexpr const char* kSideBarPicture = "makeUp/button/sideBar.png";
constexpr const char* kPagerBackground = "makeUp/button/scrollBg.png";
constexpr const char* kBathTowel = "spa/bathTowel.png";
constexpr const char* kDutyLayout = "games/duty/explain/makeUpGame.json";
constexpr const char* kTitleSmall = "welcome/titleSmall.png";
constexpr const char* kVoice1 = "sound/dub_makeup_01.mp3";
constexpr const char* kVoice2 = "sound/dub_makeup_02.mp3";
// The side list at 32 draws over its bar at 30, the pager layer at 40 covers both, and the duty
// dialog at 200 covers the pager.
constexpr int kSideBarZ = 30, kSideListZ = 32, kPagerLayerZ = 40, kDutyZ = 200, kApplierDragZ = 100;
constexpr int kSideListPriority = -10, kPagerPriority = -5, kDutyOkPriority = -200;
constexpr float kPageWidth = 768, kPageHeight = 200;
constexpr float kNextBlinkSeconds = 1;
constexpr float kVoicePauseSeconds = 0.4f, kSecondVoiceDelaySeconds = 4;
constexpr int kSalonDutyValue = 6;
// Marks a sprite that takes its marker's z.
constexpr int kMarkerZ = -100000;

// One side list a row; the first-show index is the row's slot in s_isFirstShowSideList.
struct SideList {
    // Lookup key for sideListNamed. The first match wins, so two rows must not share a name.
    const char* name;
    const char* folder;
    // Pictures in the folder are numbered from 1 up to and including this count.
    int count;
    // Has to lie in 0 to kSideListCount - 1, or setUpScrollSide returns without building a list.
    int firstShow;
    // Unscaled distance between rows; setUpScrollSide multiplies it by its own scale.
    float spacing;
    // Receives the tapped list item, whose tag plus 1 is the picture number.
    void (MakeUp::*pick)(engine::Node*, engine::Touch*);
};
// Rows are found by name, so their order is free. To add a list, give it a row here, a first-show
// slot and a call to openList.
constexpr SideList kSideLists[] = {
    {"hair", "makeUp/hair/hairThumb/", 18, 0, 125, &MakeUp::toChangeHair},
    {"eye", "makeUp/eye/lence/", 9, 1, 125, &MakeUp::toChangeEye},
    {"earring", "makeUp/earring/earringThumb/", 22, 2, 125, &MakeUp::toChangeEarring},
    {"tiara", "makeUp/tiara/tiaraThumb/", 17, 3, 125, &MakeUp::toChangeTiara},
    {"sunglasses", "dressUp/sunglasses/sunglassesThumb/", 11, 5, 125, &MakeUp::toChangeMask},
    {"liner", "makeUp/liner/linerColor/", 7, 6, 115, &MakeUp::toChangeLinerApplier},
    {"shadow", "makeUp/shadow/shadowColor/", 16, 7, 100, &MakeUp::toChangeShadowApplier},
};
// Returns a pointer into the constant table, which stays valid for the whole run, or null for an
// unknown name.
const SideList* sideListNamed(const std::string& name) {
    for (const SideList& list : kSideLists) {
        if (name == list.name) return &list;
    }
    return nullptr;
}
// An unknown name opens nothing. The pick handler and spacing are not passed on, because
// setUpScrollSide looks the row up again by name.
void openList(MakeUp* scene, const char* name) {
    if (const SideList* list = sideListNamed(name))
        scene->setUpScrollSide(list->folder, list->count, list->name, list->firstShow, 1);
}

// The globals the reset clears.
int* const kResetGlobals[] = {&g_flagDress,    &g_flagMask,      &g_flagEarring,  &g_flagEye,
                              &g_flagHair,     &g_flagGuitar,    &g_flagNecklace, &g_flagHat,
                              &g_flagMuffler,  &g_flagTiara,     &g_flagWing,     &g_flagSparklers,
                              &g_flagBracelet, &g_flagSunglasses};

std::string numbered(const std::string& folder, int n) {
    return QVUtils::createFileName(folder, n, 3);
}

// The side bar and the side list both take their scale from here, which keeps them lined up with
// each other.
float sideScale(int deviceFlag) {
    return deviceFlag == 1 ? 0.9f : TO_SCALE_WIDTH;
}

QVBase* qv(engine::Node* node) {
    return QVBase::convertToQVBase(node);
}

// Gives an empty string for a node that is not a QVSprite, so the picture comparisons in
// onScrollItemClickTo fail and no list opens.
std::string pictureOf(engine::Node* item) {
    QVSprite* sprite = dynamic_cast<QVSprite*>(item);
    return sprite ? QVUtils::getFileName(sprite->getSpriteFileName()) : std::string();
}

}  // namespace

// After this call the next room plays the entrance slides of the strip and of each side list
// again.
void MakeUp::resetStatics() {
    s_isFirstTimeIntoMakeUp = true;
    s_isFirstShowMakeUpPages = true;
    std::fill(std::begin(s_isFirstShowSideList), std::end(s_isFirstShowSideList), true);
    changeTimes = 0;
}

// Wraps the given layer, or a new one when none is given. Returns null if either the layer or the
// scene cannot be made, so callers have to test the result.
engine::Scene* MakeUp::scene(MakeUp* layer) {
    if (!layer) layer = engine::create<MakeUp>();
    if (!layer) {
        QV_LOG("MakeUp::scene", "no make-up room");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool MakeUp::init() {
    cottonInUse = false;
    if (!engine::Layer::init()) return false;
    QVUtils::addEffectOnce(kVoice1);
    QVUtils::addEffectOnce(kVoice2);
    // Has to be null before initPopMenu runs, since that method builds a menu only when there is
    // none.
    popMenu = nullptr;
    initVariables();
    initFrames();
    // A missing model layout fails the whole room, while missing pages, side bar or background are
    // tolerated.
    if (!initModel()) return false;
    initRendering();
    initPopMenu();

    const engine::Size& win = engine::Director::shared().winSize();
    if (QVSprite* background = QVSprite::create(kBackground)) {
        background->setPosition(engine::Point(win.width / 2, win.height / 2));
        background->setScale(2 * TO_SCALE_HEIGHT);
        addChild(background, -1);
    }
    runAction(
        engine::Sequence::create(engine::CallFunc::create(engine::bindMember(this, &MakeUp::onRandomTime1)),
                                 engine::Delay::create(kSecondVoiceDelaySeconds),
                                 engine::CallFunc::create(engine::bindMember(this, &MakeUp::onRandomTime2))));
    return true;
}

// The menu outlives a reset: nothing rebuilds it.
void MakeUp::initVariables() {
    // Pointers are only dropped here and no node is removed. startOver therefore empties the
    // holder layers first, or the old sprites would stay on screen with nothing left to reach
    // them.
    currentPage = 0;
    // 1 selects the fixed side scale and the bar position for that device; 0 stands for all
    // others.
    deviceFlag = QVUtils::getDeviceType() == "iPhone5" ? 1 : 0;
    selectedTag = -1;
    // Differs from the idle selectedTag, so an item whose own tag is -1 is not mistaken for the
    // opener of an open list.
    openListTag = -2;
    // linerColor and shadowColor count from 0 like the list tags, while mascaraColor below counts
    // from 1 like the picture files.
    linerColor = 0;
    shadowColor = 0;
    mascaraColor = 1;
    cottonInUse = false;
    modelLayout = nullptr;
    sideBarLayer = nullptr;
    sideBar = nullptr;
    pagerLayer = nullptr;
    pagerBackground = nullptr;
    pager = nullptr;
    // An entry stays null when its page fails to load, so users of this array have to test it, as
    // pageItem does.
    std::fill(std::begin(pages), std::end(pages), nullptr);
    sideList = nullptr;
    hairSprite = eyeSprite = earringSprite = necklaceSprite = maskSprite = tiaraSprite = bathTowel = nullptr;
    dutyDialog = nullptr;
    std::fill(std::begin(sources), std::end(sources), nullptr);
    std::fill(std::begin(faceCopies), std::end(faceCopies), nullptr);
    revealPicture = nullptr;
    strokeTexture = nullptr;
    targetLayer = nullptr;
    drawLayer = nullptr;
    canvas = nullptr;
}

// Builds the hidden side bar, then the strip of tool pages with its dots. A piece that cannot be
// made is skipped or ends the method early, which is why the other methods test sideBar,
// pagerLayer and pager before using them. startOver calls this again once the old holders are
// empty.
void MakeUp::initFrames() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = sideScale(deviceFlag);

    sideBarLayer = engine::Layer::create();
    if (sideBarLayer) {
        sideBarLayer->setScale(s);
        sideBarLayer->setPosition(engine::Point(0, 0));
        sideBarLayer->setVisible(false);
        addChild(sideBarLayer, kSideBarZ);
        if (QVSprite* bar = QVSprite::create(kSideBarPicture)) {
            bar->setPosition(engine::Point(deviceFlag == 1 ? 645 : 705, win.height / 2 - 10));
            sideBarLayer->addChild(bar);
            sideBar = bar;
        }
    }

    pagerLayer = engine::Layer::create();
    if (!pagerLayer) return;
    // The layer scales about its middle, which would push its bottom edge out of the window. With
    // a scale of 1.2 and a window 1000 high the edge drops by 100, and the y offset of (1.2 - 1) *
    // 1000 / 2 = 100 lifts it back.
    pagerLayer->setScale(TO_SCALE_WIDTH);
    // Its bottom edge stays on the bottom of the window.
    pagerLayer->setPosition(engine::Point(0, (TO_SCALE_WIDTH - 1) * win.height / 2));
    addChild(pagerLayer, kPagerLayerZ);
    if (QVSprite* background = QVSprite::create(kPagerBackground)) {
        background->setAnchorPoint(engine::Point(0.5f, 0));
        background->setPosition(engine::Point(win.width / 2, 0));
        pagerLayer->addChild(background);
        pagerBackground = background;
    }

    engine::Array* items = engine::Array::create();
    if (!items) return;
    for (int p = 0; p < kPageCount; ++p) {
        // Layout files count from 1 and pages from 0, so page 0 loads the layout numbered 001.
        const std::string file = QVUtils::stringAddInt(kPageLayout, p + 1, 3) + ".json";
        QVLayerJson* page = QVLayerJson::create(file);
        QVBase* content = page;
        if (page) {
            if (engine::Node* bg = page->getSubNodeByKey("scrollBg")) bg->setVisible(false);
            attachScrollItemEvent(page);
            page->touchSwallow = false;
            pages[p] = page;
        } else {
            // The strip keeps its nine pages: this one is empty.
            QV_LOG("MakeUp::initFrames", file.c_str());
            // Leaving the page out would move every later page down one index, and the currentPage
            // cases in onScrollItemClickTo would then act on the wrong tools.
            content = QVLayer::create();
        }
        if (QVScrollItem* item = QVScrollItem::create(content, kPageWidth, kPageHeight)) items->add(item);
    }

    pager = QVHScrollLayer::create();
    if (!pager) return;
    pager->setNewTouchPriority(kPagerPriority);
    pager->touchSwallow = true;
    pager->selectOnClick = true;
    pager->initWithItems(items, engine::Rect(0, 0, kPageWidth, kPageHeight), nullptr, false, nullptr, {}, 255,
                         engine::Color3B::white(), true, false, false, 0, false);
    if (s_isFirstShowMakeUpPages) {
        // The last page in view; the entrance slides the strip back to the first. Placed rather
        // than shown, so the first settle does not jump to the last page.
        pager->setPositionX(pager->getMinPosition());
        pager->setFirstPageLoaded(true);
    }
    pagerLayer->addChild(pager, 1);
    pager->setOnPageChange(this, &MakeUp::onScrollMakeUpPageChange);

    if (QVTrackBar* dots = QVTrackBar::create()) {
        dots->setSpriteFile("dotGray.png", "dotWhite.png", 0.6f, 10);
        dots->setPosition(engine::Point(win.width / 2, origin.y + 10));
        pager->setPageChangedTrackbar(dots);
        pagerLayer->addChild(dots, 2);
    }
}

// Null stands for both a missing layout and a missing key. placeAtMarker takes either as a reason
// to draw nothing.
engine::Node* MakeUp::marker(const char* key) const {
    return modelLayout ? modelLayout->getSubNodeByKey(key) : nullptr;
}

// Swaps the sprite held in a slot for a new one at a named marker. The old sprite goes and the
// slot is nulled before anything can fail, so a missing marker or picture leaves the slot null and
// not pointing at a removed node. A null slot means the sprite is placed but not tracked.
QVSprite* MakeUp::placeAtMarker(QVSprite** slot, const std::string& file, const char* key, bool markerScale,
                                int z) {
    if (slot && *slot) {
        (*slot)->removeFromParent();
        *slot = nullptr;
    }
    engine::Node* at = marker(key);
    if (!at) return nullptr;
    QVSprite* sprite = QVSprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(at->position());
    if (markerScale) sprite->setScale(at->scaleX(), at->scaleY());
    modelLayout->addChild(sprite, z == kMarkerZ ? at->zOrder() : z);
    if (slot) *slot = sprite;
    return sprite;
}

// Loads the layout that supplies the markers, then dresses the model from the global flags, where
// 0 means not worn. It returns false only when the layout fails to load; a missing picture is
// simply left off the model.
bool MakeUp::initModel() {
    modelLayout = QVLayerJson::create(kModelLayout);
    if (!modelLayout) {
        QV_LOG("MakeUp::initModel", kModelLayout);
        return false;
    }
    // The layout's own children serve as markers for position, scale and order, so they are
    // hidden. This has to run before any sprite is added, or the new sprites would be hidden too.
    for (engine::Node* child : modelLayout->children()) child->setVisible(false);
    const engine::Size& win = engine::Director::shared().winSize();
    engine::Node* hairMarker = marker("hair");
    if (engine::Node* towelMarker = marker("bathTowel")) {
        if (QVSprite* towel = QVSprite::create(kBathTowel)) {
            towel->setPosition(towelMarker->position());
            towel->setScale(towelMarker->scale());
            // The towel lies just behind the hair: with the hair marker at order 10 it goes in at
            // 9. Without a hair marker it goes one below its own marker.
            modelLayout->addChild(towel, (hairMarker ? hairMarker->zOrder() : towelMarker->zOrder()) - 1);
            bathTowel = towel;
        }
    }
    modelLayout->setScale(TO_SCALE_WIDTH);
    modelLayout->setAnchorHonoured(true);
    // Anchored at the bottom middle, the model grows up and sideways from the window's lower edge
    // whatever the scale.
    modelLayout->setAnchorPoint(engine::Point(0.5f, 0));
    modelLayout->setPosition(engine::Point(win.width / 2, 0));
    addChild(modelLayout, 0);

    // Limits the number used in picture names to 1 to 4, so a flag of 0 draws model 1 and a flag
    // of 7 draws model 4. The global itself is not changed.
    const int model = std::clamp(g_flagModel, 1, 4);
    // The model's own defaults apply only when hair and eyes are both unset, as they are after
    // startOver clears the flags. If just one is unset, the fallback to 1 further down fills it.
    if (g_flagHair == 0 && g_flagEye == 0) {
        g_flagHair = PBase::getDefaultHair(model);
        g_flagEye = PBase::getDefaultEye(model);
    }
    if (g_flagEarring > 0)
        placeAtMarker(&earringSprite, numbered("makeUp/earring/earring/", g_flagEarring), "earring", true,
                      kMarkerZ);
    if (g_flagNecklace > 0)
        placeAtMarker(&necklaceSprite, numbered("makeUp/necklace/necklace/", g_flagNecklace), "necklace",
                      true, kMarkerZ);
    if (g_flagSunglasses > 0)
        placeAtMarker(&maskSprite, numbered("dressUp/sunglasses/sunglasses/", g_flagSunglasses), "sunglasses",
                      true, kMarkerZ);
    if (g_flagTiara > 0)
        placeAtMarker(&tiaraSprite, numbered("makeUp/tiara/tiara/", g_flagTiara), "tiara", true, kMarkerZ);

    engine::Node* eyeWhite = marker("eyeWhite");
    // The face parts get no slot because no pick handler replaces them. They go away with the
    // layout's other children in startOver.
    placeAtMarker(nullptr, numbered("makeUp/model/", model), "model", false, kMarkerZ);
    // Drawn one step above the eye white when that marker exists, otherwise at the order of its
    // own marker.
    placeAtMarker(nullptr, numbered("makeUp/model/eyeBase", model), "eyebase", false,
                  eyeWhite ? eyeWhite->zOrder() + 1 : kMarkerZ);
    placeAtMarker(nullptr, numbered("makeUp/model/eyeLid", model), "eyeLid", false, kMarkerZ);
    placeAtMarker(nullptr, "makeUp/model/eyeWhite.png", "eyeWhite", false, kMarkerZ);
    placeAtMarker(nullptr, "makeUp/model/lashDefault.png", "lashDefault", false, kMarkerZ);

    // Hair and eyes are always drawn, unlike the optional items above, so a flag still at 0
    // becomes 1. The value is written back, so the global agrees with what is shown.
    if (g_flagHair == 0) g_flagHair = 1;
    placeAtMarker(&hairSprite, numbered("makeUp/hair/hairLeft/", g_flagHair), "hair", true, kMarkerZ);
    if (g_flagEye == 0) g_flagEye = 1;
    placeAtMarker(&eyeSprite, numbered("makeUp/eye/eye/", g_flagEye), "eye", false, kMarkerZ);
    return true;
}

void MakeUp::initPopMenu() {
    if (popMenu) return;  // a reset keeps the menu it has
    // The photo panel belongs to the camera hook; the scene only answers its close button.
    popMenu = MakeUpMenu::build(this, &MakeUp::onButtonClick, MakeUpMenu::Options{});
}

// ---- scene hooks --------------------------------------------------------------------------------

void MakeUp::onEnter() {
    engine::Layer::onEnter();
    // On a salon duty visit the room is rebuilt with the flags cleared before the player sees it.
    // Passing true carries the chosen sunglasses over.
    if (Progress::salonInt() == kSalonDutyValue && g_flagDutySalonBool) startOver(true);
}

void MakeUp::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (s_isFirstShowMakeUpPages) {
        // The strip begins at its far end and slides to x = 0, where the first page sits. Clearing
        // the flag here limits this to one entrance.
        s_isFirstShowMakeUpPages = false;
        if (pager)
            pager->runAction(
                engine::MoveTo::create(kPagerSlideSeconds, engine::Point(0, pager->positionY())));
    }
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    // Waits for the transition to end, because the outgoing scene still draws with its textures
    // until then.
    engine::TextureCache::shared().removeUnused();
    // The test on dutyDialog keeps a second dialog from being stacked on one that is still open.
    if (Progress::salonInt() == kSalonDutyValue && g_flagDutySalonBool && !dutyDialog) {
        if (QVLayerJson* layout = QVLayerJson::create(kDutyLayout)) {
            layout->setSubNodeOnClick("ok", this, &MakeUp::dialogOnClick, 1, kDutyOkPriority, true);
            layout->setAnchorHonoured(true);
            layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
            if (JXModalDialog* dialog = JXModalDialog::create(layout)) {
                const engine::Size& win = engine::Director::shared().winSize();
                dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
                addChild(dialog, kDutyZ);
                dialog->show(JXModalDialogAnimationTypeBackEase);
                dutyDialog = dialog;
            }
        }
    }
    QVUtils::playEffect(QVUtils::randomInt(2) != 0 ? "dub_makeup_02" : "dub_makeup_01");
}

void MakeUp::onExit() {
    engine::Layer::onExit();
    // Makes the duty rebuild and dialog a matter of one visit: unless the flag is set again, the
    // next entrance skips both.
    g_flagDutySalonBool = 0;
    g_flagFirstEnter = 0;
}

void MakeUp::dialogOnClick(engine::Node*, engine::Touch*) {
    if (dutyDialog) dutyDialog->close(true);
    // Forgetting the dialog at once means a second tap on its button finds nothing to close.
    dutyDialog = nullptr;
}

// ---- tool pages ---------------------------------------------------------------------------------

void MakeUp::attachScrollItemEvent(QVLayerJson* page) {
    // Wires each child by the start of its key: clickgoods items take taps, movegoods items can be
    // dragged, and the oil, cotton and next button have keys of their own. Keys ending in _s are
    // shadows and stay unwired, as does a child that has no key or is not a QVBase.
    for (engine::Node* node : page->children()) {
        QVBase* item = qv(node);
        const std::string* keyPtr = page->getSubKeyByNode(node);
        if (!item || !keyPtr) continue;
        const std::string& key = *keyPtr;
        bool wired = true;
        if (QVUtils::startWith(key, "clickgoods")) {
            item->clickAble = true;
            item->noClickMoveEffect();
            item->setOnTouchEnded(this, &MakeUp::onScrollItemClickTo);
        } else if (QVUtils::startWith(key, "movegoods") && !QVUtils::endWith(key, "_s")) {
            item->moveAble = true;
            item->noClickMoveEffect();
            item->setRelativeMove(true);
            // These callbacks share the item's user tag. onScrollItemTouchAble sets it to -1 for
            // an undecided touch, onScrollItemWillMoveTo allows movement only at 1, and
            // onScrollItemTouchEnded puts it back to 0 after a drag.
            item->setOnClick(this, &MakeUp::toRenderThings);
            item->setOnTouchAble(this, &MakeUp::onScrollItemTouchAble);
            item->setOnTouchEnded(this, &MakeUp::onScrollItemTouchEnded);
            item->setOnWillMoveTo(this, &MakeUp::onScrollItemWillMoveTo);
            item->setOnMoving(this, &MakeUp::onScrollItemMoving);
        } else if (key == "cleansingOil") {
            item->clickAble = true;
            item->noClickMoveEffect();
            item->setOnTouchEnded(this, &MakeUp::onCleansingOilOnTouch);
        } else if (key == "cleansingCotton") {
            item->moveAble = true;
            item->noClickMoveEffect();
            item->setRelativeMove(true);
            item->setOnTouchAble(this, &MakeUp::onSpriteCleanTouchAble);
            item->setOnBeforeMoving(this, &MakeUp::onSpriteCleanBeforeMoving);
            item->setOnTouchEnded(this, &MakeUp::onSpriteCleanTouchEnded);
        } else if (key == "next") {
            // Fades out for one second and back in for one second, so the button pulses every two
            // seconds for as long as the page lives.
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeOut::create(kNextBlinkSeconds), engine::FadeIn::create(kNextBlinkSeconds))));
            item->setOnClick(this, &MakeUp::onButtonNext);
        } else {
            wired = false;
        }
        if (!wired) continue;
        item->setNewTouchPriority(kItemPriority);
        // Only the cotton keeps its touch to itself; the other items leave theirs open to further
        // handlers such as the strip.
        item->touchSwallow = key == "cleansingCotton";
        for (engine::Node* child : node->children()) {
            const std::string* childKey = page->getSubKeyByNode(child);
            // A child keyed touchRect supplies the item's touch area, so the area can be larger or
            // smaller than the picture.
            if (childKey && *childKey == "touchRect") item->setCustomizeTouchRect(child->boundingBox(), true);
        }
        // These saved values are the home pose that hop and onScrollItemTouchEnded return to. They
        // have to be taken now, while the item still stands where the layout put it.
        item->saveCurrentPosition();
        item->saveCurrentRotate();
        item->saveCurrentScale();
        item->saveCurrentZOrder();
    }
}

// Works for direct children of a page. Null, or an item with another kind of parent, gives an
// empty key.
std::string MakeUp::getScrollItemKey(engine::Node* item) const {
    QVLayerJson* page = item ? dynamic_cast<QVLayerJson*>(item->parent()) : nullptr;
    const std::string* key = page ? page->getSubKeyByNode(item) : nullptr;
    return key ? *key : std::string();
}

// Looks among the nodes of the item's own page, so equal keys on different pages do not clash.
engine::Node* MakeUp::getScrollItemByKey(engine::Node* item, const std::string& key) const {
    QVLayerJson* page = item ? dynamic_cast<QVLayerJson*>(item->parent()) : nullptr;
    return page ? page->getSubNodeByKey(key) : nullptr;
}

// Reaches an item on any page, not just the one in view. An index out of range or a page that
// failed to load gives null.
engine::Node* MakeUp::pageItem(int page, const std::string& key) const {
    return page >= 0 && page < kPageCount && pages[page] ? pages[page]->getSubNodeByKey(key) : nullptr;
}

// The shadow is found through its name: the item movegoods001 has the shadow movegoods001_s. Items
// without one are left alone.
void MakeUp::showScrollItemShadow(engine::Node* item, bool show, float delay) {
    const std::string key = getScrollItemKey(item);
    if (key.empty()) return;
    engine::Node* shadow = getScrollItemByKey(item, key + "_s");
    if (!shadow) return;
    // Cancels a delayed change still waiting, so that an earlier request cannot override this one
    // a moment later.
    shadow->stopAllActions();
    engine::IntervalAction* change = show ? static_cast<engine::IntervalAction*>(engine::Show::create())
                                          : static_cast<engine::IntervalAction*>(engine::Hide::create());
    shadow->runAction(engine::Sequence::create(engine::Delay::create(delay), change));
}

void MakeUp::hop(engine::Node* item) {
    QVBase* base = qv(item);
    if (!base) return;
    // Also stops a pending drag timer, since that runs as an action on the same item.
    // onScrollItemTouchAble orders its steps around this.
    item->stopAllActions();
    // Starts from the saved position and not the current one, so a hop that interrupts another
    // cannot creep further up each time.
    const engine::Point home = base->getSavedPosition();
    item->runAction(
        engine::Sequence::create(engine::MoveTo::create(kHopSeconds, home + engine::Point(0, kHopPoints)),
                                 engine::MoveTo::create(kHopSeconds, home)));
}

void MakeUp::countChange() {
    // The first two changes pass quietly and the third plays a voice and starts the count again,
    // so the player hears one remark for every three changes.
    if (++changeTimes > 2) {
        Common::playRandomModelEffect(2);
        changeTimes = 0;
    }
}

void MakeUp::closeMenu() {
    if (popMenu) popMenu->closeMenu(false, false);
}

// Rejects only movement that is mainly sideways, the kind that scrolls the strip. With a limit of
// 20, offsets of 30 across and 40 up still count as a tap, while 30 across and 10 up do not. A
// null event is no tap.
bool MakeUp::isTap(QVTouchEvent* event, float limit) const {
    if (!event) return false;
    const float sideways = std::abs(event->worldOffsetX);
    return sideways < limit || sideways < std::abs(event->worldOffsetY);
}

void MakeUp::hideSideBar() {
    if (sideBarLayer) sideBarLayer->setVisible(false);
}

// Handles a tap on a page item. It readies the paired blusher on pages 4 and 5, closes the list if
// this item opened it, and otherwise records the item as opener and acts by page number. Pages
// count from 0.
void MakeUp::onScrollItemClickTo(engine::Node* item, QVTouchEvent* event) {
    if (!item || !isTap(event, kTapPoints)) return;
    closeMenu();
    engine::Node* blusher = nullptr;
    if (currentPage == 4 || currentPage == 5) {
        // "clickgoods00d" pairs with "movegoods00d"; a shorter key pairs with nothing.
        const std::string key = getScrollItemKey(item);
        // "clickgoods" takes 10 characters and two zeros follow, so offset 12 is the last digit.
        // The key clickgoods003 gives 3, and the partner is movegoods003.
        if (key.size() > 12) {
            blusher =
                getScrollItemByKey(item, QVUtils::stringAddInt("movegoods", std::atoi(key.c_str() + 12), 3));
        }
        if (blusher) {
            hop(blusher);
            sources[kToolBlusher] = dynamic_cast<QVSprite*>(blusher);
        }
    }
    QVUtils::playEffect("click");
    removeRevealPicture();
    // A second tap on the same item works as a switch: it closes the list and resets both tags, so
    // a third tap opens it again.
    if (item->tag() == openListTag) {
        hideSideBar();
        removeSideList();
        selectedTag = -1;
        openListTag = -2;
        return;
    }
    // Both tags start out equal, but toRenderThings may then change selectedTag to the applier's
    // tag. openListTag keeps naming the opener, which the switch above depends on.
    selectedTag = openListTag = item->tag();
    if (sideBarLayer) sideBarLayer->setVisible(true);
    const std::string picture = pictureOf(item);
    switch (currentPage) {
        case 0:
            if (picture == "hair.png") openList(this, "hair");
            if (picture == "eye.png") openList(this, "eye");
            break;
        case 1:
        case 2:
            openList(this, currentPage == 1 ? "liner" : "shadow");
            if (engine::Node* applier = getScrollItemByKey(item, "movegoods001"))
                toRenderThings(applier, nullptr);
            break;
        case 3:
            hideSideBar();
            // Tests sideways travel alone, so a mostly vertical swipe that isTap let through is
            // still refused here if it also drifts too far across.
            if (event && std::abs(event->worldOffsetX) < kMascaraTapPoints) toChangeLashApplier(item, event);
            break;
        case 4:
        case 5:
            hideSideBar();
            if (blusher) toRenderThings(blusher, nullptr);
            break;
        case 6:
            hideSideBar();
            break;
        case 8:
            if (picture == "earring.png") openList(this, "earring");
            if (picture == "mask.png") openList(this, "sunglasses");
            if (picture == "tiara.png") openList(this, "tiara");
            break;
        default:
            break;
    }
}

void MakeUp::onCleansingOilOnTouch(engine::Node* item, QVTouchEvent*) {
    // The oil does nothing to the face itself; tapping it makes the cotton on the same page hop.
    if (engine::Node* cotton = getScrollItemByKey(item, "cleansingCotton")) hop(cotton);
}

void MakeUp::onButtonNext(engine::Node* item, engine::Touch*) {
    QVUtils::playEffect("button");
    // Disabled at once, so a second tap during the fade cannot start another scene change.
    if (QVBase* base = qv(item)) base->setEnabled(false, false);
    Common::playModelEffectHaha();
    // The destination is stored before Middle::scene() is called. The other exits in onButtonClick
    // and onDialogCallBack keep the same order.
    g_middleNextScene = kNextSceneDressUp;
    if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kFadeSeconds);
}

void MakeUp::onScrollMakeUpPageChange(engine::Node*, int, int) {
    // Drops all that belonged to the page being left: its list, reveal picture, drawing layer and
    // tags. A tag left over could match an item on the new page and make its first tap close a
    // list instead of opening one.
    if (pager) currentPage = static_cast<int>(pager->getCurrentPage());
    closeMenu();
    selectedTag = -1;
    openListTag = -2;
    hideSideBar();
    cottonInUse = false;
    removeSideList();
    removeRevealPicture();
    if (drawLayer) drawLayer->setVisible(false);
}

// ---- side lists ---------------------------------------------------------------------------------

void MakeUp::removeSideList() {
    // Does nothing when no list is open, so callers need not test first.
    if (!sideList) return;
    sideList->removeFromParent();
    sideList = nullptr;
}

void MakeUp::setUpScrollSide(const char* folder, int count, const char* name, int firstShow, float scale) {
    // The old list goes even if the new one cannot be built, so at most one side list is on
    // screen.
    removeSideList();
    const SideList* row = sideListNamed(name);
    if (!row || firstShow < 0 || firstShow >= kSideListCount) return;
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = sideScale(deviceFlag) * scale;
    const bool hair = std::string(name) == "hair";
    // On its first showing a list scrolls past from its far end, so all its pictures are loaded up
    // front. Hair is loaded in full each time, because its row heights are read from the pictures
    // below.
    const bool lazy = !s_isFirstShowSideList[firstShow] && !hair;

    std::vector<std::string> files;
    // Item 0 shows picture 1, which is why the pick handlers add 1 to the tag.
    for (int n = 1; n <= count; ++n) files.push_back(numbered(folder, n));
    engine::Array* items = QVScrollLayer::itemsLayerWithFileVector(
        files, lazy, win.width - origin.x - 55 * s, 0, s, 118 * TO_SCALE_WIDTH, s * row->spacing);
    if (!items) return;
    if (hair) {
        for (size_t i = 0; i < items->count(); ++i) {
            auto* item = items->atAs<QVScrollItem>(i);
            engine::Node* layer = item ? item->getContentNode() : nullptr;
            engine::Node* picture = layer && !layer->children().empty() ? layer->children()[0] : nullptr;
            // Hair pictures differ in height, so each row follows its own picture instead of the
            // common spacing. A picture 100 high at scale 1.2 gets a row of 150. The heights are
            // set before initWithItems receives the items.
            if (picture) item->itemHeight = picture->contentSize().height * s + 30;
        }
    }

    QVVScrollLayer* list = QVVScrollLayer::create();
    if (!list) return;
    list->setNewTouchPriority(kSideListPriority);
    list->touchSwallow = true;
    list->pagingEnabled = false;
    list->selectOnClick = false;
    // The bar sits inside a scaled layer, so its local point is turned into world space before it
    // is used for the list's rectangle. Without a bar the list starts at 0.
    const float top = sideBar ? sideBar->convertToWorldSpace(engine::Point(0, 53)).y : 0;
    list->initWithItems(
        items, engine::Rect(origin.x + 650 * TO_SCALE_WIDTH, top, 118 * TO_SCALE_WIDTH, 620 * s), nullptr,
        lazy, nullptr, {}, 180, engine::Color3B::white(), true, false, true, 0, false);
    if (s_isFirstShowSideList[firstShow]) {
        s_isFirstShowSideList[firstShow] = false;
        const float far = list->getMaxPosition();
        // A list with 50 points or less to scroll skips the entrance. For longer ones the time
        // grows with the distance up to a limit: 1000 points take half a second, 3000 take one
        // second.
        if (far > 50) {
            list->showLast(false, false);
            list->setFirstPageLoaded(true);
            list->runAction(engine::MoveTo::create(std::min(far / 2000, 1.0f), engine::Point(0, 0)));
        }
    }
    addChild(list, kSideListZ);
    list->setOnClick(this, row->pick);
    sideList = list;
    QV_LOG("setUpScrollSide", "removeUnusedTextures...");
    // The previous list has left the scene by now, so thumbnails that nothing else uses can leave
    // the cache.
    engine::TextureCache::shared().removeUnused();
}

// Pattern for the handlers that dress the model: store the tag plus 1, since 0 means not worn,
// then swap the sprite. Tag 4 stores 5 and loads hair picture 5. The choice lives in a global, so
// initModel can draw it again in a later room.
void MakeUp::toChangeHair(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    g_flagHair = item->tag() + 1;
    placeAtMarker(&hairSprite, numbered("makeUp/hair/hairLeft/", g_flagHair), "hair", true, kMarkerZ);
}

void MakeUp::toChangeEye(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    g_flagEye = item->tag() + 1;
    // The iris keeps its picture's own size; the other wearable items here take the marker's
    // scale.
    placeAtMarker(&eyeSprite, numbered("makeUp/eye/eye/", g_flagEye), "eye", false, kMarkerZ);
}

void MakeUp::toChangeEarring(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    g_flagEarring = item->tag() + 1;
    placeAtMarker(&earringSprite, numbered("makeUp/earring/earring/", g_flagEarring), "earring", true,
                  kMarkerZ);
}

void MakeUp::toChangeTiara(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    g_flagTiara = item->tag() + 1;
    // Clears the hat choice, so that a hat and a tiara picked here are not both worn.
    g_flagHat = 0;
    placeAtMarker(&tiaraSprite, numbered("makeUp/tiara/tiara/", g_flagTiara), "tiara", true, kMarkerZ);
}

void MakeUp::toChangeMask(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    // Sunglasses play a voice on every pick and leave the changeTimes count as it was.
    Common::playRandomModelEffect(2);
    g_flagSunglasses = item->tag() + 1;
    placeAtMarker(&maskSprite, numbered("dressUp/sunglasses/sunglasses/", g_flagSunglasses), "sunglasses",
                  true, kMarkerZ);
}

void MakeUp::toChangeLinerApplier(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    const int n = item->tag() + 1;
    engine::Node* applier = pageItem(1, "movegoods001");
    // The pictures are reloaded only for a new colour; picking the current one just readies the
    // applier again. With tag 3, linerColor becomes 3 and the picture number is 4.
    if (n - 1 != linerColor) {
        removeRevealPicture();
        linerColor = n - 1;
        if (pages[1]) {
            // The liner's shadow is found by its place among the page's children and not by key,
            // so the order of nodes in that layout matters.
            if (QVSprite* shadow = dynamic_cast<QVSprite*>(pages[1]->getSubNodeByIndex(2)))
                shadow->loadSpriteTexture(numbered("makeUp/liner/linerApplier/linerShadow/", n), false);
        }
        if (QVSprite* sprite = dynamic_cast<QVSprite*>(applier))
            sprite->loadSpriteTexture(numbered("makeUp/liner/linerApplier/", n), false);
        prepareRevealPicture(revealFile(1, 1), kToolLiner);
    }
    if (applier) toRenderThings(applier, nullptr);
}

void MakeUp::toChangeShadowApplier(engine::Node* item, engine::Touch*) {
    if (!item) return;
    QVUtils::playEffect("selected");
    countChange();
    const int n = item->tag() + 1;
    engine::Node* applier = pageItem(2, "movegoods001");
    // Follows the same steps as the liner handler, but on page 2 and with the shadow found by its
    // key.
    if (n - 1 != shadowColor) {
        removeRevealPicture();
        shadowColor = n - 1;
        if (QVSprite* shadow = dynamic_cast<QVSprite*>(pageItem(2, "movegoods001_s"))) {
            shadow->loadSpriteTexture(numbered("makeUp/shadow/shadowApplierShadow/", n), false);
            shadow->setZOrder(2);
        }
        if (QVSprite* sprite = dynamic_cast<QVSprite*>(applier))
            sprite->loadSpriteTexture(numbered("makeUp/shadow/shadowApplier/", n), false);
        prepareRevealPicture(revealFile(2, 1), kToolShadow);
    }
    if (applier) toRenderThings(applier, nullptr);
}

void MakeUp::toChangeLashApplier(engine::Node* item, QVTouchEvent*) {
    if (!item) return;
    closeMenu();
    QVUtils::playEffect("selected");
    countChange();
    if (drawLayer) drawLayer->setVisible(false);
    removeRevealPicture();
    mascaraColor = item->tag() + 1;
    const std::string colour = std::to_string(mascaraColor);
    // One tap recolours all four wands. Wand 2 in colour 3 loads
    // makeUp/lash/lashApplier/002-3.png, while the reflection picture depends on the colour alone.
    for (int i = 1; i <= 4; ++i) {
        const std::string key = QVUtils::stringAddInt("movegoods", i, 3);
        if (QVSprite* applier = dynamic_cast<QVSprite*>(pageItem(3, key)))
            applier->loadSpriteTexture(
                QVUtils::stringAddInt("makeUp/lash/lashApplier/", i, 3) + "-" + colour + ".png", false);
        if (QVSprite* shadow = dynamic_cast<QVSprite*>(pageItem(3, key + "_s")))
            shadow->loadSpriteTexture("makeUp/lash/reflectionMascara_" + colour + ".png", false);
    }
}

// ---- appliers -----------------------------------------------------------------------------------

void MakeUp::toRenderThings(engine::Node* item, engine::Touch*) {
    // Makes the item the active tool. The last reveal picture and the canvas strokes are cleared
    // first, then the page's tool gets a fresh reveal picture with this item as its source. On a
    // page whose tool number is negative, nothing is drawn and the draw layer is hidden.
    if (!item) return;
    closeMenu();
    onBackHome();
    cottonInUse = false;
    selectedTag = item->tag();
    if (currentPage == 1 &&
        ((selectedTag == 3 && openListTag == 0) || (selectedTag == 1 && openListTag == 5))) {
        removeSideList();
        hideSideBar();
    }
    hop(item);
    removeRevealPicture();
    clearCanvas();
    const int tool = toolOfPage(currentPage);
    if (tool < 0) {
        if (drawLayer) drawLayer->setVisible(false);
        return;
    }
    // On the liner page only the item with tag 1 goes on to draw. The others have hopped and
    // cleared the canvas, and stop here.
    if (currentPage == 1 && selectedTag != 1) return;
    prepareRevealPicture(revealFile(currentPage, selectedTag), tool);
    sources[tool] = dynamic_cast<QVSprite*>(item);
    if (drawLayer) drawLayer->setVisible(true);
}

void MakeUp::onScrollItemTouchAble(engine::Node* item, engine::Touch* touch) {
    QVBase* base = qv(item);
    if (!base) return;
    closeMenu();
    countChange();
    if (drawLayer) drawLayer->setVisible(false);
    cottonInUse = false;
    // Marks the touch as undecided: it may still turn into a tap, a drag of the tool or a scroll
    // of the strip.
    base->setUserTag(-1);
    if (currentPage == 1 || currentPage == 2) {
        // Touching the liner or shadow applier opens its colour list. Tapped before the drag
        // timer starts: the tap's hop stops the applier's actions, the timer with them.
        engine::Node* opener = getScrollItemByKey(item, QVUtils::stringAddInt("clickgoods", item->tag(), 3));
        // Skipped when this opener's list is already showing, because a second tap on it would
        // close the list.
        if (opener && opener->tag() != openListTag) {
            // onScrollItemClickTo refuses a null event, so the touch is wrapped in one of its own
            // to pass as a tap without movement.
            QVTouchEvent still;
            still.touch = touch;
            onScrollItemClickTo(opener, &still);
        }
    }
    // The timer runs on the applier, so the applier outlives it; the touch is kept for it.
    engine::RefPtr<engine::Touch> held(touch);
    // Holding the applier for kDragDelaySeconds starts the drag. Moving off first or letting go
    // stops this action, in onScrollItemWillMoveTo and onScrollItemTouchEnded.
    item->runAction(
        engine::Sequence::create(engine::Delay::create(kDragDelaySeconds),
                                 engine::CallFunc::create(engine::Callback<void()>([this, item, held] {
                                     onScrollItemDragActionTimer(item, held.get());
                                 }))));
}

bool MakeUp::onScrollItemWillMoveTo(engine::Node* item, QVTouchEvent* event) {
    QVBase* base = qv(item);
    if (!base || !event) return false;
    // The finger has moved too far for a tap while the touch is still undecided. The timer is
    // cancelled, and only a pull upwards starts the drag at once; other movement leaves the
    // applier in place.
    if (base->getUserTag() == -1 && !base->isMaybeClick()) {
        item->stopAllActions();
        // Both tests have to hold: the finger is high enough on the screen and it has travelled
        // upwards far enough. A touch that merely began high up does not count.
        const bool pulledUp =
            event->touch && event->touch->location().y > kPullAboveY && event->worldOffsetY > kPullPoints;
        if (pulledUp) {
            onScrollItemDragActionTimer(item, event->touch);
            // Settles the strip on its current page, in case the same touch had begun to scroll
            // it.
            if (pager) pager->showPage(pager->currentPage, true, true);
        }
        return false;
    }
    // Movement is accepted only once the drag has started. The move that triggers the drag is
    // itself refused above, so the item follows from the next one.
    return base->getUserTag() == 1;
}

void MakeUp::onScrollItemMoving(engine::Node*, QVTouchEvent* event) {
    if (isTouchDrawOn() && event) canvasTouchMoved(event->touch);
}

void MakeUp::onScrollItemTouchEnded(engine::Node* item, QVTouchEvent* event) {
    QVBase* base = qv(item);
    if (!base) return;
    // Stops a drag timer still running, so a quick release cannot start a drag after the finger
    // has gone.
    item->stopAllActions();
    if (drawLayer) drawLayer->setVisible(true);
    // A touch ends in one of three ways: a real drag flies home, a tap hops, and an undecided
    // movement snaps straight back.
    if (base->getUserTag() == 1) {
        if (isTouchDrawOn()) {
            // The canvas gets the final touch and the finished stroke is handed over while drawing
            // is still on. Only then are drawing and the canvas offset switched back.
            canvasTouchEnded(event ? event->touch : nullptr);
            touchDrawingEnded(targetLayer, strokeTexture);
            setTouchDrawing(false);
            setCanvasOffset(engine::Point(0, 0));
        }
        if (pager) pager->resumeScroll();
        // The delay equals the flight time, so the shadow appears as the tool lands.
        showScrollItemShadow(item, true, kHomeSeconds);
        item->runAction(engine::Spawn::create(
            engine::ScaleTo::create(kHomeSeconds, base->getSavedScaleX(), base->getSavedScaleY()),
            engine::MoveTo::create(kHomeSeconds, base->getSavedPosition()),
            engine::RotateTo::create(kHomeSeconds, base->getSavedRotate())));
        base->restoreSavedZOrder();
        base->setUserTag(0);
        countChange();
    } else if (base->isMaybeClick()) {
        QVUtils::playEffect("selected");
        hop(item);
    } else {
        // The drag did not start, so no flight is needed. This also puts right a hop that was cut
        // short by the stop above.
        item->setPosition(base->getSavedPosition());
    }
}

// ---- menu and camera ----------------------------------------------------------------------------
void MakeUp::onButtonClick(engine::Node* item) {
    QVUtils::playEffect("button");
    if (!item) return;
    // Menu items and the photo panel's close button both arrive here and are told apart by tag.
    // Reset and home ask first, and the answer comes back to onDialogCallBack with the same tag.
    switch (item->tag()) {
        case kTagReset:
            QVUtils::showMessageYesNo(kResetText, kTagReset,
                                      engine::bindMember(this, &MakeUp::onDialogCallBack));
            break;
        case kTagHome:
            QVUtils::showMessageYesNo(kStartOverText, kTagHome,
                                      engine::bindMember(this, &MakeUp::onDialogCallBack));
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
            closeMenu();
            QVUtils::promptForRating(nullptr, kRatingText, GameSettings::kStorePageLink, false);
            break;
        case kTagMoreGame:
            closeMenu();
            QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
            break;
        case kTagStreet:
            closeMenu();
            g_middleNextScene = kNextSceneStreet;
            if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kFadeSeconds);
            Common::playBgMusic(2);
            break;
        case kJXTagPopupMainItem:
            moveMoreGameButton();
            break;
        case kJXTagBackKeyItem:
            if (QVBase* base = qv(item)) base->setEnabled(false, false);
            g_middleNextScene = kNextSceneStreet;
            if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kFadeSeconds);
            Common::playBgMusic(2);
            break;
        case PhotoHook::kCloseTag:
            // Undoes what screenShot hid: the menu, the tool pages and the ads. The side list
            // stays closed until the player opens it again.
            if (popMenu) {
                popMenu->setVisible(true);
                popMenu->setEnabled(true, true);
            }
            if (pagerLayer) pagerLayer->setVisible(true);
            Common::showChartBoost(false, false);
            Common::showAds();
            break;
        default:
            break;
    }
}

void MakeUp::moveMoreGameButton() {
    MakeUpMenu::moveMoreGameButton(popMenu);
}

void MakeUp::screenShot() {
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    // The menu and the pages are hidden before the picture is taken, and they return when the
    // photo panel is closed.
    if (popMenu) {
        popMenu->setVisible(false);
        popMenu->setEnabled(false, true);
        popMenu->closeMenu(false, false);
    }
    if (pagerLayer) pagerLayer->setVisible(false);
    QVUtils::hideAds();
    if (sideList) {
        hideSideBar();
        removeSideList();
    }
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    engine::Rect rect;
    if (QVUtils::isIPhone5()) {
        // On this device the photo is cut to a shape one and a half times as high as it is wide,
        // in whole units: a width of 320 gives a height of 480. Elsewhere the rectangle keeps its
        // default value.
        const float w = static_cast<float>(static_cast<int>(director.visibleSize().width));
        rect = engine::Rect(origin.x, origin.y, w, static_cast<float>(static_cast<int>(w * 1.5f)));
    }
    // With the list gone, the tags have to go too, or the next tap on the same opener would be
    // taken as a request to close.
    selectedTag = -1;
    openListTag = -2;
    // The title goes on the photo only.
    QVSprite* title = QVSprite::create(kTitleSmall);
    if (title) {
        title->setScale(TO_SCALE_WIDTH);
        title->setAnchorPoint(engine::Point(1, 0));
        title->setPosition(engine::Point(win.width - origin.x - 20, rect.origin.y + 20));
        addChild(title, 10001);
    }
    PhotoHook::snapShow(this, rect, true, true, engine::bindMember(this, &MakeUp::onButtonClick));
    if (title) title->removeFromParent();
}

void MakeUp::onDialogCallBack(int tag, const std::string& answer) {
    // Only an answer that starts with a capital Y goes on; an empty one or any other leaves the
    // room as it is.
    if (answer.empty() || answer[0] != 'Y') return;
    if (tag == kTagHome) {
        g_middleNextScene = kNextSceneWelcome;
        if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kFadeSeconds);
    } else if (tag == kTagReset) {
        startOver(false);
    }
}

void MakeUp::startOver(bool keepSunglasses) {
    closeMenu();
    onBackHome();  // the face copies belong to the scene layer, not to what is rebuilt
    // Remembered here because initVariables sets currentPage to 0, and the player should come back
    // to the same page.
    const int page = currentPage;
    removeSideList();
    // The emptied holders stay in the scene; the new ones are built over them.
    if (modelLayout) modelLayout->removeAllChildren();
    if (sideBarLayer) sideBarLayer->removeAllChildren();
    if (pagerLayer) pagerLayer->removeAllChildren();
    // The loop below also clears the sunglasses flag, so its value is put aside and restored
    // afterwards on request.
    const int sunglasses = g_flagSunglasses;
    for (int* global : kResetGlobals) *global = 0;
    if (keepSunglasses) g_flagSunglasses = sunglasses;
    // Comes after the holders are emptied, which needs the old pointers, and before the rebuild,
    // which fills in new ones.
    initVariables();
    if (!initModel()) return;
    SceneState::clearMakeUpArray();
    // Follows initModel, as it does in init. If the model layout fails to load, the method has
    // already returned and the tool pages are not rebuilt.
    initRendering();
    initFrames();
    currentPage = page;
    if (pager) {
        // Marked as loaded first, so that the new strip's first settle does not override the page
        // chosen on the next line.
        pager->setFirstPageLoaded(true);
        pager->showPage(static_cast<float>(page), true, false);
    }
}

// ---- voices -------------------------------------------------------------------------------------
void MakeUp::onRandomTime1() {
    // Nothing here is random: music1 runs as soon as the sequence starts, and init begins this
    // ahead of its four-second wait for onRandomTime2.
    runAction(engine::Sequence::create(engine::CallFunc::create(engine::bindMember(this, &MakeUp::music1)),
                                       engine::Delay::create(kVoicePauseSeconds)));
}

void MakeUp::onRandomTime2() {
    runAction(engine::Sequence::create(engine::CallFunc::create(engine::bindMember(this, &MakeUp::music2)),
                                       engine::Delay::create(kVoicePauseSeconds)));
}

void MakeUp::music1() {
    QVUtils::stopAllEffect();
    // Neither line is registered anywhere: the stop is what is heard.
    QVUtils::playEffect(s_isFirstTimeIntoMakeUp ? "makeUp_ohcanyoumake" : "makeUp_hahaplesasedesign");
    // Flipped after use, so the next room asks for the other voice name.
    s_isFirstTimeIntoMakeUp = !s_isFirstTimeIntoMakeUp;
}

void MakeUp::music2() {}
