/*
 * Runs the street scene: a horizontally scrolling row of houses whose doors lead to other scenes,
 * a panorama that follows it, an animated girl, a menu with photo mode, and the phone list that
 * picks a friend. init builds these parts, and onEnterTransitionDidFinish then starts voices,
 * dialogs and the first tour. Choices travel to the next scene through globals that are set before
 * Middle::goTo is called; onExit saves the scroll position in the same way for the next visit. The
 * backdrop dialog is static and needs no street object, so another scene can open it.
 */
#include "game/street/Street.h"

#include <algorithm>
#include <cstdlib>

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVNodePList.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/content/QVSkeletonAnimation.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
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
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"
#include "uikit/JXSnapshotLayer.h"

// Layout of the open backdrop dialog, null when there is none. It is a plain pointer that holds no
// reference, so choosing a backdrop or closing the dialog clears it.
QVLayerJson* Street::m_selectShowlayerJson = nullptr;

namespace {

// Kept for the door test: the photo's capture rectangle too (all zeros: the visible area).
const engine::Rect m_roomRect;

constexpr const char* kEffects[] = {
    "sound/dub_girl_b_01.mp3",   "sound/dub_girl_b_02.mp3", "sound/dub_girl_b_03.mp3",
    "sound/dub_girl_b_04.mp3",   "sound/dub_girl_b_05.mp3", "sound/dub_task_a_01.mp3",
    "sound/dub_task_a_02.mp3",   "sound/dub_task_a_03.mp3", "sound/dub_task_a_04.mp3",
    "sound/dub_task_b_01.mp3",   "sound/dub_task_b_02.mp3", "sound/dub_task_b_03.mp3",
    "sound/dub_task_c_01.mp3",   "sound/dub_task_d_01.mp3", "sound/dub_task_d_02.mp3",
    "sound/dub_task_d_02-1.mp3", "sound/dub_task_d_03.mp3", "sound/sound_date_01.mp3",
    "sound/sound_date_02.mp3",   "sound/sound_date_03.mp3", "sound/sound_date_04.mp3",
};

constexpr const char* kLightShadow = "show/street/lightShadow.png";
constexpr const char* kLight = "show/street/light.png";
constexpr const char* kLeftCap = "show/street/left.png";
constexpr const char* kRightCap = "show/street/right.png";
constexpr const char* kSigns[] = {"show/street/name_001.png", "show/street/name_002.png",
                                  "show/street/name_003.png"};
constexpr const char* kTitleSmall = "welcome/titleSmall.png";
constexpr const char* kTaskButton = "button/task.png";
constexpr const char* kCallButton = "button/call.png";
constexpr const char* kGiftParticle = "particles/desktop.plist";
constexpr const char* kButtonEffect = "button";

constexpr float kHouseScale = 1.5f;
constexpr float kStripEnd = 12288;  // 16 houses of 768 points
constexpr float kLightFadeSeconds = 0.8f;
constexpr float kLightFlipSeconds = 1;
constexpr int kLightShadowZ = 998, kLightZ = 999;
constexpr int kMenuPriority = -128;
// The close button's number differs by one from the list's, so the two do not compete at the same
// priority.
constexpr int kPhoneListPriority = -100000, kPhoneClosePriority = -100001;
constexpr float kPhoneHintDelaySeconds = 0.7f;
constexpr float kModelScale = 0.7f;
constexpr int kModelTrack = 0;
constexpr float kMoreGameMoveSeconds = 0.2f;

// A lamp on one house: item counts from 0 along the strip, and the position is in the points of
// that house's picture, so the lamp scales with the house.
struct Light {
    int item;
    engine::Point at;
    bool flips;
};
constexpr Light kLights[] = {
    {0, {310, 363}, false}, {2, {252, 364}, true}, {4, {252, 364}, true},  {6, {154, 366}, true},
    {7, {454, 348}, true},  {9, {454, 386}, true}, {12, {230, 380}, true}, {15, {39, 432}, true},
};

// What a hit on a house's door does: a scene through the router (with its music or its show
// backdrop), or the cross-promotion dialog while the street stays.
enum class DoorMusic { None, Title, Salon };
struct Door {
    const char* picture;
    engine::Rect rects[2];
    // Only this many of the two rects are tested; with 1 the second stays unused.
    int rectCount;
    int scene;  // 0: the cross-promotion dialog
    DoorMusic music;
    int show;  // the show backdrop, 0 for none
};
// Looked up by picture name; a house not listed here does not react. Rects are x, y, width and
// height in unscaled picture points: the door of 001.png spans x 209 to 450 and y 145 to 474.
const Door kDoors[] = {
    {"001.png", {{209, 145, 241, 329}}, 1, kNextSceneWelcome, DoorMusic::Title, 0},
    {"003.png", {{141, 137, 241, 329}}, 1, kNextSceneSpa, DoorMusic::Salon, 0},
    {"005.png", {{136, 185, 241, 329}}, 1, kNextSceneMakeUp, DoorMusic::Salon, 0},
    {"007.png", {{7, 196, 328, 327}}, 1, kNextSceneDressUp, DoorMusic::Salon, 0},
    {"008.png", {{392, 185, 119, 287}}, 1, kNextSceneShow, DoorMusic::None, 2},
    {"009.png", {{2, 173, 81, 254}}, 1, kNextSceneShow, DoorMusic::None, 2},
    {"010.png", {{399, 169, 112, 298}}, 1, kNextSceneShow, DoorMusic::None, 3},
    {"011.png", {{-1, 169, 112, 298}}, 1, kNextSceneShow, DoorMusic::None, 3},
    {"013.png", {{58, 216, 394, 359}}, 1, kNextSceneShow, DoorMusic::None, 1},
    {"016.png", {{0, 183, 311, 315}}, 1, kNextSceneShow, DoorMusic::None, 4},
    {"004.png", {{13, 90, 150, 249}, {175, 87, 150, 249}}, 2, 0, DoorMusic::None, 0},
};

struct Voice {
    const char* animation;
    const char* effect;
};
// The talk of girls 1 to 4.
constexpr Voice kTalks[] = {
    {"Mademoiselle", "dub_girl_b_01"},
    {"Studymachine", "dub_girl_b_03"},
    {"Cheerleader", "dub_girl_b_02"},
    {"Pungirl", "dub_girl_b_04"},
};
// Skin names at g_flagModel - 1, in the same order as kTalks.
constexpr const char* kSkins[] = {"b", "qz", "sz", "h"};
constexpr Voice kSmile = {"Giggle", "dub_common_04"};
constexpr Voice kTouchHair = {"Touchhair", "dub_girl_b_05"};
constexpr const char* kStandBy = "daiji";

// The backdrop each option of the choice dialog leads to.
struct Backdrop {
    const char* key;
    int show;
};
// The number in the option's key is not the show number: choosing showScene001 sets show 2.
constexpr Backdrop kBackdrops[] = {
    {"showScene001", 2}, {"showScene002", 1}, {"showScene003", 3}, {"showScene004", 4}};

// Index 0 is for a mood below zero, 1 for zero and 2 for one above it.
constexpr const char* kMoodFaces[] = {"date/expression/face003.png", "date/expression/face002.png",
                                      "date/expression/face001.png"};

// Joins a key from prefix and number, three digits wide: call and 7 give call007, which
// phoneCallButtonOnClick reads back from the last three characters.
std::string numbered(const char* prefix, int n) {
    return QVUtils::stringAddInt(prefix, n, 3);
}

}  // namespace

// ---- scene life -----------------------------------------------------------------------------------

engine::Scene* Street::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // If the layer cannot be built, the caller still receives a scene, only an empty one.
    if (Street* layer = engine::create<Street>()) scene->addChild(layer);
    return scene;
}

// The duty members are cleared before the parts are built, and initDuty comes last, after the step
// that creates the popup menu and the task button.
bool Street::init() {
    if (!engine::Layer::init()) return false;
    for (const char* effect : kEffects) QVUtils::addEffectOnce(effect);
    m_taskParticle = nullptr;
    m_dutyDialog = nullptr;
    m_bubble = nullptr;
    m_selectedTask = 0;
    initModel();
    initStreetHouse();
    initPopMenu();
    scheduleUpdate();
    initDuty();
    return true;
}

void Street::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    engine::TextureCache::shared().removeUnused();
    engine::TextureCache::shared().logContents();
    // -1 marks a visit without a saved position. initStreetHouse has then put the strip at its
    // maximum, the starting point the tour needs.
    if (g_streetScrollPos == -1) startAutoTour();
    if (g_flagFirstEnter == 0 && !isBubbleShowOver()) createBubble();
    // Coming from the welcome scene gives the talk of the chosen girl; otherwise 0 gives the hair
    // gesture, 1 the laugh and 2 the talk.
    if (g_flagEnterFromWelcome) {
        skeletonModelTalk();
    } else {
        switch (QVUtils::randomInt(3)) {
            case 0:
                skeletonModelTouchHair();
                break;
            case 1:
                skeletonModelSmile();
                break;
            default:
                skeletonModelTalk();
                break;
        }
    }
    // Cleared after use, so the frame opens once for each time the flag is set.
    if (g_winItEnter) {
        showDutyFrame();
        g_winItEnter = false;
    }
    // The flag is cleared as the message is shown, so the next entry does not repeat it. Once all
    // prizes are won, the block is skipped and the flag keeps its value.
    if (g_flagTaskWinIntoStreet && !Progress::isWinAllPrize()) {
        g_flagTaskWinIntoStreet = 0;
        QVUtils::playEffect("taskComplete");
        PBase::showTaskComplete(this, kTaskCompleteZ);
    }
    if (!Progress::isGetTodayPrize() && getFinishedDutyCount() == 4 && m_taskButton) {
        // The day's gift is waiting on the task button.
        if (engine::ParticleSystem* gift = engine::ParticleSystem::create(kGiftParticle)) {
            const engine::Size size = QVUtils::scaledSize(m_taskButton);
            gift->setPosition(engine::Point(size.width / 2, size.height / 2));
            // The negative z draws the particles behind the button's picture.
            m_taskButton->addChild(gift, -1);
            m_taskParticle = gift;
        }
    }
}

void Street::onExit() {
    engine::Layer::onExit();
    QVUtils::stopAllEffect();
    if (m_modelSoundId != 0) QVUtils::stopEffect(m_modelSoundId);
    stopAllActions();
    // A late answer to the start-over question must not reach a street that is gone.
    QVUtils::clearCallbackTarget(this);
    // The entry flags are used up by this visit. Coming back from another room then starts with a
    // random gesture unless the flag is set again.
    g_flagEnterFromWelcome = 0;
    g_flagFirstEnter = 0;
    // The laugh alternates: 0 and 2 give 1, 1 gives 2.
    g_streetSoundFlag = (g_streetSoundFlag & ~2) != 0 ? 2 : 1;
    // Replaces the -1 of the first visit, so the next street opens at this spot without the tour.
    if (m_streetScroll) g_streetScrollPos = m_streetScroll->position().x;
}

void Street::update(float) {
    // Drag events already move the panorama. This covers the times when the strip moves without
    // them: the tour and the glide after a release.
    if (m_followPanorama) syncPanorama();
}

// ---- strip and panorama ------------------------------------------------------------------------------

void Street::initStreetHouse() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;
    const float W = win.width, H = win.height;

    char** files = QVUtils::createFileList(kHouseFolder, kHouseCount, 1, 3);
    engine::Array* items =
        QVScrollLayer::itemsSpriteWithFileArray(files, kHouseCount, false, 0, 0, kHouseScale * s, W * s, H);
    // The items have been built from the names by now, and this function has to free the list
    // itself, so that happens before the early return below.
    QVUtils::deleteFileList(files, kHouseCount);
    if (!items) return;

    for (const Light& light : kLights) {
        // The table's indices go up to 15; a shorter strip skips the lamps it has no house for.
        if (std::size_t(light.item) >= items->count()) continue;
        auto* item = dynamic_cast<QVScrollItem*>(items->at(std::size_t(light.item)));
        if (item && item->getContentNode()) addStartInStreet(item->getContentNode(), light.at, light.flips);
    }

    QVHScrollLayer* strip = QVHScrollLayer::create();
    if (!strip) return;
    m_streetScroll = strip;
    strip->setAnchorIgnoredForPosition(true);
    strip->touchSwallow = true;
    strip->pagingEnabled = false;
    strip->initWithItems(items, engine::Rect(origin.x, origin.y, W * s, H), nullptr, false, this,
                         engine::bindMember(this, &Street::onRoomSelect), 255, engine::Color3B::white(), true,
                         true, false, 0, false);

    // The caps close the strip's two ends. The left one is anchored at its right edge and so ends
    // where the first house begins. Their y is -H / 2 because the strip itself sits at H / 2,
    // which puts them on the screen's bottom edge.
    QVSprite* leftCap = QVSprite::create(kLeftCap);
    if (leftCap) {
        leftCap->setAnchorPoint(engine::Point(1, 0));
        leftCap->setPosition(engine::Point(origin.x, -H / 2));
        leftCap->setScale(kHouseScale * s);
        strip->addChild(leftCap);
    }
    QVSprite* rightCap = QVSprite::create(kRightCap);
    if (rightCap) {
        rightCap->setAnchorPoint(engine::Point(0, 0));
        rightCap->setPosition(engine::Point(origin.x + kStripEnd * s, -H / 2));
        rightCap->setScale(kHouseScale * s);
        strip->addChild(rightCap);
    }

    // The three street signs, each placed from the one before by its width.
    const engine::Point firstSign(1536 * s + origin.x / 2 + 210, 220 - H / 2 - origin.x / 2);
    engine::Point signAt = firstSign;
    // signAt accumulates from sign to sign. With s 1, origin 0, H 1024 and signs 400 wide, the
    // places are (1746, -292), then + (560, 542) = (2306, 250), then + (810, -220) = (3116, 30). A
    // missing picture adds nothing, so the next sign takes its place.
    for (int i = 0; i < 3; ++i) {
        QVSprite* sign = QVSprite::create(kSigns[i]);
        if (!sign) continue;
        sign->setAnchorPoint(engine::Point(0, 0));
        sign->setScale(s);
        sign->setPosition(signAt);
        strip->addChild(sign);
        const float width = QVUtils::scaledSize(sign).width;
        signAt = i == 0 ? signAt + engine::Point(1.4f * width, H / 2 + 30 - 1.5f * origin.x)
                        : signAt + engine::Point(1.5f * width + 210 - 0.7f * origin.x, origin.x / 2 - 220);
    }

    strip->setPosition(engine::Point(0, H / 2));
    strip->noClickMoveEffect();
    // Lets the strip scroll past its houses by the width of each cap; a missing cap adds 0.
    strip->setLimitScroll(true, leftCap ? QVUtils::scaledSize(leftCap).width : 0,
                          rightCap ? QVUtils::scaledSize(rightCap).width : 0);
    strip->setOnMoving(this, &Street::onScrollStreetMoving);
    strip->setOnMoveEnded(this, &Street::onScrollStreetMoveEnded);
    addChild(strip, 0);

    // The strip works without its panorama, so a missing file is only logged and syncPanorama then
    // returns early.
    m_panorama = QVLayerPList::create(kPanoramaFile, false);
    if (m_panorama) {
        m_panorama->setPosition(engine::Point(origin.x, H / 2));
        m_panorama->setAnchorPoint(engine::Point(0, 0.5f));
        m_panorama->setAnchorIgnoredForPosition(false);
        m_panorama->setScale(s);
        addChild(m_panorama, -1);
    } else {
        QV_LOG("initStreetHouse", kPanoramaFile);
    }

    if (g_streetScrollPos == -1) {
        // First visit: begin at the far end, from where startAutoTour travels to the minimum once
        // the transition is over.
        strip->setPositionX(strip->getMaxPosition());
    } else {
        strip->setPositionX(g_streetScrollPos);
        // The restored position has to reach the panorama too; without this call it would stay at
        // the origin until the next drag.
        onScrollStreetMoving(strip, nullptr);
    }
    strip->setFirstPageLoaded(true);

    // The houses stand on the bottom edge of the screen.
    for (int i = 0; i < strip->getItemCount(); ++i) {
        QVScrollItem* item = strip->getItem(i);
        engine::Node* house = item ? item->getContentNode() : nullptr;
        // An item may wrap its picture in a layer. The picture is then the first child, and a
        // layer without children is skipped.
        if (dynamic_cast<QVLayer*>(house)) house = house->children().empty() ? nullptr : house->children()[0];
        if (!house) continue;
        // Moving the anchor to the bottom edge without a change of position would lift the house,
        // so y drops by H / 2, the height at which the strip itself sits.
        house->setAnchorPoint(engine::Point(0.5f, 0));
        house->setPositionY(house->position().y - H / 2);
    }
}

void Street::addStartInStreet(engine::Node* picture, const engine::Point& point, bool flipping) {
    if (!picture) return;
    if (QVSprite* shadow = QVSprite::create(kLightShadow)) {
        shadow->setPosition(point);
        picture->addChild(shadow, kLightShadowZ);
        // Each fade takes 0.8 s, so the glow pulses every 1.6 s.
        shadow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeIn::create(kLightFadeSeconds), engine::FadeOut::create(kLightFadeSeconds))));
    }
    if (QVSprite* light = QVSprite::create(kLight)) {
        light->setPosition(point);
        picture->addChild(light, kLightZ);
        if (flipping) startRotation(light);
    }
}

void Street::startRotation(engine::Node* sprite) {
    if (!sprite) return;
    // ScaleBy multiplies, so each second flips the sign of the x scale: 1 to -1, then -1 to 1. The
    // light seems to turn about its upright axis without end.
    sprite->runAction(engine::RepeatForever::create(engine::ScaleBy::create(kLightFlipSeconds, -1, 1)));
}

float Street::panoramaXFor(float stripX) const {
    // The panorama was placed at the visible origin; it keeps that offset while following.
    const float originX = engine::Director::shared().visibleOrigin().x;
    // The strip's distance from the origin is scaled, so a strip at originX gives originX, and a
    // move of 100 points shifts the panorama by 100 * kParallax.
    return originX + kParallax * (stripX - originX);
}

void Street::syncPanorama() {
    if (!m_panorama || !m_streetScroll) return;
    m_panorama->setPositionX(panoramaXFor(m_streetScroll->position().x));
}

void Street::onScrollStreetMoving(engine::Node*, QVTouchEvent*) {
    syncPanorama();
}

void Street::onScrollStreetMoveEnded(engine::Node*, QVTouchEvent*) {
    // The strip may glide on after the finger lifts, so update keeps following for kFollowSeconds.
    m_followPanorama = true;
    if (!m_panorama) return;
    // Cancels the timer of an earlier drag, which would otherwise end the new follow too soon.
    m_panorama->stopAllActions();
    m_panorama->runAction(engine::Sequence::create(
        engine::Delay::create(kFollowSeconds),
        engine::CallFunc::create(engine::bindMember(this, &Street::onStopUpdateScrollStreetBgPos))));
}

void Street::onStopUpdateScrollStreetBgPos() {
    m_followPanorama = false;
}

void Street::startAutoTour() {
    if (!m_streetScroll) return;
    // The tour moves the strip by an action, so update has to carry the panorama along until the
    // callback at the end clears the flag.
    m_followPanorama = true;
    m_streetScroll->runAction(engine::Sequence::create(
        engine::MoveTo::create(kAutoTourSeconds,
                               engine::Point(m_streetScroll->getMinPosition(), m_streetScroll->position().y)),
        engine::CallFunc::create(engine::bindMember(this, &Street::onStopUpdateScrollStreetBgPos))));
}

void Street::onRoomSelect(engine::Node* picture, engine::Touch* touch) {
    auto* house = dynamic_cast<QVSprite*>(picture);
    if (!house || !touch) return;
    // Node space removes the house's scale and the strip's scroll, so the point can be compared
    // with the table's picture points.
    const engine::Point at = house->convertToNodeSpace(touch->location());
    const std::string name = QVUtils::getFileName(house->getSpriteFileName());
    for (const Door& door : kDoors) {
        if (name != door.picture) continue;
        for (int r = 0; r < door.rectCount; ++r) {
            if (!door.rects[r].containsPoint(at)) continue;
            // The two doors of 004.png span x 13 to 163 and 175 to 325. They do not overlap, so
            // going on with the loop cannot open the dialog twice.
            if (door.scene == 0) {
                QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
                continue;
            }
            // Once: further taps on this house do nothing while the router fades in.
            house->setEnabled(false, true);
            QVUtils::hideMoreGameButton();
            if (door.music == DoorMusic::Title) Common::playBgMusic(1);
            if (door.music == DoorMusic::Salon) Common::playBgMusic(3);
            // Written before the router runs. Doors without a backdrop leave the last choice
            // untouched.
            if (door.show != 0) g_flagShow = door.show;
            Middle::goTo(door.scene);
        }
        return;
    }
}

// ---- the girl -------------------------------------------------------------------------------------------

void Street::initModel() {
    QVSkeletonAnimation* model = QVSkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, 1.0f);
    if (!model) {
        QV_LOG("initModel", kSkeletonFile);
        return;
    }
    model->setScale(kModelScale);
    model->setPosition(engine::Point(150, 30));
    addChild(model, kModelZ, kModelTag);
    // Other model numbers keep the skeleton's default skin. In Spine a new skin shows fully only
    // after the slots return to the setup pose, so the two calls belong together.
    if (g_flagModel >= 1 && g_flagModel <= 4) {
        model->skeleton().setSkin(kSkins[g_flagModel - 1]);
        model->skeleton().setSlotsToSetupPose();
    }
    model->setOnSkeletonCompleted(this, &Street::skeletonModelCompleted);
    skeletonModelStandBy();
}

// Looked up by tag on each call instead of being kept. It gives null if the skeleton did not load,
// and the animation methods then do nothing.
QVSkeletonAnimation* Street::model() const {
    return dynamic_cast<QVSkeletonAnimation*>(childByTag(kModelTag));
}

// Plays one gesture without looping; its end brings skeletonModelCompleted, which returns her to
// the idle loop. The sound id is kept for onExit, and a new gesture replaces it, so only the
// latest voice can be stopped by id.
void Street::playModel(const char* animation, const char* voice) {
    QVSkeletonAnimation* girl = model();
    if (!girl) return;
    girl->playAnimation(animation, false, kModelTrack);
    m_modelSoundId = QVUtils::playEffect(voice);
}

void Street::skeletonModelTalk() {
    if (g_flagModel < 1 || g_flagModel > 4) return;
    const Voice& talk = kTalks[g_flagModel - 1];
    playModel(talk.animation, talk.effect);
}

void Street::skeletonModelSmile() {
    playModel(kSmile.animation, kSmile.effect);
}

void Street::skeletonModelTouchHair() {
    playModel(kTouchHair.animation, kTouchHair.effect);
}

void Street::skeletonModelStandBy() {
    if (QVSkeletonAnimation* girl = model()) girl->playAnimation(kStandBy, true, kModelTrack);
}

void Street::skeletonModelCompleted(engine::Node*, int) {
    skeletonModelStandBy();
}

// ---- menu and photo ---------------------------------------------------------------------------------

void Street::initPopMenu() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;
    const float W = win.width, H = win.height;

    m_popupMenu = JXPopupMenu::create(this, &Street::onButtonClick);
    QVSprite* main = nullptr;
    if (m_popupMenu) {
        m_popupMenu->setButtonSpace(10);
        struct Item {
            const char* file;
            float x, y;
            int tag;
            float scale;
        };
        const Item items[] = {
            {"button/menu.png", origin.x + 10, H - 12, kTagMenu, s},
            {"button/home.png", 2, 0, kTagHome, s},
            {QVSprite::kPlaceholderFile, 0, 0, kTagBackKey, 1},
            {"button/music_on.png", 0, 2, kTagMusic, s},
            {"button/camera.png", 0, 2, kTagCamera, s},
            {"button/rate.png", 0, 2, kTagRate, s},
        };
        for (const Item& item : items) {
            QVSprite* button = m_popupMenu->addSpriteMenuItem(item.file, item.x, item.y, item.tag, item.scale,
                                                              nullptr, nullptr, 0, kMenuPriority);
            if (button) button->setAnchorPoint(engine::Point(0, 1));
            if (item.tag == kTagMenu) main = button;
        }
        m_popupMenu->setMainItemTag(kTagMenu);
        // The item tagged kTagBackKey belongs to neither list, since it only carries a placeholder
        // picture and a tag for onButtonClick.
        m_popupMenu->setHorizontalItemTags({kTagHome});
        m_popupMenu->setVerticalItemTags({kTagMusic, kTagCamera, kTagRate});
        m_popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
        addChild(m_popupMenu, kMenuZ);

        // If the main button failed to load, its planned corner stands in, with height 0.
        const engine::Point mainAt = main ? main->position() : engine::Point(origin.x + 10, H - 12);
        const float mainHeight = main ? QVUtils::scaledSize(main).height : 0;
        m_moreGameButton =
            m_popupMenu->addSpriteMenuItem("button/moregame.png", mainAt.x, mainAt.y - mainHeight - 12,
                                           kTagMoreGame, s, nullptr, nullptr, 0, kMenuPriority);
        if (m_moreGameButton) {
            m_moreGameButton->setAnchorPoint(engine::Point(0, 1));
            // This spot, 12 points under the main button, is the closed-menu position from which
            // moveMoreGameButton measures.
            m_moreGameButton->saveCurrentPosition();
            if (!QVUtils::isMoreGameEnabled()) {
                m_moreGameButton->setVisible(false);
                m_moreGameButton->setEnabled(false, true);
                m_moreGameButton->setOpacity2(0);
            }
        }
    }

    m_taskButton = QVSprite::create(kTaskButton);
    if (m_taskButton) {
        m_taskButton->setOnClick(this, &Street::dutyOnClick);
        m_taskButton->setAnchorPoint(engine::Point(0, 1));
        m_taskButton->setScale(s);
        m_taskButton->setPosition(engine::Point(W - origin.x - 100, H - 12));
        m_taskButton->saveCurrentPosition();
        addChild(m_taskButton, kButtonZ, kTaskButtonTag);
    }

    m_callButton = QVSprite::create(kCallButton);
    if (m_callButton) {
        m_callButton->clickAble = true;
        m_callButton->touchSwallow = true;
        m_callButton->setOnClick(this, &Street::phoneButtonOnClick);
        m_callButton->setAnchorPoint(engine::Point(1, 0));
        m_callButton->setPosition(engine::Point(W - origin.x, 5));
        m_callButton->setScale(s);
        addChild(m_callButton, kButtonZ, kCallButtonTag);
    }
    m_snapshotLayer = PhotoHook::panelOf(this, engine::bindMember(this, &Street::onButtonClick), kSnapshotZ);
}

// One handler serves both the popup menu and the photo panel; the tag tells their buttons apart.
void Street::onButtonClick(engine::Node* item) {
    QVUtils::playEffect(kButtonEffect);
    if (!item) return;
    switch (item->tag()) {
        case kTagHome:
            QVUtils::showMessageYesNo(kHomeQuestion, kTagHome,
                                      engine::bindMember(this, &Street::onDialogCallBack));
            break;
        case kTagCamera:
            screenShot();
            break;
        case kTagRate:
            if (m_popupMenu) m_popupMenu->closeMenu(true, false);
            QVUtils::promptForRating(nullptr, kRatingMessage, GameSettings::kStorePageLink, false);
            break;
        case kTagMoreGame:
            if (m_popupMenu) m_popupMenu->closeMenu(true, false);
            QVUtils::showMoreGameDialog(GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink);
            break;
        case kTagMenu:
            moveMoreGameButton();
            break;
        // Leaves at once, while the home item asks first.
        case kTagBackKey:
            Common::playBgMusic(1);
            Middle::goTo(kNextSceneWelcome);
            break;
        case kTagPhotoClose:
            // Brings back what screenShot hid; until the panel closes, the street has no menu,
            // task or phone button.
            restoreControls();
            Common::showChartBoost(false, false);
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
        default:
            break;
    }
}

void Street::onDialogCallBack(int tag, const std::string& text) {
    // Only an answer starting with Y leaves the street. An empty one counts as no and is caught
    // before its first letter is read.
    if (tag == kTagHome && !text.empty() && text[0] == 'Y') Middle::goTo(kNextSceneWelcome);
}

void Street::moveMoreGameButton() {
    if (!m_moreGameButton || !m_popupMenu) return;
    m_moreGameButton->stopAllActions();
    // Measured from the saved place, not the current one, so repeated taps during a move do not
    // add up.
    const engine::Point saved = m_moreGameButton->getSavedPosition();
    if (m_popupMenu->isOpened()) {
        engine::Node* main = m_popupMenu->getItemByTag(kTagMenu);
        const float mainHeight = main ? QVUtils::scaledSize(main).height : 0;
        // Room for the opened column: a main button 90 points high with spacing 10 and three items
        // gives a drop of 300.
        const float drop =
            (mainHeight + float(m_popupMenu->getButtonSpace())) * float(m_popupMenu->getVerticalItemCount());
        m_moreGameButton->runAction(engine::EaseBackOut::create(
            engine::MoveTo::create(kMoreGameMoveSeconds, engine::Point(saved.x, saved.y - drop))));
    } else {
        m_moreGameButton->runAction(engine::MoveTo::create(kMoreGameMoveSeconds, saved));
    }
}

void Street::screenShot() {
    // The order matters: the controls vanish first, the title is added, the picture is taken, and
    // the title goes again. The controls stay hidden afterwards because the photo panel is open;
    // its close button restores them.
    QVUtils::stopAllEffect();
    QVUtils::playEffect("camera");
    if (m_popupMenu) {
        m_popupMenu->setVisible(false);
        m_popupMenu->setEnabled(false, true);
        m_popupMenu->closeMenu(true, false);
    }
    if (m_taskButton) {
        m_taskButton->setVisible(false);
        m_taskButton->setEnabled(false, true);
    }
    if (m_callButton) {
        m_callButton->setEnabled(false, true);
        m_callButton->setVisible(false);
    }
    engine::Director& director = engine::Director::shared();
    const float s = TO_SCALE_WIDTH;
    // In the photo only: the game's small title at the lower right.
    engine::Sprite* title = engine::Sprite::create(kTitleSmall);
    if (title) {
        title->setScale(s);
        title->setAnchorPoint(engine::Point(1, 0));
        title->setPosition(engine::Point(director.winSize().width - director.visibleOrigin().x - 20, 20));
        addChild(title);
    }
    PhotoHook::snapShow(this, m_roomRect, true, true, engine::bindMember(this, &Street::onButtonClick),
                        kSnapshotZ);
    // The title goes as soon as snapShow returns, so it does not remain in the street under the
    // panel.
    if (title) title->removeFromParent(true);
}

void Street::restoreControls() {
    if (m_popupMenu) {
        m_popupMenu->setVisible(true);
        m_popupMenu->setEnabled(true, true);
    }
    if (m_taskButton) {
        m_taskButton->setVisible(true);
        m_taskButton->setEnabled(true, true);
    }
    if (m_callButton) {
        m_callButton->setVisible(true);
        m_callButton->setEnabled(true, true);
    }
}

// ---- phone
// --------------------------------------------------------------------------------------------------

void Street::phoneButtonOnClick(engine::Node*, engine::Touch* touch) {
    QVUtils::playEffect(kButtonEffect);
    // The task board's delayed opening has no touch and is not held back by the throttle.
    const bool allowed = QVUtils::canClick(kPhoneClickMs);
    if (touch && !allowed) return;

    QVLayerJson* layout = QVLayerJson::create(kPhoneLayout);
    if (!layout) {
        QV_LOG("phoneButtonOnClick", kPhoneLayout);
        return;
    }
    const float s = TO_SCALE_WIDTH;
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setScale(s);
    layout->setSubNodeOnClick("closeButton", this, &Street::phoneDialogCloseOnClick, 1, kPhoneClosePriority,
                              true);

    engine::Array* items = engine::Array::create();
    for (int i = 1; i <= 8; ++i) {
        QVSprite* frame = layout->getSubSpriteByKey(numbered("nameFrame", i));
        if (!frame) continue;
        // The frames leave the layout to become rows of the list. Rows are 15 points lower than
        // the frames, which brings them closer together; a frame 400 wide gets x 200 - 170 = 30
        // for its left edge.
        const engine::Point at = frame->position();
        const engine::Size size = QVUtils::scaledSize(frame);
        frame->setPosition(engine::Point(size.width / 2 - 170, at.y));
        frame->setAnchorPoint(engine::Point(0, 0.5f));
        // The item keeps the frame alive out of the layout.
        QVScrollItem* item = QVScrollItem::create(frame, size.width, size.height - 15);
        frame->removeFromParent(false);
        if (item) items->add(item);
    }
    // touchRect only marks the list's area in the layout. Without it there is no list, and the
    // dialog opens with its remaining parts.
    engine::Node* touchRect = layout->getSubNodeByKey("touchRect");
    QVVScrollLayer* list = touchRect ? QVVScrollLayer::create() : nullptr;
    if (list) {
        list->pagingEnabled = false;
        list->selectOnClick = false;
        list->touchPriority = kPhoneListPriority;
        list->initWithItems(items, touchRect->boundingBox(), nullptr, false, nullptr, QVTouchCallback(), 180,
                            engine::Color3B::white(), false, false, true, 0, false);
        if (g_flagPhoneCallFriend) {
            // The first dialog shows the far end, then rolls back to the top.
            g_flagPhoneCallFriend = 0;
            list->showLast(false, false);
            list->setFirstPageLoaded(true);
            // 2000 points a second, at most 1 s: a range of 1500 takes 0.75 s, one of 3000 takes 1
            // s.
            const float seconds = std::min(list->getMaxPosition() / 2000, 1.0f);
            list->runAction(engine::Sequence::create(engine::Delay::create(kPhoneHintDelaySeconds),
                                                     engine::MoveTo::create(seconds, engine::Point(0, 0))));
        }
        layout->addChild(list, 100);
    } else {
        QV_LOG("phoneButtonOnClick", "touchRect");
    }

    for (int j = 1; j <= 8; ++j) {
        layout->setSubNodeOnClick(numbered("call", j), this, &Street::phoneCallButtonOnClick, 1,
                                  kPhoneListPriority, true);
        if (QVSprite* face = layout->getSubSpriteByKey(numbered("face", j))) {
            const int mood = Progress::friendMood(j);
            // Mood 5 gives index 2, 0 gives 1 and -3 gives 0.
            face->loadSpriteTexture(kMoodFaces[mood > 0 ? 2 : mood == 0 ? 1 : 0], false);
        }
    }

    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kPhoneDialogZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
}

void Street::phoneCallButtonOnClick(engine::Node* node, engine::Touch*) {
    const std::string* key = QVLayerJson::keyInLayoutsAbove(node);
    if (!key || key->size() < 3) return;
    // The friend number is the key's last three characters, so call007 gives 7. atoi returns 0 for
    // text without digits, and the range check turns that away.
    const int n = std::atoi(key->c_str() + key->size() - 3);
    if (n < 1 || n > 8) return;
    // Set before gotoFriendRoom, which reads it to choose the room.
    g_flagFriendNum = n;
    QVUtils::playEffect("callFriend", true);
    Middle::goTo(gotoFriendRoom());
}

void Street::phoneDialogCloseOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect("ok");
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
}

// Odd friends have the girl's room, even ones the boy's: 3 gives kNextSceneGirlFriend, 4 gives
// kNextSceneBoyFriend. It also marks the street as the place the player came from, yet does not
// change scene; the caller passes the result to Middle::goTo.
int Street::gotoFriendRoom() {
    g_isFromStreet = true;
    return g_flagFriendNum % 2 == 1 ? kNextSceneGirlFriend : kNextSceneBoyFriend;
}

// ---- backdrop choice ------------------------------------------------------------------------------------

void Street::showSelectShowSceneDialog(engine::Node* parent) {
    // Cleared first, so a failed opening does not leave the pointer on an old layout.
    m_selectShowlayerJson = nullptr;
    if (!parent) return;
    QVLayerJson* layout = QVLayerJson::create(kSelectShowLayout);
    if (!layout) {
        QV_LOG("showSelectShowSceneDialog", kSelectShowLayout);
        return;
    }
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setScale(TO_SCALE_WIDTH);
    // The layout is the callbacks' target: the dialog lives on whichever scene opened it.
    const QVTouchCallback choose(layout, [layout](engine::Node* clicked, engine::Touch*) {
        Street::selectShowSceneOnClick(layout, clicked);
    });
    for (const Backdrop& backdrop : kBackdrops) {
        layout->setSubNodeOnClick(backdrop.key, layout, choose, 1, kMenuPriority, true);
    }
    layout->setSubNodeOnClick("closeButton", layout,
                              QVTouchCallback(layout, &Street::selectShowSceneBackButtonOnClick), 1,
                              kMenuPriority, true);
    m_selectShowlayerJson = layout;
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    parent->addChild(dialog, kSelectShowDialogZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
}

void Street::selectShowSceneOnClick(engine::Node* node, engine::Node* clicked) {
    // Show::buildFriend hides the friend while this is 0, so a choice made here brings the friend
    // on stage visibly.
    g_boyIsHere = 1;
    auto* layout = dynamic_cast<QVLayerJson*>(node);
    const std::string* key = layout ? layout->getSubKeyByNode(clicked) : nullptr;
    if (!key) return;
    for (const Backdrop& backdrop : kBackdrops) {
        if (*key != backdrop.key) continue;
        // The pending duty step is reported before the scene changes, and clearing the flag keeps
        // a later choice from reporting it again.
        if (g_flagDutySalonBool) {
            PBase::taskProject(node, 3, 1);
            g_flagDutySalonBool = 0;
        }
        g_flagShow = backdrop.show;
        Middle::goTo(kNextSceneShow);
        m_selectShowlayerJson = nullptr;
        return;
    }
}

void Street::selectShowSceneBackButtonOnClick(engine::Node* node, engine::Touch*) {
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
    m_selectShowlayerJson = nullptr;
}

// Loads the whole phone layout just to read one frame's picture name, from which Show::buildFriend
// resolves the body. Friend 0, a missing layout or a missing frame gives an empty string, so
// callers must accept one.
std::string Street::getBoyOrGirlFileName() {
    if (g_flagFriendNum == 0) return std::string();
    QVLayerJson* layout = QVLayerJson::create(kPhoneLayout);
    if (!layout) {
        QV_LOG("getBoyOrGirlFileName", kPhoneLayout);
        return std::string();
    }
    QVSprite* frame = layout->getSubSpriteByKey(numbered("nameFrame", g_flagFriendNum));
    if (!frame) return std::string();
    return QVUtils::getFileName(frame->getSpriteFileName());
}
