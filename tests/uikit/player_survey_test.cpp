// The player survey on the pack's own layouts, answered through real taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVStore.h"
#include "platform/engine/nodes/label_ttf.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPlayerSurvey.h"
#include "uikit_fixture.h"

namespace {

using engine::Point;
using uikittest::UikitTest;

// The owner's "done" call.
struct Parent : engine::Node {
    static Parent* create() { return engine::create<Parent>(); }
    // A count, not a flag, so that a second or unwanted call shows up.
    void onSurveyDone() { ++done; }
    int done = 0;
};

// Button centres on the 768 × 1024 window: the layouts are centred on it.
const Point kGirl(254, 492), kBoy(514, 492);
const Point kOK(264, 222), kCancel(504, 222);
// Digits 1 to 9 fill three rows, 120 apart across and 110 apart downwards, with y growing upwards.
// Digit 5 has row 1 and column 1, giving 264 + 120 = 384 and 652 - 110 = 542. The 0 sits alone
// under the middle column, in a fourth row at 652 - 330 = 322.
Point digit(int d) {
    if (d == 0) return Point(384, 322);
    const int row = (d - 1) / 3, column = (d - 1) % 3;
    return Point(264 + 120 * column, 652 - 110 * row);
}

// Adds to the shared fixture a parent node for the survey and the built assets, because the taps
// aim at the positions in the real layouts.
class PlayerSurvey : public UikitTest {
  protected:
    void SetUp() override {
        UikitTest::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be tested again
        // here before the scene is used.
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        // Must follow the base set-up, which points the asset root at its own temporary pictures.
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        QVUtils::addEffect("close", "sound/close.mp3");
        parent_ = Parent::create();
        scene_->addChild(parent_);
    }
    // Searches the parent's children afresh on each call, so null means that no survey is on show,
    // whether it was never added or has been removed.
    JXPlayerSurvey* survey() const {
        for (engine::Node* child : parent_->children())
            if (auto* s = dynamic_cast<JXPlayerSurvey*>(child)) return s;
        return nullptr;
    }
    // Shown and popped in.
    JXPlayerSurvey* open(void (*show)(engine::Node*, int, const JXSurveyCallback&)) {
        show(parent_, 5, engine::bindMember(parent_, &Parent::onSurveyDone));
        // Lets the opening animation finish, so that the buttons are at their final places when
        // tapped.
        runSeconds(1);
        return survey();
    }
    // Needs an open survey. A missing label reads as "?", which cannot be mistaken for an empty
    // age.
    std::string typed() const {
        engine::LabelTTF* label = survey()->getLayout()->getSubLabelByKey("textAge");
        return label ? label->text() : "?";
    }
    bool closePlayed() const {
        for (const audio::Call& call : audio::recording()->calls())
            if (call.op == audio::Op::PlayEffect && call.file.find("close") != std::string::npos) return true;
        return false;
    }
    Parent* parent_ = nullptr;
};

TEST_F(PlayerSurvey, GenderAnswersAreSentStoredAndClose) {
    struct Case {
        Point button;
        const char* event;
    };
    for (const Case& c : {Case{kGirl, "gender,girl"}, Case{kBoy, "gender,boy"}}) {
        // The answer in the first pass sets this flag, and a set flag would keep the second dialog
        // from opening.
        QVStore::setBool("playerSurveyGender", false);
        host::recordingHost()->clearRequests();
        parent_->done = 0;
        JXPlayerSurvey* s = open(&JXPlayerSurvey::showGenderDialog);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->zOrder(), 5);
        EXPECT_TRUE(s->getDialog()->isShowing());

        tap(c.button);
        const auto events = requestsOf(QVActionTypeUmengEvent);
        ASSERT_EQ(events.size(), 1u) << c.event;
        EXPECT_EQ(events[0].text, c.event);
        EXPECT_TRUE(QVStore::getBool("playerSurveyGender", false));
        EXPECT_TRUE(closePlayed());
        EXPECT_EQ(parent_->done, 1);
        // The survey swallowed the tap, so nothing underneath reacted.
        EXPECT_EQ(below_.began, 0);
        // Gone a second later.
        runSeconds(0.9f);
        EXPECT_EQ(survey(), s);
        runSeconds(0.2f);
        EXPECT_EQ(survey(), nullptr);
    }
}

TEST_F(PlayerSurvey, AnsweredSurveysAreNotAskedAgain) {
    QVStore::setBool("playerSurveyGender", true);
    QVStore::setBool("playerSurveyAge", true);
    JXPlayerSurvey::showGenderDialog(parent_, 0, engine::bindMember(parent_, &Parent::onSurveyDone));
    JXPlayerSurvey::showAgeDialogPink(parent_, 0, engine::bindMember(parent_, &Parent::onSurveyDone));
    JXPlayerSurvey::showAgeDialogGreen(parent_, 0, JXSurveyCallback());
    // An answered survey calls back at once without opening. Two of the three calls carried a
    // callback; the third, with an empty one, must simply do nothing.
    EXPECT_EQ(parent_->done, 2);
    EXPECT_EQ(survey(), nullptr);
    // The member-pointer form, with no member: nothing at all.
    JXPlayerSurvey::showGenderDialog(parent_, 0, static_cast<void (Parent::*)()>(nullptr));
    EXPECT_EQ(parent_->done, 2);
    EXPECT_EQ(survey(), nullptr);
}

TEST_F(PlayerSurvey, AgeKeypadTakesTwoDigitsAndSendsThem) {
    using Show = void (*)(engine::Node*, int, const JXSurveyCallback&);
    for (Show show : {Show(&JXPlayerSurvey::showAgeDialogPink), Show(&JXPlayerSurvey::showAgeDialogGreen)}) {
        // Both colours share this one stored answer, so it is cleared before each or the green
        // dialog would not open.
        QVStore::setBool("playerSurveyAge", false);
        host::recordingHost()->clearRequests();
        JXPlayerSurvey* s = open(show);
        ASSERT_NE(s, nullptr);
        engine::Node* cancel = s->getLayout()->getSubNodeByKey("btnCancel");
        EXPECT_FALSE(cancel->isVisible());
        // The third digit is ignored once two are in, which leaves "12". The cancel button appears
        // only when there is something to clear.
        for (int d : {1, 2, 3}) tap(digit(d));
        EXPECT_EQ(typed(), "12");
        EXPECT_TRUE(cancel->isVisible());
        tap(kOK);
        const auto events = requestsOf(QVActionTypeUmengEvent);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, "age,12");
        EXPECT_TRUE(QVStore::getBool("playerSurveyAge", false));
        runSeconds(1.1f);
        EXPECT_EQ(survey(), nullptr);
    }
    // The count is not cleared between the passes, so this is one call per dialog.
    EXPECT_EQ(parent_->done, 2);
}

TEST_F(PlayerSurvey, OkWithoutAnAgeAsksForOneAndStaysOpen) {
    JXPlayerSurvey* s = open(&JXPlayerSurvey::showAgeDialogPink);
    ASSERT_NE(s, nullptr);
    tap(kOK);  // nothing typed
    tap(digit(0));
    EXPECT_EQ(typed(), "0");
    // Both an empty entry and 0 are refused, each with its own message, hence two messages below.
    tap(kOK);  // 0 is no age
    const auto messages = requestsOf(QVActionTypeShowMessage);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Please enter your Age.");
    EXPECT_TRUE(requestsOf(QVActionTypeUmengEvent).empty());
    EXPECT_FALSE(QVStore::getBool("playerSurveyAge", false));
    EXPECT_EQ(parent_->done, 0);
    // Longer than the second after which an answered survey disappears, so its presence shows that
    // no removal was started.
    runSeconds(1.2f);
    EXPECT_EQ(survey(), s);
    EXPECT_TRUE(s->getDialog()->isShowing());
}

TEST_F(PlayerSurvey, CancelClearsTheTypedDigits) {
    JXPlayerSurvey* s = open(&JXPlayerSurvey::showAgeDialogGreen);
    ASSERT_NE(s, nullptr);
    tap(digit(4));
    tap(digit(2));
    // Cancel empties the entry but leaves the dialog open, and the digit typed next starts a new
    // number.
    tap(kCancel);
    EXPECT_EQ(typed(), "");
    EXPECT_FALSE(s->getLayout()->getSubNodeByKey("btnCancel")->isVisible());
    tap(digit(7));
    EXPECT_EQ(typed(), "7");
}

TEST_F(PlayerSurvey, UnknownTypeIsNotShown) {
    JXPlayerSurvey::showDialog(3, parent_, 0, engine::bindMember(parent_, &Parent::onSurveyDone));
    EXPECT_EQ(survey(), nullptr);
    // Unlike an already answered survey, an unknown type does not report that it is done.
    EXPECT_EQ(parent_->done, 0);
    // Its buttons sit above every scene control and its dialog just below them.
    JXPlayerSurvey* s = open(&JXPlayerSurvey::showGenderDialog);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getDialog()->touchPriority, JXPlayerSurvey::kDialogPriority);
    auto* girl = QVBase::convertToQVBase(s->getLayout()->getSubNodeByKey("btnGirl"));
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->touchPriority, JXPlayerSurvey::kButtonPriority);
}

}  // namespace
