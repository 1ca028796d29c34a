/*
 * Exercises actions on nodes from the moment they are added until they finish, stop, or lose their
 * node. A test gives a node an action, advances whole frames through the fixture, then reads the
 * position, the count of running actions or the action's target. One rule shapes the expected
 * frame counts: the first update after the start steps with no elapsed time, so n timed frames
 * need n + 1 updates. The tests with callbacks that change nodes depend on reference counts, so
 * they drain the release pool by hand to leave only the holders they mean to examine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/actions/actions.h"
#include "platform/engine/base/ref_ptr.h"
#include "tests/platform/engine/actions/action_fixture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::kFrame;

namespace {

class ActionManagerTest : public ActionTest {};

// A callback that runs a function, for the tests' probes.
CallFunc* callFunc(std::function<void()> fn) {
    return CallFunc::create(Callback<void()>(std::move(fn)));
}

TEST_F(ActionManagerTest, FirstStepComesAtTheNextUpdateAndCountsAsNoTime) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    EXPECT_EQ(node->positionX(), 0);
    frames(1);
    EXPECT_EQ(node->positionX(), 0);  // elapsed 0
    frames(1);
    EXPECT_NEAR(node->positionX(), 1, 1e-4);
    // One of the sixty timed frames was spent just above, which leaves 59.
    EXPECT_EQ(runOut(node), 59);  // exactly one second of frames after the first step
    EXPECT_EQ(node->positionX(), 60);
}

// The move takes its start value of 10 inside runAction and writes start plus progress, so it ends
// at 10 + 5 = 15. The position of 100 set in between is overwritten, not added to.
TEST_F(ActionManagerTest, StartValuesAreReadWhenTheActionRuns) {
    Node* node = runningNode();
    node->setPosition(10, 0);
    node->runAction(MoveBy::create(0.5f, Point(5, 0)));
    node->setPosition(100, 0);  // after the start: not seen by the move
    runOut(node);
    EXPECT_EQ(node->positionX(), 15);
}

TEST_F(ActionManagerTest, CallbackGivenToRunFiresAtTheNextUpdateNotInsideRun) {
    Node* node = runningNode();
    int calls = 0;
    node->runAction(callFunc([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    // Further frames would raise the count if a finished call stayed in the manager.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ActionsOnANodeNotRunningWaitForEnterAndPauseOnExit) {
    // The RefPtr keeps the node alive while it has no parent, both before it is first added and
    // between removal and re-adding below.
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    frames(30);
    EXPECT_EQ(node->positionX(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    root->addChild(node);
    frames(31);  // first step, then half a second
    EXPECT_NEAR(node->positionX(), 30, 1e-3);
    node->removeFromParent(false);  // without cleanup: held where it is
    frames(60);
    EXPECT_NEAR(node->positionX(), 30, 1e-3);
    root->addChild(node);
    // Thirty timed frames were used before the exit, so thirty remain. Entering again resumes the
    // move and inserts no second zero-time step, which would have made this 31.
    EXPECT_EQ(runOut(node), 30);
    EXPECT_EQ(node->positionX(), 60);
}

TEST_F(ActionManagerTest, CleanupStopsActionsForGood) {
    RefPtr<Node> node(runningNode());
    // Held here so that the action's target can still be read after cleanup has made the manager
    // drop it.
    RefPtr<Action> move(MoveBy::create(1.0f, Point(60, 0)));
    node->runAction(move);
    frames(10);
    node->removeFromParent(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(move->target(), nullptr);
    // Being back in a running tree would resume an action that was only paused, so an unchanged
    // position proves that it was removed.
    root->addChild(node);
    const float x = node->positionX();
    frames(60);
    EXPECT_EQ(node->positionX(), x);
}

TEST_F(ActionManagerTest, HiddenNodesKeepRunningPausedNodesHoldEvenLaterActions) {
    Node* hidden = runningNode();
    hidden->setVisible(false);
    hidden->runAction(MoveBy::create(0.1f, Point(1, 0)));
    Node* paused = runningNode();
    // The pause comes before the node has any action. It therefore has to be kept for the target
    // itself, and an action added later must take it over.
    paused->pause();
    paused->runAction(MoveBy::create(0.1f, Point(1, 0)));
    EXPECT_TRUE(manager().isTargetPaused(paused));
    frames(20);
    EXPECT_EQ(hidden->positionX(), 1);
    EXPECT_EQ(paused->positionX(), 0);
    paused->resume();
    frames(20);
    EXPECT_EQ(paused->positionX(), 1);
}

TEST_F(ActionManagerTest, PauseTargetHoldsARunningNodesActions) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(0.1f, Point(1, 0)));
    // Here the action is already present and the manager is told directly, while the node itself
    // is still running.
    manager().pauseTarget(node);
    frames(20);
    EXPECT_EQ(node->positionX(), 0);
    manager().resumeTarget(node);
    frames(20);
    EXPECT_EQ(node->positionX(), 1);
}

TEST_F(ActionManagerTest, TagsDefaultToMinusOneAndLookupIsNullOnceFinishedOrStopped) {
    Node* node = runningNode();
    Action* plain = MoveBy::create(0.1f, Point(1, 0));
    EXPECT_EQ(plain->tag(), -1);
    Action* tagged = Delay::create(0.1f);
    tagged->setTag(7);
    // Five seconds outlast the ten frames below, so this one can disappear only through
    // stopActionByTag.
    Action* other = Delay::create(5);
    other->setTag(8);
    node->runAction(plain);
    node->runAction(tagged);
    node->runAction(other);
    EXPECT_EQ(node->actionByTag(7), tagged);
    EXPECT_EQ(node->numberOfRunningActions(), 3u);
    // Enough for the two actions of 0.1 s: one zero-time step and about six timed frames.
    frames(10);
    EXPECT_EQ(node->actionByTag(7), nullptr);  // finished
    node->stopActionByTag(8);
    EXPECT_EQ(node->actionByTag(8), nullptr);  // stopped
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, FinishedOrStoppedActionRunsAgainFromItsStart) {
    Node* node = runningNode();
    // The test's own reference lets the same object be run three times, although the manager lets
    // go of it after each run.
    RefPtr<Action> move(MoveBy::create(0.1f, Point(10, 0)));
    node->runAction(move);
    runOut(node);
    EXPECT_EQ(node->positionX(), 10);
    node->runAction(move);  // after finishing
    // Stops the second run part way: one zero-time step and two timed frames of about six.
    frames(3);
    node->stopAction(move);
    // A cleared target marks the action as free. While it is still set, another node's runAction
    // is refused, as the next test shows.
    EXPECT_EQ(move->target(), nullptr);
    const float stoppedAt = node->positionX();
    Node* other = runningNode();
    other->runAction(move);  // after stopping, on another node
    runOut(other);
    EXPECT_EQ(other->positionX(), 10);
    // The run on the other node must not write to the node it was started on before.
    EXPECT_EQ(node->positionX(), stoppedAt);
}

TEST_F(ActionManagerTest, AnActionRunsOnOneTargetAtATime) {
    Node* first = runningNode();
    Node* second = runningNode();
    Action* move = MoveBy::create(0.1f, Point(10, 0));
    first->runAction(move);
    second->runAction(move);  // refused: already running
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    EXPECT_EQ(move->target(), first);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAStepStartAtTheNextUpdate) {
    Node* node = runningNode();
    int inner = 0;
    // The inner call is added while the manager is stepping this very node, so the list of actions
    // grows in the middle of a step.
    node->runAction(callFunc([&] { node->runAction(callFunc([&] { ++inner; })); }));
    frames(1);
    EXPECT_EQ(inner, 0);
    frames(1);
    EXPECT_EQ(inner, 1);
}

// One row of the table below: a change made from inside a step and the number of actions that must
// survive it.
struct MutationCase {
    const char* name;
    // Runs inside the first action's step, on the node being stepped.
    std::function<void(Node* node, Node* root)> mutate;
    // For "start new actions" this is 3: the sequence, now in its delay, the move, and the added
    // delay.
    size_t actionsAfter;  // on the node, after the frame
};

TEST_F(ActionManagerTest, AStepMayChangeItsOwnNodeFreely) {
    const MutationCase cases[] = {
        {"stop all actions of its node", [](Node* n, Node*) { n->stopAllActions(); }, 0},
        {"start new actions", [](Node* n, Node*) { n->runAction(Delay::create(1)); }, 3},
        {"stop all, then start one",
         [](Node* n, Node*) {
             n->stopAllActions();
             n->runAction(Delay::create(1));
         },
         1},
        {"remove its node with cleanup, the last reference dropped at once",
         [](Node* n, Node*) {
             n->removeFromParent(true);
             ReleasePool::shared().drain();
         },
         0},
        {"remove every node of the tree", [](Node*, Node* r) { r->removeAllChildren(true); }, 0},
    };
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the node readable after the frames, even in the rows that take it out of the tree.
        RefPtr<Node> watch;
        Node* node = runningNode();
        // Survives the test only through `watch` when the case lets go of it.
        node->runAction(Sequence::create(callFunc([&, node] { c.mutate(node, root); }), Delay::create(1)));
        node->runAction(MoveBy::create(1.0f, Point(60, 0)));
        watch = node;
        // Clears pending pool references first, so that a removal inside the callback really gives
        // up what it appears to give up.
        ReleasePool::shared().drain();
        frames(3);
        EXPECT_EQ(node->numberOfRunningActions(), c.actionsAfter);
        // All rows share one manager and one root, so actions or nodes left over from one row
        // would be stepped in the next.
        manager().reset();
        root->removeAllChildren();
    }
}

TEST_F(ActionManagerTest, NodeDestroyedMidStepStaysAliveUntilTheStepReturns) {
    // No RefPtr here. Once the tree and the pool let go, only the running step keeps the node
    // alive, so the pointer must not be used after the frames and the result leaves through
    // sawLiveNode.
    Node* node = runningNode();
    bool sawLiveNode = false;
    node->runAction(Sequence::create(callFunc([&] {
                                         node->removeFromParent(true);
                                         ReleasePool::shared().drain();
                                         // Only the manager and the call-back hold it now.
                                         sawLiveNode = node->referenceCount() >= 1 && !node->isRunning();
                                     }),
                                     MoveBy::create(1, Point(1, 1))));
    ReleasePool::shared().drain();
    frames(3);  // the node is gone after the first frame; nothing steps it again
    EXPECT_TRUE(sawLiveNode);
}

TEST_F(ActionManagerTest, DestroyedNodeTakesItsActionsWithIt) {
    RefPtr<Action> move(MoveBy::create(1, Point(1, 0)));
    {
        RefPtr<Node> detached(Node::create());
        // Drops the pool's reference, so that the end of this block destroys the node.
        ReleasePool::shared().drain();
        detached->runAction(move);  // waits: never entered
    }
    // The dying node has to clear the target of an action that outlives it, otherwise the run
    // below would be refused.
    EXPECT_EQ(move->target(), nullptr);
    frames(2);
    Node* node = runningNode();
    node->runAction(move);  // free to run again
    runOut(node);
    EXPECT_EQ(node->positionX(), 1);
}

TEST_F(ActionManagerTest, NodeReleasedByAnotherNodesStepIsSkipped) {
    Node* killer = runningNode();
    Node* victim = runningNode();
    victim->runAction(MoveBy::create(1, Point(1, 0)));
    killer->runAction(callFunc([&] {
        // Removal and the drain give up the tree's and the pool's references. After the frames the
        // victim may be gone, so only the killer is checked.
        victim->removeFromParent(true);
        ReleasePool::shared().drain();
    }));
    frames(3);
    EXPECT_EQ(killer->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ZeroDurationAppliesAtTheFirstStep) {
    Node* node = runningNode();
    node->runAction(MoveTo::create(0, Point(5, 6)));
    // One update is enough, because the zero-time first step already reaches the end of a zero
    // duration.
    frames(1);
    EXPECT_EQ(node->position(), Point(5, 6));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ResetStopsEverything) {
    Node* node = runningNode();
    RefPtr<Action> move(MoveBy::create(1, Point(1, 0)));
    node->runAction(move);
    manager().reset();
    // Reset detaches the actions as well as forgetting them, so one held elsewhere does not keep
    // pointing at its old node.
    EXPECT_EQ(move->target(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
