/*
 * Checks how surface, pause, key, touch and frame calls from the platform drive the engine's
 * director. The first accepted surface launches the game, after which pause and resume reach their
 * hooks, and input arrives at the dispatchers in design points. Input from another thread is held
 * until a frame runs on the test's thread. Driver and director are shared by the process, so the
 * fixture resets both around a test and collects the hook calls in one log, which makes their
 * order visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/keypad_delegate.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_delegate.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/host/driver.h"

namespace {

// Records what reaches the engine's dispatchers, in design points.
struct InputRecorder : engine::TargetedTouchDelegate, engine::KeypadDelegate {
    // The comma runs note first and then returns true, which claims the touch so that its later
    // moved, ended and cancelled events come here too.
    bool touchBegan(engine::Touch* t) override { return note("began", t), true; }
    void touchMoved(engine::Touch* t) override { note("moved", t); }
    void touchEnded(engine::Touch* t) override { note("ended", t); }
    void touchCancelled(engine::Touch* t) override { note("cancelled", t); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }
    void note(const char* what, engine::Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(t->id()) + " " +
                         std::to_string(int(t->location().x)) + "," + std::to_string(int(t->location().y)));
    }
    std::vector<std::string> events;
};

class DriverTest : public ::testing::Test {
  protected:
    // Also called directly by the pause and resume test, so it has to bring the driver back to its
    // state before launch however often it runs.
    void SetUp() override {
        host::resetDriver();
        engine::Director::shared().reset();
        host::setLaunchHook([this] { log.push_back("launch"); });
        host::setBackgroundHook([this] { log.push_back("background"); });
        host::setForegroundHook([this] { log.push_back("foreground"); });
    }
    void TearDown() override {
        engine::Director::shared().reset();
        host::resetDriver();
    }
    engine::Director& director() { return engine::Director::shared(); }
    std::vector<std::string> log;
};

TEST_F(DriverTest, FirstSurfaceLaunchesOnceAndLaterSurfacesRestore) {
    // Registered before the launch on purpose: the first surface must not run it, only the two
    // that follow.
    director().addRestoreHook([this] { log.push_back("restore"); });
    host::rendererInit(1080, 1920);
    EXPECT_TRUE(host::isLaunched());
    EXPECT_FLOAT_EQ(director().frameSize().width, 1080);
    EXPECT_FLOAT_EQ(director().frameSize().height, 1920);
    host::rendererInit(1080, 1920);  // the GL context was lost and made again
    // Even a surface of another size counts as a restore, so the frame stays at 1080 by 1920.
    host::rendererInit(720, 1280);
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "restore", "restore"}));
    EXPECT_FLOAT_EQ(director().frameSize().width, 1080);  // no new launch, no new frame
}

TEST_F(DriverTest, RefusedSurfaceDoesNotLaunch) {
    // Sizes of zero or below are turned away without using up the launch, so the valid surface
    // further down still launches.
    host::rendererInit(0, 1024);
    host::rendererInit(-5, -5);
    EXPECT_FALSE(host::isLaunched());
    EXPECT_TRUE(log.empty());
    host::rendererInit(768, 1024);
    EXPECT_EQ(log, (std::vector<std::string>{"launch"}));
}

TEST_F(DriverTest, PauseAndResumeRunTheirHooksOnlyForRealChangesAfterLaunch) {
    enum Event { Surface, Pause, Resume };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> expected;
        bool animating;
    } cases[] = {
        {"before launch", {Resume, Pause, Resume}, {}, true},
        {"first resume comes before a pause", {Surface, Resume}, {"launch"}, true},
        {"a cycle", {Surface, Pause, Resume}, {"launch", "background", "foreground"}, true},
        {"repeated pause", {Surface, Pause, Pause}, {"launch", "background"}, false},
        {"repeated resume", {Surface, Pause, Resume, Resume}, {"launch", "background", "foreground"}, true},
    };
    for (const Case& c : cases) {
        // Each row needs a driver that has not launched. The log is emptied by hand because SetUp
        // does not clear it.
        log.clear();
        SetUp();
        for (Event e : c.events) {
            if (e == Surface) host::rendererInit(768, 1024);
            if (e == Pause) host::pause();
            if (e == Resume) host::resume();
        }
        EXPECT_EQ(log, c.expected) << c.name;
        // A pause before launch must not stop the animation either, which is why the first row
        // expects true although its events include a pause.
        EXPECT_EQ(director().isAnimating(), c.animating) << c.name;
    }
}

TEST_F(DriverTest, FramesTickTheSchedulerAndStopAnsweringTrueOnceEnded) {
    host::rendererInit(768, 1024);
    int ran = 0;
    // The function only waits in the scheduler here; the next frame runs it, once.
    director().scheduler().runOnRenderingThread([&] { ++ran; });
    EXPECT_TRUE(host::runFrame());
    EXPECT_EQ(ran, 1);
    director().end();
    // Asked twice because the end is lasting: a later frame must not start the loop again.
    EXPECT_FALSE(host::runFrame());
    EXPECT_FALSE(host::runFrame());
}

TEST_F(DriverTest, TouchesAndKeysReachTheDispatchersInDesignPoints) {
    host::rendererInit(768, 1024);  // one pixel is one point
    InputRecorder recorder;
    director().touchDispatcher().addTargetedDelegate(&recorder, 0, true);
    director().keypadDispatcher().addDelegate(&recorder);
    int ids[] = {3, 5};
    float xs[] = {100, 200}, ys[] = {24, 124};
    // Pixels count y from the top and design points from the bottom, so on a surface 1024 high, 24
    // becomes 1024 - 24 = 1000 and 124 becomes 900.
    host::touchesBegan(2, ids, xs, ys);
    float movedX[] = {110};
    host::touchesMoved(1, ids, movedX, ys);
    host::touchesEnded(1, ids, movedX, ys);
    // Moving each array on by one selects the second touch, id 5 at 200,124, which is reported as
    // 200,900.
    host::touchesCancelled(1, ids + 1, xs + 1, ys + 1);
    // Neither of these two calls may leave an event, so "cancelled" is followed directly by "back"
    // in the expected list.
    host::touchesBegan(0, ids, xs, ys);      // no pointers
    host::touchesBegan(1, nullptr, xs, ys);  // no ids
    host::backKey();
    host::menuKey();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"began 3 100,1000", "began 5 200,900", "moved 3 110,1000",
                                        "ended 3 110,1000", "cancelled 5 200,900", "back", "menu"}));
    // The recorder is a local object while the director outlives the test, so it must be
    // unregistered before it goes out of scope.
    director().touchDispatcher().removeDelegate(&recorder);
    director().keypadDispatcher().removeDelegate(&recorder);
}

TEST_F(DriverTest, TouchesAndKeysFromAnotherThreadWaitForTheNextFrame) {
    host::rendererInit(768, 1024);
    InputRecorder recorder;
    director().touchDispatcher().addTargetedDelegate(&recorder, 0, true);
    director().keypadDispatcher().addDelegate(&recorder);
    // The id and coordinates are locals of this thread and are gone after the join, so the driver
    // must have copied them for the frame to deliver them later.
    std::thread ui([] {
        int id = 1;
        float x = 10, y = 1014;
        host::touchesBegan(1, &id, &x, &y);
        host::backKey();
    });
    ui.join();
    EXPECT_TRUE(recorder.events.empty());
    host::runFrame();
    // The order of the calls is kept, and the height is turned over as usual: 1024 - 1014 = 10.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began 1 10,10", "back"}));
    director().touchDispatcher().removeDelegate(&recorder);
    director().keypadDispatcher().removeDelegate(&recorder);
}

}  // namespace

namespace {
TEST_F(DriverTest, FixedStepFramesAdvanceGameTimeByTheStepAlone) {
    host::rendererInit(768, 1024);
    // Only the address of this variable is used, as the identity of the timer's owner.
    static int key;
    float elapsed = 0;
    int runs = 0;
    // With an interval of 0 the timer runs once in each frame, so 30 frames give 30 runs.
    director().scheduler().schedule(
        engine::Scheduler::TimerCallback(
            &key, [&](float dt) { elapsed += dt, ++runs; }, engine::CallbackKey::of("fixed step")),
        0, engine::Scheduler::kRepeatForever, 0, false);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(host::runFrameWithStep(0.1f));
    EXPECT_EQ(runs, 30);
    // 30 steps of 0.1 make 3.0; the tolerance allows for rounding in the repeated float additions.
    EXPECT_NEAR(elapsed, 3.0f, 1e-4);  // whatever time the loop took on the wall clock
    director().end();
    EXPECT_FALSE(host::runFrameWithStep(0.1f));
}
}  // namespace
