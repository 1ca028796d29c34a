/*
 * Drives the exchange between QVUtils and the host through a recording host. Requests go out with
 * an action number and sometimes a tag and a callback; answers come back through cppcallback. An
 * ordinary answer waits in a single slot until the next scheduler tick, which hands it to the one
 * registered requester. Quit, audio commands and notifications act at once and are not delivered.
 * The registration survives deliveries until another callback replaces it, showMessage clears it
 * or clearCallbackTarget removes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/QVActionType.h"
#include "framework/core/QVUtils.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/resources/notification_center.h"
#include "platform/host/recording_host.h"
#include "support/temp_store.h"

namespace {

using Answers = std::vector<std::pair<int, std::string>>;

// A requester: a scene in the game.
struct Requester : engine::Ref {
    void onAnswer(int first, const std::string& text) { got.emplace_back(first, text); }
    // The object bound here is the one clearCallbackTarget compares with when a requester leaves.
    QVHostCallback callback() { return engine::bindMember(this, &Requester::onAnswer); }
    Answers got;
};

class QVUtilsBridge : public ::testing::Test {
  protected:
    // The shared objects are reset before host_ is fetched, so the pointer belongs to this test's
    // host and no answer or callback is carried over.
    void SetUp() override {
        engine::Director::shared().reset();
        host::Transport::reset();
        audio::Engine::reset();
        engine::NotificationCenter::shared().reset();
        QVUtils::resetAudioState();
        QVUtils::resetBridgeState();
        host_ = host::recordingHost();
        ASSERT_NE(host_, nullptr);
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed.
        previousSink_ = engine::setLogSink([this](engine::LogPriority, const std::string& tag,
                                                  const std::string& m) { log_.push_back(tag + " " + m); });
    }
    void TearDown() override {
        // Restored first, so nothing logged by the resets below reaches log_.
        engine::setLogSink(previousSink_);
        QVUtils::resetBridgeState();
        QVUtils::resetAudioState();
        engine::NotificationCenter::shared().reset();
        audio::Engine::reset();
        host::Transport::reset();
        engine::Director::shared().reset();
    }
    // Stands for one frame. Waiting answers are delivered only from here, so a test controls
    // exactly when a handler runs.
    void tick() { engine::Director::shared().scheduler().tick(1.0f / 60); }
    // Compares whole lines: the tag, one space, then the message.
    bool logged(const std::string& line) const {
        for (const std::string& l : log_) {
            if (l == line) return true;
        }
        return false;
    }

    TempStore store_;
    host::RecordingHost* host_ = nullptr;
    engine::LogSink previousSink_;
    std::vector<std::string> log_;
};

TEST_F(QVUtilsBridge, AnAnswerReachesTheRequesterOnTheNextTickNotDuringTheCall) {
    Requester scene;
    QVUtils::showMessageYesNo("Start over?", 7, scene.callback());
    host_->answer(7, "Y", 3);
    EXPECT_TRUE(scene.got.empty());
    tick();
    EXPECT_EQ(scene.got, (Answers{{7, "Y"}}));
    tick();
    EXPECT_EQ(scene.got.size(), 1u);  // delivered once
}

TEST_F(QVUtilsBridge, AnAnswerFromInsideTheRequestWaitsForTheNextTick) {
    // Prepared before the request, so the host answers before showMessageYesNo has returned. Even
    // then the handler must not run inside the caller's own call.
    host_->answerTagged(QVActionTypeShowMessageYesNo, "N", host::AnswerTiming::Now, 3);
    Requester scene;
    QVUtils::showMessageYesNo("Title|Message", 106, scene.callback());
    EXPECT_TRUE(scene.got.empty());
    tick();
    EXPECT_EQ(scene.got, (Answers{{106, "N"}}));
}

// The slot is not a queue: the second answer overwrites the first, which is lost without notice.
TEST_F(QVUtilsBridge, OnlyTheLastAnswerOfAFrameIsDelivered) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    host_->answer(1, "first", 3);
    host_->answer(2, "second", 3);
    tick();
    EXPECT_EQ(scene.got, (Answers{{2, "second"}}));
}

// Answers are not matched to requests by tag or action. With a single registration the later
// callback gets both, so a handler must check the number it receives.
TEST_F(QVUtilsBridge, AnswersGoToTheLastRequesterAndTheRegistrationStays) {
    Requester street, show;
    QVUtils::showMessageYesNo("a", 1, street.callback());
    QVUtils::showARCamera(112, "/tmp/shot.png", true, true, false, true, show.callback(), false);
    host_->answer(1, "Y", 3);  // answers the first request, reaches the last requester
    tick();
    host_->answer(112, "done", 30);
    tick();
    EXPECT_TRUE(street.got.empty());
    EXPECT_EQ(show.got, (Answers{{1, "Y"}, {112, "done"}}));
}

// A plain message wants no answer and goes out with tag -1. It still empties the registration, so
// a late answer to the earlier question reaches nobody.
TEST_F(QVUtilsBridge, ShowMessageClearsTheRegistration) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    QVUtils::showMessage("Thank you");
    const host::Request* request = host_->lastRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->shape, host::RequestShape::Tagged);
    EXPECT_EQ(request->action, 7);
    EXPECT_EQ(request->tag, -1);
    host_->answer(1, "Y", 3);
    tick();
    EXPECT_TRUE(scene.got.empty());
}

TEST_F(QVUtilsBridge, AnswersWithoutARequesterAreDropped) {
    host_->answer(5, "x", 99);
    // The tick discards an answer nobody is registered for. If it stayed in the slot, the next
    // requester would be handed {5, "x"}.
    tick();
    Requester late;
    QVUtils::showMessageYesNo("a", 1, late.callback());
    tick();
    EXPECT_TRUE(late.got.empty());
}

TEST_F(QVUtilsBridge, ARequesterThatGoesAwayGetsNothing) {
    Requester leaving, other;
    QVUtils::showMessageYesNo("a", 106, leaving.callback());
    host_->answer(106, "Y", 3);
    QVUtils::clearCallbackTarget(&other);  // not the registered one: nothing changes
    // Clearing works even with an answer already waiting: the tick then finds no one to call.
    QVUtils::clearCallbackTarget(&leaving);
    tick();
    EXPECT_TRUE(leaving.got.empty());
    host_->answer(106, "Y", 3);  // later answers reach nobody either
    tick();
    EXPECT_TRUE(leaving.got.empty());

    QVUtils::showMessageYesNo("b", 2, other.callback());
    host_->answer(2, "Y", 3);
    // A requester that was replaced may clear itself late. This must not remove the registration
    // that now belongs to the other one.
    QVUtils::clearCallbackTarget(&leaving);
    tick();
    EXPECT_EQ(other.got, (Answers{{2, "Y"}}));
}

// Answers to the second requester come from inside the first one's handler.
struct ChattyRequester : engine::Ref {
    void onAnswer(int first, const std::string& text) {
        got.emplace_back(first, text);
        // Only the first answer triggers another, otherwise every delivery would queue a new one.
        if (first == 1) {
            QVUtils::cppcallback(2, "second", 3);
            // The parameter is a reference, so this holds only if the delivery passes text that
            // the nested cppcallback does not overwrite.
            textAfterNewAnswer = text;  // still the first answer's text
        }
    }
    Answers got;
    std::string textAfterNewAnswer;
};

// The slot has to be emptied before the handler is called. Emptying it afterwards would wipe out
// answer 2, which the handler has just put there.
TEST_F(QVUtilsBridge, AnAnswerArrivingDuringTheHandlerIsDeliveredNextTick) {
    ChattyRequester scene;
    QVUtils::showMessageYesNo("a", 1, engine::bindMember(&scene, &ChattyRequester::onAnswer));
    QVUtils::cppcallback(1, "first", 3);
    tick();
    EXPECT_EQ(scene.got, (Answers{{1, "first"}}));
    EXPECT_EQ(scene.textAfterNewAnswer, "first");
    tick();
    EXPECT_EQ(scene.got, (Answers{{1, "first"}, {2, "second"}}));
    tick();
    EXPECT_EQ(scene.got.size(), 2u);
}

TEST_F(QVUtilsBridge, ANullAnswerTextArrivesEmpty) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    // A std::string must not be built from a null pointer, so null is turned into an empty text;
    // the answer still counts and keeps its number.
    QVUtils::cppcallback(4, nullptr, 3);
    tick();
    EXPECT_EQ(scene.got, (Answers{{4, ""}}));
}

TEST_F(QVUtilsBridge, AnAnswerWithZeroBytesArrivesWhole) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    // Three characters, a zero byte and four more make 8. The length is given because building
    // from the literal alone would stop after "1.0".
    const std::string text("1.0\0tail", 8);
    host_->answer(1, text, 3);
    tick();
    EXPECT_EQ(scene.got, (Answers{{1, text}}));
}

TEST_F(QVUtilsBridge, LowMemoryOnlyFreesUnusedTextures) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    host_->answer(1, "Y", 3);
    // The number 15 alone marks the warning. It is tried with several actions, and with text in
    // the shape of a notification, to show that neither matters.
    for (int action : {0, 3, 16, 56}) host_->answer(15, "ignored,1", action);
    EXPECT_TRUE(logged("QVUtils cppcallback: removeUnusedTextures..."));
    EXPECT_FALSE(engine::Director::shared().hasEnded());
    tick();
    EXPECT_EQ(scene.got, (Answers{{1, "Y"}}));  // the pending answer is untouched
}

TEST_F(QVUtilsBridge, QuitActsAtOnceAndIsNotDelivered) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    host_->answer(0, "", QVActionTypeQuit);
    EXPECT_TRUE(engine::Director::shared().hasEnded());
    tick();
    EXPECT_TRUE(scene.got.empty());
}

TEST_F(QVUtilsBridge, AudioCommandsActAtOnceAndAreNotDelivered) {
    audio::RecordingEngine* device = audio::recording();
    ASSERT_NE(device, nullptr);
    QVUtils::playBackgroundMusic("music/a.mp3");
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());

    host_->answer(0, "", QVActionTypePauseAudio);
    EXPECT_EQ(device->musicState(), audio::MusicState::Paused);
    host_->answer(0, "", QVActionTypeResumeAudio);
    EXPECT_EQ(device->musicState(), audio::MusicState::Playing);
    // Goes past QVUtils, whose own volume is still the initial 1.0. The restore brings back that
    // value instead of 0.2.
    device->setMusicVolume(0.2f);
    host_->answer(0, "", QVActionTypeRestoreAudio);
    EXPECT_FLOAT_EQ(device->musicVolume(), 1.0f);
    tick();
    EXPECT_TRUE(scene.got.empty());
}

// Commands pass through the same slot as answers, so a waiting "Y" is lost. The low memory warning
// differs: it leaves the slot alone.
TEST_F(QVUtilsBridge, ACommandInTheSameFrameReplacesTheWaitingAnswer) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    host_->answer(1, "Y", 3);
    host_->answer(0, "", QVActionTypePauseAudio);  // takes the slot, acts, leaves nothing to deliver
    tick();
    EXPECT_TRUE(scene.got.empty());
    host_->answer(2, "N", 3);  // the registration is still there
    tick();
    EXPECT_EQ(scene.got, (Answers{{2, "N"}}));
}

// Requests without a callback leave the registration as it is, unlike showMessage.
TEST_F(QVUtilsBridge, RequestsWithoutAnAnswerKeepTheRegistration) {
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    QVUtils::openURL("https://page");
    QVUtils::getDeviceType();
    host_->answer(1, "Y", 3);
    tick();
    EXPECT_EQ(scene.got, (Answers{{1, "Y"}}));
}

struct Observer : engine::Ref {
    void onReady(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        values.push_back(text ? text->text() : "<none>");
    }
    std::vector<std::string> values;
};

TEST_F(QVUtilsBridge, NamedNotificationsArePostedAtOnce) {
    Observer observer;
    engine::NotificationCenter::shared().addObserver(
        &observer, engine::bindMember(&observer, &Observer::onReady), "ready");
    Requester scene;
    QVUtils::showMessageYesNo("a", 1, scene.callback());
    struct Case {
        const char* text;
        std::vector<std::string> posted;
    };
    // The text is split at the first comma into name and payload, so "ready,a,b" posts "a,b". An
    // empty payload is posted, but text without a comma or without a name posts nothing.
    const Case cases[] = {
        {"ready,1", {"1"}}, {"ready,", {""}}, {"ready,a,b", {"a,b"}},
        {",1", {}},         {"ready", {}},    {"other,1", {}},
    };
    for (const Case& c : cases) {
        observer.values.clear();
        host_->answer(0, c.text, QVActionTypePostNotification);
        EXPECT_EQ(observer.values, c.posted) << c.text;
    }
    tick();
    EXPECT_TRUE(scene.got.empty());
    // The observer is a local object and the centre is shared, so it has to be removed before it
    // goes out of scope.
    engine::NotificationCenter::shared().removeAllObservers(&observer);
}

TEST_F(QVUtilsBridge, RequestsTakeTheirShapeAndLogTheirAction) {
    host_->returnText(33, "Android");
    QVUtils::callaction_void(13, "");
    Requester scene;
    QVUtils::callaction_void_callback(3, 9, "t|m", scene.callback());
    EXPECT_EQ(QVUtils::callaction_retstr(33, ""), "Android");
    EXPECT_EQ(QVUtils::callaction_retstr(99, "x"), "");  // the host has nothing to say
    // The request the host had no text for is recorded too, which makes four.
    ASSERT_EQ(host_->requests().size(), 4u);
    EXPECT_EQ(host_->requests()[0].shape, host::RequestShape::Void);
    EXPECT_EQ(host_->requests()[1].shape, host::RequestShape::Tagged);
    EXPECT_EQ(host_->requests()[1].tag, 9);
    EXPECT_EQ(host_->requests()[1].text, "t|m");
    EXPECT_EQ(host_->requests()[2].shape, host::RequestShape::Text);
    EXPECT_TRUE(logged("QVUtils callaction_void: actiontype 13"));
    EXPECT_TRUE(logged("QVUtils callaction_void_callback: actiontype 3"));
}

TEST_F(QVUtilsBridge, InterstitialsAreDroppedWhileAdsAreDisabled) {
    // Only action 31 is held back; 13 passes. The dropped request is not kept for later: after
    // enabling, the host has seen 13 and then the 31 with "2".
    QVUtils::setAdsDisabled(true);
    QVUtils::callaction_void(31, "1");
    QVUtils::callaction_void(13, "");
    QVUtils::setAdsDisabled(false);
    QVUtils::callaction_void(31, "2");
    ASSERT_EQ(host_->requests().size(), 2u);
    EXPECT_EQ(host_->requests()[0].action, 13);
    EXPECT_EQ(host_->requests()[1].text, "2");
}

}  // namespace
