/*
 * Checks the host that stands in for a real platform in tests: it records requests and plays back
 * scripted replies. A script is chosen by action number and can return a text, answer during the
 * request or hold its answer until told to send it. Answers pass through the one entry set on the
 * transport, which the fixture points at its own list. An answer delivered from another thread
 * waits for the next scheduler tick.
 */
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/host/recording_host.h"

namespace {

using host::AnswerTiming;
using host::RecordingHost;
using host::RequestShape;
using Received = std::tuple<int, std::string, int>;

class RecordingHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Transport::reset();
        // Besides the answer, the entry notes how many requests were recorded when it ran, which
        // lets a test tell whether recording comes before answering.
        host::setAnswerEntry([this](int first, const std::string& text, int action) {
            received.emplace_back(first, text, action);
            requestsSeenByAnswer.push_back(host::recordingHost()->requests().size());
        });
    }
    void TearDown() override {
        // The entry captures the fixture, so it is removed before the fixture is destroyed.
        host::setAnswerEntry(nullptr);
        host::Transport::reset();
        engine::Director::shared().reset();
    }
    host::Transport& transport() { return host::Transport::shared(); }
    // Valid only while the installed host is a recording one, since the pointer is used unchecked.
    RecordingHost& recorder() { return *host::recordingHost(); }

    std::vector<Received> received;
    std::vector<std::size_t> requestsSeenByAnswer;
};

TEST_F(RecordingHostTest, RecordsEveryRequestInOrderWithItsShape) {
    transport().requestVoid(1, "https://example.org/glimora");
    transport().requestTagged(3, 106, "Leave?|Your makeover will be lost.");
    EXPECT_EQ(transport().requestText(33, ""), "");  // unscripted: nothing to say
    const auto& requests = recorder().requests();
    // Stops the test when the count is wrong, because the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].shape, RequestShape::Void);
    EXPECT_EQ(requests[0].action, 1);
    EXPECT_EQ(requests[0].text, "https://example.org/glimora");
    EXPECT_EQ(requests[1].shape, RequestShape::Tagged);
    EXPECT_EQ(requests[1].tag, 106);
    EXPECT_EQ(requests[1].text, "Leave?|Your makeover will be lost.");
    EXPECT_EQ(requests[2].shape, RequestShape::Text);
    EXPECT_EQ(requests[2].action, 33);
    EXPECT_TRUE(received.empty());
}

TEST_F(RecordingHostTest, TextRequestsReturnTheirScript) {
    recorder().returnText(33, "iPhone5");
    recorder().returnText(40, "/tmp/glimora/");
    EXPECT_EQ(transport().requestText(33, ""), "iPhone5");
    EXPECT_EQ(transport().requestText(40, ""), "/tmp/glimora/");
    recorder().forget(33);
    EXPECT_EQ(transport().requestText(33, ""), "");
}

TEST_F(RecordingHostTest, AnswerNowArrivesFromInsideTheRequest) {
    // The first 3 is the action that triggers the script and the last one the action put in the
    // answer. The first number comes from the request's tag, so tag 107 gives 107, "Y", 3.
    recorder().answerTagged(3, "Y", AnswerTiming::Now, 3);
    transport().requestTagged(3, 107, "Save?");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], Received(107, "Y", 3));
    EXPECT_EQ(requestsSeenByAnswer[0], 1u);  // the request was already recorded
}

TEST_F(RecordingHostTest, AnswerLaterWaitsUntilSentAndKeepsOrder) {
    recorder().answerTagged(30, "/album/a.jpg", AnswerTiming::Later, 30);
    // One script serves both requests; each held answer keeps the tag of its own request, 112 and
    // then 113.
    transport().requestTagged(30, 112, "shot.png|1|1|0|1|0|");
    transport().requestTagged(30, 113, "shot2.png|1|1|0|1|0|");
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(recorder().heldAnswerCount(), 2u);
    recorder().sendHeldAnswers();
    EXPECT_EQ(received, (std::vector<Received>{{112, "/album/a.jpg", 30}, {113, "/album/a.jpg", 30}}));
    EXPECT_EQ(recorder().heldAnswerCount(), 0u);
}

TEST_F(RecordingHostTest, UnscriptedOrSilentRequestsAreNeverAnswered) {
    host::Reply silent;
    // A returned text matters only to text requests. Since the reply is not marked as answering,
    // the tagged request gets nothing.
    silent.returned = "ignored for void requests";
    recorder().script(7, silent);
    transport().requestTagged(7, -1, "Saved!");
    transport().requestVoid(16, "");
    // Sending what is held shows that no answer was merely put off.
    recorder().sendHeldAnswers();
    EXPECT_TRUE(received.empty());
}

TEST_F(RecordingHostTest, ScriptedAnswerCanCarryItsOwnFirstAndAction) {
    host::Reply quit;
    quit.answers = true;
    // A complete answer replaces the usual one built from the request, which here is a void
    // request and has no tag to offer.
    quit.answer = host::Answer{0, "", 16};  // the host confirms a quit request with action 16
    recorder().script(16, quit);
    transport().requestVoid(16, "");
    EXPECT_EQ(received, (std::vector<Received>{{0, "", 16}}));
}

TEST_F(RecordingHostTest, AnswerMayMakeANewRequestInsideTheFirst) {
    recorder().answerTagged(3, "Y", AnswerTiming::Now, 3);
    int depth = 0;
    host::setAnswerEntry([&](int first, const std::string& text, int action) {
        received.emplace_back(first, text, action);
        // Only the first answer asks again. Without the count, the immediate reply to 108 would
        // cause another request, and so on without end.
        if (++depth == 1) transport().requestTagged(3, 108, "Again?");
    });
    transport().requestTagged(3, 107, "Sure?");
    EXPECT_EQ(received, (std::vector<Received>{{107, "Y", 3}, {108, "Y", 3}}));
    EXPECT_EQ(recorder().requests().size(), 2u);
}

TEST_F(RecordingHostTest, UnpromptedAnswersGoStraightToTheEntry) {
    // No request precedes these; the arguments are the first number, the text and the action,
    // passed on unchanged.
    recorder().answer(15, "", 0);
    recorder().answer(0, "ready,1", 56);
    EXPECT_EQ(received, (std::vector<Received>{{15, "", 0}, {0, "ready,1", 56}}));
}

TEST_F(RecordingHostTest, AnswerFromAnotherThreadEntersOnTheRenderingThreadAtTheNextTick) {
    std::thread::id enteredOn;
    host::setAnswerEntry([&](int first, const std::string& text, int action) {
        received.emplace_back(first, text, action);
        enteredOn = std::this_thread::get_id();
    });
    // The join guarantees that the answer has been handed over, so the empty list checked next
    // means it is waiting and not that the thread was slow.
    std::thread peer([] { host::deliverAnswer(7, "Y", 3); });
    peer.join();
    EXPECT_TRUE(received.empty());
    // The tick runs on the test's own thread, and that is where the entry must be called. No time
    // needs to pass for it.
    engine::Director::shared().scheduler().tick(0.0f);
    EXPECT_EQ(received, (std::vector<Received>{{7, "Y", 3}}));
    EXPECT_EQ(enteredOn, std::this_thread::get_id());
}

TEST_F(RecordingHostTest, WithoutAnEntryAnswersAreDropped) {
    host::setAnswerEntry(nullptr);
    recorder().answer(7, "Y", 3);
    EXPECT_TRUE(received.empty());
}

TEST_F(RecordingHostTest, InstallReplacesTheHostAndNullRestoresARecordingOne) {
    struct Other : RecordingHost {};
    // Ownership goes to the transport in the next statement; the raw pointer is kept just to
    // compare addresses and is not used to reach the object.
    auto* other = new Other;
    host::Transport::install(std::unique_ptr<host::Transport>(other));
    EXPECT_EQ(&transport(), other);
    // Installing null does not leave the transport empty: a recording host takes over, so requests
    // still have somewhere to go.
    host::Transport::install(nullptr);
    EXPECT_NE(&transport(), other);
    EXPECT_NE(host::recordingHost(), nullptr);
}

}  // namespace
