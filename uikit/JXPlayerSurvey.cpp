/*
 * Asks a survey question at most until it is answered, with the store as the memory between calls.
 * The public entry points check the stored flag and either run the callback or go on to
 * showDialog, which builds the survey, adds it to the parent and shows it. A button handler then
 * reports the answer, sets the flag and calls closeMe, which runs the callback and removes the
 * survey. The two age variants share one flag, so answering either settles both. Calling
 * showDialog directly skips the flag check.
 */
#include "uikit/JXPlayerSurvey.h"

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVStore.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_store_keys.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/label_ttf.h"
#include "uikit/JXModalDialog.h"

namespace {

constexpr const char* kGenderLayout = "playerSurvey/gender/gender.json";
constexpr const char* kAgePinkLayout = "playerSurvey/age_pink/age_pink.json";
constexpr const char* kAgeGreenLayout = "playerSurvey/age_green/age_green.json";
constexpr const char* kEffectClose = "close";
constexpr const char* kAskAgeMessage = "Please enter your Age.";
// The pressed-look preset of the survey's buttons.
constexpr int kButtonEffect = 1;

// A flag that was never stored reads as false, so the question is asked. The callback runs before
// this returns if the answer is known, and otherwise waits for closeMe.
void showUnlessAnswered(const char* key, int type, engine::Node* parent, int z,
                        const JXSurveyCallback& callback) {
    if (!QVStore::getBool(key, false)) {
        JXPlayerSurvey::showDialog(type, parent, z, callback);
        return;
    }
    if (callback) callback();
}

// The handlers call this before closeMe, so the flag is already set when the owner's callback runs
// and may ask for a survey again.
void storeAnswered(const char* key) {
    QVStore::setBool(key, true);
    QVStore::flush();
}

}  // namespace

void JXPlayerSurvey::showGenderDialog(engine::Node* parent, int z, const JXSurveyCallback& callback) {
    showUnlessAnswered(kQVKeyPlayerSurveyGender, JXSurveyTypeGender, parent, z, callback);
}

void JXPlayerSurvey::showAgeDialogPink(engine::Node* parent, int z, const JXSurveyCallback& callback) {
    showUnlessAnswered(kQVKeyPlayerSurveyAge, JXSurveyTypeAgePink, parent, z, callback);
}

void JXPlayerSurvey::showAgeDialogGreen(engine::Node* parent, int z, const JXSurveyCallback& callback) {
    showUnlessAnswered(kQVKeyPlayerSurveyAge, JXSurveyTypeAgeGreen, parent, z, callback);
}

void JXPlayerSurvey::showDialog(int type, engine::Node* parent, int z, const JXSurveyCallback& callback) {
    auto* survey = new JXPlayerSurvey();
    // A survey that failed to initialise has not been autoreleased or added to a parent, so a
    // plain delete ends it.
    if (!survey->init(type, parent, callback)) {
        delete survey;
        return;
    }
    // Gives up the creation reference; from here the parent's hold on its child keeps the survey
    // alive.
    survey->autorelease();
    if (parent) parent->addChild(survey, z);
    // Comes after addChild because the dialog sizes its mask through its world transform, which
    // depends on the nodes above it.
    survey->show();
}

bool JXPlayerSurvey::init(int type, engine::Node* parent, const JXSurveyCallback& callback) {
    surveyType = type;
    owner = parent;
    ownerCallback = callback;
    if (!engine::Layer::init()) return false;
    const char* file = nullptr;
    switch (type) {
        case JXSurveyTypeGender:
            file = kGenderLayout;
            break;
        case JXSurveyTypeAgePink:
            file = kAgePinkLayout;
            break;
        case JXSurveyTypeAgeGreen:
            file = kAgeGreenLayout;
            break;
        // Rejects an unknown type before any layout is loaded, which makes showDialog drop the
        // survey.
        default:
            return false;
    }
    layout = QVLayerJson::create(file);
    if (!layout) return false;
    if (type == JXSurveyTypeGender)
        initGender();
    else
        initAge();

    // With the anchor at the centre, the layout sits mid-window, at (480, 320) in a 960 by 640
    // window, and the dialog's scaling works around that point.
    layout->setAnchorIgnoredForPosition(false);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    const engine::Size& window = engine::Director::shared().winSize();
    layout->setPosition(window.width / 2, window.height / 2);
    dialog = JXModalDialog::create(layout);
    if (!dialog) return false;
    // Replaces the dialog's default of -99999, which puts the survey ahead of an ordinary modal
    // dialog. The buttons, at -200001, come one step before it and so get their touches first.
    dialog->setNewTouchPriority(kDialogPriority);
    addChild(dialog);
    return true;
}

void JXPlayerSurvey::initGender() {
    for (const char* key : {"btnGirl", "btnBoy"})
        layout->setSubNodeOnClick(key, this, &JXPlayerSurvey::onGenderButtonClick, kButtonEffect,
                                  kButtonPriority, true);
}

void JXPlayerSurvey::initAge() {
    for (const char* key : {"btnOK", "btnCancel"})
        layout->setSubNodeOnClick(key, this, &JXPlayerSurvey::onAgeButtonClick, kButtonEffect,
                                  kButtonPriority, true);
    // The handler reads the digit back from the key, so the "num" prefix here and there must
    // agree.
    for (int i = 0; i <= 9; ++i)
        layout->setSubNodeOnClick(QVUtils::stringAddInt("num", i, 1), this, &JXPlayerSurvey::onAgeButtonClick,
                                  kButtonEffect, kButtonPriority, true);
    // Nothing has been typed yet, so there is nothing to clear; the first digit brings the button
    // up.
    if (engine::Node* cancel = layout->getSubNodeByKey("btnCancel")) cancel->setVisible(false);
}

void JXPlayerSurvey::show() {
    if (dialog) dialog->show(JXModalDialogAnimationTypeBounce);
}

void JXPlayerSurvey::closeMe() {
    QVUtils::playEffect(kEffectClose);
    // Passes false because the dialog is a child and leaves with the survey.
    if (dialog) dialog->close(false);
    if (ownerCallback) ownerCallback();
    // The 1 s wait outlasts the dialog's 0.6 s hide delay, so the closing animation finishes
    // before the survey goes. The owner's callback has already run by then.
    runAction(engine::Sequence::create(engine::Delay::create(kRemoveDelaySeconds), QVActionRemove::create()));
}

void JXPlayerSurvey::onGenderButtonClick(engine::Node* node, engine::Touch*) {
    const std::string* key = layout ? layout->getSubKeyByNode(node) : nullptr;
    // A node the layout has no key for is ignored: no event, no flag, and the survey stays open.
    if (!key) return;
    if (*key == "btnGirl")
        QVUtils::callaction_void(QVActionTypeUmengEvent, "gender,girl");
    else if (*key == "btnBoy")
        QVUtils::callaction_void(QVActionTypeUmengEvent, "gender,boy");
    storeAnswered(kQVKeyPlayerSurveyGender);
    closeMe();
}

void JXPlayerSurvey::onAgeButtonClick(engine::Node* node, engine::Touch*) {
    const std::string* key = layout ? layout->getSubKeyByNode(node) : nullptr;
    engine::LabelTTF* label = layout ? layout->getSubLabelByKey("textAge") : nullptr;
    if (!key || !label) return;
    engine::Node* cancel = layout->getSubNodeByKey("btnCancel");
    if (*key == "btnOK") {
        const std::string& age = label->text();
        // Entries such as "0" and "00" count as no age and lead to the message. "07" passes as 7
        // but is reported as typed, "age,07".
        if (!age.empty() && std::atoi(age.c_str()) > 0) {
            QVUtils::callaction_void(QVActionTypeUmengEvent, "age," + age);
            storeAnswered(kQVKeyPlayerSurveyAge);
            closeMe();
        } else {
            QVUtils::showMessage(kAskAgeMessage);
        }
    } else if (*key == "btnCancel") {
        // Returns the keypad to its starting state, with no text and this button hidden.
        label->setText("");
        if (cancel) cancel->setVisible(false);
    } else if (QVUtils::startWith(*key, "num")) {
        // A third digit is ignored: "12" stays "12" when 3 is tapped. Testing for equality is
        // enough as long as the text grows one digit per tap.
        if (label->text().size() == kMaxAgeDigits) return;
        if (cancel) cancel->setVisible(true);
        // Cutting the three letters of "num" leaves the digit, so "num7" after "1" gives "17".
        label->setText(label->text() + key->substr(3));
    }
}
