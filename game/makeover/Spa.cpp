/*
 * Runs the spa room as one scene layer: a strip of tool pages lies along the bottom, pages 0 and 1
 * wash and treat hair on the small model, and later pages treat the face on the big one. A press
 * on a tool arms a drag, which then passes through toolStart, toolMove and toolRelease, with the
 * current page and the item's layout key together choosing the effect. Repeating ticks hang on the
 * dragged item and end with its actions. Page changes swap the two models, carry results between
 * them and clear what was left behind. File-wide flags remember which blemishes were treated, so
 * that the small model can match. Setup order matters, because later steps look up pages, menus
 * and models that earlier ones created.
 */
#include "game/makeover/Spa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVLayerJson.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVTrackBar.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVSpriteAni.h"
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
#include "platform/engine/gl/gl.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

// True until the first entry transition finishes. While it is true the strip is built at its
// minimum position, and onEnterTransitionDidFinish slides it to x = 0 over one second. Later
// visits skip the slide unless resetStatics sets it again.
bool Spa::s_isFirstRun = true;

namespace {

constexpr const char* kBackground = "spa/bg.png";
constexpr const char* kStripBackground = "spa/scrollBg.png";
constexpr const char* kHand = "spa/hand.png";
constexpr const char* kTowelPicture = "spa/03_towel.png";
constexpr const char* kTowelMoving = "spa/towel_moving.png";
constexpr const char* kSteamer = "spa/06_steamer.png";
constexpr const char* kSteamerOn = "spa/06_steamer02.png";
constexpr const char* kCuke = "spa/cuke.png";
constexpr const char* kTitleSmall = "welcome/titleSmall.png";
constexpr const char* kDutyLayout = "games/duty/explain/spaGame.json";
constexpr const char* kFinishLayout = "Json/finishDialog.json";
constexpr const char* kExplainLayout = "Json/dutyExplain.json";
constexpr int kSalonDutyValue = 5;
constexpr int kDutyTask = 1;
// The hand lies just under a dragged tool, 99 against 100. The picture taken on a page change is
// added at kSnapshotZ - 1, that is 999, which keeps it under the photo view at 1000.
constexpr int kStripZ = 10, kHandZ = 99, kDragZ = 100, kSnapshotZ = 1000, kParticleZ = 1000;
constexpr int kStripPriority = -5, kItemPriority = -10, kHairLayerPriority = -9;
constexpr float kStripHeight = 158;
constexpr float kFadeSeconds = 0.5f;
// Separate tags let several repeating ticks live on one node. A dragged shower, for instance,
// carries this one for washing and kShoweringTag for wetting the hair, and restarting either
// leaves the other running.
constexpr int kTimerTag = 7301;  // the repeating tick a dragged tool carries
constexpr int kDryingTag = 7302;
constexpr int kRinseTag = 7303;
constexpr int kShoweringTag = 7304;

// The features mirrored from the small model to the big one.
constexpr const char* kMirrored[] = {"pouch",     "closedEye",  "faceDirty", "freckle",  "acne_shadow",
                                     "acne",      "faceBubble", "faceGreen", "facePink", "cuke1",
                                     "cuke2",     "brow_1",     "brow_2",    "brow_3",   "brow_4",
                                     "brow_5",    "brow_6",     "brow_7",    "brow_8",   "brow_9",
                                     "brow_10",   "hair",       "hair_wet",  "towel",    "hair_conditioner",
                                     "hairStray", "waterAni",   "eyelid"};

QVBase* qv(engine::Node* node) {
    return QVBase::convertToQVBase(node);
}

// Gives an empty string for a node that is not a QVSprite. Callers compare the result with file
// names, so such a node simply matches no bottle and no flower.
std::string pictureOf(engine::Node* node) {
    QVSprite* sprite = dynamic_cast<QVSprite*>(node);
    return sprite ? sprite->getSpriteFileName() : std::string();
}

// A null touch yields the origin instead of failing, and a null node leaves the location in world
// space.
engine::Point touchIn(engine::Node* node, engine::Touch* touch) {
    if (!touch) return engine::Point();
    return node ? node->convertToNodeSpace(touch->location()) : touch->location();
}

engine::IntervalAction* removeSelf() {
    return QVActionRemove::create();
}

// A tick every `seconds`, carried by `node` so that it ends with the node's actions.
void runTick(engine::Node* node, float seconds, int tag, const engine::Callback<void()>& tick) {
    if (!node) return;
    // Stopping the old action of this tag first means a second call restarts the tick instead of
    // stacking a second one, which would double its speed. The delay comes before the callback, so
    // the first tick fires after `seconds`, not at once.
    node->stopActionByTag(tag);
    engine::Action* repeat = engine::RepeatForever::create(
        engine::Sequence::create(engine::Delay::create(seconds), engine::CallFunc::create(tick)));
    repeat->setTag(tag);
    node->runAction(repeat);
}

void fadeTo(engine::Node* node, float seconds, uint8_t opacity) {
    if (node) node->runAction(engine::FadeTo::create(seconds, opacity));
}

void addOpacity(engine::Node* node, int step) {
    if (!node) return;
    // The sum is made in int and clamped before the cast, since a byte would wrap: 250 + 12 must
    // end at 255 and not at 6, and 5 - 8 must end at 0 and not at 253.
    node->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(node->opacity()) + step, 0, 255)));
}

void goToMiddle(int next) {
    // The destination is stored before Middle::scene() is called, so it is already in place when
    // the in-between scene is built. If that scene is null, nothing is shown and the player stays
    // in this room.
    g_middleNextScene = next;
    if (engine::Scene* middle = Middle::scene()) QVUtils::showScene(middle, kFadeSeconds);
}

}  // namespace

void Spa::resetStatics() {
    s_isFirstRun = true;
    // These flags hold 1 for a blemish not yet treated and drop to 0 when it has been dealt with.
    // They are not tied to one visit's nodes, so a fresh game has to put them back here, or hideIf
    // in onScrollPageChanged would hide features on a new face.
    brow = acne = acne_shadow = pouch = freckle = DIRTYFACE_TAG = 1;
    std::fill(std::begin(ACNE_RECT_ARRAY), std::end(ACNE_RECT_ARRAY), engine::Rect());
    std::fill(std::begin(ACNE_ARRAY), std::end(ACNE_ARRAY), false);
}

engine::Scene* Spa::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // A failed layer still gives the caller a valid, empty scene and a log line. Null comes back
    // only when the scene itself could not be created.
    if (Spa* layer = engine::create<Spa>()) {
        scene->addChild(layer);
    } else {
        QV_LOG("Spa::scene", "no spa room");
    }
    return scene;
}

bool Spa::isTaskMode() const {
    // The flag is a global that onExit clears, so task mode lasts for one visit and has to be set
    // again before the next.
    return g_flagDutySalonBool != 0;
}

bool Spa::init() {
    // State that drives the handlers is set before any child exists. A shampooKind of 0 means no
    // shampoo was chosen, which blocks foam in addHairBubble and leaves the bath pictures alone on
    // page changes.
    currentPage = 0;
    voiceToggle = 0;
    changeCounter = 0;
    shampooKind = 0;
    lastPluckTime = 0;
    lastBubbleTime = 0;
    cuke1OnEye = cuke2OnEye = false;
    pickedBottle = nullptr;
    towelTag = kTowelOff;
    if (!engine::Layer::init()) return false;
    QVUtils::addEffectOnce("sound/dub_spa_01.mp3");
    QVUtils::addEffectOnce("sound/dub_spa_01-1.mp3");
    QVUtils::addEffectOnce("sound/dub_spa_02.mp3");

    const engine::Size& win = engine::Director::shared().winSize();
    if ((background = QVSprite::create(kBackground))) {
        background->setScale(2);
        background->setPosition(engine::Point(win.width / 2, win.height / 2));
        addChild(background, 0);
    }
    if ((bathBubbles = QVSprite::create("spa/bubbleAndFlower/1.png"))) {
        bathBubbles->setPosition(engine::Point(375, 540));
        addChild(bathBubbles, 0);
    }
    if ((bobbingBubble = QVSprite::create("spa/bubbleAndFlower/01.png"))) {
        bobbingBubble->setPosition(engine::Point(353, 499));
        bobbingBubble->setScale(1.5f);
        addChild(bobbingBubble, 3);
        // The first move drifts from (353, 499) to (369, 475). From then on the loop swings
        // between y = 475 and y = 470, so the bubble bobs by five points and does not return to
        // its starting place.
        bobbingBubble->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveTo::create(1, engine::Point(369, 475)),
                                     engine::MoveTo::create(1, engine::Point(369, 470)))));
    }
    if ((bathFlower = QVSprite::create("spa/bubbleAndFlower/flower/001.png"))) {
        bathFlower->setPosition(engine::Point(377, 194));
        addChild(bathFlower, 1);
    }

    // The clamp keeps the number within the four model layouts. A value of 7 becomes 4, so the
    // file is spaModelSmall004.json, and 0 becomes 1. The big model below uses the same number, so
    // both show the same person.
    const int model = std::clamp(g_flagModel, 1, 4);
    char file[64];
    std::snprintf(file, sizeof file, "spa/json/spaModelSmall%03i.json", model);
    smallModel = QVLayerJson::create(file);
    if (smallModel) {
        smallModel->setScale(TO_SCALE_WIDTH);
        smallModel->setAnchorHonoured(true);
        smallModel->setAnchorPoint(engine::Point(0.5f, 0));
        smallModel->setPosition(engine::Point(win.width / 2, 0));
        // The resting place saved here is what the zoom between pages 1 and 2 starts from and
        // returns to, so it has to be stored before anything moves the model.
        smallModel->saveCurrentPosition();
        if (engine::Node* eye = small("closedEye")) eye->setVisible(false);
        // The body is the common reference point of the two models. Feature positions are measured
        // from it when they are copied to the big model below.
        if (engine::Node* body = small("body")) smallBodyPosition = body->position();
        // Kept as a member because the node is removed during play. Whoever starts its removal
        // clears the pointer first, so a null here means the stray hair is gone.
        hairStray = small("hairStray");
        addChild(smallModel, 0);
    } else {
        QV_LOG("Spa::init", file);
    }
    std::snprintf(file, sizeof file, "spa/json/spaModelBig%03i.json", model);
    bigModel = QVLayerJson::create(file);
    if (bigModel) {
        bigModel->setAnchorHonoured(true);
        bigModel->setAnchorPoint(engine::Point(0.5f, 0));
        bigModel->setScale(TO_SCALE_WIDTH);
        bigModel->setPosition(engine::Point(win.width / 2, 0));
        bigModel->saveCurrentPosition();
        engine::Node* closedEye = big("closedEye");
        if (closedEye) closedEye->setVisible(false);
        // The eyelid goes one level under the closed eye, so the closed eye covers it whenever
        // setClosedEye shows both in the same place.
        if (engine::Node* eyelid = big("eyelid"); eyelid && closedEye)
            eyelid->setZOrder(closedEye->zOrder() - 1);
        if (engine::Node* body = big("body")) bigBodyPosition = body->position();
        // The big model waits hidden until the strip goes from page 1 to 2, or from 2 to 3.
        bigModel->setVisible(false);
        addChild(bigModel, 5);
        // Wet hair is made transparent rather than hidden, because washing, drying and the towel
        // all work by changing its opacity.
        if (engine::Node* wet = big("hair_wet")) wet->setOpacity(0);
        if (engine::Node* towel = big("towel")) {
            towel->setZOrder(999);
            if (QVBase* base = qv(towel)) {
                // The towel on the head takes taps so the player can remove it. onTowelClick
                // ignores them unless page 2 is open and the towel is really on.
                base->noClickMoveEffect();
                base->setOnClick(this, &Spa::onTowelClick);
                base->clickAble = true;
            }
        }
        // The small layout decides where features sit, and the big model is drawn at twice the
        // size, so offsets from the body are doubled. With the small body at (100, 200), a feature
        // at (110, 230) and the big body at (384, 400), the offset (10, 30) becomes (20, 60) and
        // the feature lands at (404, 460). Keys missing from either model are skipped.
        if (smallModel) {
            for (const char* key : kMirrored) {
                engine::Node* from = small(key);
                engine::Node* to = big(key);
                if (from && to) to->setPosition(bigBodyPosition + (from->position() - smallBodyPosition) * 2);
            }
        }
    } else {
        QV_LOG("Spa::init", file);
    }
    readAcneRects();

    initFaceControls();
    initAcneControls();
    initPouchControls();
    initScrollMenu();
    // Needs the pages that initScrollMenu has just loaded, because it replaces an item inside one
    // of them.
    initTweezersControls();
    initPopMenu();
    initHairControls();
    if ((hand = QVSprite::create(kHand))) {
        // The hand starts transparent and fades in when a bottle is picked up.
        hand->setOpacity(0);
        addChild(hand, kHandZ);
    }
    initBubbleControls();
    // Comes last because it hides and disables the menu that initPopMenu built.
    if (isTaskMode()) initDressUpWithDuty();
    return true;
}

// ---- lookups -------------------------------------------------------------------------------------

engine::Node* Spa::small(const char* key) const {
    // Gives null when the model failed to load, so a missing layout costs the player some features
    // instead of a crash. Callers test the result or pass it to helpers that accept null.
    return smallModel ? smallModel->getSubNodeByKey(key) : nullptr;
}

engine::Node* Spa::big(const char* key) const {
    return bigModel ? bigModel->getSubNodeByKey(key) : nullptr;
}

std::string Spa::keyOf(engine::Node* item) const {
    // The key is known only to the layout that is the item's direct parent. A null item, or one
    // whose parent is not a QVLayerJson, gives an empty string, which matches none of the tool
    // names used in the drag handlers.
    QVLayerJson* page = item ? dynamic_cast<QVLayerJson*>(item->parent()) : nullptr;
    const std::string* key = page ? page->getSubKeyByNode(item) : nullptr;
    return key ? *key : std::string();
}

engine::Node* Spa::sibling(engine::Node* item, const std::string& key) const {
    QVLayerJson* page = item ? dynamic_cast<QVLayerJson*>(item->parent()) : nullptr;
    return page ? page->getSubNodeByKey(key) : nullptr;
}

engine::Node* Spa::pageItem(int page, const std::string& key) const {
    // The range and null checks let handlers ask for an item by a fixed page number even if that
    // page did not load.
    return page >= 0 && page < kPageCount && pages[page] ? pages[page]->getSubNodeByKey(key) : nullptr;
}

void Spa::showShadow(engine::Node* item, bool show, float delay) {
    // A shadow is found by name next to its item: the tool "002" owns "002_shadow" on the same
    // page. Items without one are left alone.
    engine::Node* shadow = sibling(item, keyOf(item) + "_shadow");
    if (!shadow) return;
    // Cancels a delayed show or hide that is still waiting. Otherwise, lifting a tool just after
    // dropping it would hide the shadow, and the old action would bring it back under the empty
    // place.
    shadow->stopAllActions();
    if (delay <= 0) {
        shadow->setVisible(show);
        return;
    }
    engine::IntervalAction* change = show ? static_cast<engine::IntervalAction*>(engine::Show::create())
                                          : static_cast<engine::IntervalAction*>(engine::Hide::create());
    shadow->runAction(engine::Sequence::create(engine::Delay::create(delay), change));
}

void Spa::countChange() {
    // Counts tool touches and plays a model voice on the third: the counter goes 1, 2, 3, and at 3
    // it starts again from 0.
    if (++changeCounter > 2) {
        Common::playRandomModelEffect(1);
        changeCounter = 0;
    }
}

void Spa::closeMenu() {
    if (popMenu) popMenu->closeMenu(false, false);
}

void Spa::setClosedEye(bool shown) {
    // Both models are switched together, so the eyes are right whichever of them is on screen.
    if (engine::Node* eye = small("closedEye")) eye->setVisible(shown);
    if (engine::Node* eye = big("closedEye")) eye->setVisible(shown);
}

// ---- the tool strip -----------------------------------------------------------------------------

void Spa::initScrollMenu() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    // The width is cut to whole points, so 767.5 becomes 767, and the pages and the strip's window
    // below share the same whole number.
    const float visibleWidth = static_cast<float>(static_cast<int>(director.visibleSize().width));

    // Backdrop, strip and dots share this layer so that screenShot can hide them and the photo
    // view can bring them back with one call.
    stripLayer = engine::Layer::create();
    if (!stripLayer) return;
    addChild(stripLayer, kStripZ);
    if (QVSprite* bg = QVSprite::create(kStripBackground)) {
        bg->setScale(TO_SCALE_WIDTH);
        bg->setAnchorPoint(engine::Point(0.5f, 0));
        bg->setPosition(engine::Point(win.width / 2, 0));
        stripLayer->addChild(bg);
    }
    engine::Array* items = engine::Array::create();
    if (!items) return;
    for (int p = 0; p < kPageCount; ++p) {
        // File numbers start at 1 and page indexes at 0, so the page treated as 7 in the handlers
        // is loaded from the file numbered 8.
        const std::string file = QVUtils::stringAddInt("spa/json/spaPage", p + 1, 3) + ".json";
        QVLayerJson* page = QVLayerJson::create(file);
        QVBase* content = page;
        if (page) {
            page->setScale(TO_SCALE_WIDTH);
            page->touchSwallow = false;
            attachPage(page, p);
            pages[p] = page;
        } else {
            QV_LOG("Spa::initScrollMenu", file.c_str());
            // An empty layer fills the place of a page that failed to load. Without it the later
            // pages would slide down by one and the page numbers tested in the tool handlers would
            // point at the wrong tools.
            content = QVLayer::create();
        }
        if (QVScrollItem* item = QVScrollItem::create(content, visibleWidth, kStripHeight * TO_SCALE_WIDTH))
            items->add(item);
    }
    strip = QVHScrollLayer::create();
    if (!strip) return;
    strip->setNewTouchPriority(kStripPriority);
    strip->selectOnClick = true;
    strip->touchSwallow = true;
    strip->initWithItems(items, engine::Rect(origin.x, 0, visibleWidth, kStripHeight * TO_SCALE_WIDTH),
                         nullptr, false, nullptr, {}, 255, engine::Color3B::white(), true, false, false, 0,
                         false);
    strip->setOnPageChange(this, &Spa::onScrollPageChanged);
    // Starts the strip at its far end, ready for the one-time slide to x = 0 when the scene has
    // finished entering.
    if (s_isFirstRun) strip->setPositionX(strip->getMinPosition());
    strip->setFirstPageLoaded(true);
    stripLayer->addChild(strip, 1);
    if (QVTrackBar* dots = QVTrackBar::create()) {
        dots->setSpriteFile("dotGray.png", "dotWhite.png", 0.6f, 10);
        dots->setPosition(engine::Point(win.width / 2, origin.y + 10 * TO_SCALE_WIDTH));
        strip->setPageChangedTrackbar(dots);
        dots->setVisible(false);
        stripLayer->addChild(dots, 2);
    }
}

void Spa::attachPage(QVLayerJson* page, int index) {
    if (!page) return;
    // The page carries its index as its tag. This method may run twice on a page, as it does for
    // the tweezers page; handlers are then set again on the items and their resting state is saved
    // again, which is fine while nothing has been dragged yet.
    page->setTag(index);
    // The last registration is the page's spare child and stays unwired.
    const int last = static_cast<int>(page->children().size()) - 2;
    // With 10 children `last` is 8, so indexes 0 to 8 are examined and 9 is not. The second test
    // stops earlier if fewer nodes are registered with the layout than it has children.
    for (int i = 0; i <= last && i < page->getSubNodeCount(); ++i) {
        engine::Node* node = page->getSubNodeByIndex(i);
        QVBase* item = qv(node);
        if (!item) continue;
        const std::string key = page->getSubKeyByIndex(i);
        // The key decides the wiring, and the order of the tests counts. Shadows are ruled out
        // before the "hair_" test, so a key such as "hair_1_shadow" is skipped and not treated as
        // a bottle. Whatever matches no special name becomes a draggable tool.
        if (QVUtils::startWith(key, "to_")) {
            item->clickAble = true;
            item->moveAble = true;
            item->setOnTouchAble(this, &Spa::onScrollItemToTouchAble);
            item->setOnTouchEnded(this, &Spa::onScrollItemToTouchEnded);
            item->setOnWillMoveTo(this, &Spa::onScrollItemToWillMoveTo);
        } else if (QVUtils::endWith(key, "_shadow") || QVUtils::startWith(key, "_")) {
            continue;
        } else if (QVUtils::startWith(key, "hair_")) {
            item->clickAble = true;
            item->moveAble = true;
            item->noClickMoveEffect();
            item->setOnTouchAble(this, &Spa::onHairApplierTouchAble);
            item->setOnTouchEnded(this, &Spa::onHairApplierTouchEnded);
            item->setOnWillMoveTo(this, &Spa::onHairApplierWillMoveTo);
        } else if (QVUtils::startWith(key, "flower")) {
            item->clickAble = true;
            item->moveAble = false;
            item->noClickMoveEffect();
            item->setOnTouchAble(this, &Spa::onFlowerChange);
        } else if (key == "next") {
            // The button fades out and in for one second each, an endless two-second pulse that
            // draws the eye.
            node->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeOut::create(1), engine::FadeIn::create(1))));
            item->setOnClick(this, &Spa::onButtonNext);
        } else {
            item->moveAble = true;
            item->noClickMoveEffect();
            item->setRelativeMove(true);
            item->setOnTouchAble(this, &Spa::onScrollItemTouchAble);
            item->setOnTouchEnded(this, &Spa::onScrollItemTouchEnded);
            item->setOnWillMoveTo(this, &Spa::onScrollItemWillMoveTo);
            item->setOnMoving(this, &Spa::onScrollItemMoving);
            const bool tall = (index == 5 && (key == "002" || key == "003")) || index == 7 ||
                              (index == 8 && (key == "002" || key == "004"));
            if (tall) {
                // Gives these tools 20 extra points of touch area below and above. For a height of
                // 100 the area runs from -20 to 120, while the width stays that of the picture.
                const engine::Size& size = node->contentSize();
                item->setCustomizeTouchRect(engine::Rect(0, -20, size.width, size.height + 40), true);
            }
        }
        // These four saved values are the tool's home. The release and put-back animations read
        // them, so they must be taken while the item rests in its place on the strip.
        item->saveCurrentPosition();
        item->saveCurrentScale();
        item->saveCurrentZOrder();
        item->saveCurrentRotate();
        item->setNewTouchPriority(kItemPriority);
        item->touchSwallow = false;
    }
}

void Spa::initTweezersControls() {
    QVLayerJson* page = pages[7];
    // Without the page or its "002" item there is nothing to replace, and the strip keeps working
    // as loaded.
    if (!page || !page->getSubNodeByKey("002")) return;
    QVSpriteAni* tweezers = QVSpriteAni::create("spa/tweezers1/1.png");
    if (!tweezers) {
        QV_LOG("Spa::initTweezersControls", "spa/tweezers1/1.png");
        return;
    }
    tweezers->initAni("spa/tweezers1/", 2, 0.2f, 1, true, 1, 1);
    // The animated tweezers take over the key "002", so lookups by key find them from now on. The
    // new node has no handlers and no saved home yet, which is why the page is attached again
    // right after.
    page->replaceSubNode("002", tweezers, true);
    attachPage(page, 7);
}

void Spa::initPopMenu() {
    MakeUpMenu::Options options;
    options.withReset = false;
    popMenu = MakeUpMenu::build(this, &Spa::onButtonClick, options);
}

void Spa::initHairControls() {
    // What is built here hangs on the small model, so nothing can be set up without it.
    if (!smallModel) return;
    hairLayer = QVLayer::create();
    if (hairLayer) {
        // The layer takes strokes over the full 768 by 1024 area instead of its own size, so the
        // finger may start beside the hair and still reach it.
        hairLayer->setCustomizeTouchRect(engine::Rect(0, 0, 768, 1024), false);
        hairLayer->moveAble = true;
        // Visibility acts as the switch of the hair layer: picking up a bottle shows it, while
        // putting the bottle back or touching another tool hides it.
        hairLayer->setVisible(false);
        hairLayer->setNewTouchPriority(kHairLayerPriority);
        hairLayer->touchSwallow = false;
        hairLayer->setOnTouchAble(this, &Spa::onHairLayerTouchAble);
        hairLayer->setOnBeforeMoving(this, &Spa::onHairLayerBeforeMoving);
        hairLayer->setOnMoving(this, &Spa::onHairLayerMoving);
        hairLayer->setOnTouchEnded(this, &Spa::onHairLayerTouchEnded);
        smallModel->addChild(hairLayer, 300);
    }
    initHairPainting();
    // There are two water nodes: this one from the layout and the animated one created below. Both
    // start transparent, and the shower fades them in and out together.
    if (engine::Node* water = small("waterAni")) {
        water->setVisible(true);
        water->setOpacity(0);
        if (QVBase* base = qv(water)) {
            base->clickAble = false;
            base->moveAble = false;
        }
        water->setZOrder(100);
    }
    if ((waterAni = QVSpriteAni::create("spa/waterAni/2.png"))) {
        engine::Node* at = big("waterAni");
        waterAni->setPosition((at ? at->position() : engine::Point()) + engine::Point(10, 77));
        waterAni->initAni("spa/waterAni/", 5, 0.08f, -1, true, 2, 1);
        waterAni->setOpacity(0);
        // The idle mark tells toolMove that the water is not running yet. It changes to
        // kWaterPlaying at the first movement of the shower, so that later moves do not start the
        // animation again.
        waterAni->setUserTag(kWaterIdle);
        waterAni->setScale(0.75f);
        waterAni->clickAble = false;
        waterAni->moveAble = false;
        smallModel->addChild(waterAni, 101);
    }
}

void Spa::initBubbleControls() {
    if (!smallModel) return;
    bubbleLayer = QVLayer::create();
    if (!bubbleLayer) return;
    // The foam layer takes the position and size of the hair, and its high z-order of 888 puts the
    // bubbles above the hair layer at 300. Its number of children is also what addHairBubble uses
    // as the bubble count.
    if (engine::Node* hair = small("hair")) {
        bubbleLayer->setPosition(hair->position());
        bubbleLayer->setContentSize(hair->contentSize());
    }
    smallModel->addChild(bubbleLayer, 888);
}

// ---- scene hooks --------------------------------------------------------------------------------

void Spa::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The flag is cleared before the slide starts, so the movement is shown once even if the scene
    // finishes entering again.
    if (s_isFirstRun) {
        s_isFirstRun = false;
        if (strip) strip->runAction(engine::MoveTo::create(1, engine::Point(0, strip->positionY())));
    }
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    // Done after the transition, when pictures used only by the scene that was left can be let go.
    engine::TextureCache::shared().removeUnused();
    // Only a salon value the game never writes opens this explanation.
    if (Progress::salonInt() == kSalonDutyValue && isTaskMode() && !dutyDialog) {
        QVUtils::playEffect("taskComplete");
        if (QVLayerJson* layout = QVLayerJson::create(kDutyLayout)) {
            layout->setSubNodeOnClick("ok", this, &Spa::dialogOnClick, 1, -200, true);
            layout->setAnchorHonoured(true);
            layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
            showModal(&dutyDialog, layout, this, 200);
        } else {
            QV_LOG("Spa::onEnterTransitionDidFinish", kDutyLayout);
        }
    }
    // init sets the toggle to 0, so the first entry plays the first voice line. If this same layer
    // enters again, the two lines take turns.
    if (voiceToggle == 0) {
        voiceToggle = 1;
        QVUtils::playEffect("dub_spa_01");
    } else {
        voiceToggle = 0;
        QVUtils::playEffect("dub_spa_02");
    }
}

void Spa::onExit() {
    engine::Layer::onExit();
    QVUtils::stopAllEffect();
    // Clears the callbacks registered for this layer, so that a late one does not arrive after the
    // room has closed.
    QVUtils::clearCallbackTarget(this);
    // Ends task mode with the visit. Without this, isTaskMode would still be true the next time
    // the room is opened normally.
    g_flagDutySalonBool = 0;
    g_flagFirstEnter = 0;
}

void Spa::showModal(JXModalDialog** slot, QVLayerJson* layout, engine::Node* parent, int z) {
    // The slot is filled only after the dialog has been created and shown. On failure it keeps its
    // old value, so the close handlers, which test it for null, do nothing. The dialog is placed
    // at the window's centre in the parent's coordinates, so the parent should be a full-screen
    // layer; the callers pass the room itself.
    JXModalDialog* dialog = layout ? JXModalDialog::create(layout) : nullptr;
    if (!dialog || !parent) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    parent->addChild(dialog, z);
    dialog->show(2);
    if (slot) *slot = dialog;
}

void Spa::dialogOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("ok");
    if (dutyDialog) dutyDialog->close(true);
    // The pointer is dropped as soon as closing begins, so another tap cannot close the same
    // dialog twice.
    dutyDialog = nullptr;
}

// ---- the drag protocol ----------------------------------------------------------------------------

void Spa::onScrollItemTouchAble(engine::Node* item, engine::Touch* touch) {
    QVBase* base = qv(item);
    if (!base) return;
    countChange();
    closeMenu();
    if (hairLayer) hairLayer->setVisible(false);
    // The user tag is the state of the drag: -1 means pressed and waiting, 1 means the tool is in
    // hand, and 0 means it is back at rest. Moves and releases look at it to decide what to do.
    base->setUserTag(-1);
    // The callback runs 0.2 seconds later, so this reference keeps the touch alive until then.
    engine::RefPtr<engine::Touch> held(touch);
    // Holding a tool for 0.2 seconds picks it up. The wait is an action of the item itself, so
    // stopping the item's actions on an early move or release cancels the pickup too.
    item->runAction(engine::Sequence::create(
        engine::Delay::create(0.2f), engine::CallFunc::create(engine::Callback<void()>([this, item, held] {
            onScrollItemDragActionTimer(item, held.get());
        }))));
    // On the two hair pages a bottle may still be out. It goes back first, so that bottle and tool
    // are not in use together.
    if ((currentPage == 0 || currentPage == 1) && pickedBottle) putBackBottle(pickedBottle);
}

bool Spa::onScrollItemWillMoveTo(engine::Node* item, QVTouchEvent* event) {
    QVBase* base = qv(item);
    if (!base || !event) return false;
    const std::string key = keyOf(item);
    const bool cuke = QVUtils::startWith(key, "cuke");
    // A move beyond a tap cancels the waiting pickup. The tool is then lifted at once if the
    // finger is above kPullAboveY and has travelled more than kPullPoints up or down; a sideways
    // swipe is left to the strip. The tag stays -1 in that case, so a later upward pull in the
    // same touch still works. Cucumbers are left out and are picked up by holding.
    if (base->getUserTag() == -1 && !base->isMaybeClick() && !cuke) {
        item->stopAllActions();
        if (event->touch && event->touch->location().y > kPullAboveY &&
            std::abs(event->worldOffsetY) > kPullPoints)
            onScrollItemDragActionTimer(item, event->touch);
        return false;
    }
    // Refusing the move keeps a tool in its place until it has been picked up.
    if (base->getUserTag() != 1) return false;
    // For a cucumber the loose slice follows the finger, not the strip item, so the item itself is
    // told to stay.
    if (currentPage == 6 && cuke) {
        snapCuke(item, event->touch);
        return false;
    }
    return true;
}

void Spa::onScrollItemDragActionTimer(engine::Node* item, engine::Touch* touch) {
    QVBase* base = qv(item);
    if (!base) return;
    // Both ways of picking up, the hold and the pull, end here. The tag changes first, so the next
    // move is treated as a drag.
    base->setUserTag(1);
    toolStart(item, touch);
    showShadow(item, false, 0);
    item->setZOrder(kDragZ);
    // A swipe may have shifted the strip a little before the tool was lifted. It is stopped and
    // brought back to the current page, and stays still until onScrollItemTouchEnded resumes it.
    if (strip) {
        strip->pauseScroll();
        strip->showPage(static_cast<float>(currentPage), true, true);
    }
}

void Spa::onScrollItemMoving(engine::Node* item, QVTouchEvent* event) {
    setClosedEye(true);
    // While a cream stroke is open, movement paints on the face canvas and the normal tool
    // handling is skipped.
    if (faceTexture && faceTexture->isVisible() && faceCanvas && faceCanvas->isTouchDrawEnabled()) {
        moveCreamStroke(event ? event->touch : nullptr);
        return;
    }
    toolMove(item, event);
}

void Spa::onScrollItemTouchEnded(engine::Node* item, QVTouchEvent* event) {
    QVBase* base = qv(item);
    if (!base) return;
    QVUtils::stopAllEffect();
    setClosedEye(false);
    // Ends the waiting pickup and also the washing, wetting and drying ticks, since they run as
    // actions of the item. That is why toolRelease has no tick of the item to stop.
    item->stopAllActions();
    if (dryerParticle) dryerParticle->stopEmission();
    // The tool was not picked up. A tap makes it hop 20 points up and back in 0.6 seconds, as a
    // hint that it can be dragged; an unfinished drag just puts it home.
    if (base->getUserTag() != 1) {
        if (base->isMaybeClick()) {
            const engine::Point home = base->getSavedPosition();
            item->runAction(
                engine::Sequence::create(engine::MoveTo::create(0.3f, home + engine::Point(0, 20)),
                                         engine::MoveTo::create(0.3f, home)));
        } else {
            item->setPosition(base->getSavedPosition());
        }
        base->setUserTag(0);
        return;
    }
    // Comes before the towel's early return, or a towel left on the head would leave the strip
    // frozen.
    if (strip) strip->resumeScroll();
    const std::string key = keyOf(item);
    if (key == "towel") {
        if (towelTag == kTowelOn) return;  // it stays on the head
        if (QVSprite* towel = dynamic_cast<QVSprite*>(item)) towel->loadSpriteTexture(kTowelPicture, false);
        QVUtils::stopAllEffect();
    }
    if (faceTexture && faceTexture->isVisible()) endCreamStroke(event ? event->touch : nullptr);
    // The shadow comes back after 0.3 seconds, just when the tool's flight home below ends.
    showShadow(item, true, 0.3f);
    toolRelease(item, event);
    base->setUserTag(0);
    base->restoreSavedZOrder();
    // A cucumber's strip item did not move, it was shrunk to nothing. removeCuke restores its size
    // when the slice comes off, so a slice resting on an eye leaves the place on the strip empty.
    if (QVUtils::startWith(key, "cuke")) return;
    item->runAction(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, base->getSavedScaleX(), base->getSavedScaleY()),
                              engine::MoveTo::create(0.3f, base->getSavedPosition()),
                              engine::RotateTo::create(0.3f, base->getSavedRotate())));
}

void Spa::moveToTouch(engine::Node* item, engine::Touch* touch, const engine::Point& offset) {
    if (!item || !touch) return;
    // The target is worked out in the space of the item's parent, where its position lives. A
    // touch at (200, 300) there with an offset of (-15, 20) sends the tool to (185, 320), so its
    // picture sits beside the fingertip.
    item->runAction(engine::MoveTo::create(0.2f, touchIn(item->parent(), touch) + offset));
}

void Spa::toolStart(engine::Node* item, engine::Touch* touch) {
    const std::string key = keyOf(item);
    auto rotate = [item](float degrees) { item->runAction(engine::RotateTo::create(0.2f, degrees)); };
    // The shower is handled ahead of the page switch because it behaves mostly alike wherever it
    // appears. The other keys, such as "002", mean a different tool on each page and need the page
    // number as well.
    if (key == "shower") {
        QVUtils::playEffect("spa_shower", true);
        if (QVBase* base = qv(item)) base->loadSpriteTextureAddSuffix("_", "back", false);
        // Water from an earlier use may still be falling, so it is taken away before the pointer
        // gets a new value.
        if (showerParticle) showerParticle->removeFromParent();
        showerParticle = engine::ParticleSystem::create("particles/shower2.plist");
        // The water is added to the model that is on screen, the small one on pages 0 and 1 and
        // the big one after that. Its position is then converted into that model's space.
        QVLayerJson* parent = currentPage <= 1 ? smallModel : bigModel;
        if (showerParticle && parent) {
            parent->addChild(showerParticle, kParticleZ);
            placeShowerParticle(item);
        } else {
            // With no model to hold it, the new particle system has no parent to keep it alive, so
            // the pointer must not stay set.
            showerParticle = nullptr;
        }
        runTick(item, 0.15f, kTimerTag,
                engine::Callback<void()>([this, item] { onWashFaceActionTimer(item); }));
        // On page 0 the water starts rinsing off foam, and on page 6 it takes the cucumber slices
        // off the eyes before the mask is washed away.
        if (currentPage == 0) startHideBubble();
        if (currentPage == 6) removeAllCuke();
        return;
    }
    switch (currentPage) {
        case 2:
            if (key == "dryer") item->runAction(engine::MoveBy::create(0.2f, engine::Point(0, 30)));
            break;
        case 3:
            if (key == "002") {
                QVUtils::playEffect("spa_facial_cleanser", true);
                moveToTouch(item, touch, engine::Point(0, 20));
                startCreamStroke("faceBubble", engine::Point(0, 20), 1.5f, touch);
            }
            break;
        case 4:
            if (key == "002") {
                QVUtils::playEffect("spa_essence", true);
                rotate(30);
                moveToTouch(item, touch, engine::Point(-5, 30));
                startCreamStroke("facePink", engine::Point(-47, 10), 1.0f, touch);
            }
            break;
        case 5:
            if (key == "001") {
                QVUtils::playEffect("spa_steam", true);
                moveToTouch(item, touch, engine::Point(0, 50));
                if (QVSprite* steamer = dynamic_cast<QVSprite*>(item))
                    steamer->loadSpriteTexture(kSteamerOn, false);
                // One steam effect is created and then reused on later pickups. It hangs on the
                // room and not on the strip page, so the steamer's position is converted to world
                // space here and again on each move.
                if (steamParticle) {
                    steamParticle->restart();
                } else if ((steamParticle = engine::ParticleSystem::create("particles/steam.plist"))) {
                    steamParticle->setScale(TO_SCALE_WIDTH);
                    addChild(steamParticle, kParticleZ);
                }
                if (steamParticle)
                    steamParticle->setPosition(item->parent()->convertToWorldSpace(item->position()) +
                                               engine::Point(10, -10));
            } else if (key == "002") {
                rotate(45);
                moveToTouch(item, touch, engine::Point(-40, 35));
            } else if (key == "003") {
                rotate(30);
                moveToTouch(item, touch, engine::Point(-26, 19));
            }
            break;
        case 6:
            if (key == "002") {
                QVUtils::playEffect("spa_essence", true);
                rotate(55);
                moveToTouch(item, touch, engine::Point(-15, 20));
                // Reports step 1 of the task as soon as the tool is lifted. Steps 2 and 3 are
                // reported when a brow is plucked and when a flower is chosen.
                if (isTaskMode()) PBase::taskProject(this, kDutyTask, 1);
                startCreamStroke("faceGreen", engine::Point(-37, 54), 0.8f, touch);
            } else if (QVUtils::startWith(key, "cuke")) {
                QVSprite* slice = QVSprite::create(kCuke);
                if (!slice) break;
                slice->setScale(TO_SCALE_WIDTH);
                // Slice and strip item point at each other through their user objects. That is how
                // snapCuke finds the slice from the dragged item and how removeCuke finds the item
                // from a tapped slice, which then cuts both links.
                slice->setUserObject(item);
                item->setUserObject(slice);
                slice->clickAble = true;
                slice->noClickMoveEffect();
                slice->setOnClick(this, &Spa::onSpriteCukeClick);
                slice->setPosition(item->parent()->convertToWorldSpace(item->position()));
                addChild(slice, kDragZ);
                if (touch) slice->runAction(engine::MoveTo::create(0.1f, touch->location()));
                // The item shrinks to nothing so that the slice seems to leave the strip, yet it
                // still receives the drag that moves the slice.
                item->setScale(0);
            }
            break;
        case 7:
            if (key == "001") {
                rotate(30);
                moveToTouch(item, touch, engine::Point(-30, 40));
            } else if (key == "002") {
                rotate(40);
                moveToTouch(item, touch, engine::Point(10, 10));
                brow = 0;
            }
            break;
        case 8:
            if (key == "002") {
                QVUtils::playEffect("spa_glitter");
                rotate(70);
                moveToTouch(item, touch, engine::Point());
                startGlitter(item, touch, "particles/fendiye.plist", engine::Point(0, 38));
            } else if (key == "004") {
                QVUtils::playEffect("spa_glitter");
                rotate(50);
                moveToTouch(item, touch, engine::Point(-5, 50));
                startGlitter(item, touch, "particles/fendi.plist", engine::Point(-55, 50));
            }
            break;
        default:
            break;
    }
}

void Spa::startGlitter(engine::Node* item, engine::Touch* touch, const char* file,
                       const engine::Point& offset) {
    // Glitter from the last use is removed first, so quick repeated pickups do not pile up.
    if (glitterParticle) glitterParticle->removeFromParent();
    glitterParticle = bigModel ? engine::ParticleSystem::create(file) : nullptr;
    if (glitterParticle) {
        // Stays hidden for 0.2 seconds, the time the tool needs to glide to the finger, so that
        // the sparkle does not appear ahead of it.
        glitterParticle->setVisible(false);
        glitterParticle->runAction(
            engine::Sequence::create(engine::Delay::create(0.2f), engine::Show::create()));
        glitterParticle->setPosition(touchIn(item->parent(), touch) + offset);
        bigModel->addChild(glitterParticle, kParticleZ);
    }
    // The freckles fade even when the particle effect could not be made, so the treatment does not
    // depend on a picture file.
    fadeFreckles();
}

void Spa::fadeFreckles() {
    engine::Node* spots = big("freckle");
    if (!spots) return;
    // The flag makes the small model drop its freckles on the way back to page 1. On the big model
    // they wait one second, fade for two and are hidden after three.
    freckle = 0;
    spots->runAction(engine::Sequence::create(engine::Delay::create(1), engine::FadeOut::create(2),
                                              engine::Hide::create()));
}

void Spa::toolMove(engine::Node* item, QVTouchEvent* event) {
    const std::string key = keyOf(item);
    if (key == "shower") {
        placeShowerParticle(item);
        // The first move on a hair page turns the water on, starts the wetting tick and marks it
        // as playing; later moves only shift the spray. toolRelease sets the mark back to idle, so
        // the next drag starts it again.
        if (currentPage <= 1 && waterAni && waterAni->getUserTag() == kWaterIdle) {
            runTick(item, 0.02f, kShoweringTag, engine::Callback<void()>([this] { onShowering(); }));
            fadeTo(small("waterAni"), 0.5f, 255);
            fadeTo(waterAni, 0.5f, 255);
            waterAni->playAni(true, true, false);
            waterAni->setUserTag(kWaterPlaying);
        }
        return;
    }
    switch (currentPage) {
        case 2:
            if (key == "dryer") useDryer(item);
            // Once the towel is on the head it no longer reacts to the finger, which may still be
            // down from the same drag.
            if (key == "towel" && towelTag != kTowelOn) useTowel(item);
            break;
        case 5:
            if (key == "001" && steamParticle)
                steamParticle->setPosition(item->parent()->convertToWorldSpace(item->position()) +
                                           engine::Point(10, -10));
            if (key == "002") {
                acne = 0;
                removeAcne(item);
            }
            if (key == "003") {
                acne_shadow = 0;
                removeAcneShadow(item);
            }
            break;
        case 7:
            if (key == "001") {
                pouch = 0;
                removePouch(item);
            }
            if (key == "002") removeBrow(item);
            break;
        case 8:
            // The offsets are the ones given to startGlitter, (0, 38) and (-55, 50), so the
            // sparkle does not jump when the tool first moves.
            if (glitterParticle && key == "002")
                glitterParticle->setPosition(item->position() + engine::Point(0, 38));
            if (glitterParticle && key == "004")
                glitterParticle->setPosition(item->position() + engine::Point(-55, 50));
            break;
        default:
            break;
    }
    (void)event;
}

void Spa::toolRelease(engine::Node* item, QVTouchEvent*) {
    const std::string key = keyOf(item);
    if (key == "shower") {
        // Undoes the "_back" picture set in toolStart.
        if (QVBase* base = qv(item)) base->loadSpriteTextureRemoveSuffix("_", false);
        if (showerParticle) {
            // Emission stops but the node stays, so drops already in the air can finish falling.
            // Page changes or the next pickup remove it.
            showerParticle->stopEmission();
            addFaceWaterDrop();
        }
        if (currentPage <= 1 && waterAni) {
            waterAni->setUserTag(kWaterIdle);
            waterAni->stopAni(true);
            fadeTo(waterAni, 0.5f, 0);
            fadeTo(small("waterAni"), 0.5f, 0);
        }
        // The rinsing tick runs on the room and not on the shower, so stopping the item's actions
        // does not end it and it has to be stopped here.
        if (currentPage == 0) stopHideBubble();
        return;
    }
    switch (currentPage) {
        case 2:
            // Marks the dryer as off. Left at 1, useDryer would think it was still blowing and
            // would not start the sound and air on the next drag.
            if (key == "dryer") item->setUserData(0);
            break;
        case 5:
            if (key == "001") {
                if (QVSprite* steamer = dynamic_cast<QVSprite*>(item))
                    steamer->loadSpriteTexture(kSteamer, false);
                if (steamParticle) steamParticle->stopEmission();
            }
            break;
        case 6:
            if (QVUtils::startWith(key, "cuke")) {
                QVBase* slice = qv(dynamic_cast<engine::Node*>(item->userObject()));
                // A slice on an eye carries tag 1 or 2 and stays there. One with a negative tag
                // found no eye and drops off the screen.
                if (slice && slice->getUserTag() < 0) removeCuke(slice->nodeInstance());
            }
            break;
        case 7:
            if (key == "002") {
                if (QVSpriteAni* tweezers = dynamic_cast<QVSpriteAni*>(item)) tweezers->stopAni(true);
            }
            break;
        case 8:
            if (glitterParticle) glitterParticle->stopEmission();
            break;
        default:
            break;
    }
}

void Spa::placeShowerParticle(engine::Node* shower) {
    if (!showerParticle || !shower || !showerParticle->parent()) return;
    // The shower head lies 67 points from the left and 72 below the top of the box: a box starting
    // at x = 100 with its top at 500 gives (167, 428). The point goes through world space because
    // the strip page and the model have different positions.
    const engine::Rect box = shower->boundingBox();
    const engine::Point head(box.minX() + 67, box.maxY() - 72);
    showerParticle->setPosition(
        showerParticle->parent()->convertToNodeSpace(shower->parent()->convertToWorldSpace(head)));
}

void Spa::placeDryerParticle(engine::Node* dryer) {
    if (!dryerParticle || !dryer || !dryerParticle->parent()) return;
    // The nozzle is found from the box of the turned dryer, 10 points from the left and 140 below
    // the top, so a left edge at 100 and a top at 500 give (110, 360). These numbers fit the dryer
    // at 40 degrees, which is why useDryer calls this once the turn is complete.
    const engine::Rect box = dryer->boundingBox();
    const engine::Point nozzle(box.minX() + 10, box.maxY() - 140);
    dryerParticle->setPosition(
        dryerParticle->parent()->convertToNodeSpace(dryer->parent()->convertToWorldSpace(nozzle)));
}

// ---- proxies ----------------------------------------------------------------------------------------

engine::Node* Spa::getSpriteToFromSprite(engine::Node* proxy) const {
    const std::string key = keyOf(proxy);
    if (!QVUtils::startWith(key, "to_")) return nullptr;
    return sibling(proxy, key.substr(3));
}

void Spa::onScrollItemToTouchAble(engine::Node* proxy, engine::Touch* touch) {
    engine::Node* target = getSpriteToFromSprite(proxy);
    QVBase* base = qv(target);
    if (!base || !touch) return;
    // The finger is on the proxy and may be outside the tool's own picture. The tool gets a full
    // 768 by 1024 touch area for this one touch, so it accepts what is passed on; the end handler
    // takes that area away again.
    base->setCustomizeTouchRect(engine::Rect(0, 0, 768, 1024), false);
    base->touchBegan(touch);
}

bool Spa::onScrollItemToWillMoveTo(engine::Node* proxy, QVTouchEvent* event) {
    QVBase* base = qv(getSpriteToFromSprite(proxy));
    // Moves go to the real tool, and the false below keeps the proxy in its place.
    if (base && event && event->touch) base->touchMoved(event->touch);
    return false;
}

void Spa::onScrollItemToTouchEnded(engine::Node* proxy, QVTouchEvent* event) {
    QVBase* base = qv(getSpriteToFromSprite(proxy));
    if (!base) return;
    // The release is delivered before the large touch area is cancelled, so the tool still accepts
    // it. From then on it again reacts only to touches on itself.
    if (event && event->touch) base->touchEnded(event->touch);
    base->cancelCustomizeTouchRect();
}

// ---- bottles and flowers ------------------------------------------------------------------------------

void Spa::putBackBottle(engine::Node* bottle) {
    QVBase* base = qv(bottle);
    if (!base) return;
    // With no bottle out, strokes on the hair have nothing to apply, so the layer that catches
    // them is turned off.
    if (hairLayer) hairLayer->setVisible(false);
    if (hand && hand->opacity() > 10) hand->runAction(engine::FadeOut::create(0.2f));
    if (engine::Node* eye = big("closedEye")) eye->setVisible(false);
    // Ends the sway of the picked bottle first, or it would go on turning the bottle while it
    // flies home.
    bottle->stopAllActions();
    bottle->runAction(engine::MoveTo::create(0.2f, base->getSavedPosition()));
    bottle->runAction(engine::RotateTo::create(0.2f, 0));
    // Any tag other than kBottlePicked makes the next tap pick the bottle up again.
    base->setUserTag(-1);
    showShadow(bottle, true, 0.2f);
    if (pickedBottle == bottle) pickedBottle = nullptr;
}

void Spa::onHairApplierTouchAble(engine::Node* bottle, engine::Touch*) {
    QVBase* base = qv(bottle);
    if (!base) return;
    closeMenu();
    // A tap on the bottle that is already out puts it back, so the same touch both takes and
    // returns it. Tapping another bottle returns the first one below, which keeps at most one out.
    if (base->getUserTag() == kBottlePicked) {
        putBackBottle(bottle);
        pickedBottle = nullptr;
        return;
    }
    if (pickedBottle) putBackBottle(pickedBottle);
    pickedBottle = bottle;
    bottle->stopAllActions();
    // The kind of shampoo is read from the bottle's picture, not from its key. A bottle with some
    // other picture leaves shampooKind, and with it the foam and bath pictures, as they were.
    const std::string picture = pictureOf(bottle);
    static const char* const kShampoos[] = {"spa/01_shampoo.png", "spa/01_shampoo2.png",
                                            "spa/01_shampoo3.png"};
    for (int kind = 1; kind <= 3; ++kind) {
        if (picture != kShampoos[kind - 1]) continue;
        shampooKind = kind;
        if (bathBubbles)
            bathBubbles->loadSpriteTexture(QVUtils::createFileName("spa/bubbleAndFlower/", kind, 1), false);
        if (bobbingBubble)
            bobbingBubble->loadSpriteTexture(QVUtils::createFileName("spa/bubbleAndFlower/", kind, 2), false);
    }
    setClosedEye(true);
    if (hairLayer) hairLayer->setVisible(true);
    if (hand) hand->runAction(engine::FadeIn::create(0.3f));
    base->setUserTag(kBottlePicked);
    bottle->runAction(engine::RotateTo::create(0.3f, -15));
    // Picked again while still on its way home, the bottle ends that way first, then lifts.
    bottle->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.2f, base->getSavedPosition()),
                                 engine::MoveBy::create(0.3f, engine::Point(0, 30)),
                                 engine::RepeatForever::create(engine::Sequence::create(
                                     engine::RotateTo::create(1, 15), engine::RotateTo::create(1, -15)))));
    showShadow(bottle, false, 0);
}

void Spa::onHairApplierTouchEnded(engine::Node*, QVTouchEvent*) {
    if (strip) strip->resumeScroll();
    if (hand) hand->runAction(engine::FadeOut::create(0.3f));
}

bool Spa::onHairApplierWillMoveTo(engine::Node*, QVTouchEvent*) {
    return false;  // bottles never follow the finger
}

void Spa::onFlowerChange(engine::Node* flower, engine::Touch*) {
    QVUtils::stopAllEffect();
    QVUtils::playEffect("spa_flower");
    const std::string picture = pictureOf(flower);
    // The number in the strip flower's picture picks the bath flower: the second flower on the
    // strip puts picture 2 in the bath. An unknown picture changes nothing there.
    for (int n = 1; n <= 3; ++n) {
        if (picture != QVUtils::createFileName("spa/01_flower", n, 1)) continue;
        if (bathFlower)
            bathFlower->loadSpriteTexture(QVUtils::createFileName("spa/bubbleAndFlower/flower/", n, 3),
                                          false);
    }
    if (isTaskMode()) PBase::taskProject(this, kDutyTask, 3);
}

void Spa::onButtonNext(engine::Node* item, engine::Touch*) {
    QVUtils::playEffect("button");
    // Disabled right away, so a second tap during the fade cannot start another scene change.
    if (QVBase* base = qv(item)) base->setEnabled(false, false);
    Common::playModelEffectHaha();
    goToMiddle(kNextSceneMakeUp);
}

// ---- the hair layer and the foam ------------------------------------------------------------------

void Spa::onHairLayerTouchAble(engine::Node* layer, engine::Touch* touch) {
    closeMenu();
    QVUtils::playEffect("spa_massage", true);
    // Page 1 paints on the hair, so a stroke is opened here. Page 0 lays foam, and the call to the
    // move handler lets a touch without movement leave a bubble as well.
    if (currentPage == 1) {
        startHairStroke(touch);
        if (hand && touch) hand->setPosition(touch->location());
    } else if (currentPage == 0) {
        onHairLayerBeforeMoving(layer, touch);
    }
}

bool Spa::onHairLayerBeforeMoving(engine::Node*, engine::Touch* touch) {
    if (!touch) return false;
    // Once the finger is above the strip, scrolling is paused so that a long stroke does not turn
    // the page. The check for an already paused strip makes this happen once per stroke;
    // onHairLayerTouchEnded resumes it.
    if (touch->location().y > kStripHeight && strip && !strip->isScrollPaused()) {
        strip->showPage(static_cast<float>(currentPage), true, true);
        strip->pauseScroll();
    }
    // Only page 1 lets the move go on to onHairLayerMoving, which paints. On page 0 the work is
    // done right here, and the move is refused at the end.
    if (currentPage != 0) return currentPage == 1;
    if (hand) hand->setPosition(touch->location());
    // The hair zones are given in the small model's coordinates, so the touch is converted before
    // the test. The loop ends at the first hit, so overlapping zones still give one bubble per
    // move.
    const engine::Point at = touchIn(smallModel, touch);
    for (const engine::Rect& zone : s_spaHairZones) {
        if (zone.containsPoint(at)) {
            addHairBubble(touch);
            break;
        }
    }
    return false;
}

void Spa::onHairLayerMoving(engine::Node*, QVTouchEvent* event) {
    if (currentPage != 1 || !event) return;
    moveHairStroke(event->touch);
    if (hand && event->touch) hand->setPosition(event->touch->location());
}

void Spa::onHairLayerTouchEnded(engine::Node*, QVTouchEvent* event) {
    QVUtils::stopAllEffect();
    if (currentPage != 0 && currentPage != 1) return;
    // The texture is checked because a page change may have hidden it during the stroke, which
    // leaves nothing to finish.
    if (currentPage == 1 && hairTexture && hairTexture->isVisible())
        endHairStroke(event ? event->touch : nullptr);
    if (strip) strip->resumeScroll();
}

void Spa::addHairBubble(engine::Touch* touch) {
    if (engine::Node* eye = small("closedEye")) eye->setVisible(true);
    if (!bubbleLayer || !touch) return;
    const int64_t now = QVUtils::millisecond();
    // Three limits hold the foam back: the time since the last bubble, the number already on the
    // layer and a chosen shampoo. The time is stored after all of them pass, so a refused bubble
    // does not delay the next one.
    if (now - lastBubbleTime <= kBubbleGapMs) return;
    if (static_cast<int>(bubbleLayer->children().size()) > kMaxBubbles) return;
    if (shampooKind < 1 || shampooKind > 3) return;
    lastBubbleTime = now;
    // Two draws give the distance and two the direction, so bubbles scatter around the finger.
    // With a = 4 and c = 7 the shift in x is -4, and with b = 3 and d = 2 the shift in y is +3.
    const int a = QVUtils::randomInt(10), b = QVUtils::randomInt(10), c = QVUtils::randomInt(10),
              d = QVUtils::randomInt(10);
    QVSprite* bubble = QVSprite::create(QVUtils::createFileName("spa/bubbleAndFlower/", shampooKind, 3));
    if (!bubble) return;
    const engine::Point at = bubbleLayer->convertToNodeSpace(touch->location());
    bubble->setPosition(
        at + engine::Point(static_cast<float>(c < 6 ? a : -a), static_cast<float>(d > 5 ? -b : b)));
    bubble->setScale(0.2f);
    bubble->setRotation(static_cast<float>(QVUtils::randomInt(360)));
    bubble->setVisible(false);
    bubbleLayer->addChild(bubble);
    bubble->runAction(engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(0.3f)));
    // The bubble grows from 0.2 to a random size of at least 0.5. A draw of 3 gives 3 / 10 + 0.5 =
    // 0.8.
    bubble->runAction(engine::ScaleTo::create(0.3f, QVUtils::randomInt(6) / 10.0f + 0.5f));
}

void Spa::startHideBubble() {
    stopHideBubble();
    runTick(this, 0.5f, kRinseTag, engine::Callback<void()>([this] { onHideBubbleTimer(); }));
}

void Spa::stopHideBubble() {
    stopActionByTag(kRinseTag);
}

void Spa::onHideBubbleTimer() {
    engine::Node* shower = pageItem(0, "shower");
    if (!bubbleLayer || !shower || !smallModel) return;
    // Three boxes to the left of and below the shower stand for the falling water. With the shower
    // at (600, 500) they cover x 350 to 600 and y 389 to 611, x 160 to 460 and y 300 to 450, and x
    // 50 to 350 and y 0 to 300.
    const engine::Point s = shower->position();
    const engine::Rect zones[] = {engine::Rect(s.x - 250, s.y - 111, 250, 222),
                                  engine::Rect(s.x - 440, s.y - 200, 300, 150),
                                  engine::Rect(s.x - 550, 0, 300, s.y - 200)};
    int removed = 0;
    // A copy: removal happens through actions, but the bubble's tag marks it taken.
    std::vector<engine::Node*> bubbles(bubbleLayer->children().begin(), bubbleLayer->children().end());
    for (engine::Node* bubble : bubbles) {
        // The limit per tick lets the foam wash off bit by bit instead of vanishing at the first
        // contact.
        if (removed >= kRinsePerTick) break;
        if (bubble->tag() == 1) continue;
        // Bubbles are stored in the foam layer's space, while the boxes are compared in the small
        // model's, so the point is converted first.
        const engine::Point at =
            smallModel->convertToNodeSpace(bubbleLayer->convertToWorldSpace(bubble->position()));
        bool inside = false;
        for (const engine::Rect& zone : zones) inside = inside || zone.containsPoint(at);
        if (!inside) continue;
        bubble->setTag(1);
        bubble->stopAllActions();
        bubble->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0), removeSelf()));
        ++removed;
    }
}

void Spa::onShowering() {
    // Dry hair loses 8 and wet hair gains 12 on each tick. From full to empty takes 32 ticks and
    // from empty to full 22, so with a tick of 0.02 seconds the change is over in well under a
    // second.
    addOpacity(small("hair"), -8);
    addOpacity(small("hair_wet"), 12);
    if (!hairStray) return;
    // Removal starts at 19 or less, before the steps of 10 reach zero. From 255 the opacity is 15
    // after 24 ticks, and the 25th removes the node.
    if (hairStray->opacity() <= 9 + 10) {
        // Gone for good: the member forgets it before the node goes.
        engine::Node* stray = hairStray;
        hairStray = nullptr;
        // Removed through the layout and its key, since the layout is where the node is
        // registered. The direct removal is the fallback when there is no model.
        if (smallModel)
            smallModel->removeSubNode("hairStray", true);
        else
            stray->removeFromParent();
        return;
    }
    addOpacity(hairStray, -10);
}

void Spa::dropHairStray(float fade) {
    if (!hairStray) return;
    // The member is cleared before the fade begins, so onShowering cannot change a node that is
    // about to go, and a second call returns at once.
    engine::Node* stray = hairStray;
    hairStray = nullptr;
    stray->runAction(engine::Sequence::create(engine::FadeOut::create(fade), removeSelf()));
}

// ---- towel and dryer --------------------------------------------------------------------------------

void Spa::useTowel(engine::Node* towel) {
    if (QVSprite* sprite = dynamic_cast<QVSprite*>(towel)) sprite->loadSpriteTexture(kTowelMoving, false);
    const engine::Point at = towel->position();
    // The towel counts as being on the head within 150 points of x = 370 and 300 points of y =
    // 800. At (400, 600) it goes on; at (530, 800) it is 160 points off and keeps following the
    // finger.
    if (std::abs(at.x - 370) >= 150 || std::abs(at.y - 800) >= 300) return;
    towel->setVisible(false);
    if (engine::Node* bigTowel = big("towel")) {
        bigTowel->setVisible(true);
        bigTowel->setOpacity(0);
        bigTowel->runAction(engine::FadeIn::create(0.1f));
    }
    // From this point moves skip the towel, its release leaves it where it is, and a tap on the
    // big towel or use of the dryer takes it off.
    towelTag = kTowelOn;
    // Both kinds of hair become transparent so that none shows around the towel.
    if (engine::Node* hair = big("hair")) hair->setOpacity(0);
    fadeTo(big("hair_wet"), 0.2f, 0);
}

void Spa::onTowelClick(engine::Node*, engine::Touch*) {
    if (currentPage != 2 || towelTag != kTowelOn) return;
    takeTowelOff();
}

void Spa::takeTowelOff() {
    towelTag = kTowelOff;
    fadeTo(big("towel"), 0.2f, 0);
    // The hair comes out wet, whatever it was before, so the dryer has work to do again.
    fadeTo(big("hair_wet"), 0.1f, 255);
    engine::Node* item = pageItem(2, "towel");
    QVBase* base = qv(item);
    if (!base) return;
    // The strip's towel was hidden at the place where it was dropped. It appears there and flies
    // home, and onTowelBack gives it the folded picture and its shadow on arrival.
    item->setVisible(true);
    item->stopAllActions();
    item->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, base->getSavedPosition()),
                                 engine::CallFunc::create(engine::bindMember(this, &Spa::onTowelBack))));
}

void Spa::onTowelBack() {
    engine::Node* item = pageItem(2, "towel");
    if (QVSprite* towel = dynamic_cast<QVSprite*>(item)) towel->loadSpriteTexture(kTowelPicture, false);
    showShadow(item, true, 0);
}

void Spa::useDryer(engine::Node* dryer) {
    const engine::Size& win = engine::Director::shared().winSize();
    const float s = TO_SCALE_WIDTH;
    // The area in which the dryer blows. With a window of 768 by 1024 and a scale of 1 it runs
    // from x = 184 to 952 and from y = 112 to 912.
    const engine::Rect zone(win.width / 2 - 200 * s, win.height / 2 - 400 * s, 768, 800 * s);
    const bool inside = zone.containsPoint(dryer->position());
    // User data of 1 means the dryer is running, so the turn, drying tick, particles and looping
    // sound start once on entering the area and not on each move.
    if (inside && dryer->userData() != 1) {
        dryer->runAction(engine::Sequence::create(engine::RotateTo::create(0.3f, 40),
                                                  engine::CallFunc::create(engine::Callback<void()>(
                                                      [this, dryer] { placeDryerParticle(dryer); }))));
        dryer->setUserData(1);
        runTick(dryer, 0.02f, kDryingTag, engine::Callback<void()>([this] { onDrying(); }));
        if (dryerParticle) dryerParticle->removeFromParent();
        dryerParticle = bigModel ? engine::ParticleSystem::create("particles/dryer.plist") : nullptr;
        if (dryerParticle) {
            // The air starts far off-screen, because the nozzle's place is known only after the
            // dryer has turned. The callback at the end of the turn moves it there.
            dryerParticle->setPosition(engine::Point(-1000, 0));
            bigModel->addChild(dryerParticle, kParticleZ);
        }
        dryerSoundId = QVUtils::playEffect("dryer", true);
    } else if (inside && dryer->rotation() >= 40) {
        placeDryerParticle(dryer);
    } else if (!inside && dryer->userData() == 1) {
        // Leaving the area stops both a turn in progress and the drying tick, which is an action
        // of the dryer. The sound is stopped by its own id, so other effects go on playing.
        dryer->stopAllActions();
        dryer->runAction(engine::RotateTo::create(0.3f, 0));
        dryer->setUserData(0);
        if (dryerParticle) dryerParticle->stopEmission();
        QVUtils::stopEffect(dryerSoundId);
    }
    if (towelTag == kTowelOn) takeTowelOff();
}

void Spa::onDrying() {
    // Wet hair fades by 4 and dry hair grows by 6 per tick: 64 ticks to lose the wet look and 43
    // to show the dry one in full. Progress is kept in the opacities, so drying can be broken off
    // and resumed.
    addOpacity(big("hair_wet"), -4);
    addOpacity(big("hair"), 6);
}

// ---- cucumbers and brows ----------------------------------------------------------------------------

void Spa::snapCuke(engine::Node* item, engine::Touch* touch) {
    QVBase* slice = qv(dynamic_cast<engine::Node*>(item ? item->userObject() : nullptr));
    if (!slice || !touch || !bigModel) return;
    engine::Node* node = slice->nodeInstance();
    // A slice already on an eye ignores the finger until it is taken off.
    if (slice->getUserTag() > 0) return;
    // Eye zones are given in the big model's space, while the touch and the slice are in world
    // space, so the zones are transformed before the test.
    const engine::AffineTransform toWorld = bigModel->nodeToWorldTransform();
    const engine::Point at = touch->location();
    for (int zone = 0; zone < 2; ++zone) {
        const engine::Rect eye = toWorld.apply(s_spaEyeZones[zone]);
        bool& onEye = zone == 0 ? cuke1OnEye : cuke2OnEye;
        // An eye that has its slice is passed over, so the second slice can settle only on the
        // free one.
        if (!eye.containsPoint(at) || onEye) continue;
        node->stopAllActions();
        node->setPosition(engine::Point(eye.midX(), eye.midY()));
        // The tag remembers the eye, 1 or 2, and removeCuke reads it to know which eye to free.
        slice->setUserTag(static_cast<float>(zone + 1));
        onEye = true;
        // The cucumber drawn on the face takes over the look, so that it moves with the model. The
        // loose slice goes behind everything at -99 but is kept, because it holds the link to the
        // strip item and the number of the eye.
        if (engine::Node* onFace = big(zone == 0 ? "cuke1" : "cuke2")) {
            onFace->setVisible(true);
            onFace->setZOrder(1000);
        }
        node->setZOrder(-99);
        return;
    }
    node->setPosition(at);
}

void Spa::removeCuke(engine::Node* slice) {
    QVBase* base = qv(slice);
    if (!base) return;
    // Brought to the front again, since a slice on an eye was put behind the background and its
    // fall would not be seen.
    slice->setZOrder(kDragZ);
    if (engine::Node* item = dynamic_cast<engine::Node*>(slice->userObject())) {
        if (QVBase* home = qv(item))
            item->runAction(engine::ScaleTo::create(0.3f, home->getSavedScaleX(), home->getSavedScaleY()));
        item->setUserObject(nullptr);
    }
    // Both links are cut before the fall, so removeAllCuke no longer finds this slice and the
    // strip item can be given a new one.
    slice->setUserObject(nullptr);
    const int tag = static_cast<int>(base->getUserTag());
    if (tag == 1) {
        cuke1OnEye = false;
        if (engine::Node* onFace = big("cuke1")) onFace->setVisible(false);
    } else if (tag == 2) {
        cuke2OnEye = false;
        if (engine::Node* onFace = big("cuke2")) onFace->setVisible(false);
    }
    base->setUserTag(-1);
    slice->stopAllActions();
    // Falls straight down to y = -80, below the lower edge, and then removes itself.
    slice->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, engine::Point(slice->positionX(), -80)), removeSelf()));
}

void Spa::removeAllCuke() {
    for (const char* key : {"cuke1", "cuke2"}) {
        engine::Node* item = pageItem(6, key);
        // Slices are reached through their strip items, so one that is already falling has no link
        // left and is not handled twice.
        if (engine::Node* slice = item ? dynamic_cast<engine::Node*>(item->userObject()) : nullptr)
            removeCuke(slice);
    }
}

void Spa::onSpriteCukeClick(engine::Node* slice, engine::Touch*) {
    removeCuke(slice);
}

void Spa::removeBrow(engine::Node* tweezers) {
    const int64_t now = QVUtils::millisecond();
    // The gap between plucks makes brows go one after another instead of all under a single sweep.
    if (now - lastPluckTime <= kPluckGapMs || !bigModel) return;
    lastPluckTime = now;
    // The gripping end lies up and to the left of the tool's position: with the tweezers at (400,
    // 500), the tip is at (320, 555).
    const engine::Point tip = tweezers->position() + engine::Point(-80, 55);
    // The number of brows is not known here. The child count serves as an upper limit, and numbers
    // without a node are skipped.
    const int count = static_cast<int>(bigModel->children().size());
    for (int i = 1; i < count; ++i) {
        engine::Node* browNode = big(("brow_" + std::to_string(i)).c_str());
        // A plucked brow is hidden and is not plucked again.
        if (!browNode || !browNode->isVisible() || browNode->userData() == 1) continue;
        engine::Rect box = browNode->boundingBox();
        // A brow is thin, so its box grows by 5 points below and 5 above: y from 100 to 108
        // becomes 95 to 113.
        box.origin.y -= 5;
        box.size.height += 10;
        if (!box.containsPoint(tip)) continue;
        QVUtils::playEffect("spa_forceps");
        if (QVSpriteAni* ani = dynamic_cast<QVSpriteAni*>(tweezers)) ani->playAni(false, true, false);
        // The mark is needed because the brow stays visible for the 0.3 seconds of its fade and
        // could be plucked again in that time.
        browNode->setUserData(1);
        browNode->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::Hide::create()));
        if (isTaskMode()) PBase::taskProject(this, kDutyTask, 2);
        if (engine::ParticleSystem* puff = engine::ParticleSystem::create("particles/eyebrow.plist")) {
            puff->setPosition(browNode->position());
            puff->setScale(0.5f);
            bigModel->addChild(puff, 100);
            puff->runAction(engine::Sequence::create(engine::Delay::create(5), removeSelf()));
        }
        // One brow per pluck, even where boxes overlap.
        return;
    }
}

// ---- page changes -------------------------------------------------------------------------------------

void Spa::snapshotCover(int previous) {
    const engine::Size& win = engine::Director::shared().winSize();
    engine::RenderTexture* shot =
        engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!shot) return;
    shot->setPosition(engine::Point(win.width / 2, win.height / 2));
    // When the cucumber page is left, the slices on the face are hidden first so that they do not
    // end up in the picture.
    if (previous == 6) {
        if (engine::Node* c = big("cuke1")) c->setVisible(false);
        if (engine::Node* c = big("cuke2")) c->setVisible(false);
    }
    // Between this call and end(), visiting a node draws it into the texture instead of on the
    // screen. The background comes first so that the model lies over it.
    shot->beginWithClear(0, 0, 0, 0);
    if (background) background->visit();
    if (bigModel) bigModel->visit();
    shot->end();
    engine::Sprite* cover = shot->sprite();
    if (!cover || !cover->texture()) return;
    engine::Sprite* picture = engine::Sprite::createWithTexture(cover->texture());
    if (!picture) return;
    // A render texture is stored with its rows upside down, so the sprite made from it has to be
    // flipped.
    picture->setFlipY(true);
    picture->setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    picture->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(picture, kSnapshotZ - 1);
    picture->runAction(engine::Sequence::create(engine::Hide::create(), removeSelf()));
}

void Spa::onScrollPageChanged(engine::Node*, int page, int previous) {
    closeMenu();
    // Set before anything else below, because the handlers and timers read it to choose their tool
    // and model.
    currentPage = page;
    const bool painted = (faceTexture && faceTexture->isVisible()) ||
                         (dirtTexture && dirtTexture->isVisible()) ||
                         (hairTexture && hairTexture->isVisible());
    if (painted) {
        // The spray is a child of a model and would be drawn into the picture, so it goes before
        // the snapshot.
        if (showerParticle) {
            showerParticle->removeFromParent();
            showerParticle = nullptr;
        }
        leaveFaceDrawingMode();
        // Taken while the paint layers are still visible, so the picture shows the face as
        // painted. They are hidden just after.
        snapshotCover(previous);
        if (faceTexture) faceTexture->setVisible(false);
        if (hairTexture) hairTexture->setVisible(false);
        // Moving between two pages beyond 3 makes the dirt disappear for good: going from 4 to 5
        // clears the flag, while going from 3 to 4 does not.
        if (page > 3 && previous > 3) {
            DIRTYFACE_TAG = 0;
            if (dirtTexture) dirtTexture->setVisible(false);
        }
    }
    if (previous == 6) removeAllCuke();

    // Arriving at page 1 finishes the wash whatever was done on page 0: the hair becomes wet,
    // leftover foam is removed and the stray hair fades out.
    if (page == 1) {
        engine::Node* hair = small("hair");
        if (hair && hair->opacity() != 0) {
            fadeTo(hair, 0.3f, 0);
            fadeTo(small("hair_wet"), 0.2f, 255);
        }
        if (bubbleLayer && !bubbleLayer->children().empty()) {
            bubbleLayer->removeAllChildren();
            bubbleLayer->runAction(engine::FadeOut::create(0.3f));
        }
        dropHairStray(0.1f);
    }
    engine::Node* fades[] = {bathFlower, bathBubbles, bobbingBubble};
    // Going forward from 1 to 2 zooms into the small model and then swaps it for the big one. It
    // starts from the saved position, so a movement that was cut short does not shift the result.
    if (page == 2 && previous == 1 && smallModel && bigModel) {
        QVBase* base = qv(smallModel);
        smallModel->stopAllActions();
        if (base) smallModel->setPosition(base->getSavedPosition());
        // The model is set to its final size for a moment to measure where the bottom of the body
        // will be, and then set back. If that lies at y = 120, the move goes down by 120, so the
        // body ends at the lower edge when the zoom is complete.
        smallModel->setScale(2 * TO_SCALE_WIDTH);
        engine::Point p;
        if (engine::Node* body = small("body")) {
            const engine::Rect box = body->boundingBox();
            p = smallModel->convertToWorldSpace(engine::Point(box.midX(), box.minY()));
        }
        smallModel->setScale(TO_SCALE_WIDTH);
        smallModel->setZOrder(3);
        smallModel->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(0.5f, 2 * TO_SCALE_WIDTH),
                                  engine::MoveBy::create(0.5f, engine::Point(-15 * TO_SCALE_WIDTH, -p.y))),
            engine::Hide::create()));
        engine::Node* dirt = small("faceDirty");
        if (dirt && dirt->isVisible() && dirtTexture) dirtTexture->setVisible(true);
        bigModel->stopAllActions();
        // The big model appears after half a second, just as the small one finishes growing and
        // hides.
        bigModel->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::Delay::create(0.5f), engine::ScaleTo::create(0.5f, TO_SCALE_WIDTH)),
            engine::Show::create()));
        for (engine::Node* node : fades) {
            if (node)
                node->runAction(
                    engine::Sequence::create(engine::FadeOut::create(1.3f), engine::FadeIn::create(1.3f)));
        }
        towelTag = kTowelOff;
        if (engine::Node* towel = big("towel"))
            towel->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create()));
        fadeTo(big("hair_wet"), 0.1f, 255);
    }
    // Going back from 2 to 1 reverses the zoom: the big model disappears at once and the small one
    // shrinks to its saved place.
    if (page == 1 && previous == 2 && smallModel && bigModel) {
        if (bobbingBubble) bobbingBubble->runAction(engine::FadeOut::create(1.3f));
        for (engine::Node* node :
             {static_cast<engine::Node*>(bathFlower), static_cast<engine::Node*>(bathBubbles)}) {
            if (!node) continue;
            node->stopAllActions();
            node->setOpacity(0);
        }
        if (dirtTexture) dirtTexture->setVisible(false);
        // Dry hair is cleared on the big model, so the next visit to page 2 starts with wet hair
        // again.
        if (engine::Node* hair = big("hair")) hair->setOpacity(0);
        smallModel->stopAllActions();
        smallModel->setVisible(true);
        if (QVBase* base = qv(smallModel))
            smallModel->runAction(
                engine::Spawn::create(engine::ScaleTo::create(0.5f, TO_SCALE_WIDTH),
                                      engine::MoveTo::create(0.5f, base->getSavedPosition())));
        bigModel->stopAllActions();
        bigModel->setVisible(false);
        // The bath pictures return after 1.3 seconds, when the small model is back at rest. The
        // same callback puts that model on its old level.
        runAction(engine::Sequence::create(
            engine::Delay::create(1.3f),
            engine::CallFunc::create(engine::bindMember(this, &Spa::bubbleAndFlower))));
        // The towel does not follow the player to the hair page. It is taken off, the hair shows
        // wet, and the strip's towel is back home with its folded picture.
        if (towelTag == kTowelOn) {
            towelTag = kTowelOff;
            if (engine::Node* towel = small("towel"))
                towel->runAction(
                    engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create()));
            fadeTo(small("hair_wet"), 0.1f, 255);
            if (engine::Node* item = pageItem(2, "towel")) {
                if (QVSprite* towel = dynamic_cast<QVSprite*>(item))
                    towel->loadSpriteTexture(kTowelPicture, false);
                if (QVBase* base = qv(item)) item->setPosition(base->getSavedPosition());
                item->setVisible(true);
                showShadow(item, true, 0);
            }
            // Brings the treated face over to the small model: a feature whose flag is 0 is
            // hidden, and nothing is shown again here. The ten brows share one flag, so once it is
            // 0 they go together.
            auto hideIf = [this](const char* key, unsigned char flag) {
                if (engine::Node* node = small(key); node && flag == 0) node->setVisible(false);
            };
            hideIf("faceDirty", DIRTYFACE_TAG);
            hideIf("freckle", freckle);
            hideIf("pouch", pouch);
            hideIf("acne_shadow", acne_shadow);
            hideIf("acne", acne);
            for (int i = 1; i <= 10; ++i) hideIf(("brow_" + std::to_string(i)).c_str(), brow);
        }
    }
    if (page == 3 && previous == 2) {
        // The face pages need the hair covered. If the player skipped the towel on page 2, it is
        // put on here with the same end state that useTowel leaves.
        if (towelTag != kTowelOn) {
            if (bigModel) bigModel->setVisible(true);
            if (smallModel) {
                // A quick swipe can arrive while the zoom from page 1 is still running, so that is
                // stopped before the model is hidden.
                smallModel->stopAllActions();
                smallModel->setVisible(false);
            }
            towelTag = kTowelOn;
            if (engine::Node* towel = big("towel")) {
                towel->setVisible(true);
                towel->runAction(engine::FadeIn::create(0));
            }
            if (engine::Node* hair = big("hair")) hair->setOpacity(0);
            if (engine::Node* wet = big("hair_wet")) wet->setOpacity(0);
            if (engine::Node* item = pageItem(2, "towel")) {
                item->setVisible(false);
                showShadow(item, false, 0);
                if (QVSprite* towel = dynamic_cast<QVSprite*>(item))
                    towel->loadSpriteTexture(kTowelMoving, false);
                // The hidden strip towel is parked where the head is, only 5 and 42 points from
                // the centre used in useTowel, so taking it off later makes it fly from the head
                // to the strip.
                item->setPosition(engine::Point(365, 758));
            }
        }
        // Repeated outside the block for the case where the player put the towel on and the block
        // was skipped.
        if (bigModel) bigModel->setVisible(true);
        if (smallModel) smallModel->setVisible(false);
    }
    // Makes the bath match the last shampoo used. With shampooKind still 0 the first pictures
    // stay.
    if (page >= 1 && shampooKind >= 1 && shampooKind <= 3) {
        if (bathBubbles)
            bathBubbles->loadSpriteTexture(QVUtils::createFileName("spa/bubbleAndFlower/", shampooKind, 1),
                                           false);
        if (bobbingBubble)
            bobbingBubble->loadSpriteTexture(QVUtils::createFileName("spa/bubbleAndFlower/", shampooKind, 2),
                                             false);
    }
    if (page == 1 && previous == 0 && pickedBottle) putBackBottle(pickedBottle);
}

void Spa::bubbleAndFlower() {
    // The forward zoom lifted the small model to level 3; here it goes back to the level it was
    // created on.
    if (smallModel) smallModel->setZOrder(0);
    for (engine::Node* node :
         {static_cast<engine::Node*>(bathFlower), static_cast<engine::Node*>(bathBubbles),
          static_cast<engine::Node*>(bobbingBubble)}) {
        if (node) node->runAction(engine::FadeIn::create(1.3f));
    }
}

// ---- task mode --------------------------------------------------------------------------------------

void Spa::initDressUpWithDuty() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    if (popMenu) {
        // The normal menu is both hidden and disabled, and the task buttons below take its place.
        popMenu->setVisible(false);
        popMenu->setEnabled(false, true);
    }
    if ((backButton = QVSprite::create("button/back.png"))) {
        backButton->setScale(TO_SCALE_WIDTH);
        backButton->setAnchorPoint(engine::Point(0, 0.5f));
        // The anchor is at the middle of the left edge, so half the height and a margin of 30 are
        // taken from the top. For a window of 1024 and a button 80 high, y is 1024 - 40 - 30 = 954
        // and its top edge is at 994.
        backButton->setPosition(
            engine::Point(origin.x + 10, win.height - backButton->boundingBox().size.height / 2 - 30));
        backButton->clickAble = true;
        backButton->setOnClick(this, &Spa::backButtonOnClick);
        addChild(backButton, 200);
        PBase::showAdsLayer(backButton);
    }
    if ((finishButton = QVSprite::create("games/game004/button.png"))) {
        finishButton->setScale(TO_SCALE_WIDTH);
        finishButton->setPosition(engine::Point(win.width - origin.x - 90, win.height - origin.y - 70));
        finishButton->clickAble = true;
        finishButton->setOnClick(this, &Spa::finishButtonOnClick);
        addChild(finishButton, 200);
        PBase::showAdsLayer(finishButton);
        if (engine::ParticleSystem* prompt = engine::ParticleSystem::create("particles/buttonPrompt.plist")) {
            prompt->setPosition(finishButton->position());
            addChild(prompt, 199);
            PBase::showAdsLayer(prompt);
        }
    }
    if ((dutyButton = QVSprite::create("games/game004/button002.png"))) {
        dutyButton->setPosition(engine::Point(origin.x + 50, origin.y + 380));
        dutyButton->clickAble = true;
        dutyButton->setOnClick(this, &Spa::dutyButtonOnClick);
        addChild(dutyButton, 1000);
        if (QVSprite* blink = QVSprite::create("games/game004/button003.png")) {
            const engine::Size size = dutyButton->boundingBox().size;
            blink->setPosition(engine::Point(size.width / 2 - 4, size.height / 2 + 5));
            // The highlight blinks in a cycle of 1.6 seconds: two pauses of 0.3 and two fades of
            // 0.5.
            blink->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::Delay::create(0.3f), engine::FadeOut::create(0.5f),
                                         engine::Delay::create(0.3f), engine::FadeIn::create(0.5f))));
            dutyButton->addChild(blink);
        }
    }
}

void Spa::backButtonOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    goToMiddle(kNextSceneStreet);
}

void Spa::finishButtonOnClick(engine::Node* item, engine::Touch*) {
    if (item) item->pause();
    if (!QVUtils::canClick(1500)) return;
    QVUtils::playEffect("button");
    // The dialogs go on the scene layer: on the button they would sit off-screen behind their mask.
    if (Progress::dutyState(kDutyTask) == 1) {
        // A task state of 1 shows the completion message and ends here. For other states a dialog
        // follows that shows the entry for the current kind of task.
        PBase::showTaskComplete(this, 2000);
        return;
    }
    QVLayerJson* layout = QVLayerJson::create(kFinishLayout);
    if (!layout) {
        QV_LOG("Spa::finishButtonOnClick", kFinishLayout);
        return;
    }
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setSubNodeOnClick("button1", finishButton, engine::bindMember(this, &Spa::finishDialogOnClick), 1,
                              -200, true);
    if (engine::Node* kind =
            layout->getSubNodeByKey(QVUtils::stringAddInt("task_001_", Progress::dutyKind(kDutyTask), 3)))
        kind->setVisible(true);
    // This dialog and the one from the task button share the same slot, so either close handler
    // works on the one opened last.
    showModal(&taskDialog, layout, this, 2000);
}

void Spa::finishDialogOnClick(engine::Node*, engine::Touch*) {
    if (taskDialog) taskDialog->close(true);
    taskDialog = nullptr;
}

void Spa::dutyButtonOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    QVLayerJson* layout = QVLayerJson::create(kExplainLayout);
    if (!layout) {
        QV_LOG("Spa::dutyButtonOnClick", kExplainLayout);
        return;
    }
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setSubNodeOnClick("close", dutyButton, engine::bindMember(this, &Spa::dutyPromptOnClick), 1, -128,
                              true);
    // The explanation is opened here just for reading, so "ok" is hidden and "close" is the button
    // that is wired.
    if (engine::Node* ok = layout->getSubNodeByKey("ok")) ok->setVisible(false);
    if (engine::Node* kind =
            layout->getSubNodeByKey(QVUtils::stringAddInt("task_001_", Progress::dutyKind(kDutyTask), 3)))
        kind->setVisible(true);
    showModal(&taskDialog, layout, this, 2000);
}

void Spa::dutyPromptOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    if (taskDialog) taskDialog->close(true);
    taskDialog = nullptr;
}

// ---- menu and camera ----------------------------------------------------------------------------

void Spa::onButtonClick(engine::Node* item) {
    QVUtils::playEffect("button");
    if (!item) return;
    switch (item->tag()) {
        // Going home asks first. The scene changes in onDialogCallBack, and just for an answer
        // that begins with "Y".
        case kTagHome:
            QVUtils::showMessageYesNo(kStartOverText, kTagHome,
                                      engine::bindMember(this, &Spa::onDialogCallBack));
            break;
        case kTagCamera:
            screenShot();
            break;
        case 111:
            closeMenu();
            QVUtils::promptForRating(
                nullptr, "If you like this game please rate it to keep free updates coming. Thanks!",
                GameSettings::kStorePageLink, false);
            break;
        case MakeUpMenu::kMoreGameTag:
            closeMenu();
            QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
            break;
        case kTagStreet:
            closeMenu();
            goToMiddle(kNextSceneStreet);
            Common::playBgMusic(2);
            break;
        case kJXTagPopupMainItem:
            MakeUpMenu::moveMoreGameButton(popMenu);
            break;
        case kJXTagBackKeyItem:
            // The item is disabled before leaving, so pressing it again during the fade does not
            // start a second change.
            if (QVBase* base = qv(item)) base->setEnabled(false, false);
            goToMiddle(kNextSceneStreet);
            Common::playBgMusic(2);
            break;
        // Sent when the photo view closes. It restores what screenShot hid: the menu, the strip,
        // the hand and the ads.
        case PhotoHook::kCloseTag:
            if (popMenu) {
                popMenu->setVisible(true);
                popMenu->setEnabled(true, true);
            }
            if (stripLayer) stripLayer->setVisible(true);
            if (hand) hand->setVisible(true);
            Common::showChartBoost(false, false);
            Common::showAds();
            break;
        default:
            break;
    }
}

void Spa::onDialogCallBack(int tag, const std::string& answer) {
    // The empty test comes before the first letter is read, so an empty answer counts as a no.
    if (tag == kTagHome && !answer.empty() && answer[0] == 'Y') goToMiddle(kNextSceneWelcome);
}

void Spa::screenShot() {
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    // The controls are hidden before the picture is taken and come back with PhotoHook::kCloseTag,
    // not at the end of this method, so they stay away while the photo is on display.
    if (popMenu) {
        popMenu->setVisible(false);
        popMenu->setEnabled(false, true);
        popMenu->closeMenu(false, false);
    }
    if (stripLayer) stripLayer->setVisible(false);
    if (hand) hand->setVisible(false);
    QVUtils::hideAds();
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    // Stays empty except on the taller screen, where the picture is cut to two by three from the
    // lower visible corner: a width of 640 gives a height of 960.
    engine::Rect rect;
    if (QVUtils::isIPhone5()) {
        const float w = static_cast<float>(static_cast<int>(director.visibleSize().width));
        rect = engine::Rect(origin.x, origin.y, w, static_cast<float>(static_cast<int>(w * 1.5f)));
    }
    QVSprite* title = QVSprite::create(kTitleSmall);
    // The title is there just for the photo. It is anchored at its lower right corner, 20 points
    // inside the visible area, and is removed once snapShow returns.
    if (title) {
        title->setScale(TO_SCALE_WIDTH);
        title->setAnchorPoint(engine::Point(1, 0));
        title->setPosition(engine::Point(win.width - origin.x - 20, origin.y + 20));
        addChild(title, 1000);
    }
    PhotoHook::snapShow(this, rect, true, true, engine::bindMember(this, &Spa::onButtonClick), kSnapshotZ);
    if (title) title->removeFromParent();
}
