/*
 * Counts the days of play and runs the win or loss dialog that follows a mini-game or salon duty.
 * showItIfNeed checks the day, builds the layer, shows it inside a modal dialog and then records
 * the result. The duty number steers the rest: the range it falls in decides the reward picture
 * and the scene the OK button leads to. The day count, the reward column and the duty results are
 * kept in Progress, which the methods read afresh on each call.
 */
#include "game/shell/DailyBonus.h"

#include <string>

#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"

namespace {

constexpr const char* kWinEffect = "success";
constexpr const char* kLoseEffect = "fail";
constexpr const char* kExplanationKey = "explanation";
constexpr const char* kRewardKey = "winPic";
constexpr const char* kOkKey = "ok";
constexpr float kFadeSeconds = 0.5f;

// The boy friends' wardrobe in bar order, the bodies first; the reward is a category's first item.
constexpr const char* kBoyThumbFolders[] = {
    "boyFriend/skin/",
    "boyFriend/waist/waistThumb/",
    "boyFriend/pants/pantsThumb/",
    "boyFriend/coat/coatThumb/",
    "boyFriend/tiara/tiaraThumb/",
    "boyFriend/sunglasses/sunglassesThumb/",
    "boyFriend/necklace/necklaceThumb/",
    "boyFriend/earring/earringThumb/",
    "boyFriend/bracelet/braceletThumb/",
    "boyFriend/stockings/stockingsThumb/",
    "boyFriend/shoe/shoeThumb/",
    "boyFriend/bag/bagThumb/",
    "boyFriend/prop/propThumb/",
};
// Taken from the array, so the wrap-around of the reward column follows when a folder is added.
constexpr int kBoyCategoryCount = static_cast<int>(sizeof kBoyThumbFolders / sizeof kBoyThumbFolders[0]);
constexpr int kRewardItem = 1;
constexpr float kGameRewardScale = 1.1f;
constexpr int kGameRewardZ = 100;
constexpr float kSalonRewardScale = 0.9f;
constexpr int kSalonRewardCategories = 7;  // the salon shows only the first seven categories
// Lies above kStreetWinPicShow, so the OK button after a salon win opens the street.
constexpr int kSalonWinPicShow = 13;
// winPicShow above this opens the street, from kShowBackdrop3From the third backdrop.
constexpr int kStreetWinPicShow = 12;
constexpr int kShowBackdrop3From = 7;

bool isGameDuty(int duty) {
    return duty >= 1 && duty <= DailyBonus::kGameDutyCount;
}

bool isSalonDuty(int duty) {
    return duty > DailyBonus::kGameDutyCount && duty <= DailyBonus::kSalonDutyLast;
}

}  // namespace

// ---- the day counter ------------------------------------------------------------------------------------

bool DailyBonus::checkDays() {
    const std::string last = Progress::lastDay();
    const std::string today = QVUtils::getSystemYMD();
    const int days = Progress::days();
    // The dates are compared for difference alone: a gap of several days adds one day, and so does
    // a clock set back.
    if (last != today) {
        Progress::setDays(days + 1);
        Progress::setLastDay(today);
        return true;
    }
    Progress::setDays(days);
    Progress::setLastDay(last);
    return false;
}

int DailyBonus::getDays() {
    // Days 1, 2, 3 and 4 give 1, 2, 3 and 1; day 0 has remainder -1, which becomes 2 and returns
    // 3.
    const int r = (Progress::days() - 1) % 3;
    // Before the first day the remainder is negative: keep it in 1 to 3.
    return (r < 0 ? r + 3 : r) + 1;
}

bool DailyBonus::showItIfNeed(engine::Node* parent, int z, bool win, int duty) {
    // This check also advances the counter. The first call on a new day therefore returns false,
    // with no dialog and no result recorded.
    if (checkDays()) return false;
    DailyBonus* dialog = create(0, win, duty);
    if (!dialog) return false;
    // Must come before dayDuty: show refuses a salon duty that already has a result, so recording
    // first would keep the dialog from opening.
    dialog->show(parent, z, win, duty);
    dayDuty(duty, win ? 1 : 0);
    return true;
}

// ---- the dormant reward dialog ----------------------------------------------------------------------------

DailyBonus* DailyBonus::create(int number, bool win, int duty) {
    return engine::create<DailyBonus>(number, win, duty);
}

bool DailyBonus::init(int number, bool win, int duty) {
    this->number = number;
    // Set before the win branch, because the explanation picture and winWithPic both depend on it.
    this->duty = duty;
    rewardPlaced = false;
    const char* layout = win ? kWinLayout : kLoseLayout;
    if (!initFromJsonFile(layout)) {
        QV_LOG("DailyBonus::init", layout);
        return false;
    }
    if (win) {
        QVUtils::playEffect(kWinEffect);
        if (QVSprite* explanation = getSubSpriteByKey(kExplanationKey)) {
            // Duty 3 turns "001" in the layout's file name into "003", so the layout has to name
            // the first picture.
            const std::string file =
                QVUtils::replace(explanation->getSpriteFileName(), "001", QVUtils::stringAddInt("", duty, 3));
            explanation->loadSpriteTexture(file, false);
        }
        winWithPic();
    } else {
        QVUtils::playEffect(kLoseEffect);
    }
    setAnchorHonoured(true);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    const engine::Size& winSize = engine::Director::shared().winSize();
    setPosition(engine::Point(winSize.width / 2, winSize.height / 2));
    setSubNodeOnClick(kOkKey, this, &DailyBonus::onButtonClick, 1, kButtonPriority, true);
    // Wired after a loss as well; rewardPlaced is still false then, so a tap on the picture does
    // nothing.
    setSubNodeOnClick(kRewardKey, this, &DailyBonus::winWithPicOnClick, 1, kButtonPriority, true);
    return true;
}

void DailyBonus::onEnterTransitionDidFinish() {
    QVLayerJson::onEnterTransitionDidFinish();
}

// Puts the reward picture where the layout marks its spot and updates the reward state. A layout
// without the spot, or a duty of neither kind, leaves everything unchanged.
void DailyBonus::winWithPic() {
    engine::Node* spot = getSubNodeByKey(kRewardKey);
    if (!spot || !spot->parent()) return;
    int category = 0;
    float scale = kSalonRewardScale;
    int z = spot->zOrder();
    const int column = Progress::winPicGame();
    if (isGameDuty(duty)) {
        // The second modulo keeps a negative column in range: with 13 folders, -1 gives 12, and 13
        // gives 0.
        category = ((column % kBoyCategoryCount) + kBoyCategoryCount) % kBoyCategoryCount;
        scale = kGameRewardScale;
        z = kGameRewardZ;
    } else if (isSalonDuty(duty)) {
        // A salon win reads the column the game wins advance but does not move it. A column
        // outside the first seven, such as 8, falls back to category 0.
        category = column >= 0 && column < kSalonRewardCategories ? column : 0;
    } else {
        return;
    }
    QVSprite* reward = QVSprite::create(QVUtils::createFileName(kBoyThumbFolders[category], kRewardItem, 3));
    if (reward) {
        reward->setPosition(spot->position());
        reward->setScale(scale);
        // Added as a sibling of the spot, so the copied position is in the same coordinates.
        spot->parent()->addChild(reward, z);
    }
    if (isGameDuty(duty)) {
        // The column moves on even when the sprite could not be created, and wraps from 12 to 0;
        // rewardPlaced alone tells whether there is a picture to tap.
        Progress::setWinPicGame((category + 1) % kBoyCategoryCount);
        rewardPlaced = reward != nullptr;
    } else {
        Progress::setWinPicShow(kSalonWinPicShow);
    }
}

void DailyBonus::winWithPicOnClick(engine::Node*, engine::Touch*) {
    if (rewardPlaced) openRow(kNextSceneBoyFriend);
}

void DailyBonus::onButtonClick(engine::Node* node, engine::Touch*) {
    // Disabled first, so a second tap while the dialog closes does not start another scene change.
    if (QVBase* button = QVBase::convertToQVBase(node)) button->setEnabled(false, false);
    // Also takes duties of 0 and below, which isGameDuty rejects.
    if (duty < kGameDutyCount + 1) {
        closeDialog();
        Middle::goTo(kNextSceneGirlFriend);
        return;
    }
    if (!isSalonDuty(duty)) return;
    closeDialog();
    const int shown = Progress::winPicShow();
    // A value of 13 opens the street, 7 to 12 the show with backdrop 3, and anything lower the
    // show with backdrop 2.
    if (shown > kStreetWinPicShow) {
        openRow(kNextSceneStreet);
        return;
    }
    // Chosen before openRow, which builds the scene within the call, so the new scene can already
    // read it.
    g_flagShow = shown >= kShowBackdrop3From ? 3 : 2;
    openRow(kNextSceneShow);
    g_flagWinPicShow = 1;
}

void DailyBonus::closeDialog() {
    // show wraps this layer in a JXModalDialog; under another parent, or none, the cast gives null
    // and nothing is closed.
    if (JXModalDialog* dialog = dynamic_cast<JXModalDialog*>(parent())) dialog->close(true);
}

void DailyBonus::openRow(int number) {
    Middle::SceneFactory factory = Middle::sceneFactory(number);
    engine::Scene* next = factory ? factory() : nullptr;
    // A number without a factory, or a factory that fails, is logged and the current scene stays.
    if (!next) {
        QV_LOG_INT("DailyBonus", "no scene for", number);
        return;
    }
    QVUtils::showScene(next, kFadeSeconds);
}

void DailyBonus::show(engine::Node* parent, int z, bool, int duty) {
    this->duty = duty;
    if (!parent) return;
    // The test covers duties above the game range; a game duty can be shown again after it has a
    // result.
    if (duty > kGameDutyCount && isDutyOver(duty)) return;
    JXModalDialog* dialog = JXModalDialog::create(this);
    if (!dialog) return;
    parent->addChild(dialog, z);
    dialog->show(JXModalDialogAnimationTypeBackEase);
}

// A stored -1 means no result yet. A salon duty also counts as over when it is not the current
// one, and a number outside both ranges is never over.
bool DailyBonus::isDutyOver(int duty) {
    if (isGameDuty(duty)) return Progress::gameBool(duty) != -1;
    if (isSalonDuty(duty)) return duty != Progress::salonInt() || Progress::salonBool() != -1;
    return false;
}

// A win stores 1 and a loss 0, so either ends the duty. A salon result is dropped unless the duty
// is the current one.
void DailyBonus::dayDuty(int duty, int result) {
    if (duty <= kGameDutyCount) {
        Progress::setDayDutyUnflushed(duty, result);
    } else if (duty == Progress::salonInt()) {
        Progress::setSalonBoolUnflushed(result);
    }
}

// Returns the lowest game duty without a result, passing over the current one, so -1 says that the
// others are done and nothing about the current duty.
int DailyBonus::isDutyGameAllFinish() {
    const int current = Progress::gameInt();
    for (int d = 1; d <= kGameDutyCount; ++d) {
        if (d == current) continue;
        if (Progress::gameBool(d) == -1) return d;
    }
    return -1;
}

// Returns the current salon duty while it has no result, otherwise -1.
int DailyBonus::isDutySalonAllFinish() {
    return Progress::salonBool() == -1 ? Progress::salonInt() : -1;
}
