/*
 * Takes a mini-game from loading to its end, leaving the rules to the subclass. Setup builds the
 * layout and status bar before initGame runs; once the entry transition is over, either the
 * explanation opens or the clock starts. Ticks count down to onTimeUp, and both outcomes meet in
 * gameOver, where the ended flag lets the first one count. Pausing opens a dialog that leads back
 * to the game or on to a confirmation, with the layer staying paused until the player declines or
 * the scene changes.
 */
#include "game/minigames/MiniGameFrame.h"

#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVBase.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"

namespace {

constexpr const char* kButtonEffect = "button";
constexpr const char* kOkEffect = "ok";
constexpr const char* kWinEffect = "sound_common_04";
constexpr const char* kLoseEffect = "sound_common_05";
constexpr int kLayoutZ = 0;

// Sends the player back to the street once its scene is on screen: what a round whose layout is
// missing shows.
class ReturnToStreet : public engine::Layer {
  public:
    void onEnterTransitionDidFinish() override {
        engine::Layer::onEnterTransitionDidFinish();
        // At the next action update: a scene change asked for during the fade would be lost.
        runAction(
            engine::CallFunc::create(engine::Callback<void()>(this, [] { Middle::goTo(kNextSceneStreet); })));
    }

  protected:
    ReturnToStreet() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

// Expects a single digit: 7 gives the prefix followed by "7.png", while 10 would ask for a picture
// named "10.png".
std::string digitFile(int digit) {
    return std::string(MiniGameFrame::kDigitPrefix) + std::to_string(digit) + ".png";
}

// Logs and returns null when the file cannot be loaded, so callers must test the result. The
// anchor is moved to the middle, which lets them place it by its centre.
QVLayerJson* centredLayout(const char* file) {
    QVLayerJson* layout = QVLayerJson::create(file);
    if (!layout) {
        QV_LOG("MiniGameFrame::loadLayout", file);
        return nullptr;
    }
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    return layout;
}

engine::Point windowCentre() {
    const engine::Size& win = engine::Director::shared().winSize();
    return engine::Point(win.width / 2, win.height / 2);
}

}  // namespace

// A null layer means the round could not be set up, and the scene gets the layer that leads back
// to the street instead. The result is null just when the scene itself cannot be created.
engine::Scene* MiniGameFrame::sceneWith(MiniGameFrame* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (layer) {
        scene->addChild(layer);
    } else if (engine::Layer* back = engine::create<ReturnToStreet>()) {
        scene->addChild(back);
    }
    return scene;
}

// The order matters: the status bar is taken out of the layout, and initGame may use both, so it
// comes last. A missing layout fails the whole setup.
bool MiniGameFrame::init() {
    if (!PBase::init()) return false;
    for (int i = 0; i < row.effectCount; ++i) QVUtils::addEffectOnce(row.effects[i]);
    if (!buildLayout()) return false;
    buildStatusBar();
    return initGame();
}

bool MiniGameFrame::buildLayout() {
    layout = centredLayout(row.layout);
    if (!layout) return false;
    layout->setScale(TO_SCALE_WIDTH);
    layout->setPosition(windowCentre());
    addChild(layout, kLayoutZ);
    return true;
}

void MiniGameFrame::buildStatusBar() {
    statusBar = layout->getSubNodeByKey("statusBar");
    if (statusBar) {
        // Out of the layout and onto the top edge, whatever the screen's shape.
        const engine::Size& win = engine::Director::shared().winSize();
        // Held across the move, because leaving the old parent could drop the last reference
        // before addChild takes a new one.
        statusBar->retain();
        statusBar->removeFromParent(false);
        // Outside the layout the bar no longer inherits the layout's scale, so the factor is
        // multiplied into its own.
        statusBar->setScaleX(statusBar->scaleX() * TO_SCALE_WIDTH);
        statusBar->setScaleY(statusBar->scaleY() * TO_SCALE_WIDTH);
        statusBar->setAnchorPoint(engine::Point(0.5f, 1));
        addChild(statusBar, layout->zOrder() + 1);
        statusBar->release();
        statusBar->setPosition(engine::Point(win.width / 2, win.height));
        // Runs before the digits are added, so their scale is decided by addDigit alone.
        for (engine::Node* child : statusBar->children()) child->setScale(TO_SCALE_WIDTH);
        // The placeholders are still looked up through the layout although the bar has left it.
        // The two time placeholders are hidden behind their digits, while the score frame stays
        // visible as the background of its digit.
        timeTensSprite = addDigit("time001", timeTens, row.controlsScaled, true);
        timeOnesSprite = addDigit("time002", timeOnes, row.controlsScaled, true);
        scoreFrame = layout->getSubNodeByKey("scoreFrame");
        scoreSprite = addDigit("scoreFrame", 0, false, false);
    }
    pauseButton = layout->getSubNodeByKey("pause");
    if (QVBase* pause = QVBase::convertToQVBase(pauseButton)) {
        pauseButton->setScale(row.controlsScaled ? TO_SCALE_WIDTH : 1.0f);
        pause->setOnClick(this, &MiniGameFrame::onPauseClick);
    }
}

// Puts a digit picture into the status bar at the placeholder's own position, so the placeholder's
// coordinates must be those of the bar. Returns null when the placeholder, the bar or the picture
// is missing, which loadDigit accepts.
QVSprite* MiniGameFrame::addDigit(const char* placeholderKey, int digit, bool scaled, bool hidePlaceholder) {
    engine::Node* placeholder = layout->getSubNodeByKey(placeholderKey);
    if (!placeholder || !statusBar) return nullptr;
    if (hidePlaceholder) placeholder->setVisible(false);
    QVSprite* sprite = QVSprite::create(digitFile(digit));
    if (!sprite) return nullptr;
    sprite->setPosition(placeholder->position());
    if (scaled) sprite->setScale(TO_SCALE_WIDTH);
    statusBar->addChild(sprite, placeholder->zOrder() + 1);
    return sprite;
}

void MiniGameFrame::loadDigit(QVSprite* sprite, int digit) {
    if (sprite) sprite->loadSpriteTexture(digitFile(digit), false);
}

// The score has one digit picture, so the value must stay within 0 to 9.
void MiniGameFrame::setScore(int score) {
    loadDigit(scoreSprite, score);
}

// The clock starts here unless the player came from the activity, in which case it waits for the
// explanation to be closed.
void MiniGameFrame::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    enterSteps();
    if (g_isFromActivityToGame) {
        // Cleared on first use, so a restarted round skips the explanation.
        g_isFromActivityToGame = 0;
        // Blocks play behind the explanation; showDutyPrompt and the close handler are the places
        // that enable the layout again.
        layout->setEnabled(false, true);
        showDutyPrompt();
    } else {
        initTime();
    }
}

// The delay runs on the parent, normally the scene, so that it still elapses while this layer is
// paused; afterWin depends on that. Before the layer has a parent it runs on the layer itself.
void MiniGameFrame::runLater(float seconds, const std::function<void()>& call) {
    engine::Node* host = parent() ? parent() : this;
    host->runAction(engine::Sequence::create(engine::Delay::create(seconds),
                                             engine::CallFunc::create(engine::Callback<void()>(this, call))));
}

// ---- the clock ------------------------------------------------------------------------------------

void MiniGameFrame::initTime() {
    // timeUpdate is virtual, so a subclass that overrides it gets these ticks, as Game003 does for
    // its seconds counter.
    engine::Director::shared().scheduler().schedule(engine::bindMember(this, &MiniGameFrame::timeUpdate),
                                                    kTickSeconds);
}

// Shows the current digits, then counts down, borrowing from the tens: after 10 is shown, timeOnes
// drops to -1, so tens becomes 0 and ones 9, and the next tick shows 09. The tick that shows 00
// has nothing left to borrow and ends the round.
void MiniGameFrame::timeUpdate(float) {
    if (ended) return;
    loadDigit(timeTensSprite, timeTens);
    loadDigit(timeOnesSprite, timeOnes);
    if (--timeOnes >= 0) return;
    if (timeTens > 0) {
        --timeTens;
        timeOnes = 9;
        return;
    }
    // timeOnes is -1 from here on. Once ended is set, later ticks return before they could ask for
    // a picture of that digit.
    onTimeUp();
}

void MiniGameFrame::onTimeUp() {
    pause();
    gameOver(false);
}

// ---- the explanation ------------------------------------------------------------------------------

void MiniGameFrame::showDutyPrompt() {
    // The handle is kept so that the close handler can stop the voice. It starts even when the
    // dialog cannot be built.
    explanationVoice = QVUtils::playEffect(row.voiceKey);
    QVLayerJson* prompt = centredLayout(kExplanationLayout);
    JXModalDialog* dialog = prompt ? JXModalDialog::create(prompt) : nullptr;
    if (!dialog) {
        // No explanation to close: the round starts at once.
        layout->setEnabled(true, true);
        initTime();
        return;
    }
    prompt->setScale(TO_SCALE_WIDTH);
    prompt->setSubNodeOnClick("ok", this, &MiniGameFrame::dutyPromptCloseOnClick, 1, kExplanationPriority,
                              true);
    // The games share one explanation layout, and the row names the pictures in it that belong to
    // this game.
    for (const char* key : row.explanationSprites) {
        if (engine::Node* sprite = prompt->getSubNodeByKey(key)) sprite->setVisible(true);
    }
    dialog->setPosition(windowCentre());
    addChild(dialog, kExplanationZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    dutyDialog = dialog;
}

void MiniGameFrame::dutyPromptCloseOnClick(engine::Node*, engine::Touch*) {
    // dutyDialog is cleared on the first tap, so a second tap while the dialog closes cannot start
    // another clock.
    if (!dutyDialog) return;
    if (row.stopVoiceAtOk && explanationVoice) QVUtils::stopEffect(explanationVoice);
    layout->setEnabled(true, true);
    QVUtils::playEffect(kButtonEffect);
    dutyDialog->close(true);
    dutyDialog = nullptr;
    // The layout already takes touches during this wait, so play can begin slightly before the
    // clock does.
    runLater(kClockDelaySeconds, [this] { initTime(); });
}

// ---- pause and confirmations ----------------------------------------------------------------------

void MiniGameFrame::setPauseVisible(bool visible) {
    if (pauseButton) pauseButton->setVisible(visible);
}

void MiniGameFrame::onPauseClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    QVLayerJson* content = centredLayout(kPauseLayout);
    JXModalDialog* dialog = content ? JXModalDialog::create(content) : nullptr;
    // Tested before pausing, so a dialog that cannot be built leaves the game running with its
    // pause button in place.
    if (!dialog) return;
    pause();
    setPauseVisible(false);
    content->setSubNodeOnClick("close", this, &MiniGameFrame::onContinueOrClosedClick, 1,
                               kDialogButtonPriority, true);
    content->setSubNodeOnClick("continue", this, &MiniGameFrame::onContinueOrClosedClick, 1,
                               kDialogButtonPriority, true);
    content->setSubNodeOnClick("restart", this, &MiniGameFrame::onRestartClick, 1, kDialogButtonPriority,
                               true);
    content->setSubNodeOnClick("street", this, &MiniGameFrame::onStreetClick, 1, kDialogButtonPriority, true);
    dialog->setPosition(windowCentre());
    addChild(dialog, kDialogZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    pauseDialog = dialog;
}

void MiniGameFrame::onContinueOrClosedClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    setPauseVisible(true);
    resume();
    if (pauseDialog) pauseDialog->close(false);
}

// Plays the button sound restartButtonSounds times, but at least once: a value of 3 gives one
// before the dialog closes and two after. The game is still paused when this returns, since the
// confirmation comes next.
void MiniGameFrame::playRestartButtonSounds() {
    QVUtils::playEffect(kButtonEffect);
    if (pauseDialog) pauseDialog->close(false);
    for (int i = 1; i < row.restartButtonSounds; ++i) QVUtils::playEffect(kButtonEffect);
    setPauseVisible(true);
}

void MiniGameFrame::onRestartClick(engine::Node*, engine::Touch*) {
    playRestartButtonSounds();
    // The tag is what makes the shared yes handler start a new round; the street question passes 0
    // and leaves its button's tag alone.
    openConfirmation("restart", "restartYes", "restartNo", kRestartYesTag);
}

void MiniGameFrame::onStreetClick(engine::Node*, engine::Touch*) {
    playRestartButtonSounds();
    openConfirmation("street", "streetYes", "streetNo", 0);
}

// Shows one panel of the popup layout and connects its two buttons. It is opened from the pause
// dialog, so the layer is already paused and the no button has to resume it.
void MiniGameFrame::openConfirmation(const char* panel, const char* yes, const char* no, int yesTag) {
    QVLayerJson* content = centredLayout(kPopupLayout);
    JXModalDialog* dialog = content ? JXModalDialog::create(content) : nullptr;
    if (!dialog) {
        // Nothing to answer: the game goes on.
        resume();
        return;
    }
    if (engine::Node* shown = content->getSubNodeByKey(panel)) shown->setVisible(true);
    if (yesTag != 0) {
        if (engine::Node* button = content->getSubNodeByKey(yes)) button->setTag(yesTag);
    }
    content->setSubNodeOnClick(yes, this, &MiniGameFrame::onRestartOrStreetYesClick, 1, kDialogButtonPriority,
                               true);
    content->setSubNodeOnClick(no, this, &MiniGameFrame::onRestartOrStreetNoClick, 1, kDialogButtonPriority,
                               true);
    dialog->setPosition(windowCentre());
    addChild(dialog, kDialogZ);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    popupDialog = dialog;
}

void MiniGameFrame::onRestartOrStreetYesClick(engine::Node* node, engine::Touch*) {
    setPauseVisible(true);
    QVUtils::playEffect(kOkEffect);
    const int tag = node ? node->tag() : 0;
    // Restart and street share this handler, as does the button for trying again after a loss. The
    // tag tells them apart, and one that matches none of these three leads to the street.
    if (tag == kRestartYesTag || tag == kRestartTagOther || tag == kFailAgainTag) {
        // A fresh round replaces this one at once, without the explanation.
        if (engine::Scene* fresh = row.scene ? row.scene() : nullptr) QVUtils::showScene(fresh);
        return;
    }
    goToStreet();
}

void MiniGameFrame::onRestartOrStreetNoClick(engine::Node*, engine::Touch*) {
    setPauseVisible(true);
    QVUtils::playEffect(kOkEffect);
    if (popupDialog) popupDialog->close(false);
    // Ends the pause that began when the pause dialog opened; the dialog itself was closed before
    // the question appeared.
    resume();
}

void MiniGameFrame::OnBackClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    goToStreet();
}

void MiniGameFrame::goToStreet() {
    Middle::goTo(kNextSceneStreet);
}

// ---- the end --------------------------------------------------------------------------------------

void MiniGameFrame::gameOver(bool won) {
    // The first result stands: a delayed win that arrives after a loss, or the reverse, is dropped
    // here.
    if (ended) return;
    ended = true;
    // Keeps the pause dialog from being opened once the round is decided.
    if (QVBase* pause = QVBase::convertToQVBase(pauseButton)) pause->setEnabled(false, true);
    endPopup = centredLayout(kPopupLayout);
    if (endPopup) {
        engine::Director& director = engine::Director::shared();
        const engine::Point& origin = director.visibleOrigin();
        const engine::Size& visible = director.visibleSize();
        // Centres on the visible area, which need not start at zero: an origin of (0, 40) with a
        // size of 640 by 960 gives (320, 520).
        endPopup->setPosition(engine::Point(origin.x + visible.width / 2, origin.y + visible.height / 2));
    }
    if (won) {
        QVUtils::playEffect(kWinEffect);
        // The task is reported before afterWin, so the result does not depend on what a subclass
        // does there.
        PBase::taskProject(this, kTask, row.number);
        afterWin();
    } else {
        QVUtils::playEffect(kLoseEffect);
        if (endPopup) {
            if (engine::Node* fail = endPopup->getSubNodeByKey("fail")) fail->setVisible(true);
            // Lets the shared yes handler take this button as a restart. The tag has to be set in
            // code because that handler decides by tag alone.
            if (engine::Node* again = endPopup->getSubNodeByKey("failAgain")) again->setTag(kFailAgainTag);
            endPopup->setSubNodeOnClick("failAgain", this, &MiniGameFrame::onRestartOrStreetYesClick, 1,
                                        kEndPopupPriority, true);
            endPopup->setSubNodeOnClick("failBack", this, &MiniGameFrame::OnBackClick, 1, kEndPopupPriority,
                                        true);
        }
    }
    // The popup is added after a win as well, but then no panel is shown and no button is
    // connected here.
    if (endPopup) addChild(endPopup, layout->zOrder() + 1);
}

void MiniGameFrame::afterWin() {
    pause();
    // The layer is paused at this point, and the delay still elapses because runLater puts it on
    // the parent.
    runLater(kTaskCompleteDelaySeconds, [this] { PBase::showTaskComplete(this, kTaskCompleteZ); });
}
