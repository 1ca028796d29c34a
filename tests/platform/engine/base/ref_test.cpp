/*
 * Checks reference counting, the two ways of creating objects, RefPtr and member call-backs.
 * create() leaves the first reference with the shared pool, which gives it up at the next drain,
 * whereas createOwned() leaves it with the caller, who must release it. A global counts destroyed
 * probes, so a test can see the moment of deletion.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"

namespace {

// Probes on the stack are counted too, so tests that read this set it to zero first.
int g_destroyed = 0;

struct Probe : engine::Ref {
    ~Probe() override { ++g_destroyed; }
    // A negative value makes initialisation fail, which lets a test reach the factories' failure
    // path.
    bool init(int v) {
        value = v;
        return v >= 0;
    }
    int twice(int x) { return 2 * x + value; }
    int value = 0;
};

struct DerivedProbe : Probe {
    int thrice(int x) { return 3 * x; }
};

TEST(ReleasePool, PooledObjectLivesUntilDrainUnlessRetained) {
    g_destroyed = 0;
    Probe* kept = engine::create<Probe>(1);
    Probe* dropped = engine::create<Probe>(2);
    ASSERT_TRUE(kept && dropped);
    kept->retain();
    EXPECT_TRUE(engine::ReleasePool::shared().contains(dropped));
    engine::ReleasePool::shared().drain();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(g_destroyed, 2);
}

TEST(ReleasePool, FailedInitialiserGivesNullAndDeletes) {
    g_destroyed = 0;
    EXPECT_EQ(engine::create<Probe>(-1), nullptr);
    EXPECT_EQ(g_destroyed, 1);
    // An exact zero needs a pool that was empty on entry; the next test compares with the size it
    // found instead.
    EXPECT_EQ(engine::ReleasePool::shared().size(), 0u);
}

TEST(ReleasePool, OwnedObjectsNeverEnterThePool) {
    g_destroyed = 0;
    const size_t before = engine::ReleasePool::shared().size();
    Probe* owned = engine::createOwned<Probe>(3);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(engine::ReleasePool::shared().size(), before);
    EXPECT_EQ(owned->referenceCount(), 1u);
    owned->release();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(engine::createOwned<Probe>(-1), nullptr);
    EXPECT_EQ(g_destroyed, 2);
}

TEST(Ref, SharedCountsSurviveRetainsAndReleasesFromTwoThreads) {
    g_destroyed = 0;
    Probe* shared = engine::createOwned<Probe>(0);
    // This comes before the second thread starts, so the threads never change the count of an
    // unmarked object.
    shared->markShared();
    std::atomic<int> ready{0};
    // Both threads start together, so their changes overlap.
    auto churn = [shared, &ready] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 1000000; ++i) {
            shared->retain();
            shared->release();
        }
    };
    std::thread worker(churn);
    churn();
    worker.join();
    // The retains and releases balance, so a single lost update would leave a count other than 1
    // or destroy the probe early.
    EXPECT_EQ(shared->referenceCount(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    shared->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Callback, MemberBindingKeepsIdentityAndBindsDerivedTargets) {
    Probe probe;
    probe.value = 1;
    auto a = engine::bindMember(&probe, &Probe::twice);
    auto b = engine::bindMember(&probe, &Probe::twice);
    EXPECT_EQ(a(3), 7);
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(a.target(), &probe);

    DerivedProbe derived;
    engine::Ref* base = &derived;
    auto c = engine::bindMember(static_cast<DerivedProbe*>(base), &DerivedProbe::thrice);
    auto d = engine::bindMember(&derived, &Probe::twice);
    EXPECT_EQ(c(2), 6);
    // Same object but different methods: identity takes both.
    EXPECT_FALSE(c.sameAs(d));
}

TEST(RefPtr, RetainsAndReleases) {
    g_destroyed = 0;
    {
        engine::RefPtr<Probe> p = engine::create<Probe>(0);
        // The pool gives up its reference, leaving p as the sole owner.
        engine::ReleasePool::shared().drain();
        EXPECT_EQ(g_destroyed, 0);
        engine::RefPtr<Probe> q = p;
        EXPECT_EQ(p->referenceCount(), 2u);
    }
    EXPECT_EQ(g_destroyed, 1);
}

}  // namespace
