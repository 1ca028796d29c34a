/*
 * Builds the title screen in init: background, girl layout, decorations, then toolbar. A missing
 * layout makes init fail, while a missing picture is skipped. Taps on the layout reach
 * onModelClick, which turns the finger's place into a girl number and compares it with previewGirl
 * to choose between preview and commit. A preview starts the card's action, which switches the
 * layout off and on again, and the card's visibility is then what lets the commit through. Toolbar
 * and dialog buttons take their own path and are told apart by node tag.
 */
#include "game/shell/Welcome.h"

#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Middle.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/texture_cache.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXToolbar.h"

namespace {

constexpr const char* kBackground = "welcome/bg.png";
constexpr const char* kBottom = "welcome/bottom.png";
constexpr const char* kTitle = "welcome/title.png";
constexpr const char* kStar = "welcome/star/002.png";
constexpr const char* kParentsButton = "button/parents.png";
constexpr const char* kInfoButton = "button/info.png";
constexpr const char* kFirefly = "particles/firefly.plist";
constexpr const char* kFlowers = "particles/flower-hd.plist";
// previewModel draws a voice number with kGirlCount as its upper bound, so there must be as many
// voices as girls, numbered from 1 without gaps.
constexpr const char* kVoiceFiles[] = {"sound/dub_girl_a_01.mp3", "sound/dub_girl_a_02.mp3",
                                       "sound/dub_girl_a_03.mp3", "sound/dub_girl_a_04.mp3"};
constexpr const char* kVoicePrefix = "dub_girl_a_";
constexpr const char* kChosenEffect = "s5";
constexpr const char* kButtonEffect = "button";
constexpr const char* kInfoButtons[] = {"btnClose", "btnLikeUs", "btnContactUs", "btnRateForUs"};

// Layout, bottom strip and toolbar share depth 1 and are added in that order. The flowers burst
// above the girls but below the star and the title, and the information dialog lies over
// everything else added here.
constexpr int kLayoutZ = 1, kBottomZ = 1, kToolbarZ = 1, kFlowerZ = 20, kStarZ = 98, kTitleZ = 99;
constexpr int kParentsZ = 200, kInfoDialogZ = 3000;
constexpr int kButtonPriority = -128;
constexpr float kCardDelaySeconds = 0.2f;
constexpr float kCardGrowSeconds = 0.3f, kCardGrowScale = 1.2f;
constexpr float kCardSettleSeconds = 0.1f;
constexpr float kTitleRaisePoints = 30;
constexpr int kMoreGameButtonSide = 74;

std::string girlKey(const char* prefix, int n) {
    // The number is padded with zeros to three digits: girl 2 with "name_" gives "name_002", the
    // form of the keys in the layout file.
    return QVUtils::stringAddInt(prefix, n, 3);
}

}  // namespace

engine::Scene* Welcome::scene() {
    engine::Scene* scene = engine::Scene::create();
    Welcome* layer = engine::create<Welcome>();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool Welcome::init() {
    if (!engine::Layer::init()) return false;
    // Loaded by path here, but played by bare name in previewModel ("dub_girl_a_02"), so file
    // names and kVoicePrefix have to stay in step.
    for (const char* voice : kVoiceFiles) QVUtils::addEffectOnce(voice);
    QVUtils::randomize();
    toolbar = nullptr;
    infoDialog = nullptr;
    welcomeLayout = nullptr;
    previewGirl = 0;
    lastGirlVoice = 0;
    flowerParticle = nullptr;

    const engine::Size& win = engine::Director::shared().winSize();
    // The background has no transparency: 16 bits a pixel are enough.
    engine::TextureCache& textures = engine::TextureCache::shared();
    textures.setDefaultPixelFormat(engine::PixelFormat::RGB565);
    engine::Sprite* background = engine::Sprite::create(kBackground);
    // The default format belongs to the shared cache, so it is put back at once, before the null
    // check. Left at RGB565, later pictures would load without an alpha channel.
    textures.setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
    if (background) {
        background->setPosition(engine::Point(win.width / 2, win.height / 2));
        background->setScale(TO_SCALE_HEIGHT);
        addChild(background, 0);
    }
    // Has to come before the decorations: buildDecorations looks up a node in welcomeLayout
    // without a null check.
    if (!buildLayout()) return false;
    buildDecorations();
    buildToolbar();
    return true;
}

bool Welcome::buildLayout() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Size& visible = director.visibleSize();
    const engine::Point& origin = director.visibleOrigin();
    // A visible area 768 wide and 1024 high gives 1.333 and takes the wide layout; 720 by 1280
    // gives 1.778 and takes the narrow one.
    const bool wide = visible.height / visible.width < kNarrowScreenRatio;
    welcomeLayout = QVLayerJson::create(wide ? kWideLayout : kNarrowLayout);
    if (!welcomeLayout) {
        QV_LOG("Welcome::init", wide ? kWideLayout : kNarrowLayout);
        return false;
    }
    // The narrow layout is stretched so that its 578 points fill the visible width: 720 / 578 is
    // about 1.25.
    welcomeLayout->setScale(wide ? TO_SCALE_WIDTH : visible.width / kNarrowLayoutWidth);
    welcomeLayout->setAnchorHonoured(true);
    welcomeLayout->setAnchorPoint(engine::Point(0.5f, 0));
    welcomeLayout->setPosition(engine::Point(win.width / 2, wide ? origin.y : 0));
    // The layout lies above the background picture at depth 0, so a visible "bg" node would be
    // drawn over it.
    if (engine::Node* bg = welcomeLayout->getSubNodeByKey("bg")) bg->setVisible(false);
    welcomeLayout->setOnClick(this, &Welcome::onModelClick);
    welcomeLayout->noClickMoveEffect();
    addChild(welcomeLayout, kLayoutZ);
    PrizeScene::addLockWithFirstGame();
    for (int n = 1; n <= kGirlCount; ++n) {
        // A hidden name still takes taps, because girlAt tests boxes and not visibility.
        if (engine::Node* name = welcomeLayout->getSubNodeByKey(girlKey("name_", n))) name->setVisible(false);
    }
    return true;
}

void Welcome::buildDecorations() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();

    if (QVSprite* parents = QVSprite::create(kParentsButton)) {
        parents->setAnchorPoint(engine::Point(0, 1));
        parents->setPosition(engine::Point(origin.x + 10, win.height - 10));
        parents->defaultClickMoveEffect();
        parents->setOnClick(this, &Welcome::forParentsOnClick);
        addChild(parents, kParentsZ);
    }
    if (QVSprite* bottom = QVSprite::create(kBottom)) {
        bottom->setAnchorPoint(engine::Point(0.5f, 0));
        bottom->setPosition(engine::Point(win.width / 2, origin.y));
        bottom->setScale(TO_SCALE_WIDTH);
        addChild(bottom, kBottomZ);
    }
    QVSprite* title = QVSprite::create(kTitle);
    if (title) {
        title->setAnchorPoint(engine::Point(0.5f, 0.6f));
        // The width factor belongs to the second case alone; the first is a flat 0.8.
        title->setScale(QVUtils::isIPhone5() ? 0.8f : 0.9f * TO_SCALE_WIDTH);
        // Halfway between the top of the girls and the top of the window.
        float top = win.height;
        // Without the marker, top stays at the window's height and the title's anchor ends up 30
        // points below the upper edge. With a window 1024 high and a marker reaching 800, it is
        // 800 + 112 - 30 = 882.
        if (engine::Node* marker = welcomeLayout->getSubNodeByKey("004")) {
            top = QVUtils::calculateAABBInWorld(marker).maxY();
        }
        title->setPosition(engine::Point(win.width / 2, top + (win.height - top) / 2 - kTitleRaisePoints));
        addChild(title, kTitleZ);
    }
    if (QVSprite* star = QVSprite::create(kStar)) {
        star->setPosition(engine::Point(382, 742));
        addChild(star, kStarZ);
    }
    if (engine::ParticleSystem* firefly = engine::ParticleSystem::create(kFirefly)) {
        // The fireflies follow the title's place and size; when the title could not be loaded they
        // keep their own defaults.
        if (title) {
            firefly->setPosition(title->position());
            firefly->setScale(title->scale());
        }
        addChild(firefly, kTitleZ);
    }
}

void Welcome::buildToolbar() {
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    toolbar = JXToolbar::toolbar(this, &Welcome::onButtonClick);
    if (!toolbar) return;
    if (QVSprite* back = toolbar->addSpriteMenuItem(QVSprite::kPlaceholderFile, 0, 0, kJXTagBackKeyItem, 1,
                                                    nullptr, nullptr, 0, kButtonPriority)) {
        // Invisible, but it must stay in the toolbar: its tag is what onButtonClick turns into the
        // quit request.
        back->setVisible(false);
    }
    if (QVSprite* info = toolbar->addSpriteMenuItem(kInfoButton, origin.x + 20, 40, kInfoTag, TO_SCALE_WIDTH,
                                                    nullptr, nullptr, 0, kButtonPriority)) {
        info->setAnchorPoint(engine::Point(0, 0.5f));
    }
    // Measured from the right edge and scaled with the width: at scale 1, in a window 640 wide
    // with origin 0, the button's right side is at 640 - 115 = 525.
    const float inset = QVUtils::isSmallScreen() ? 160 : 115;
    // Its picture is the toolbar's: the music state's.
    if (QVSprite* music = toolbar->addSpriteMenuItem(
            QVSprite::kPlaceholderFile, win.width - origin.x - TO_SCALE_WIDTH * inset, 35, kJXTagMusicSwitch,
            TO_SCALE_WIDTH, nullptr, nullptr, 0, kButtonPriority)) {
        music->setAnchorPoint(engine::Point(1, 0.5f));
    }
    addChild(toolbar, kToolbarZ);
}

void Welcome::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    QVUtils::showMoreGameButton(-1, -1, kMoreGameButtonSide, kMoreGameButtonSide,
                                GameSettings::kMoreGameAppKey, GameSettings::kStoreSearchLink,
                                QVAlignmentNone, '1');
    QVUtils::playBackgroundMusic(kMusic);
    SceneState::resetLeadModelOnTitleEntry();
    QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
    // By now this scene's nodes hold their own textures, so the purge reaches those that nothing
    // uses any more.
    engine::TextureCache::shared().removeUnused();
}

void Welcome::onExit() {
    engine::Layer::onExit();
    // Without this a girl's line could run on into the next scene.
    QVUtils::stopAllEffect();
}

// ---- girls --------------------------------------------------------------------------------------------

int Welcome::girlAt(const engine::Point& p) const {
    // Girls are tried in rising order, so where two areas overlap the lower number wins. For each,
    // the tap area ("layer_rect001") is tried before the name ("name_001"), and a key missing from
    // the layout is passed over.
    for (int n = 1; n <= kGirlCount; ++n) {
        for (const char* prefix : {"layer_rect", "name_"}) {
            engine::Node* area = welcomeLayout->getSubNodeByKey(girlKey(prefix, n));
            if (area && area->boundingBox().containsPoint(p)) return n;
        }
    }
    return 0;
}

void Welcome::onModelClick(engine::Node*, engine::Touch* touch) {
    // Comes before the checks, so a tap that hits no girl also cuts off the line being spoken.
    QVUtils::stopAllEffect();
    if (!touch || !welcomeLayout) return;
    const int n = girlAt(welcomeLayout->convertToNodeSpace(touch->location()));
    if (n == 0) return;
    // previewGirl starts at 0 and n is at least 1 here, so the first tap cannot commit. Tapping
    // girl 2, then 3, then 2 gives three previews; another tap on 2 is then the commit.
    if (n == previewGirl) {
        commitModel(n);
    } else {
        previewModel(n, touch);
    }
}

void Welcome::commitModel(int n) {
    // Only once her card is in: the entrance is what shows it.
    engine::Node* card = welcomeLayout->getSubNodeByKey(girlKey("frameCard", n));
    // A girl whose card is missing from the layout can be previewed but not chosen.
    if (!card || !card->isVisible()) return;
    g_flagModel = n;
    QVUtils::hideMoreGameButton();
    QVUtils::playEffect(kChosenEffect);
    // Nothing switches the layout on again after this, so further taps cannot start a second move
    // to the street.
    welcomeLayout->setEnabled(false, true);
    // The shared state is written before goTo, so it is in place when the street is built.
    g_streetSoundFlag = 0;
    g_flagEnterFromWelcome = 1;
    g_streetScrollPos = -1;
    Middle::goTo(kNextSceneStreet);
}

void Welcome::previewModel(int n, engine::Touch* touch) {
    previewGirl = n;
    // Never the line she said last.
    int voice = 1 + QVUtils::randomInt(kGirlCount);
    if (voice == lastGirlVoice) {
        // A repeat moves on by one or two and wraps to 1 past the last: after 2 comes 3 or 4,
        // after 3 comes 4 or 1, after 4 comes 1. The step never reaches the same number again.
        voice = lastGirlVoice + 1 + QVUtils::randomInt(2);
        if (voice > kGirlCount) voice = 1;
    }
    QVUtils::playEffect(QVUtils::stringAddInt(kVoicePrefix, voice, 2));
    lastGirlVoice = voice;
    for (int i = 1; i <= kGirlCount; ++i) {
        if (engine::Node* name = welcomeLayout->getSubNodeByKey(girlKey("name_", i)))
            name->setVisible(i == n);
    }
    // Hiding comes first. The new card has to stay out of sight through the action's delay, and
    // commitModel reads its visibility as the sign that it has come in.
    hideFrameCard();
    showFrameCard(n);
    // One particle system serves every preview and is restarted for later ones. If it cannot be
    // made, the pointer stays null and the next preview tries again.
    if (!flowerParticle) {
        flowerParticle = engine::ParticleSystem::create(kFlowers);
        if (flowerParticle) {
            flowerParticle->setScale(TO_SCALE_WIDTH);
            addChild(flowerParticle, kFlowerZ);
        }
    } else {
        flowerParticle->restart();
    }
    // Converted by this layer and not by welcomeLayout, because the flowers are a child of this
    // layer; the layout has its own scale and position.
    if (flowerParticle) flowerParticle->setPosition(convertToNodeSpace(touch->location()));
}

void Welcome::showFrameCard(int n) {
    // The action that disables the layout runs on the card itself, so without a card the layout
    // simply stays enabled.
    if (engine::Node* card = welcomeLayout->getSubNodeByKey(girlKey("frameCard", n)))
        nameCardIntoScreenAni(card);
}

void Welcome::hideFrameCard() {
    for (int n = 1; n <= kGirlCount; ++n) {
        if (engine::Node* card = welcomeLayout->getSubNodeByKey(girlKey("frameCard", n)))
            card->setVisible(false);
    }
}

void Welcome::nameCardIntoScreenAni(engine::Node* card) {
    // Timeline: off at 0 s, visible and shrunk to nothing at 0.2, at 1.2 times its size at 0.5, at
    // normal size at 0.6, then on again. The last step must be reached, or the girls would stay
    // deaf to taps.
    card->runAction(engine::Sequence::create(
        engine::CallFunc::create(engine::bindMember(this, &Welcome::sceneEnableFalse)),
        engine::Delay::create(kCardDelaySeconds), engine::Show::create(), engine::ScaleTo::create(0, 0),
        engine::ScaleTo::create(kCardGrowSeconds, kCardGrowScale),
        engine::ScaleTo::create(kCardSettleSeconds, 1.0f),
        engine::CallFunc::create(engine::bindMember(this, &Welcome::sceneEnableTure))));
}

void Welcome::sceneEnableFalse() {
    if (welcomeLayout) welcomeLayout->setEnabled(false, true);
}

void Welcome::sceneEnableTure() {
    if (welcomeLayout) welcomeLayout->setEnabled(true, true);
}

// ---- toolbar, information dialog, parents ----------------------------------------------------------------

void Welcome::onButtonClick(engine::Node* item) {
    QVUtils::playEffect(kButtonEffect);
    if (!item) return;
    // The music switch has a tag of its own that matches neither branch, so here it gets the click
    // sound and nothing more.
    if (item->tag() == kInfoTag) {
        showInfoDialog();
    } else if (item->tag() == kJXTagBackKeyItem) {
        QVUtils::callaction_void(QVActionTypeQuit, "");
    }
}

void Welcome::showInfoDialog() {
    // One dialog at a time. The pointer is set at the very end, so a failure on the way leaves it
    // null and the next tap can try again.
    if (infoDialog) return;
    QVLayerJson* layout = QVLayerJson::create(kInfoDialogLayout);
    if (!layout) {
        QV_LOG("showInfoDialog", kInfoDialogLayout);
        return;
    }
    for (const char* key : kInfoButtons) {
        // The handlers are set on the layout before the dialog takes it, so the buttons already
        // work when it is shown.
        layout->setSubNodeOnClick(key, this, &Welcome::onInfoDialogClick, 1, kButtonPriority, true);
    }
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kInfoDialogZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    infoDialog = dialog;
}

void Welcome::onInfoDialogClick(engine::Node* button, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    if (!button) return;
    // The keys in kInfoButtons find the buttons, but the tags from the layout file tell them apart
    // here, so that file and the InfoButton values must agree.
    switch (button->tag()) {
        case kInfoClose:
            if (infoDialog) infoDialog->close(true);
            // Cleared right after the close call; otherwise showInfoDialog would take the dialog
            // as still open and refuse to build another.
            infoDialog = nullptr;
            break;
        case kInfoLikeUs:
            QVUtils::openURL(GameSettings::kSocialPageLink);
            break;
        case kInfoContactUs: {
            // The version is the host's answer: its bars would add fields to the mail request.
            const std::string version =
                QVUtils::requestField(QVUtils::callaction_retstr(QVActionTypeVersion, ""));
            // The request is address, bar, subject. The subject text ends in "V", so version 1.2
            // closes it with "V1.2".
            QVUtils::callaction_void(QVActionTypeSendEMail, std::string(GameSettings::kFeedbackAddress) +
                                                                "|" + kFeedbackSubject + version);
            break;
        }
        case kInfoRateForUs:
            QVUtils::promptForRating(nullptr, kRatingMessage, GameSettings::kStorePageLink, false);
            break;
        default:
            break;
    }
}

void Welcome::forParentsOnClick(engine::Node*, engine::Touch*) {
    QVUtils::showForParentDialog(GameSettings::kMoreGameAppKey, GameSettings::kParentsPageLink);
}
