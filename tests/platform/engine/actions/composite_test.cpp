/*
 * Drives composite actions (Sequence, Spawn, Repeat, RepeatForever and an eased Sequence) by
 * hand-made manager updates and checks when their children run and where the node ends up. The
 * fixture's step() counts a frame and then updates the manager, while call-backs from mark() write
 * that frame into a vector, so expected lists are frame numbers. An action's first update takes no
 * time: with 0.1 s steps, a wait of 0.5 s ends at frame 6, not 5.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/actions/actions.h"
#include "platform/engine/base/ref_ptr.h"
#include "tests/platform/engine/actions/action_fixture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::kFrame;

namespace {

// A delay that picks its next length from a list each time it starts, as a random delay does.
class ListedDelay : public Delay {
  public:
    static ListedDelay* create(std::vector<float> lengths) {
        // The length starts at zero and is replaced at the first start, so a parent that kept the
        // length it read at creation would call back too early.
        ListedDelay* delay = engine::create<ListedDelay>(0.0f);
        if (delay) delay->lengths_ = std::move(lengths);
        return delay;
    }
    void startWithTarget(Node* target) override {
        // The length has to be set before the base class starts. The index wraps, so {0.3, 0.1}
        // gives 0.3, 0.1, 0.3 and so on; an empty list would make the remainder a division by
        // zero.
        setDuration(lengths_[next_++ % lengths_.size()]);
        Delay::startWithTarget(target);
    }
    ListedDelay* clone() const override { return pooledCopy(*this); }

  private:
    std::vector<float> lengths_;
    size_t next_ = 0;
};

class CompositeTest : public ActionTest {
  protected:
    // A call-back that notes the frame it ran in.
    CallFunc* mark(std::vector<int>& into) {
        // The frame is read when the call-back runs, not when it is made. The vector is held by
        // reference and must outlive the action.
        return CallFunc::create(Callback<void()>([this, &into] { into.push_back(frame); }));
    }
    void step(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            // Counting comes before the update, so a call-back in the first update notes frame 1.
            ++frame;
            manager().update(dt);
        }
    }
    int frame = 0;
};

TEST_F(CompositeTest, SequenceRunsChildrenInOrderAndCallsBackWhenReached) {
    Node* node = runningNode();
    std::vector<int> calls;
    node->runAction(Sequence::create(mark(calls), Delay::create(0.5f), mark(calls),
                                     MoveBy::create(0.2f, {10, 0}), mark(calls)));
    step(1);  // first step: the first call-back only
    EXPECT_EQ(calls, std::vector<int>({1}));
    step(10);
    // 0.5 s of steps after the first: frame 6; the move then takes two more.
    EXPECT_EQ(calls, std::vector<int>({1, 6, 8}));
    EXPECT_EQ(node->positionX(), 10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SequenceOfOneAndOfZeroLengthChildrenFinishAtTheFirstStep) {
    Node* node = runningNode();
    std::vector<int> calls;
    node->runAction(Sequence::create(MoveTo::create(0, {3, 4})));
    node->runAction(Sequence::create(mark(calls), Delay::create(0), mark(calls), ScaleTo::create(0, 2)));
    step(1);
    EXPECT_EQ(node->position(), Point(3, 4));
    EXPECT_EQ(calls, std::vector<int>({1, 1}));
    EXPECT_EQ(node->scale(), 2);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // An empty list has nothing to run, so the result is null instead of an action that ends at
    // once.
    EXPECT_EQ(Sequence::create(std::vector<IntervalAction*>{}), nullptr);
}

TEST_F(CompositeTest, TimeLeftOverByOneChildGoesToTheNext) {
    Node* node = runningNode();
    node->runAction(Sequence::create(MoveBy::create(0.15f, {10, 0}), MoveBy::create(1, {100, 0})));
    step(3);  // first step, then 0.2 s: the first move ended 0.05 s ago
    // The first move gives its full 10, and the 0.05 s left over gives a twentieth of 100: 10 + 5
    // = 15.
    EXPECT_NEAR(node->positionX(), 15, 1e-3);
}

TEST_F(CompositeTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    Node* node = runningNode();
    RefPtr<Spawn> spawn(
        Spawn::create(MoveBy::create(0.2f, {10, 0}), ScaleTo::create(0.5f, 3), RotateBy::create(0.3f, 30)));
    EXPECT_FLOAT_EQ(spawn->duration(), 0.5f);
    node->runAction(spawn);
    // 0.2 s have passed: the move has just ended, while the scaling is two fifths of its way.
    step(3);
    EXPECT_EQ(node->positionX(), 10);
    EXPECT_LT(node->scale(), 3);
    // The longest child still needs 0.3 s, hence three more steps.
    EXPECT_EQ(runOut(node, 0.1f), 3);
    EXPECT_EQ(node->scale(), 3);
    EXPECT_EQ(node->rotation(), 30);
}

TEST_F(CompositeTest, RepeatRestartsItsActionEachPass) {
    Node* node = runningNode();
    RefPtr<Repeat> repeat(Repeat::create(MoveBy::create(1, {10, 0}), 3));
    EXPECT_FLOAT_EQ(repeat->duration(), 3);
    node->runAction(repeat);
    EXPECT_EQ(runOut(node, kFrame), 181);  // the first step, then three seconds
    EXPECT_EQ(node->positionX(), 30);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(repeat->target(), nullptr);
}

TEST_F(CompositeTest, DurationsAreReadAgainEachTimeAChildStarts) {
    Node* node = runningNode();
    std::vector<int> calls;
    // Each pass waits 0.2, 0.5, then 0.1 s before calling back.
    node->runAction(
        Repeat::create(Sequence::create(ListedDelay::create({0.2f, 0.5f, 0.1f}), mark(calls)), 3));
    step(12);
    // The first pass ends at frame 1 + 2 = 3, the second at 3 + 5 = 8 and the third at 8 + 1 = 9,
    // so a new pass spends no extra step on starting.
    EXPECT_EQ(calls, std::vector<int>({3, 8, 9}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatForeverDrawsANewDurationEachPass) {
    Node* node = runningNode();
    std::vector<int> calls;
    node->runAction(RepeatForever::create(Sequence::create(ListedDelay::create({0.3f, 0.1f}), mark(calls))));
    step(12);
    // Passes of 0.3 and 0.1 s, one pass ending per step at most.
    EXPECT_EQ(calls, std::vector<int>({4, 5, 8, 9, 12}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(CompositeTest, RepeatForeverOfNothingRunsOnePassPerStep) {
    Node* node = runningNode();
    std::vector<int> calls;
    // A pass without length never uses up the step's time, so a loop that ran until the time was
    // spent would not return. Two such actions run here, which is why each frame is noted twice.
    node->runAction(RepeatForever::create(mark(calls)));
    node->runAction(RepeatForever::create(Sequence::create(Delay::create(0), mark(calls))));
    step(3);
    EXPECT_EQ(calls, std::vector<int>({1, 1, 2, 2, 3, 3}));
}

TEST_F(CompositeTest, RepeatForeverKeepsTheBeatOfItsAction) {
    Node* node = runningNode();
    std::vector<int> calls;
    node->runAction(RepeatForever::create(Sequence::create(Delay::create(1), mark(calls))));
    for (int i = 0; i < 181; ++i) {
        ++frame;
        manager().update(kFrame);
    }
    // 60 steps make a second, after the first step at no time. If a new pass spent a step on
    // starting, the second mark would slip from 121 to 122.
    EXPECT_EQ(calls, std::vector<int>({61, 121, 181}));
}

TEST_F(CompositeTest, StoppingACompositeStopsItsRunningChildAndItRunsAgainFromTheStart) {
    Node* node = runningNode();
    // The test holds its own references, so the actions can be inspected and run again after the
    // stop.
    RefPtr<MoveBy> first(MoveBy::create(0.5f, {10, 0}));
    RefPtr<MoveBy> second(MoveBy::create(0.5f, {0, 10}));
    RefPtr<Sequence> sequence(Sequence::create(first.get(), second.get()));
    node->runAction(sequence);
    step(8);  // into the second child
    node->stopAction(sequence);
    EXPECT_EQ(second->target(), nullptr);
    EXPECT_EQ(first->target(), nullptr);
    // The stopped run left the node part of the way; from the origin, a full second run must give
    // exactly (10, 10).
    node->setPosition(0, 0);
    node->runAction(sequence);
    runOut(node, 0.1f);
    EXPECT_EQ(node->position(), Point(10, 10));
}

TEST_F(CompositeTest, ClonesRunOnTheirOwnChildren) {
    Node* a = runningNode();
    Node* b = runningNode();
    RefPtr<Action> original(
        RepeatForever::create(Sequence::create(MoveBy::create(0.2f, {1, 0}), Delay::create(0.1f))));
    a->runAction(original);
    // The clone is taken while the original is already running on the other node. In 0.6 s both
    // make two passes of 0.3 s, moving 1 in each.
    b->runAction(original->clone());
    step(7);
    EXPECT_EQ(a->positionX(), 2);
    EXPECT_EQ(b->positionX(), 2);
}

TEST_F(CompositeTest, EasedSequenceEndsOnItsChildrensEndValues) {
    Node* node = runningNode();
    node->runAction(EaseSineInOut::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {10, 0}))));
    step(6);
    EXPECT_NEAR(node->positionX(), 10, 1e-3);  // sine in-out is at half way at half time
    runOut(node, 0.1f);
    EXPECT_EQ(node->positionX(), 20);
}

TEST_F(CompositeTest, CallBackInsideASequenceMayStopItsOwnSequence) {
    Node* node = runningNode();
    std::vector<int> calls;
    // The call-back stops the very sequence that is running it. The sequence has to notice this on
    // return and not go on to its next child, or the mark would be noted.
    node->runAction(Sequence::create(
        CallFunc::create(Callback<void(Node*)>([](Node* n) { n->stopAllActions(); })), mark(calls)));
    node->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create(Callback<void(Node*)>([](Node* n) { n->stopAllActions(); })), mark(calls))));
    step(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
