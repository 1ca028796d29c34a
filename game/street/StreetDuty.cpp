// The street's daily-task board: the renewal at the first street build of a day, the board with
// the day's four tasks, their done marks, the progress bar and the gift, the explanation of one
// task with its voice line and the way into the task's scene, and the hint bubble that points at
// one task not hinted yet. The task scenes mark tasks done themselves (PBase::taskProject).
#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/DailyBonus.h"
#include "game/shell/Middle.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "game/street/Street.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/label_ttf.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"

namespace {

constexpr const char* kBoardLayout = "Json/dutyFrame.json";
constexpr const char* kExplainLayout = "Json/dutyExplain.json";
constexpr const char* kLoseLayout = "games/duty/explain/dutyBad.json";
constexpr const char* kDoneMark = "task/fulfill002.png";
constexpr const char* kGiftParticle = "particles/desktop.plist";
constexpr const char* kBubblePicture = "show/street/bubble.png";
constexpr const char* kBubbleIconFolder = "task/icon/";
constexpr const char* kButtonEffect = "button";
constexpr const char* kOkEffect = "ok";

constexpr int kTaskCount = ProgressKey::kTaskCount;
// States as saved in Progress: -1 is an open task, 1 a done one. Code that asks for open and code
// that asks for done treat other values differently.
constexpr int kOpen = -1;
constexpr int kDone = 1;
constexpr int kSpaTask = 1, kDressUpTask = 2, kFriendShowTask = 3, kMiniGameTask = 4;
constexpr int kFirstTaskTag = 100;  // tasks 1 to 4 are tags 100 to 103
constexpr int kCloseTag = 150;
constexpr int kBoardPriority = -127;
constexpr int kDialogButtonPriority = -128;
constexpr int kBoardZ = 1000, kLoseDialogZ = 1001, kExplainZ = 1200;
constexpr int64_t kBoardClickMs = 1500;
constexpr float kFadeSeconds = 0.5f;
constexpr float kPhoneDelaySeconds = 0.7f;
constexpr float kGiftStepSeconds = 0.3f;
constexpr float kGiftSquash = 0.95f, kGiftStretch = 1.05f;
constexpr float kGiftParticleRise = 30;
constexpr int kGiftMinPrizes = 2, kGiftMaxPrizes = 4;
// Share of the bar per finished task: three tasks give 75, so the layout keys become "number075"
// and "progress075".
constexpr int kProgressStep = 25;

constexpr float kBubbleX = 360, kBubbleY = 540, kBubbleScale = 0.6f;
constexpr int kBubblePriority = -125, kBubbleZ = 100;
constexpr float kIconX = 110, kIconY = 80;
constexpr int kIconTag = 10, kIconZ = 10;
constexpr float kBubbleWaitSeconds = 5, kBubbleFadeSeconds = 0.3f;

// The explanation's voice line by task and kind; task 3 has one line whatever its kind.
constexpr const char* kSpaVoices[] = {"dub_task_a_01", "dub_task_a_02", "dub_task_a_03", "dub_task_a_04"};
constexpr const char* kDressUpVoices[] = {"dub_task_b_01", "dub_task_b_02", "dub_task_b_03"};
constexpr const char* kFriendShowVoice = "dub_task_c_01";
constexpr const char* kMiniGameVoices[] = {"dub_task_d_01", "dub_task_d_02", "dub_task_d_03"};

// Pads to three digits, so 4 gives "004"; layout keys, picture names and icon files are all built
// on this form.
std::string threeDigits(int n) {
    return QVUtils::stringAddInt("", n, 3);
}

// "task_002_003": the picture of task 2 in its kind 3.
std::string taskPictureName(int task, int kind) {
    return "task_" + threeDigits(task) + "_" + threeDigits(kind);
}

// A key the layout lacks is skipped, so callers may pass names built from task and kind without
// checking them first.
void setKeyVisible(QVLayerJson* layout, const std::string& key, bool visible) {
    if (engine::Node* node = layout->getSubNodeByKey(key)) node->setVisible(visible);
}

// The number written at `from` in a layout name, up to the next "_" or the end ("task_004_002"
// from 5 gives 4); -1 when no plain number of at most nine digits is there.
int numberAt(const std::string& name, size_t from) {
    // substr throws when its start lies past the end, so that case leaves early. A start exactly
    // at the end gives an empty string and ends in -1 below.
    if (from > name.size()) return -1;
    const size_t end = name.find('_', from);
    const std::string digits = name.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // Nine digits at most keep the value under 999999999, which fits an int, so atoi cannot
    // overflow. "task_004_002" from 9 gives "002" and so 2.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

// Wraps a layout anchored at its centre in a modal dialog at the window's centre on `parent`.
JXModalDialog* showCentredDialog(engine::Node* parent, QVLayerJson* layout, int z) {
    // The centre anchor pairs with the position at half the window's width and height below; with
    // another anchor the layout would sit off centre.
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    JXModalDialog* dialog = JXModalDialog::create(layout);
    // With null nothing is added to the parent. showDutyFrame stores that null, so the board
    // counts as closed and the next tap builds it again.
    if (!dialog) return nullptr;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    parent->addChild(dialog, z);
    dialog->show(JXModalDialogAnimationTypeBackEase);
    return dialog;
}

// The explanation of one task with `picture` shown; its close and OK call back into the street.
// False when the layout does not load.
bool openExplanation(Street* street, const std::string& picture) {
    // The result tells showDutyExplain whether to speak: without a layout there is no dialog, and
    // the voice line stays silent too.
    QVLayerJson* layout = QVLayerJson::create(kExplainLayout);
    if (!layout) {
        QV_LOG("showDutyExplain", kExplainLayout);
        return false;
    }
    // The picture's name is also its key in the layout, so the string from taskPictureName works
    // here unchanged, from the board as from the bubble.
    setKeyVisible(layout, picture, true);
    layout->setSubNodeOnClick("close", street, &Street::dutyExplainCloseButtonOnClick, 1,
                              kDialogButtonPriority, true);
    layout->setSubNodeOnClick("ok", street, &Street::dutyExplainOkButtonOnClick, 1, kDialogButtonPriority,
                              true);
    showCentredDialog(street, layout, kExplainZ);
    return true;
}

}  // namespace

// ---- the day's tasks
// ---------------------------------------------------------------------------------------

void Street::initDuty() {
    // Asked first and always: the day counter answers "new day" only once a day.
    const bool newDay = DailyBonus::checkDays();
    // Tasks still open carry over: with three done and one open on a new day, the old set stays
    // with its kinds, prize flags and hint marks. As the day's answer is then used up, finishing
    // the last task later that day brings no new set until another new day.
    if (!newDay || !isAllDutyFinished()) return;
    for (int task = 1; task <= kTaskCount; ++task) Progress::setDutyState(task, kOpen);
    // Kinds count from 1, hence the added 1. The bounds 4, 3 and 3 match the lengths of the voice
    // tables; a kind above its table would have no voice line in playTaskMusic.
    Progress::setDutyKind(kSpaTask, 1 + QVUtils::randomInt(4));
    Progress::setDutyKind(kDressUpTask, 1 + QVUtils::randomInt(3));
    Progress::setDutyKind(kFriendShowTask, 1);
    Progress::setDutyKind(kMiniGameTask, 1 + QVUtils::randomInt(3));
    // The prize flags belong to the finished set. Left true, the first would keep the gift from
    // becoming tappable again, and the second would keep showDutyFrame from counting another day.
    Progress::setIsGetTodayPrize(false);
    Progress::setIsPrizeDay(false);
    // A mark of 0 means not hinted yet, so getBubbleWithInt can offer each new task once.
    for (int task = 1; task <= kTaskCount; ++task) Progress::setBubble(task, 0);
}

// Finished here means that no task reads as open (-1); it does not ask for done (1).
// getFinishedDutyCount counts only the value 1, so it can be below four while this is true.
bool Street::isAllDutyFinished() {
    for (int task = 1; task <= kTaskCount; ++task) {
        if (Progress::dutyState(task, 0) == kOpen) return false;
    }
    return true;
}

int Street::getFinishedDutyCount() {
    int count = 0;
    for (int task = 1; task <= kTaskCount; ++task) {
        if (Progress::dutyState(task, kOpen) == kDone) ++count;
    }
    return count;
}

// Returns the state itself and not a yes or no: an open task gives -1, which a plain condition
// would take as true. Compare the result with kDone or kOpen.
int Street::isDutyOver(int task) {
    return Progress::dutyState(task, kOpen);
}

int Street::getDutyCompletionStatus(int task) {
    return Progress::dutyState(task, kOpen);
}

// ---- the board
// ------------------------------------------------------------------------------------------------

void Street::dutyOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    showDutyFrame();
    // The pointer is dropped as soon as the emission is stopped, so later taps do not touch the
    // particle again.
    if (m_taskParticle) {
        m_taskParticle->stopEmission();
        m_taskParticle = nullptr;
    }
}

void Street::showDutyFrame() {
    // m_dutyDialog also serves as the mark that the board is open and keeps a second tap from
    // stacking another one. Code that closes the board must set it to null, or the board could not
    // be opened again.
    if (m_dutyDialog) return;
    QVLayerJson* layout = QVLayerJson::create(kBoardLayout);
    if (!layout) {
        QV_LOG("showDutyFrame", kBoardLayout);
        return;
    }
    layout->setSubNodeOnClick("closeButton", this, &Street::dutyFrameOnClick, 1, kBoardPriority, true);
    for (int task = 1; task <= kTaskCount; ++task) {
        // A kind without a picture shows none.
        setKeyVisible(layout, taskPictureName(task, Progress::dutyKind(task)), true);
        // Done tasks stay unwired: the board ignores taps on them.
        if (Progress::dutyState(task, 0) == kOpen) {
            layout->setSubNodeOnClick("task_" + threeDigits(task), this, &Street::dutyFrameOnClick, 1,
                                      kBoardPriority, true);
        }
        showDutyCompletionStatus(layout, task, isDutyOver(task));
    }

    const int finished = getFinishedDutyCount();
    // The gift area has three cases, tested in this order. With all prizes won, a count of days
    // replaces the gift. With today's prize taken, a full board shows the opened gift. Otherwise a
    // full board makes the gift tappable. In the last two cases an unfinished board keeps what the
    // layout shows by itself.
    if (Progress::isWinAllPrize()) {
        setKeyVisible(layout, "gift001", false);
        setKeyVisible(layout, "explain001", false);
        for (const char* key : {"gift002", "explain002", "day", "number"}) setKeyVisible(layout, key, true);
        int days = Progress::finishDayInt();
        // The prize-day flag lets a full board count once per set, however often it is opened.
        // With 5 days saved, the first opening stores and shows 6; the next one finds the flag
        // set, reads 6 and leaves it. initDuty clears the flag with the next set.
        if (finished == kTaskCount && !Progress::isPrizeDay()) {
            Progress::setIsPrizeDay(true);
            Progress::setFinishDayInt(days + 1);
            ++days;
        }
        if (engine::LabelTTF* number = layout->getSubLabelByKey("number"))
            number->setText(std::to_string(days));
    } else if (Progress::isGetTodayPrize()) {
        if (finished == kTaskCount) {
            setKeyVisible(layout, "gift001", false);
            setKeyVisible(layout, "explain001", false);
            setKeyVisible(layout, "giftOpen", true);
            setKeyVisible(layout, "explain003", true);
        }
    } else if (finished == kTaskCount) {
        // Must run while the layout still has "gift001" as the closed gift, since this is the node
        // that gets the animation and the click.
        prizeSkeleton(layout);
        setKeyVisible(layout, "explain001", true);
    }
    showDutyFinishedProgress(layout, finished);

    m_dutyDialog = showCentredDialog(this, layout, kBoardZ);
}

void Street::dutyFrameOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    if (!node) return;
    // The close button is handled before the click limit below, so a tap refused there can never
    // keep the board from closing.
    if (node->tag() == kCloseTag) {
        QVUtils::playEffect(kButtonEffect);
        if (m_dutyDialog) m_dutyDialog->close(true);
        m_dutyDialog = nullptr;
        return;
    }
    if (!QVUtils::canClick(kBoardClickMs)) return;
    QVUtils::playEffect(kButtonEffect);
    // Turns the tag back into a task: 102 - 100 + 1 gives 3. The range check drops foreign tags,
    // and the state is read again because the wiring reflects the moment the board was built.
    const int task = node->tag() - kFirstTaskTag + 1;
    if (task >= 1 && task <= kTaskCount && Progress::dutyState(task, 0) == kOpen) showDutyExplain(node);
}

void Street::showDutyCompletionStatus(QVLayerJson* layout, int task, int status) {
    if (!layout || status != kDone) return;
    if (QVSprite* mark = layout->getSubSpriteByKey("complete" + threeDigits(task)))
        mark->loadSpriteTexture(kDoneMark, false);
}

void Street::showDutyFinishedProgress(QVLayerJson* layout, int count) {
    // With no task done the layout keeps its own "number000". Counts outside 1 to 4 have no
    // matching pictures and change nothing.
    if (!layout || count < 1 || count > kTaskCount) return;
    setKeyVisible(layout, "number000", false);
    setKeyVisible(layout, "number" + threeDigits(kProgressStep * count), true);
    setKeyVisible(layout, "progress" + threeDigits(kProgressStep * count), true);
}

void Street::prizeSkeleton(QVLayerJson* layout) {
    QVSprite* gift = layout ? layout->getSubSpriteByKey("gift001") : nullptr;
    if (!gift) return;
    // Stands on its lower edge so that it squashes against the ground.
    const float halfHeight = gift->contentSize().height * gift->scaleY() / 2;
    // Moving down by half the scaled height makes up for the anchor going from the centre to the
    // lower edge, so the gift does not jump. At height 120 and scale 1, y 200 becomes 140.
    gift->setPosition(engine::Point(gift->position().x, gift->position().y - halfHeight));
    gift->setAnchorPoint(engine::Point(0.5f, 0));
    // One round takes four steps of 0.3 seconds, 1.2 in all: narrow and tall, normal, wide and
    // flat, normal. Ending at scale 1 lets the next round start without a jerk.
    gift->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kGiftStepSeconds, kGiftSquash, kGiftStretch),
                                 engine::ScaleTo::create(kGiftStepSeconds, 1, 1),
                                 engine::ScaleTo::create(kGiftStepSeconds, kGiftStretch, kGiftSquash),
                                 engine::ScaleTo::create(kGiftStepSeconds, 1, 1))));
    gift->setOnClick(this, &Street::prizeImgOnClick);
    gift->setNewTouchPriority(kDialogButtonPriority);
    gift->touchSwallow = true;
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kGiftParticle)) {
        // Reads the gift's position after the shift above, so the 30 points count from its lower
        // edge. The particle joins the gift's parent, one z below it, and so stays behind the gift
        // and is not squashed with it.
        sparkle->setPosition(gift->position() + engine::Point(0, kGiftParticleRise));
        if (gift->parent()) gift->parent()->addChild(sparkle, gift->zOrder() - 1);
    }
}

void Street::prizeImgOnClick(engine::Node*, engine::Touch*) {
    // Asks for 2 to 4 prizes before leaving the street. The flag for today's prize is not set
    // here.
    PrizeScene::setRandomCountPrize(kGiftMinPrizes, kGiftMaxPrizes);
    Middle::goTo(kNextScenePrize);
}

// ---- the explanation
// ----------------------------------------------------------------------------------------

void Street::showDutyExplain(engine::Node* button) {
    // The task comes from the button's key in the board layout, not from its tag: in "task_003"
    // the last underscore is at 4, and reading from 5 gives 3. Without an open board or a known
    // key nothing happens.
    QVLayerJson* board = m_dutyDialog ? dynamic_cast<QVLayerJson*>(m_dutyDialog->getContent()) : nullptr;
    const std::string* name = board ? board->getSubKeyByNode(button) : nullptr;
    if (!name) return;
    const size_t underscore = name->rfind('_');
    const int task = underscore == std::string::npos ? -1 : numberAt(*name, underscore + 1);
    if (task < 1 || task > kTaskCount) return;
    // The OK button learns its task only from this field, so it must be set before the explanation
    // opens.
    m_selectedTask = task;
    const int kind = Progress::dutyKind(task);
    if (openExplanation(this, taskPictureName(task, kind))) playTaskMusic(task, kind);
}

// Leaves m_selectedTask alone: the caller has to set it first, or OK would act on an earlier
// choice. For "task_003_001" the underscores at 4 and 8 give task 3, kind 1. A part that is no
// number becomes -1; as a task, that plays nothing.
void Street::showBubbleDutyExplain(const std::string& pictureName) {
    // "task_TTT_KKK"
    const size_t first = pictureName.find('_');
    const size_t second = first == std::string::npos ? std::string::npos : pictureName.find('_', first + 1);
    if (second != std::string::npos) {
        playTaskMusic(numberAt(pictureName, first + 1), numberAt(pictureName, second + 1));
    }
    openExplanation(this, pictureName);
}

// The kind is checked against its table before it becomes an index: kind 4 of task 1 reads index
// 3, "dub_task_a_04". An unknown task or kind leaves the voice null and plays nothing.
void Street::playTaskMusic(int task, int kind) {
    const char* voice = nullptr;
    switch (task) {
        case kSpaTask:
            if (kind >= 1 && kind <= 4) voice = kSpaVoices[kind - 1];
            break;
        case kDressUpTask:
            if (kind >= 1 && kind <= 3) voice = kDressUpVoices[kind - 1];
            break;
        case kFriendShowTask:
            voice = kFriendShowVoice;
            break;
        case kMiniGameTask:
            if (kind >= 1 && kind <= 3) voice = kMiniGameVoices[kind - 1];
            break;
        default:
            break;
    }
    if (voice) QVUtils::playEffect(voice);
}

void Street::dutyExplainCloseButtonOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect(kOkEffect);
    // Closes just the dialog around the button; m_dutyDialog is not touched, so a board underneath
    // stays open.
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
}

void Street::dutyExplainOkButtonOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect(kOkEffect);
    if (m_selectedTask < 1 || m_selectedTask > kTaskCount) return;
    // A player who accepts a task needs no hint for it any more, so getBubbleWithInt will pass
    // over it.
    Progress::setBubble(m_selectedTask, 1);
    switch (m_selectedTask) {
        case kSpaTask:
            g_flagDutySalonBool = 1;
            Middle::goTo(kNextSceneSpa);
            break;
        case kDressUpTask:
            g_flagDutySalonBool = 1;
            Middle::goTo(kNextSceneDressUp);
            break;
        case kFriendShowTask:
            // This task is the one that begins in the street itself. With no scene change to clear
            // the screen, the explanation and the board are closed here, and the phone opens 0.7
            // seconds later.
            if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
            if (m_dutyDialog) {
                m_dutyDialog->close(true);
                m_dutyDialog = nullptr;
            }
            g_flagDutySalonBool = 1;
            // Without a touch: the phone opens even when it was tapped a moment ago.
            runAction(engine::Sequence::create(engine::Delay::create(kPhoneDelaySeconds),
                                               engine::CallFunc::create(engine::Callback<void()>(
                                                   this, [this] { phoneButtonOnClick(nullptr, nullptr); }))));
            break;
        case kMiniGameTask: {
            // The saved kind is passed on as the scene number itself, so the kinds from initDuty
            // and the kNextSceneGame constants must stay in step. A value out of range is logged,
            // and the explanation stays open.
            const int game = Progress::dutyKind(kMiniGameTask);
            if (game < kNextSceneGame001 || game > kNextSceneGame003) {
                QV_LOG_INT("dutyExplainOkButtonOnClick", "gameKinds004", game);
                return;
            }
            Middle::goTo(game);
            break;
        }
        default:
            break;
    }
}

// ---- the hint bubble --------------------------------------------------------------------------------------

void Street::createBubble() {
    QVSprite* bubble = QVSprite::create(kBubblePicture);
    if (!bubble) {
        QV_LOG("createBubble", kBubblePicture);
        return;
    }
    m_bubble = bubble;
    bubble->setPosition(engine::Point(kBubbleX, kBubbleY));
    bubble->setScale(kBubbleScale);
    bubble->clickAble = true;
    bubble->setNewTouchPriority(kBubblePriority);
    bubble->touchSwallow = true;
    bubble->defaultClickMoveEffect();
    bubble->setOnClick(this, &Street::dutyBubbleOnClick);
    addChild(bubble, kBubbleZ);
    // This call also marks the task as hinted, so the hint is spent once the bubble appears,
    // whether or not it is tapped. With no task left the bubble comes up without an icon.
    const int task = getBubbleWithInt();
    if (task != -1) {
        // Task 2 in kind 3 gives "task/icon/002_003.png". getBubbleGameInt later reads the task
        // back from this file name, so the task number must stay in front.
        const std::string icon =
            kBubbleIconFolder + threeDigits(task) + "_" + threeDigits(Progress::dutyKind(task)) + ".png";
        // A kind without an icon leaves the bubble empty.
        if (QVSprite* picture = QVSprite::create(icon)) {
            picture->setPosition(engine::Point(kIconX, kIconY));
            bubble->addChild(picture, kIconZ, kIconTag);
        }
    }
    // After 5 seconds the bubble fades for 0.3 and goes. m_bubble is cleared before the removal,
    // so it never points at a removed bubble.
    bubble->runAction(
        engine::Sequence::create(engine::Delay::create(kBubbleWaitSeconds),
                                 engine::FadeOut::create(kBubbleFadeSeconds), engine::Hide::create(),
                                 engine::CallFunc::create(engine::Callback<void()>(this,
                                                                                   [this, bubble] {
                                                                                       // createBubble may have put a newer bubble into the
                                                                                       // field during the wait; that one must keep its
                                                                                       // pointer.
                                                                                       if (m_bubble == bubble)
                                                                                           m_bubble = nullptr;
                                                                                   })),
                                 QVActionRemove::create()));
}

// Not a plain getter: it takes the lowest task with mark 0 and sets the mark. With marks 1, 0, 0,
// 0 it returns 2, and the next call returns 3.
int Street::getBubbleWithInt() {
    for (int task = 1; task <= kTaskCount; ++task) {
        if (Progress::bubble(task) == 0) {
            Progress::setBubble(task, 1);
            return task;
        }
    }
    return -1;
}

bool Street::isBubbleShowOver() {
    for (int task = 1; task <= kTaskCount; ++task) {
        if (Progress::bubble(task) == 0) return false;
    }
    return true;
}

int Street::getBubbleGameInt() const {
    if (!m_bubble) return -1;
    auto* icon = dynamic_cast<QVSprite*>(m_bubble->childByTag(kIconTag));
    if (!icon) return -1;
    const std::string name = QVUtils::getFileName(icon->getSpriteFileName());
    for (int task = 1; task <= kTaskCount; ++task) {
        // rfind from position 0 can match only at the start, which makes it a prefix test:
        // "003_001.png" begins with "003_" and gives 3.
        if (name.rfind(threeDigits(task) + "_", 0) == 0) return task;
    }
    return -1;
}

void Street::dutyBubbleOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kButtonEffect);
    // Read before the bubble goes, because the task is known only from the icon inside it. Without
    // an icon the tap just removes the bubble.
    const int task = getBubbleGameInt();
    if (m_bubble) {
        m_bubble->removeFromParent(true);
        m_bubble = nullptr;
    }
    if (task < 1 || task > kTaskCount) return;
    m_selectedTask = task;
    showBubbleDutyExplain(taskPictureName(task, Progress::dutyKind(task)));
}

// ---- the failure dialog, which nothing opens ----------------------------------------------------------

void Street::showDutyLoseDialog() {
    QVLayerJson* layout = QVLayerJson::create(kLoseLayout);
    if (!layout) {
        QV_LOG("showDutyLoseDialog", kLoseLayout);
        return;
    }
    layout->touchSwallow = true;
    layout->setSubNodeOnClick("okButton", this, &Street::dutyLoseCloseOnClick, 1, kDialogButtonPriority,
                              true);
    showCentredDialog(this, layout, kLoseDialogZ);
}

void Street::dutyLoseCloseOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect(kOkEffect);
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
}
