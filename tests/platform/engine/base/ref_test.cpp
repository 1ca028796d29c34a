#include <gtest/gtest.h>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"

namespace {

int g_destroyed = 0;

struct Probe : engine::Ref {
    ~Probe() override { ++g_destroyed; }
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
    EXPECT_EQ(engine::ReleasePool::shared().size(), 0u);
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
    EXPECT_FALSE(c.sameAs(d));
}

TEST(RefPtr, RetainsAndReleases) {
    g_destroyed = 0;
    {
        engine::RefPtr<Probe> p = engine::create<Probe>(0);
        engine::ReleasePool::shared().drain();
        EXPECT_EQ(g_destroyed, 0);
        engine::RefPtr<Probe> q = p;
        EXPECT_EQ(p->referenceCount(), 2u);
    }
    EXPECT_EQ(g_destroyed, 1);
}

}  // namespace
