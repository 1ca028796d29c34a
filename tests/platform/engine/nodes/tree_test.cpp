// The child list (z and arrival order, tags, refusals), removal through the release pool, the
// lifecycle hooks and their order, actions and timers waiting for enter, cleanup, per-node pause,
// and the visit order.
#include <map>

#include "node_test_support.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/nodes/scene.h"

namespace engine::testing {
namespace {

// --- z and arrival order --------------------------------------------------------------------

struct OrderStep {
    // Add leaves the z out of the call, so the step's z is not used; SetZ may come before the node
    // has been added.
    enum Op { Add, AddAtZ, SetZ } op;
    // One letter that also serves as the node's tag, which is how the final order is read back.
    char name;
    int z;
};

struct OrderCase {
    const char* name;
    std::vector<OrderStep> steps;
    const char* expected;  // child names in child order
};

class ChildOrder : public EngineTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ChildOrder, KeepsChildrenSortedByZThenArrival) {
    Node* parent = Node::create();
    std::map<char, Node*> nodes;
    for (const OrderStep& step : GetParam().steps) {
        // The reference is to the map's own slot, which is null when a letter is first seen, so
        // the assignment below stores the new node for later steps. A first step of SetZ therefore
        // works on a node without a parent.
        Node*& n = nodes[step.name];
        if (!n) {
            n = Node::create();
            n->setTag(step.name);
        }
        switch (step.op) {
            case OrderStep::Add:
                parent->addChild(n);
                break;
            case OrderStep::AddAtZ:
                parent->addChild(n, step.z);
                break;
            case OrderStep::SetZ:
                n->setZOrder(step.z);
                break;
        }
    }
    std::string order;
    for (Node* child : parent->children()) order += static_cast<char>(child->tag());
    EXPECT_EQ(order, GetParam().expected);
}

// In SameZAgainGoesOnTop, setting a to the z it already has still counts as a new arrival, so it
// moves behind b. In PresetZIsKeptByPlainAdd, a keeps its z of 4 through an add that names none,
// so b at 0 comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildOrder,
    ::testing::Values(
        OrderCase{"EqualZInArrivalOrder",
                  {{OrderStep::Add, 'a', 0}, {OrderStep::Add, 'b', 0}, {OrderStep::Add, 'c', 0}},
                  "abc"},
        OrderCase{"LowerZFirst",
                  {{OrderStep::AddAtZ, 'a', 5}, {OrderStep::AddAtZ, 'b', -1}, {OrderStep::AddAtZ, 'c', 2}},
                  "bca"},
        OrderCase{"SameZAgainGoesOnTop",
                  {{OrderStep::Add, 'a', 0}, {OrderStep::Add, 'b', 0}, {OrderStep::SetZ, 'a', 0}},
                  "ba"},
        OrderCase{"NewZResorts",
                  {{OrderStep::Add, 'a', 0},
                   {OrderStep::Add, 'b', 0},
                   {OrderStep::Add, 'c', 0},
                   {OrderStep::SetZ, 'c', -3}},
                  "cab"},
        OrderCase{"PresetZIsKeptByPlainAdd",
                  {{OrderStep::SetZ, 'a', 4}, {OrderStep::Add, 'a', 0}, {OrderStep::Add, 'b', 0}},
                  "ba"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ChildByTagFindsTheFirstInChildOrder) {
    Node* parent = Node::create();
    Node* high = Node::create();
    Node* low = Node::create();
    parent->addChild(high, 3, 353);
    parent->addChild(low, 1, 353);
    // Both carry the tag and high was added first, but low has the smaller z and so stands earlier
    // in the list.
    EXPECT_EQ(parent->childByTag(353), low);
    EXPECT_EQ(parent->childByTag(7), nullptr);
    Node* preset = Node::create();
    preset->setTag(9);
    parent->addChild(preset);
    // Adding without a tag keeps the one set beforehand.
    EXPECT_EQ(parent->childByTag(9), preset);
    EXPECT_EQ(parent->childAt(0), preset);  // z 0 comes before z 1 and 3
    EXPECT_EQ(parent->childAt(99), nullptr);
}

TEST_F(EngineTest, AddingANodeThatHasAParentOrIsAnAncestorIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    // The first parent keeps the child; a node has to be removed before it can be added elsewhere.
    EXPECT_EQ(child->parent(), a);
    EXPECT_EQ(b->childrenCount(), 0u);
    child->addChild(a);  // a cycle
    // The child already hangs below a, so accepting this would make a loop that walks up or down
    // the tree could not leave.
    EXPECT_EQ(a->parent(), nullptr);
    a->addChild(a);
    // The one child is still the node added at the start; adding a node to itself or adding null
    // changes nothing.
    EXPECT_EQ(a->childrenCount(), 1u);
    a->addChild(nullptr);
    EXPECT_EQ(a->childrenCount(), 1u);
}

// --- removal and the release pool --------------------------------------------------------------

TEST_F(EngineTest, ANodeRemovedAndReAddedInTheSameFrameSurvives) {
    Node* first = Node::create();
    Node* second = Node::create();
    // Draining the pool would destroy parents that nobody else holds, so the test keeps a
    // reference to each and gives it back at the end.
    first->retain();
    second->retain();
    LoggedNode* child = LoggedNode::make("child", &log);
    child->destroyLogged = true;
    first->addChild(child);
    ReleasePool::shared().drain();  // only the parent holds it now
    ASSERT_EQ(child->referenceCount(), 1u);

    // The parent held the last reference. Removal must leave it to the pool instead of dropping it
    // at once, or the node would be gone before the next line uses it.
    child->removeFromParent();
    second->addChild(child);  // no retain in between
    ReleasePool::shared().drain();
    EXPECT_EQ(child->parent(), second);
    // The drain took the reference left by the removal, so the new parent's is the only one.
    EXPECT_EQ(child->referenceCount(), 1u);
    // The log may still be empty here, and back on an empty vector is undefined, so emptiness is
    // tested first.
    EXPECT_TRUE(log.empty() || log.back() != "child destroyed");

    child->removeFromParent();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child destroyed"), 0);  // not before the drain
    ReleasePool::shared().drain();
    EXPECT_EQ(log.back(), "child destroyed");
    first->release();
    second->release();
}

TEST_F(EngineTest, RemovalVariantsDetachAndRemovalTwiceIsHarmless) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 0, 1);
    parent->addChild(b, 0, 2);
    parent->addChild(c, 0, 3);
    parent->removeChildByTag(2);
    EXPECT_EQ(b->parent(), nullptr);
    // By tag, by pointer and from the child's side, removing what is already gone must leave the
    // count at 2.
    parent->removeChildByTag(2);  // gone already
    parent->removeChild(b);
    b->removeFromParent();
    EXPECT_EQ(parent->childrenCount(), 2u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->childrenCount(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(EngineTest, DestroyingAParentDetachesItsChildren) {
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    child->retain();
    parent->addChild(child);
    ReleasePool::shared().drain();
    // After the drain this is the last reference, so the parent is destroyed here. The child was
    // retained separately and must not keep a pointer to it.
    parent->release();
    EXPECT_EQ(child->parent(), nullptr);
    child->release();
}

// --- lifecycle -------------------------------------------------------------------------------

TEST_F(EngineTest, EnterRunsTheNodeFirstThenItsChildrenInOrder) {
    Scene* scene = Logged<Scene>::make("scene", &log);
    LoggedNode* a = LoggedNode::make("a", &log);
    LoggedNode* b = LoggedNode::make("b", &log);
    // Added in reverse, so the order in the log has to come from z and not from arrival.
    scene->addChild(b, 1);
    scene->addChild(a, 0);
    a->addChild(LoggedNode::make("a1", &log));
    director().runWithScene(scene);
    // Two full passes: the whole tree enters before the first node is told that the transition has
    // finished.
    EXPECT_EQ(log, (Log{"scene enter", "a enter", "a1 enter", "b enter", "scene finished", "a finished",
                        "a1 finished", "b finished"}));
    EXPECT_TRUE(a->isRunning());
}

TEST_F(EngineTest, AChildAddedToARunningParentEntersAtOnce) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    LoggedNode* late = LoggedNode::make("late", &log);
    scene->addChild(late);
    EXPECT_EQ(log, (Log{"late enter", "late finished"}));
    // The scene's own finished hook is not delivered twice to it.
    scene->onEnterTransitionDidFinish();
    // Calling the scene's hook again passes nothing on to a child that has already had its own.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EngineTest, AChildAddedWhileTheParentEntersGetsFinishedOnceWithTheParent) {
    struct Host : Logged<Node> {
        void onEnter() override {
            // The base runs first, so the host has entered before the child is added; the child's
            // enter therefore comes from addChild, and its finished waits for the host's.
            Logged<Node>::onEnter();
            addChild(LoggedNode::make("added", log));
        }
    };
    Host* host = engine::create<Host>();
    // The hooks write through these two fields, so they are set before the host joins a scene.
    host->name = "host";
    host->log = &log;
    Scene* scene = Scene::create();
    scene->addChild(host);
    director().runWithScene(scene);
    EXPECT_EQ(log, (Log{"host enter", "added enter", "host finished", "added finished"}));
}

TEST_F(EngineTest, RemovalRunsExitThenCleanup) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    LoggedNode* node = LoggedNode::make("n", &log);
    node->addChild(LoggedNode::make("kid", &log));
    scene->addChild(node);
    log.clear();
    node->removeFromParent(true);
    // Each pass covers the whole subtree, parent first, and cleanup starts only after everyone has
    // left.
    EXPECT_EQ(log, (Log{"n exit", "kid exit", "n cleanup", "kid cleanup"}));
    log.clear();
    scene->addChild(node);
    node->removeFromParent(false);
    // Without cleanup the removal ends at exit. The node could be added again without a retain
    // because the pool was not drained after the first removal.
    EXPECT_EQ(log, (Log{"n enter", "kid enter", "n finished", "kid finished", "n exit", "kid exit"}));
}

// --- actions and timers against the lifecycle --------------------------------------------------

TEST_F(EngineTest, ActionsAndTimersWaitForEnterPauseOnExitAndStopOnCleanup) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    RefPtr<Node> node = Node::create();  // frames drain the pool
    RefPtr<CountingAction> action = CountingAction::make(100);
    node->runAction(action);
    int ticks = 0;
    // The interval of 0 fires once a frame, so ticks and action steps can be compared with the
    // number of frames.
    director().scheduler().schedule(Scheduler::TimerCallback(
                                        node, [&](float) { ++ticks; }, CallbackKey::of("t")),
                                    0);

    frame();
    EXPECT_EQ(action->steps, 0);  // not running yet
    EXPECT_EQ(ticks, 0);

    scene->addChild(node);
    frame();
    frame();
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(ticks, 2);

    node->removeFromParent(false);  // kept, paused while detached
    frame();
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(ticks, 2);
    // The action still counts while it is paused, so a later enter can carry on with it.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    scene->addChild(node);
    frame();
    // The frame spent detached is not made up: the count goes from 2 to 3.
    EXPECT_EQ(action->steps, 3);
    EXPECT_EQ(ticks, 3);

    node->removeFromParent(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Entering again does not bring back what cleanup removed, so both counts stay at 3.
    scene->addChild(node);
    frame();
    EXPECT_EQ(action->steps, 3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(EngineTest, PauseHoldsTheNodesOwnActionsNotItsChildren) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    CountingAction* own = CountingAction::make(100);
    CountingAction* childs = CountingAction::make(100);
    parent->pause();
    parent->runAction(own);  // added while paused: waits too
    child->runAction(childs);
    frame();
    frame();
    EXPECT_EQ(own->steps, 0);
    // The child is running and not paused itself, so its action steps in both frames.
    EXPECT_EQ(childs->steps, 2);
    parent->resume();
    frame();
    // One step for the one frame after resume; the two held frames are not caught up.
    EXPECT_EQ(own->steps, 1);
}

TEST_F(EngineTest, CleanupReachesTheWholeSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(CountingAction::make(1));
    child->scheduleUpdate();
    // Nothing here ever entered a scene, so cleanup has to clear waiting actions as well as
    // running ones.
    parent->cleanup();
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_TRUE(child->actionByTag(Action::kNoTag) == nullptr);
}

// --- visit -----------------------------------------------------------------------------------

TEST_F(EngineTest, VisitDrawsNegativeZChildrenFirstAndSkipsHiddenSubtrees) {
    LoggedNode* root = LoggedNode::make("root", &log);
    LoggedNode* below = LoggedNode::make("below", &log);
    LoggedNode* above = LoggedNode::make("above", &log);
    LoggedNode* hidden = LoggedNode::make("hidden", &log);
    root->addChild(above, 1);
    root->addChild(below, -1);
    root->addChild(hidden, 0);
    hidden->addChild(LoggedNode::make("hiddenKid", &log));
    hidden->setVisible(false);
    root->visit();
    // The parent is drawn after its children of negative z and before the rest. The hidden node's
    // child is visible itself but is skipped along with its parent.
    EXPECT_EQ(log, (Log{"below draw", "root draw", "above draw"}));
}

TEST_F(EngineTest, VisitDrawsWithTheNodesWorldTransformAndRestoresTheStack) {
    struct Probe : Node {
        // The matrix is copied during draw because visit takes it off the stack again afterwards.
        void draw() override { seen = MatrixStack::modelView().top(); }
        Mat4 seen;
    };
    Node* root = Node::create();
    root->setPosition(Point(10, 20));
    Probe* probe = engine::create<Probe>();
    probe->setScale(2);
    probe->setPosition(Point(5, 5));
    root->addChild(probe);
    size_t depth = MatrixStack::modelView().depth();
    root->visit();
    // Each matrix pushed during the visit has been popped, or later drawing would inherit a stale
    // transform.
    EXPECT_EQ(MatrixStack::modelView().depth(), depth);
    // (1, 1) doubled is (2, 2), plus (5, 5) is (7, 7), plus the root's (10, 20) is (17, 27).
    Point p = probe->seen.apply(Point(1, 1));
    EXPECT_FLOAT_EQ(p.x, 17);
    EXPECT_FLOAT_EQ(p.y, 27);
}

}  // namespace
}  // namespace engine::testing
