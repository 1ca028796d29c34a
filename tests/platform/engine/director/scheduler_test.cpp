/*
 * Drives the scheduler by hand and checks when timers, per-frame updates and queued functions run.
 * The first fixture owns a scheduler and numbers its ticks, so a recorder's list says exactly on
 * which tick its timer ran. The second works through the director's shared scheduler, because
 * nodes pause and resume their own timers there as they enter and leave the tree. Many cases
 * change the schedule or destroy an owner from inside a running callback, so the reference counts
 * set up by each test are part of what it checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/node.h"

using engine::Node;
using engine::RefPtr;
using engine::Scheduler;

namespace {

constexpr float kFrame = 1.0f / 60;

// An engine object that records when its timer ran (tick number) and with what dt.
struct Recorder : engine::Ref {
    std::vector<int> ticks;
    std::vector<float> dts;
    // Borrowed from the fixture's tick counter. Without it, runs are recorded as -1.
    int* clock = nullptr;
    // Called after the run has been recorded, so ticks.size() seen from inside already includes
    // the current run.
    std::function<void(Recorder*)> onRun;
    void onTimer(float dt) {
        ticks.push_back(clock ? *clock : -1);
        dts.push_back(dt);
        if (onRun) onRun(this);
    }
    // Records -2, which no real tick can produce, so a run of this second timer would stand out in
    // the list.
    void other(float dt) { ticks.push_back(-2); }
};

// A node that counts its per-frame updates.
struct UpdatingNode : Node {
    std::vector<float> dts;
    std::function<void(UpdatingNode*)> onUpdate;
    void update(float dt) override {
        dts.push_back(dt);
        // The step is stored before the hook runs, so a hook that tests for size 3 acts during the
        // third update.
        if (onUpdate) onUpdate(this);
    }
    void onTimer(float dt) { timerRuns++; }
    int timerRuns = 0;
};

class SchedulerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        scheduler.reset();
        engine::ReleasePool::shared().drain();
    }
    void ticks(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Raised before the scheduler runs, so the first tick is number 1.
            ++tick;
            scheduler.tick(dt);
        }
    }
    RefPtr<Recorder> recorder() {
        RefPtr<Recorder> r(new Recorder);
        // A new object starts with one reference and the RefPtr adds a second. Without this
        // release the recorder would never be destroyed.
        r->release();  // the RefPtr holds the only reference
        r->clock = &tick;
        return r;
    }
    // Builds a fresh callback on each call. Scheduling, lookup and removal still meet the same
    // timer, because callbacks are matched by owner and member, not by object.
    Scheduler::TimerCallback timerOf(Recorder* r) { return engine::bindMember(r, &Recorder::onTimer); }

    Scheduler scheduler;
    int tick = 0;
};

struct TimerCase {
    const char* name;
    float interval;
    // Counts the runs after the first, so 2 means three runs and 0 means one.
    unsigned repeat;
    // Takes the place of the first interval instead of adding to it. With delay 0.5, interval 0.25
    // and steps of 0.125, the runs come on ticks 4 and 6.
    float delay;
    float dt;
    int tickCount;
    std::vector<int> expectedTicks;
};

TEST_F(SchedulerTest, TimersRunAtTheirIntervalRepeatAndDelay) {
    const unsigned forever = Scheduler::kRepeatForever;
    const TimerCase cases[] = {
        {"interval 0 runs every tick", 0, forever, 0, kFrame, 4, {1, 2, 3, 4}},
        {"one second at 1/60 runs on every sixtieth tick", 1, forever, 0, kFrame, 180, {60, 120, 180}},
        {"repeat 2 runs three times", 0.1f, 2, 0, 0.05f, 20, {2, 4, 6}},
        {"repeat 0 with a delay runs once after it", 0, 0, 2.0f, kFrame, 300, {120}},
        {"delay then interval", 0.25f, 1, 0.5f, 0.125f, 20, {4, 6}},
        {"at most one run per tick when dt exceeds the interval", 0.1f, forever, 0, 0.35f, 3, {1, 2, 3}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected numbers of each row count from 1, while the fixture's counter would
        // otherwise carry on from the previous row.
        tick = 0;
        RefPtr<Recorder> r = recorder();
        scheduler.schedule(timerOf(r), c.interval, c.repeat, c.delay);
        ticks(c.tickCount, c.dt);
        EXPECT_EQ(r->ticks, c.expectedTicks);
        scheduler.unscheduleAllForTarget(r.get());
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastRun) {
    RefPtr<Recorder> r = recorder();
    scheduler.schedule(timerOf(r), 0.1f);
    ticks(1, 0.25f);  // late: one run with the whole quarter second
    // The 0.15 s by which the first run was late is dropped. Had it been carried over, the first
    // of these two ticks would already have run the timer.
    ticks(2, 0.05f);  // the next run comes after a further 0.1 s
    ASSERT_EQ(r->dts.size(), 2u);
    EXPECT_FLOAT_EQ(r->dts[0], 0.25f);
    EXPECT_NEAR(r->dts[1], 0.1f, 1e-6);
}

TEST_F(SchedulerTest, ScheduleOnceWithoutDelayRunsAtTheNextTickOnly) {
    RefPtr<Recorder> r = recorder();
    scheduler.scheduleOnce(timerOf(r), 0);
    // A delay of 0 does not run the callback inside the call; it stays scheduled until the next
    // tick.
    EXPECT_TRUE(scheduler.isScheduled(timerOf(r)));
    ticks(5);
    EXPECT_EQ(r->ticks, std::vector<int>({1}));
    EXPECT_FALSE(scheduler.isScheduled(timerOf(r)));
}

TEST_F(SchedulerTest, ReschedulingChangesOnlyTheInterval) {
    RefPtr<Recorder> r = recorder();
    scheduler.schedule(timerOf(r), 1.0f);
    ticks(30);  // half a second accumulated
    scheduler.schedule(timerOf(r), 0.25f);
    ticks(1);  // the accumulated time already passes the new interval: no restart, no duplicate
    EXPECT_EQ(r->ticks, std::vector<int>({31}));
    // The count restarted at the run on tick 31, and 0.25 s is fifteen ticks, so the next run
    // falls on tick 46.
    ticks(15);
    EXPECT_EQ(r->ticks, std::vector<int>({31, 46}));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthersDuringTheTick) {
    RefPtr<Recorder> first = recorder(), second = recorder(), third = recorder();
    // first stops itself after two runs and stops `second` (later in the tick) on its second run.
    first->onRun = [&](Recorder* self) {
        if (self->ticks.size() == 2) {
            // Removes the timer whose callback is executing, so the scheduler's loop has to
            // survive losing its current entry.
            scheduler.unschedule(timerOf(self));
            scheduler.unscheduleAllForTarget(second.get());
        }
    };
    // third unschedules everything of its own from inside, and schedules nothing back.
    third->onRun = [&](Recorder* self) { scheduler.unscheduleAllForTarget(self); };
    // The timers run in the order they were added. On tick 2 the first one therefore removes the
    // second before its turn, which leaves the second with only tick 1.
    scheduler.schedule(timerOf(first), 0);
    scheduler.schedule(timerOf(second), 0);
    scheduler.schedule(timerOf(third), 0);
    // Same owner but another member, so this is a separate timer. It is removed in tick 1 before
    // its turn, hence no -2 in the list.
    scheduler.schedule(engine::bindMember(third.get(), &Recorder::other), 0);
    ticks(4);
    EXPECT_EQ(first->ticks, std::vector<int>({1, 2}));
    EXPECT_EQ(second->ticks, std::vector<int>({1}));
    EXPECT_EQ(third->ticks, std::vector<int>({1}));  // its other timer went with it
    EXPECT_FALSE(scheduler.isScheduled(timerOf(first)));
}

TEST_F(SchedulerTest, TimersAddedDuringATickStartAtTheNextOne) {
    RefPtr<Recorder> outer = recorder(), inner = recorder();
    // A timer with no delay added during a tick has to wait for the next one; otherwise one that
    // keeps rescheduling itself would never let the tick end.
    outer->onRun = [&](Recorder*) { scheduler.scheduleOnce(timerOf(inner), 0); };
    scheduler.scheduleOnce(timerOf(outer), 0);
    ticks(1);
    EXPECT_TRUE(inner->ticks.empty());
    ticks(1);
    EXPECT_EQ(inner->ticks, std::vector<int>({2}));
}

TEST_F(SchedulerTest, LastRunMayScheduleItselfAgain) {
    RefPtr<Recorder> r = recorder();
    r->onRun = [&](Recorder* self) {
        // Asks for a new run while the only run of the old timer is still executing. Clearing away
        // the finished timer afterwards must not take the new request with it.
        if (self->ticks.size() < 3) scheduler.scheduleOnce(timerOf(self), 0);
    };
    scheduler.scheduleOnce(timerOf(r), 0);
    ticks(5);
    EXPECT_EQ(r->ticks, std::vector<int>({1, 2, 3}));
}

TEST_F(SchedulerTest, PausedOwnerWaitsWithoutAccumulatingTime) {
    RefPtr<Recorder> r = recorder();
    scheduler.schedule(timerOf(r), 0.5f);
    ticks(20);
    scheduler.pauseTarget(r.get());
    EXPECT_TRUE(scheduler.isTargetPaused(r.get()));
    ticks(100);
    EXPECT_TRUE(r->ticks.empty());
    scheduler.resumeTarget(r.get());
    ticks(10);  // 20 + 10 ticks of running time reach 0.5 s
    // The fixture's counter also advances during the pause: 20 + 100 + 10 = 130.
    EXPECT_EQ(r->ticks, std::vector<int>({130}));
}

TEST_F(SchedulerTest, OwnersThatAreNotEngineObjectsWork) {
    // Has no reference count, so the scheduler can neither keep it alive nor learn of its end. It
    // has to be unscheduled before it goes away.
    struct Plain {
        int runs = 0;
    } plain;
    Scheduler::TimerCallback cb(
        &plain, [&plain](float) { ++plain.runs; }, engine::CallbackKey::of("count"));
    scheduler.schedule(cb, 0);
    ticks(3);
    scheduler.unscheduleAllForTarget(&plain);
    ticks(3);
    EXPECT_EQ(plain.runs, 3);
}

TEST_F(SchedulerTest, TimerWithoutOwnerIsRefused) {
    int runs = 0;
    // The owner is what timers are paused and removed by. A callback without one is dropped
    // quietly and never runs.
    scheduler.schedule(Scheduler::TimerCallback([&runs](float) { ++runs; }), 0);
    ticks(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(SchedulerTest, OwnerStaysAliveThroughACallbackThatDropsItsLastReference) {
    Recorder* r = new Recorder;
    r->clock = &tick;
    bool survived = false;
    r->onRun = [&](Recorder* self) {
        self->release();  // the last outside reference
        // The one reference left is the scheduler's own, held for the duration of the call. The
        // result goes into a local, since the recorder is gone once the callback returns.
        survived = self->referenceCount() == 1 && self->ticks.size() == 1;
    };
    scheduler.schedule(timerOf(r), 0);
    ticks(3);  // the owner died after the first run; its timer went with it
    EXPECT_TRUE(survived);
}

TEST_F(SchedulerTest, DestroyedOwnerTakesItsTimersWithIt) {
    RefPtr<Recorder> keeper = recorder();
    {
        RefPtr<Recorder> doomed = recorder();
        // Scheduling does not keep the owner alive, so the end of this block destroys it with its
        // timer still registered.
        scheduler.schedule(timerOf(doomed), 0);
        scheduler.schedule(timerOf(keeper), 0);
    }
    ticks(2);  // would touch freed memory if the timer stayed
    EXPECT_EQ(keeper->ticks.size(), 2u);
}

TEST_F(SchedulerTest, OwnerHeldByValueTakesItsTimersWithItWhenItGoesOutOfScope) {
    RefPtr<Recorder> keeper = recorder();
    scheduler.schedule(timerOf(keeper), 0);
    {
        Recorder byValue;  // an application timer object kept as a plain member, say
        byValue.clock = &tick;
        // This owner dies by leaving its scope, not by a last release, so the removal of its
        // timers has to come from its destruction.
        scheduler.schedule(timerOf(&byValue), 0);
        ticks(1);
        EXPECT_EQ(byValue.ticks.size(), 1u);
        EXPECT_EQ(byValue.referenceCount(), 1u);  // retained only during its run
    }
    ticks(2);
    EXPECT_EQ(keeper->ticks.size(), 3u);
}

TEST_F(SchedulerTest, OwnerDestroyedByAnotherCallbackDuringTheTickIsSkipped) {
    RefPtr<Recorder> killer = recorder();
    Recorder* victim = new Recorder;
    victim->clock = &tick;
    killer->onRun = [&](Recorder*) {
        // The killer runs on both ticks. Clearing the pointer keeps the second run from releasing
        // the victim again.
        if (victim) victim->release();
        victim = nullptr;
    };
    scheduler.schedule(timerOf(killer), 0);
    // Added after the killer, so its turn is still ahead in the very tick in which it is
    // destroyed.
    scheduler.schedule(timerOf(victim), 0);
    ticks(2);
    EXPECT_EQ(killer->ticks.size(), 2u);
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunInOrderAtTheTick) {
    std::vector<int> seen;
    std::atomic<int> pushed{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            scheduler.runOnRenderingThread([&seen, i] { seen.push_back(i); });
            ++pushed;
        }
    });
    // Once the worker has been joined, only this thread touches seen, and all hundred functions
    // are queued before the tick.
    worker.join();
    EXPECT_TRUE(seen.empty());  // nothing runs outside the tick
    ticks(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    // Queued from inside a queued function: next tick.
    scheduler.runOnRenderingThread([&] { scheduler.runOnRenderingThread([&] { seen.push_back(-1); }); });
    ticks(1);
    // The outer function has run and queued the inner one, which must not join the batch being
    // worked through.
    EXPECT_EQ(seen.size(), 100u);
    ticks(1);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(SchedulerTest, ResetForgetsTimersUpdatesAndQueuedFunctions) {
    RefPtr<Recorder> r = recorder();
    bool ran = false;
    scheduler.schedule(timerOf(r), 0);
    scheduler.runOnRenderingThread([&] { ran = true; });
    // Both the timer and the queued function are dropped without being run, and later ticks do not
    // bring them back.
    scheduler.reset();
    ticks(2);
    EXPECT_TRUE(r->ticks.empty());
    EXPECT_FALSE(ran);
}

// --- nodes --------------------------------------------------------------------------------

class NodeSchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = Node::create();
        root->retain();
        // Entered by hand, without a scene, so that children added to the root start running at
        // once.
        root->onEnter();
    }
    void TearDown() override {
        // The root was entered by hand and has to be exited the same way before its children are
        // removed.
        root->onExit();
        root->removeAllChildren();
        root->release();
        // Scheduler and action manager belong to the shared director, so whatever stays in them
        // would reach the next test.
        scheduler().reset();
        engine::Director::shared().actionManager().reset();
        engine::ReleasePool::shared().drain();
    }
    Scheduler& scheduler() { return engine::Director::shared().scheduler(); }
    UpdatingNode* makeNode() { return engine::create<UpdatingNode>(); }
    void ticks(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) scheduler().tick(dt);
    }
    Node* root = nullptr;
};

TEST_F(NodeSchedulerTest, NodeTimersWaitUntilEnterPauseOnExitAndStopOnCleanup) {
    UpdatingNode* node = makeNode();
    // The node is not in the tree yet, so its timer and its update are registered but held until
    // it enters.
    scheduler().schedule(engine::bindMember(node, &UpdatingNode::onTimer), 0);
    node->scheduleUpdate();
    ticks(3);
    EXPECT_EQ(node->timerRuns, 0);  // not running yet
    EXPECT_TRUE(node->dts.empty());
    root->addChild(node);
    ticks(2);
    EXPECT_EQ(node->timerRuns, 2);
    EXPECT_EQ(node->dts.size(), 2u);
    // Removal takes away the parent's reference, and this one carries the node over to the next
    // addChild.
    node->retain();
    node->removeFromParent(false);  // no cleanup: waits
    ticks(2);
    EXPECT_EQ(node->timerRuns, 2);
    root->addChild(node);
    node->release();
    ticks(1);
    EXPECT_EQ(node->timerRuns, 3);
    node->pause();
    ticks(2);
    EXPECT_EQ(node->timerRuns, 3);
    EXPECT_TRUE(scheduler().isTargetPaused(node));
    node->resume();
    ticks(1);
    EXPECT_EQ(node->timerRuns, 4);
    node->retain();
    node->removeFromParent(true);  // cleanup: gone for good
    root->addChild(node);
    node->release();
    ticks(2);
    // Two runs after entering, one after coming back and one after resuming make four. Adding the
    // node again after cleanup brings none.
    EXPECT_EQ(node->timerRuns, 4);
    EXPECT_EQ(node->dts.size(), 4u);
}

TEST_F(NodeSchedulerTest, UpdateRunsOncePerTickWithDtAndMayStopItself) {
    UpdatingNode* node = makeNode();
    root->addChild(node);
    node->scheduleUpdate();
    node->scheduleUpdate();  // no duplicate
    node->onUpdate = [](UpdatingNode* self) {
        if (self->dts.size() == 3) self->unscheduleUpdate();
    };
    ticks(1, 0.02f);
    ticks(4);
    // Five ticks were given, but the update that stopped itself was the third.
    ASSERT_EQ(node->dts.size(), 3u);
    EXPECT_FLOAT_EQ(node->dts[0], 0.02f);
    EXPECT_FLOAT_EQ(node->dts[1], kFrame);
}

TEST_F(NodeSchedulerTest, NodeRemovedWithCleanupInsideItsOwnUpdateSurvivesTheCall) {
    UpdatingNode* node = makeNode();
    root->addChild(node);
    node->scheduleUpdate();
    bool alive = false;
    node->onUpdate = [&](UpdatingNode* self) {
        self->removeFromParent(true);
        engine::ReleasePool::shared().drain();  // the parent's reference is gone now
        // With the parent's and the pool's references gone, a count of at least one means that the
        // scheduler holds the node during its update.
        alive = self->referenceCount() >= 1 && self->parent() == nullptr;
    };
    // The second tick must find no update left for this node, which need not exist any more after
    // the first.
    ticks(2);
    EXPECT_TRUE(alive);
}

}  // namespace
