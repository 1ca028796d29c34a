// Running, replacing and fading scenes: the hook order, replacements deferred to the frame and
// the last request winning, requests during a fade ignored, input suspended during a fade.
#include "director_test_support.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/director/fade_transition.h"
#include "platform/engine/director/render_hooks.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/resources/notification_center.h"

namespace engine::testing {
namespace {

// With no scene to replace, both hooks run inside runWithScene and no frame is needed.
TEST_F(DirectorTest, TheFirstSceneEntersAtOnce) {
    director().runWithScene(scene("A"));
    EXPECT_EQ(log, (Log{"A enter", "A finished"}));
    EXPECT_EQ(director().runningScene()->isRunning(), true);
}

TEST_F(DirectorTest, AReplacementWithoutFadeWaitsForTheFrameThenSwapsInOrder) {
    director().runWithScene(scene("A"));
    log.clear();
    director().replaceScene(scene("B"));
    EXPECT_TRUE(log.empty());  // never inside the caller
    EXPECT_EQ(static_cast<LoggedScene*>(director().runningScene())->name, "A");
    frame();
    // The old scene is fully torn down before the new one enters. Its destruction comes last here,
    // while in the fade test below, where earlier frames have already drained the pool, it comes
    // before "B finished".
    EXPECT_EQ(log, (Log{"A exit", "A cleanup", "B enter", "B finished", "A destroyed"}));
    EXPECT_EQ(static_cast<LoggedScene*>(director().runningScene())->name, "B");
}

TEST_F(DirectorTest, AFadeEntersTheNewSceneAtItsStartAndFinishesItAtItsEnd) {
    director().runWithScene(scene("A"));
    log.clear();
    director().replaceSceneWithFade(scene("B"), 0.5f, Color3B{255, 0, 0});
    frame(0.1f);  // the fade starts here
    EXPECT_EQ(log, (Log{"B enter"}));
    ASSERT_TRUE(director().isTransitionRunning());
    // Read only while the transition runs; the test does not touch it after the frame that ends
    // the fade.
    FadeTransition* fade = director().transition();
    EXPECT_EQ(fade->color(), (Color3B{255, 0, 0}));
    // The starting frame counts as elapsed 0, although it was given 0.1 s.
    EXPECT_EQ(fade->overlayOpacity(), 0);
    EXPECT_TRUE(fade->outgoing()->isRunning());  // the old scene keeps running

    std::vector<int> opacities;
    for (int i = 0; i < 4; ++i) {
        frame(0.1f);
        opacities.push_back(fade->overlayOpacity());
        // The scene shown changes at the middle of the fade, 0.25 s. Steps 0 and 1 are at 0.1 and
        // 0.2 s, step 2 is at 0.3 s.
        EXPECT_EQ(fade->showsIncoming(), i >= 2);
    }
    // The overlay climbs to 255 at 0.25 s and falls back again. At 0.1 s that gives 0.1 / 0.25 *
    // 255 = 102, at 0.2 s it gives 204, and the second half mirrors the first.
    EXPECT_EQ(opacities, (std::vector<int>{102, 204, 204, 102}));
    EXPECT_EQ(log, (Log{"B enter"}));
    // The fifth timed step reaches 0.5 s. Only now does the old scene exit, and the new one is
    // told that the transition has finished.
    frame(0.1f);
    EXPECT_EQ(log, (Log{"B enter", "A exit", "A cleanup", "A destroyed", "B finished"}));
    EXPECT_FALSE(director().isTransitionRunning());
}

TEST_F(DirectorTest, AFadeOfSixtyFramesEndsOnTheSixtieth) {
    director().runWithScene(scene("A"));
    director().replaceSceneWithFade(scene("B"), 1.0f);
    // Starts the fade and counts no time, so the sixty frames are counted from the next one.
    frame();
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_TRUE(director().isTransitionRunning());
    // Sixty additions of 1/60 in floating point need not sum to exactly one second, and the end
    // must still not slip to a sixty-first frame.
    frame();
    EXPECT_FALSE(director().isTransitionRunning());
}

struct RequestCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    std::vector<std::string> requests;  // scene names, in order, all before one frame
    std::string expected;               // running after the frame
};

// Combines the director fixture with the parameter interface, so a TEST_P body can use both the
// log and GetParam.
class DeferredReplacement : public DirectorTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(DeferredReplacement, TheLastRequestBeforeTheFrameWins) {
    director().runWithScene(scene("A"));
    // Each request displaces the one still pending. With B, C and D, only D is left when the frame
    // comes.
    for (const std::string& name : GetParam().requests) director().replaceScene(scene(name));
    frame();
    EXPECT_EQ(static_cast<LoggedScene*>(director().runningScene())->name, GetParam().expected);
    // The losers never entered.
    for (const std::string& entry : log)
        if (entry.find(" enter") != std::string::npos)
            EXPECT_TRUE(entry == "A enter" || entry == GetParam().expected + " enter");
}

INSTANTIATE_TEST_SUITE_P(Requests, DeferredReplacement,
                         ::testing::Values(RequestCase{"One", {"B"}, "B"},
                                           RequestCase{"Two", {"B", "C"}, "C"},
                                           RequestCase{"Three", {"B", "C", "D"}, "D"}),
                         [](const ::testing::TestParamInfo<RequestCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DirectorTest, AReplacementAskedForByATimerTakesEffectAfterTheTicksOfThatFrame) {
    LoggedScene* a = scene("A");
    director().runWithScene(a);
    log.clear();
    director().scheduler().scheduleOnce(Scheduler::TimerCallback(
                                            a,
                                            [this](float) {
                                                // The request comes from a timer owned by the scene
                                                // that is to go. "timer" is logged after it and
                                                // still precedes "A exit", so the callback completes
                                                // before its owner is torn down.
                                                director().replaceScene(scene("B"));
                                                log.push_back("timer");
                                            },
                                            CallbackKey::of("switch")),
                                        0);
    frame();
    EXPECT_EQ(log, (Log{"timer", "A exit", "A cleanup", "B enter", "B finished", "A destroyed"}));
}

TEST_F(DirectorTest, AReplacementAskedForDuringAFadeIsIgnored) {
    director().runWithScene(scene("A"));
    director().replaceSceneWithFade(scene("B"), 0.2f);
    frame(0.1f);
    // Both requests must be dropped rather than kept for later. The fade ends two frames further
    // on, and the remaining three frames would let a postponed C or D enter.
    director().replaceScene(scene("C"));
    director().replaceSceneWithFade(scene("D"), 0.2f);
    for (int i = 0; i < 5; ++i) frame(0.1f);
    EXPECT_EQ(static_cast<LoggedScene*>(director().runningScene())->name, "B");
    EXPECT_EQ(std::count(log.begin(), log.end(), "C enter") + std::count(log.begin(), log.end(), "D enter"),
              0);
    // Once it ended, requests count again.
    director().replaceScene(scene("E"));
    frame();
    EXPECT_EQ(static_cast<LoggedScene*>(director().runningScene())->name, "E");
}

TEST_F(DirectorTest, TouchesAndKeysAreSuspendedWhileAFadeRuns) {
    struct Counter : Layer {
        bool touchBegan(Touch*) override {
            ++began;
            // Claims the touch. An unclaimed touch would bring no touchEnded, and the ended count
            // below would stay at 0.
            return true;
        }
        void touchEnded(Touch*) override { ++ended; }
        void keyBackClicked() override { ++backs; }
        int began = 0, ended = 0, backs = 0;
    };
    director().runWithScene(scene("A"));
    Counter* layer = engine::create<Counter>();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    // The test's own reference keeps the counters readable whatever happens to the scenes. The
    // release at the end balances it.
    layer->retain();
    int id = 0;
    float x = 10, y = 10;
    // Left open on purpose of the check below: this touch is still down when the fade begins.
    director().handleTouchesBegin(1, &id, &x, &y);  // no handler yet: nobody claims

    LoggedScene* b = scene("B");
    b->addChild(layer);
    director().replaceSceneWithFade(b, 0.2f);
    frame(0.1f);
    // Reuses the id of the touch that was open before the fade. Neither the old touch nor this one
    // may be live afterwards.
    director().handleTouchesBegin(1, &id, &x, &y);
    director().handleBackKey();
    director().handleTouchesEnd(1, &id, &x, &y);  // the touch from before is dropped
    EXPECT_EQ(layer->began, 0);
    EXPECT_EQ(layer->backs, 0);
    EXPECT_EQ(director().touchDispatcher().liveTouchCount(), 0u);

    // The first frame of the fade counted no time, so two more of 0.1 s are needed to complete 0.2
    // s.
    frame(0.1f);
    frame(0.1f);
    ASSERT_FALSE(director().isTransitionRunning());
    // The same id is accepted again, which shows that the fade left no stale entry for it.
    director().handleTouchesBegin(1, &id, &x, &y);
    director().handleTouchesEnd(1, &id, &x, &y);
    director().handleBackKey();
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(layer->backs, 1);
    layer->release();
}

TEST_F(DirectorTest, AFadeDrawsTheOutgoingThenTheIncomingSceneUnderItsOverlay) {
    struct Drawn : Node {
        // Every draw appends one letter, so the string records both what was drawn and in which
        // order.
        void draw() override { (*log) += mark; }
        std::string* log = nullptr;
        char mark = '?';
    };
    std::string drawn;
    auto marked = [&](char mark) {
        Drawn* d = engine::create<Drawn>();
        d->log = &drawn;
        d->mark = mark;
        return d;
    };
    Scene* a = Scene::create();
    a->addChild(marked('a'));
    // Replaces the overlay with a marked node, so that its draws show up in the string as well.
    director().setFadeOverlayFactory([&](const Color3B&) { return static_cast<Node*>(marked('o')); });
    director().runWithScene(a);
    frame();
    Scene* b = Scene::create();
    b->addChild(marked('b'));
    director().replaceSceneWithFade(b, 0.2f);
    for (int i = 0; i < 4; ++i) frame(0.1f);
    // Frame by frame this reads a, ao, bo, b, b. The second frame starts the fade at elapsed 0,
    // the third is at 0.1 s, where the midpoint already shows the incoming scene, and the fourth
    // ends the fade and draws no overlay.
    EXPECT_EQ(drawn, "aaobobb");
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndTheFirstFrameAfterwardsHasNoTime) {
    struct Updater : Node {
        void update(float dt) override { dts.push_back(dt); }
        std::vector<float> dts;
    };
    Scene* s = Scene::create();
    Updater* u = engine::create<Updater>();
    s->addChild(u);
    u->scheduleUpdate();
    director().runWithScene(s);
    // Unlike frame(), mainLoop takes no time step from the caller. Its first call has no earlier
    // one to measure from and passes 0.
    director().mainLoop();
    EXPECT_EQ(u->dts, (std::vector<float>{0}));
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    director().mainLoop();
    // Stopping must also hold back a frame that is asked for directly with its own time step.
    frame();
    EXPECT_EQ(u->dts.size(), 1u);
    director().startAnimation();
    director().mainLoop();
    ASSERT_EQ(u->dts.size(), 2u);
    // Exactly 0: the time spent stopped must not arrive as one large step.
    EXPECT_EQ(u->dts[1], 0);
    director().mainLoop();
    ASSERT_EQ(u->dts.size(), 3u);
    // This step comes from real time, which may be arbitrarily short, so only its sign can be
    // checked.
    EXPECT_GE(u->dts[2], 0);
}

TEST_F(DirectorTest, EndTearsTheSceneDownAtTheNextFrame) {
    director().runWithScene(scene("A"));
    log.clear();
    // Only records the wish to end. The scene stays intact until the next frame, so code inside it
    // could make this call and return normally.
    director().end();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(log, (Log{"A exit", "A cleanup", "A destroyed"}));
    EXPECT_EQ(director().runningScene(), nullptr);
}

TEST_F(DirectorTest, RestoreRunsTheHooksInOrderThenTellsTheGameWithoutChangingScene) {
    Scene* s = Scene::create();
    director().runWithScene(s);
    std::string order;
    // Only the address matters; it identifies the observer when it is added and removed.
    int observer = 0;
    NotificationCenter::shared().addObserver(
        &observer, NotificationCallback([&](Ref* object) { order += object ? "!" : "posted"; }),
        "event_come_to_foreground");
    director().addRestoreHook([&] { order += '1'; });
    director().addRestoreHook([&] { order += '2'; });
    director().restoreAfterContextLoss();
    // The center is shared and the callback refers to locals of this test, so it has to be removed
    // before they go out of scope.
    NotificationCenter::shared().removeAllObservers(&observer);
    // Both hooks ran in the order they were added, then the notification came, with a null object;
    // a non-null one would have appended "!".
    EXPECT_EQ(order, "12posted");
    EXPECT_EQ(director().runningScene(), s);
}

TEST_F(DirectorTest, AFrameRunsActionsThenTimersThenDrawsThenDrainsThePool) {
    struct Hooks : RenderHooks {
        void beginFrame() override { (*log).push_back("begin"); }
        void endFrame() override { (*log).push_back("end"); }
        Log* log;
    };
    struct Drawn : Node {
        void draw() override {
            log->push_back("draw");
            // Copied during the draw, because this projection is on the stack only while the frame
            // is being drawn.
            projection = MatrixStack::projection().top();
        }
        Log* log;
        Mat4 projection;
    };
    Hooks hooks;
    hooks.log = &log;
    director().setRenderHooks(&hooks);
    Scene* s = Scene::create();
    Drawn* d = engine::create<Drawn>();
    d->log = &log;
    s->addChild(d);
    director().runWithScene(s);
    director().scheduler().scheduleOnce(
        Scheduler::TimerCallback(
            s, [this](float) { log.push_back("timer"); }, CallbackKey::of("t")),
        0);
    Node* loose = Node::create();
    // Raises the count to two, the pool's reference and this one, so that the drain at the end of
    // the frame leaves exactly one.
    loose->retain();
    frame();
    EXPECT_EQ(log, (Log{"timer", "begin", "draw", "end"}));
    // Drawn through the design window's orthographic projection, which is popped afterwards.
    Point corner = d->projection.apply(Point(768, 1024));
    // The far corner of the design window, (768, 1024), lands on (1, 1), the upper right corner of
    // clip space.
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);
    // Depth 1 is the resting state. A push without its pop would make the stack one deeper with
    // each frame.
    EXPECT_EQ(MatrixStack::projection().depth(), 1u);
    EXPECT_EQ(MatrixStack::modelView().depth(), 1u);
    EXPECT_EQ(loose->referenceCount(), 1u);  // the pool let go of it
    loose->release();
}

}  // namespace
}  // namespace engine::testing
