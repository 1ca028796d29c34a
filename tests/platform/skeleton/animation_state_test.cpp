/*
 * Plays named animations on numbered tracks through an AnimationState, poses a skeleton with them
 * and checks the order of the events raised. A listener turns each event into a text line in a
 * shared log, and an optional second handler then reacts to it, for instance by changing tracks
 * from inside the callback. Time moves on through a helper that updates the state first and
 * applies it to the skeleton second. The expected values come from the key times and setup pose in
 * the shared fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "tests/platform/skeleton/fixture.h"

namespace skeleton {
namespace {

// Records listener events as "type:track:animation[:extra]".
class AnimationStateTest : public ::testing::Test, protected test::Fixture {
  protected:
    // The kNames table is indexed by the numeric value of the event type, so its order must match
    // StateEventType. The line is logged before onEvent runs, so whatever a handler triggers
    // appears after the event it reacted to.
    void SetUp() override {
        state.setListener([this](const StateEvent& e) {
            static const char* kNames[] = {"start", "end", "complete", "event"};
            std::string line = std::string(kNames[static_cast<int>(e.type)]) + ":" + std::to_string(e.track) +
                               ":" + (e.animation ? e.animation->name() : "?");
            // The pass count is added to complete lines alone, as in "complete:0:loop:2" for the
            // second pass.
            if (e.type == StateEventType::Complete) line += ":" + std::to_string(e.loopCount);
            // Event lines carry the name and the three values. std::to_string writes six decimals,
            // so the float is cut to four characters: 0.25 becomes "0.250000" and then "0.25".
            if (e.type == StateEventType::Event)
                line += ":" + e.event.data->name + "/" + std::to_string(e.event.intValue) + "/" +
                        std::to_string(e.event.floatValue).substr(0, 4) + "/" + e.event.stringValue;
            log.push_back(line);
            if (onEvent) onEvent(e);
        });
    }

    // One displayed frame. The hold spans both calls, so handlers run once the pose is finished
    // and can change tracks without disturbing an update or apply in progress.
    void frame(float dt) {
        AnimationState::DeferEvents hold(state);
        state.update(dt);
        state.apply(skeleton);
    }

    // Both members are built from the fixture's data. The fixture is a base class, so it is
    // complete before these initialisers run.
    Skeleton skeleton{data};
    AnimationState state{data};
    std::vector<std::string> log;
    std::function<void(const StateEvent&)> onEvent;
};

// Thirteen steps of 0.25 s cross the end of the one-second animation at 1, 2 and 3 s, which gives
// three complete lines counted 1 to 3. No end line appears, because a looping entry stays current.
TEST_F(AnimationStateTest, LoopFiresCompleteAtEveryPassWithItsCount) {
    ASSERT_NE(state.setAnimation(0, "loop", true), nullptr);
    for (int i = 0; i < 13; ++i) frame(0.25f);  // 3.25 s
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:loop", "complete:0:loop:1", "complete:0:loop:2",
                                             "complete:0:loop:3"}));
    EXPECT_TRUE(state.current(0)->isComplete());
    EXPECT_NEAR(state.current(0)->time, 3.25f, 1e-5f);  // keeps growing while looping
}

// The fourth frame reaches 1 s and raises complete, and the handler then replaces the entry. That
// puts the end of "linear" after its complete and before the start of "loop". Frames five and six
// give the new entry its 0.5 s.
TEST_F(AnimationStateTest, CompleteHandlerMaySetTheNextAnimationOnTheSameTrack) {
    onEvent = [this](const StateEvent& e) {
        if (e.type == StateEventType::Complete && e.animation->name() == "linear")
            state.setAnimation(0, "loop", true);
    };
    state.setAnimation(0, "linear", false);
    for (int i = 0; i < 6; ++i) frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:linear", "complete:0:linear:1", "end:0:linear",
                                             "start:0:loop"}));
    ASSERT_NE(state.current(0), nullptr);
    EXPECT_EQ(state.current(0)->animation->name(), "loop");
    EXPECT_NEAR(state.current(0)->time, 0.5f, 1e-5f);  // started at 1 s, played two frames
}

// The entry is still current on the frame that reaches its end, so the last pose is displayed at
// least once. The next update clears the track and raises end. The arm stands at its setup 90 plus
// the key's 90.
TEST_F(AnimationStateTest, OneShotAnimationEndsAfterItsLastFrame) {
    state.setAnimation(0, "linear", false);
    for (int i = 0; i < 4; ++i) frame(0.25f);
    EXPECT_TRUE(state.current(0)->isComplete());
    EXPECT_NEAR(skeleton.findBone("arm")->rotation, 180, 1e-3f);
    frame(0.25f);  // the track clears once its end has been shown
    EXPECT_EQ(state.current(0), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:linear", "complete:0:linear:1", "end:0:linear"}));
    EXPECT_NEAR(skeleton.findBone("arm")->rotation, 180, 1e-3f);  // the last pose stays
}

// The first frame stops at 0.6 s and passes the key at 0.5 s. The second runs to 1 s, past the
// keys at 0.8 and 0.9 s and past the end, so complete comes after them. The second "hit" key sets
// no values and shows the defaults of its kind.
TEST_F(AnimationStateTest, EventKeysReachTheListenerWithTheirValues) {
    state.setAnimation(1, "events", false);
    frame(0.6f);
    frame(0.4f);
    EXPECT_EQ(log, (std::vector<std::string>{"start:1:events", "event:1:events:hit/7/0.25/boom",
                                             "event:1:events:hit/1/2.50/default",
                                             "event:1:events:tick/0/0.00/", "complete:1:events:1"}));
    // Using track 1 makes the count 2, because the count is the highest index used plus one. Track
    // 0 exists but is empty.
    EXPECT_EQ(state.trackCount(), 2);
    EXPECT_EQ(state.current(0), nullptr);
}

// Eight frames make 2 s, while the animation ends at 0.9 s and its successor waits until 3 s. The
// entry is therefore applied several times past its end, and neither its keys nor its complete may
// fire again.
TEST_F(AnimationStateTest, OneShotHeldPastItsEndFiresItsEventsOnce) {
    state.setAnimation(0, "events", false);
    state.addAnimation(0, "loop", true, 3);  // keeps "events" current well past its end
    for (int i = 0; i < 8; ++i) frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:events", "event:0:events:hit/7/0.25/boom",
                                             "event:0:events:hit/1/2.50/default",
                                             "event:0:events:tick/0/0.00/", "complete:0:events:1"}));
    EXPECT_EQ(state.current(0)->animation->name(), "events");
}

// The fade lasts 0.5 s, so one frame of 0.25 s is half of it and a second one finishes it. A frame
// of zero length poses the skeleton without moving time. The replaced entry stays reachable
// through previous during the fade, yet its end event is already raised at the switch, ahead of
// the new start.
TEST_F(AnimationStateTest, MixBlendsTheOldAndNewAnimationHalfWay) {
    ASSERT_TRUE(state.data().setMix("other", "loop", 0.5f));
    state.setAnimation(0, "other", false);
    frame(0);
    EXPECT_NEAR(skeleton.findBone("hand")->rotation, 120, 1e-3f);
    state.setAnimation(0, "loop", true);
    ASSERT_NE(state.current(0)->previous, nullptr);
    frame(0.25f);
    // "other" holds 30 + 90; "loop" at 0.25 s wants 30 + 15; at half the fade: 82.5.
    EXPECT_NEAR(skeleton.findBone("hand")->rotation, 82.5f, 1e-3f);
    frame(0.25f);
    EXPECT_EQ(state.current(0)->previous, nullptr);
    EXPECT_NEAR(skeleton.findBone("hand")->rotation, 60, 1e-3f);  // 30 + 30, the new animation alone
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:other", "end:0:other", "start:0:loop"}));
}

// A pair without a mix has a fade of zero, so the new entry keeps no previous one. An unknown
// animation name makes setMix return false.
TEST_F(AnimationStateTest, MixesDefaultToNoneAndRefuseUnknownNames) {
    EXPECT_FLOAT_EQ(state.data().mix(data->findAnimation("other"), data->findAnimation("loop")), 0);
    EXPECT_FALSE(state.data().setMix("other", "nothing", 1));
    state.setAnimation(0, "other", false);
    state.setAnimation(0, "loop", false);
    EXPECT_EQ(state.current(0)->previous, nullptr);
}

// The delay is measured on the current entry's own time. An update compares it with the time
// already shown, so the switch comes on the third frame and not on the second, which only reaches
// 0.5 s. "linear" is cut off before 1 s and so raises no complete.
TEST_F(AnimationStateTest, QueuedAnimationStartsAfterItsDelayFromTheCurrentStart) {
    state.setAnimation(0, "linear", false);
    TrackEntry* queued = state.addAnimation(0, "loop", true, 0.5f);
    ASSERT_NE(queued, nullptr);
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(state.current(0)->animation->name(), "linear");
    frame(0.25f);  // shown up to 0.5 s at the last frame: the queued entry takes over
    EXPECT_EQ(state.current(0), queued);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:linear", "end:0:linear", "start:0:loop"}));
}

// A delay of zero or less is added to the length of the entry before it in the queue, less the mix
// between the two. "linear" lasts 1 s with a mix of 0.25 s, giving 0.75. The second call queues
// behind "loop", not behind the current entry: 1 s, no mix, less 1 gives 0.
TEST_F(AnimationStateTest, QueueDelayOfZeroMeansTheEndLessTheMix) {
    state.data().setMix("linear", "loop", 0.25f);
    state.setAnimation(0, "linear", false);
    EXPECT_FLOAT_EQ(state.addAnimation(0, "loop", true, 0)->delay, 0.75f);
    EXPECT_FLOAT_EQ(state.addAnimation(0, "other", false, -1)->delay, 0);  // 1 - 0 - 1
    // On an empty track a queued animation starts at once.
    TrackEntry* first = state.addAnimation(2, "other", false, 3);
    EXPECT_EQ(state.current(2), first);
    // Setting an animation drops what was queued.
    state.setAnimation(0, "other", false);
    EXPECT_EQ(state.current(0)->next, nullptr);
}

// Starting track 3 leaves tracks 1 and 2 empty in between. Asking for an empty, too high or
// negative track returns null. Clearing a track twice raises one end, and clearTracks also brings
// the count back to 0.
TEST_F(AnimationStateTest, ClearingTracksEndsTheirEntries) {
    state.setAnimation(0, "loop", true);
    state.setAnimation(3, "other", true);
    EXPECT_EQ(state.trackCount(), 4);
    EXPECT_EQ(state.current(1), nullptr);
    EXPECT_EQ(state.current(9), nullptr);
    EXPECT_EQ(state.current(-1), nullptr);
    state.clearTrack(0);
    EXPECT_EQ(state.current(0), nullptr);
    state.clearTrack(0);  // already empty: nothing
    state.clearTracks();
    EXPECT_EQ(state.trackCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"start:0:loop", "start:3:other", "end:0:loop", "end:3:other"}));
}

// A refused call must leave nothing behind: no event is raised and no track is created, even where
// the index itself was valid.
TEST_F(AnimationStateTest, BadNamesAndTracksAreRefused) {
    EXPECT_EQ(state.setAnimation(0, "nothing", true), nullptr);
    EXPECT_EQ(state.setAnimation(-1, "loop", true), nullptr);
    EXPECT_EQ(state.addAnimation(0, "nothing", true, 0), nullptr);
    EXPECT_EQ(state.addAnimation(-3, "loop", true, 0), nullptr);
    EXPECT_EQ(state.trackCount(), 0);
    EXPECT_TRUE(log.empty());
}

// The first listener replaces itself and afterwards still reads its captured string, so the
// running listener has to stay alive until its call returns. Starting "loop" reaches the first
// listener; the end of "loop" and the start of "other" then reach the second.
TEST_F(AnimationStateTest, HandlerMayReplaceTheListener) {
    std::vector<std::string> heard;
    // Captured by value, so the first listener's state lives in the listener itself.
    std::string first = "the first listener, still whole after it was replaced";
    state.setListener([this, &heard, first](const StateEvent&) {
        state.setListener([&heard](const StateEvent&) { heard.push_back("second"); });
        heard.push_back(first);
    });
    state.setAnimation(0, "loop", true);
    state.setAnimation(0, "other", true);
    EXPECT_EQ(heard, (std::vector<std::string>{first, "second", "second"}));
}

// One long frame passes several event keys, so the handler clears the tracks while more events are
// waiting. Later calls find nothing left to clear, which must be harmless. The end of track 1
// comes last.
TEST_F(AnimationStateTest, HandlersMayClearEverythingWhileEventsAreQueued) {
    onEvent = [this](const StateEvent& e) {
        if (e.type == StateEventType::Event) state.clearTracks();
    };
    state.setAnimation(0, "events", true);
    state.setAnimation(1, "loop", true);
    frame(1.5f);
    EXPECT_EQ(state.trackCount(), 0);
    // Events raised before the clear are still delivered, then the ends.
    EXPECT_EQ(log.back(), "end:1:loop");
}

}  // namespace
}  // namespace skeleton
