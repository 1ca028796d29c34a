// The dress-up room in task mode: the girl starts in a fixed outfit, a finish button checks what
// she wears against the kind the task board asked for, a task button shows the task again, and
// leaving puts back the outfit she had on entry.
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/makeover/DressUp.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/PBase.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

namespace {

// The garments that satisfy each kind, as whole picture names.
const char* const kKind1[] = {
    "dressUp/waist/waist/001.png", "dressUp/waist/waist/003.png", "dressUp/waist/waist/005.png",
    "dressUp/waist/waist/007.png", "dressUp/waist/waist/008.png", "dressUp/waist/waist/015.png",
    "dressUp/waist/waist/016.png", "dressUp/waist/waist/017.png", "dressUp/pants/pants/001.png",
    "dressUp/pants/pants/003.png", "dressUp/pants/pants/007.png", "dressUp/pants/pants/009.png",
    "dressUp/pants/pants/017.png", "dressUp/dress/dress/002.png", "dressUp/dress/dress/007.png",
    "dressUp/dress/dress/012.png", "dressUp/dress/dress/013.png", "dressUp/dress/dress/020.png",
    "dressUp/dress/dress/021.png", "dressUp/coat/coat/002.png",   "dressUp/coat/coat/007.png",
};
// The kinds overlap: pants/007 and dress/013 stand in all three lists, so those garments satisfy
// whichever kind is asked. A garment may therefore be added to one list without being taken out of
// another.
const char* const kKind2[] = {
    "dressUp/waist/waist/002.png", "dressUp/waist/waist/004.png", "dressUp/waist/waist/006.png",
    "dressUp/waist/waist/013.png", "dressUp/waist/waist/014.png", "dressUp/pants/pants/002.png",
    "dressUp/pants/pants/004.png", "dressUp/pants/pants/006.png", "dressUp/pants/pants/007.png",
    "dressUp/pants/pants/008.png", "dressUp/pants/pants/014.png", "dressUp/pants/pants/015.png",
    "dressUp/dress/dress/003.png", "dressUp/dress/dress/008.png", "dressUp/dress/dress/013.png",
    "dressUp/dress/dress/017.png", "dressUp/coat/coat/008.png",
};
// This kind is met by trousers and dresses only; the list names no top and no coat.
const char* const kKind3[] = {
    "dressUp/pants/pants/001.png", "dressUp/pants/pants/003.png", "dressUp/pants/pants/006.png",
    "dressUp/pants/pants/007.png", "dressUp/pants/pants/008.png", "dressUp/pants/pants/009.png",
    "dressUp/pants/pants/010.png", "dressUp/pants/pants/014.png", "dressUp/pants/pants/017.png",
    "dressUp/dress/dress/001.png", "dressUp/dress/dress/002.png", "dressUp/dress/dress/003.png",
    "dressUp/dress/dress/004.png", "dressUp/dress/dress/005.png", "dressUp/dress/dress/006.png",
    "dressUp/dress/dress/007.png", "dressUp/dress/dress/009.png", "dressUp/dress/dress/010.png",
    "dressUp/dress/dress/011.png", "dressUp/dress/dress/012.png", "dressUp/dress/dress/013.png",
    "dressUp/dress/dress/014.png", "dressUp/dress/dress/015.png", "dressUp/dress/dress/016.png",
    "dressUp/dress/dress/018.png", "dressUp/dress/dress/019.png", "dressUp/dress/dress/020.png",
    "dressUp/dress/dress/021.png",
};

// The array length is deduced from the argument, so a list can grow without a count being kept.
// The whole path is compared, character by character, so an entry must be spelled exactly as the
// sprite's file name.
template <std::size_t N>
bool listed(const char* const (&list)[N], const std::string& file) {
    for (const char* entry : list) {
        if (file == entry) return true;
    }
    return false;
}

// The garments a task hides at the start and removes on leaving; earring and necklace stay.
constexpr int kDutyGarments[] = {
    DressUp::kDress,      DressUp::kBag,  DressUp::kBracelet, DressUp::kCoat,
    DressUp::kTrousers,   DressUp::kProp, DressUp::kShoe,     DressUp::kStockings,
    DressUp::kSunglasses, DressUp::kTop,  DressUp::kTiara,
};

// The order here is the order of the slots in savedOutfit, and the save and restore loops take
// their length from this table. It holds 14 entries, as savedOutfit does; a new global needs a
// larger array too, or the loops run past its end.
int* const kOutfitGlobals[] = {
    &g_flagDressType, &g_flagDress, &g_flagBag,     &g_flagBracelet,  &g_flagCoat,
    &g_flagPants,     &g_flagProp,  &g_flagShoe,    &g_flagStockings, &g_flagSunglasses,
    &g_flagWaist,     &g_flagTiara, &g_flagEarring, &g_flagNecklace,
};

constexpr const char* kBackPicture = "button/back.png";
constexpr const char* kFinishPicture = "games/game004/button.png";
constexpr const char* kTaskPicture = "games/game004/button002.png";
constexpr const char* kBadgePicture = "games/game004/button003.png";
constexpr const char* kFinishHint = "particles/buttonPrompt.plist";
constexpr const char* kFinishLayout = "Json/finishDialog.json";
constexpr const char* kPromptLayout = "Json/dutyExplain.json";
constexpr int kFinishDialogPriority = -200;
constexpr int kPromptPriority = -128;
constexpr int kDialogAnimation = 2;

// The finish check, its dialog and the task prompt all read the kind through this function on each
// use, so the picture shown and the list tested belong to the same kind.
int storedKind() {
    return Progress::dutyKind(DressUp::kDutyTask, 1);
}

// The layout's "task_002_" + kind picture, null for a kind it does not hold.
void showKindPicture(QVLayerJson* layout, int kind) {
    QVSprite* picture = layout->getSubSpriteByKey(QVUtils::stringAddInt("task_002_", kind, 3));
    if (!picture) {
        QV_LOG_INT("showKindPicture", "no task picture for kind", kind);
        return;
    }
    picture->setVisible(true);
}

}  // namespace

// Narrows a stored number to a kind before anything is chosen by it: 2 gives kDutyKind2, while 0,
// 4 or -1 give kDutyNone, for which no list is searched.
DressUp::DutyType DressUp::intConversionWithDutyColor(int stored) {
    switch (stored) {
        case kDutyKind1:
        case kDutyKind2:
        case kDutyKind3:
            return static_cast<DutyType>(stored);
        default:
            return kDutyNone;
    }
}

bool DressUp::isDressColorSameWithDuty(const QVSprite* sprite, int kind) {
    // The visibility test matters because initDutyDress hides garments without removing them from
    // the garments array. A hidden top from her earlier outfit must not count as worn.
    if (!sprite || !sprite->isVisible()) return false;
    const std::string& file = sprite->getSpriteFileName();
    switch (intConversionWithDutyColor(kind)) {
        case kDutyKind1:
            return listed(kKind1, file);
        case kDutyKind2:
            return listed(kKind2, file);
        case kDutyKind3:
            return listed(kKind3, file);
        default:
            return false;
    }
}

// Has to run before the task changes any outfit global, since it copies whatever they hold at that
// moment. A second call during the task would overwrite the entry outfit with the task's one.
void DressUp::saveDutyOutfit() {
    for (std::size_t i = 0; i < sizeof(kOutfitGlobals) / sizeof(kOutfitGlobals[0]); ++i) {
        savedOutfit[i] = *kOutfitGlobals[i];
    }
}

// The sprites go first and the globals are written last, so the saved values stand whatever the
// removal does to them. Earring and necklace sprites are left alone, but their globals are still
// written back. Without an earlier saveDutyOutfit the zeros of savedOutfit would be written.
void DressUp::restoreDutyOutfit() {
    for (int index : kDutyGarments) removeGarment(index);
    for (std::size_t i = 0; i < sizeof(kOutfitGlobals) / sizeof(kOutfitGlobals[0]); ++i) {
        *kOutfitGlobals[i] = savedOutfit[i];
    }
}

void DressUp::initDressUpWithDuty() {
    if (popMenu) {
        popMenu->setVisible(false);
        popMenu->setEnabled(false, true);
    }
    const engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point origin = director.visibleOrigin();
    const float s = TO_SCALE_WIDTH;
    // The assignment inside the condition keeps the button in the member and tests it at once. A
    // missing picture leaves the member null and the rest of the task screen is still built.
    if (QVSprite* back = (backButton = QVSprite::create(kBackPicture))) {
        back->setScale(s);
        back->setAnchorPoint(engine::Point(0, 0.5f));
        // The factor 1.5 / 3 is half the height, so the button's top edge lies 30 below the
        // window's top. With a window height of 1024 and a scaled height of 60 the centre is at
        // 1024 - 30 - 30 = 964. The box is read after setScale, because it must be the scaled one.
        back->setPosition(
            engine::Point(origin.x + 10, win.height - back->boundingBox().size.height * 1.5f / 3 - 30));
        back->setOnClick(this, engine::bindMember(this, &DressUp::backButtonOnClick));
        back->setNewTouchPriority(kDutyButtonPriority);
        addChild(back, kDutyButtonZ);
    }
    if ((finishButton = QVSprite::create(kFinishPicture))) {
        finishButton->setScale(s);
        finishButton->setPosition(engine::Point(win.width - origin.x - 90, win.height - origin.y - 70));
        finishButton->setOnClick(this, engine::bindMember(this, &DressUp::onFinishButtonClick));
        finishButton->setNewTouchPriority(kDutyButtonPriority);
        addChild(finishButton, kDutyButtonZ);
        // The hint copies the button's position, so it is made after the button is placed. Both
        // are children of the room and share its coordinates; one step lower in z, at 199, the
        // particles are drawn behind the button.
        if (engine::ParticleSystem* hint = engine::ParticleSystem::create(kFinishHint)) {
            hint->setPosition(finishButton->position());
            addChild(hint, kDutyButtonZ - 1);
        }
    } else {
        QV_LOG("initDressUpWithDuty", kFinishPicture);
    }
    // Its z of 1000 puts it above the back and finish buttons at 200 and below the dialogs at
    // 2000.
    if ((dutyButton = QVSprite::create(kTaskPicture))) {
        dutyButton->setPosition(engine::Point(origin.x + 50, origin.y + 280));
        dutyButton->setOnClick(this, engine::bindMember(this, &DressUp::dutyButtonOnClick));
        addChild(dutyButton, kDutyTaskButtonZ);
        // The badge is a child of the button, so its position is in the button's own coordinates:
        // a button of 100 by 80 puts it at 50, 40.
        if (QVSprite* badge = QVSprite::create(kBadgePicture)) {
            const engine::Size& size = dutyButton->contentSize();
            badge->setPosition(engine::Point(size.width / 2, size.height / 2));
            dutyButton->addChild(badge);
            // One round lasts 0.3 + 0.5 + 0.3 + 0.5 = 1.6 seconds and ends fully visible, so the
            // repeat starts without a jump.
            badge->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::Delay::create(0.3f), engine::FadeOut::create(0.5f),
                                         engine::Delay::create(0.3f), engine::FadeIn::create(0.5f))));
        }
    } else {
        QV_LOG("initDressUpWithDuty", kTaskPicture);
    }
    initDutyDress();
}

// Hiding comes before dressing because dress and shoe are themselves in kDutyGarments; in the
// other order the loop would hide the two starting garments again. Categories she wears nothing in
// are null and are skipped.
void DressUp::initDutyDress() {
    for (int index : kDutyGarments) {
        if (garments[index]) garments[index]->setVisible(false);
    }
    replaceGarment(kDress, 1);
    replaceGarment(kShoe, 6);
}

void DressUp::onFinishButtonClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    const int kind = storedKind();
    int matches = 0;
    // One matching garment is enough, and the others may be of a different kind. For kind 2,
    // waist/002 with pants/001 gives one match from the top and none from the trousers, which
    // passes.
    for (int index : {kTop, kTrousers, kCoat, kDress, kShoe}) {
        if (isDressColorSameWithDuty(garments[index], kind)) ++matches;
    }
    if (matches > 0) {
        PBase::taskProject(this, kDutyTask, kind);
        PBase::showTaskComplete(this, kDutyDialogZ);
        return;
    }
    // Reached only with no match. If the layout cannot be loaded, the tap has no effect beyond its
    // sound and a log entry, and she can go on dressing.
    QVLayerJson* layout = QVLayerJson::create(kFinishLayout);
    if (!layout) {
        QV_LOG("onFinishButtonClick", kFinishLayout);
        return;
    }
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setSubNodeOnClick("button1", this, &DressUp::finishDialogOnClick, 1, kFinishDialogPriority, true);
    showKindPicture(layout, kind);
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kDutyDialogZ);
    dialog->show(kDialogAnimation);
    // The finish dialog and the task prompt share this one pointer, and their close handlers act
    // on whichever dialog was stored last.
    dutyDialog = dialog;
}

void DressUp::finishDialogOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("ok");
    // The pointer is cleared straight after closing, so a second tap finds null and does not close
    // the same dialog again.
    if (dutyDialog) dutyDialog->close(true);
    dutyDialog = nullptr;
}

void DressUp::dutyButtonOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    showDutyPormpt();
}

void DressUp::showDutyPormpt() {
    QVUtils::playEffect("button");
    QVLayerJson* layout = QVLayerJson::create(kPromptLayout);
    if (!layout) {
        QV_LOG("showDutyPormpt", kPromptLayout);
        return;
    }
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setSubNodeOnClick("close", this, &DressUp::dutyPromptOnClick, 1, kPromptPriority, true);
    // With "ok" hidden, "close" is the one button this prompt gives a handler. A layout without an
    // "ok" node is accepted.
    if (engine::Node* ok = layout->getSubNodeByKey("ok")) ok->setVisible(false);
    const int kind = storedKind();
    showKindPicture(layout, kind);
    playDutySound(kind);
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kDutyDialogZ);
    dialog->show(kDialogAnimation);
    dutyDialog = dialog;
}

void DressUp::dutyPromptOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    if (dutyDialog) dutyDialog->close(true);
    dutyDialog = nullptr;
    // Stops the spoken task if it is still playing, so the voice does not run on after the prompt
    // is gone. The finish dialog starts no voice and so has no such step.
    QVUtils::stopEffect(dutyVoiceId);
    dutyVoiceId = 0;
}

// The voice numbers do not follow the kind numbers (kind 1 uses 5, kind 3 uses 1), so the name
// cannot be built from the kind. An unknown kind plays nothing and leaves dutyVoiceId as it was.
void DressUp::playDutySound(int kind) {
    const char* voice = nullptr;
    switch (kind) {
        case kDutyKind1:
            voice = "course_game004_5";
            break;
        case kDutyKind2:
            voice = "course_game004_2";
            break;
        case kDutyKind3:
            voice = "course_game004_1";
            break;
        default:
            return;
    }
    dutyVoiceId = QVUtils::playEffect(voice);
}

// Only asks for the street scene; the entry outfit is not put back by this handler itself.
void DressUp::backButtonOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("button");
    Middle::goTo(kNextSceneStreet);
}
