/*
 * Steps a particle emitter through simulated time and checks how many particles live, where they
 * are and how they look. Each test fills a configuration, builds an emitter from it and advances
 * it in fixed frames of 1/60 s, so results do not depend on the real clock. Motion tests allow one
 * particle at a high rate, so it is born in the first update and can be followed. Random numbers
 * come from a generator shared by the tests, which is seeded again after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/base/random.h"
#include "platform/engine/particles/particle_emitter.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleEmitter;
using engine::Point;

constexpr float kFrame = 1.0f / 60;

// Leaves out variances and motion, so particle counts follow from these four numbers alone.
ParticleConfig steady(int max, float life, float rate, float duration = ParticleConfig::kForever) {
    ParticleConfig c;
    c.maxParticles = max;
    c.life = life;
    c.emissionRate = rate;
    c.duration = duration;
    return c;
}

// Rounds to the nearest frame. 0.5 s divided by a float 1/60 may come out just below 30, and
// cutting it off would lose a frame.
void run(ParticleEmitter& e, float seconds, Point origin = {}) {
    int frames = int(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) e.update(kFrame, origin);
}

class ParticleEmitterTest : public testing::Test {
  protected:
    // The generator outlives each test, so a seed set in one would otherwise change the numbers
    // the next one draws.
    void TearDown() override { engine::seedRandom(1); }
};

TEST_F(ParticleEmitterTest, CountAfterAFixedTime) {
    struct Case {
        const char* name;
        ParticleConfig config;
        float seconds;
        size_t count;
        bool emitting;
    } cases[] = {
        {"rate × time while filling", steady(100, 1, 10), 0.5f, 5, true},
        {"steady state is rate × life", steady(100, 1, 10), 3, 10, true},
        {"capped by the maximum", steady(3, 1, 100), 0.5f, 3, true},
        {"duration ends emission", steady(100, 1, 10, 0.5f), 0.5f, 5, false},
        {"after the duration the last particles die", steady(100, 1, 10, 0.5f), 1.6f, 0, false},
        {"no life no particles", steady(100, 0, 10), 1, 0, true},
        {"zero rate emits nothing", steady(100, 1, 0), 1, 0, true},
    };
    // At 10 a second, 0.5 s gives 5 particles, and with a life of 1 s the count settles at 10.
    // With a duration of 0.5 s the last particle is dead by 1.5 s, so 1.6 s finds none. Reaching
    // the maximum, a life of zero or a rate of zero does not end emission.
    for (const Case& c : cases) {
        ParticleEmitter e(c.config);
        run(e, c.seconds);
        EXPECT_EQ(e.particleCount(), c.count) << c.name;
        EXPECT_EQ(e.isEmitting(), c.emitting) << c.name;
    }
}

TEST_F(ParticleEmitterTest, ASeededRunRepeatsExactly) {
    ParticleConfig c = steady(200, 1, 60);
    c.lifeVariance = 0.5f;
    c.speed = 100;
    c.speedVariance = 50;
    c.angleVariance = 180;
    c.sourcePositionVariance = Point(10, 10);
    // Seeds before building the emitter and finishes the run before returning, so the three runs
    // never draw from each other's sequence.
    auto runSeeded = [&](unsigned seed) {
        engine::seedRandom(seed);
        ParticleEmitter e(c);
        run(e, 2);
        return e;
    };
    ParticleEmitter a = runSeeded(7), b = runSeeded(7), other = runSeeded(8);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (size_t i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    // Lives of 0.5..1.5 s at 60 a second: about 60 alive, never more than emitted in the last 1.5 s.
    EXPECT_GT(a.particleCount(), 40u);
    // 60 a second times the longest life of 1.5 s is 90.
    EXPECT_LE(a.particleCount(), 90u);
    EXPECT_NE(a.particles()[0].position, other.particles()[0].position);
}

TEST_F(ParticleEmitterTest, StopEmissionLetsLiveParticlesFinish) {
    ParticleEmitter e(steady(100, 1, 10));
    run(e, 0.5f);
    e.stopEmission();
    EXPECT_FALSE(e.isEmitting());
    // At 0.9 s in total no particle can have used up its life of 1 s. The next 0.7 s brings the
    // total to 1.6 s, and the youngest, born by 0.5 s, is then past it.
    run(e, 0.4f);
    EXPECT_EQ(e.particleCount(), 5u);  // nothing new, nobody dead yet
    EXPECT_FALSE(e.isFinished());
    run(e, 0.7f);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_TRUE(e.isFinished());
}

TEST_F(ParticleEmitterTest, RestartClearsParticlesAndEmitsAgain) {
    ParticleEmitter e(steady(100, 1, 10, 0.5f));
    // Past the 0.5 s duration but within the particles' life, so restart has live particles to
    // clear and an ended emission to revive.
    run(e, 0.7f);
    ASSERT_FALSE(e.isEmitting());
    e.restart();
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_TRUE(e.isEmitting());
    EXPECT_EQ(e.elapsed(), 0);
    run(e, 0.3f);
    EXPECT_EQ(e.particleCount(), 3u);
}

TEST_F(ParticleEmitterTest, GravityModeMovesAlongTheAngleAndFalls) {
    ParticleConfig c = steady(1, 5, 1000);
    c.angle = 0;
    c.speed = 100;
    c.gravity = Point(0, -10);
    ParticleEmitter e(c);
    // 1000 a second yields about 16 particles in one frame, and the maximum of 1 keeps one. It is
    // not moved in the frame of its birth, so its position, measured from its origin, is still
    // zero.
    e.update(kFrame, Point(40, 50));
    ASSERT_EQ(e.particleCount(), 1u);
    EXPECT_EQ(e.particles()[0].origin, Point(40, 50));
    EXPECT_EQ(e.particles()[0].position, Point(0, 0));
    run(e, 1, Point(999, 999));  // a moving emitter does not move the particle's own origin
    const engine::Particle& p = e.particles()[0];
    EXPECT_EQ(p.origin, Point(40, 50));
    EXPECT_NEAR(p.position.x, 100, 0.01);
    // The exact fall is ½ · 10 · 1² = 5. Stepping in 60 frames misses it by about 0.08, hence the
    // wider tolerance than for x.
    EXPECT_NEAR(p.position.y, -5, 0.1);  // ½ g t², stepped per frame
}

TEST_F(ParticleEmitterTest, RadialAndTangentialAccelerationPushOutAndAround) {
    ParticleConfig c = steady(1, 5, 1000);
    c.angle = 0;
    // The starting speed carries the particle off its origin; at distance zero, outward and around
    // would have no direction.
    c.speed = 10;
    c.radialAcceleration = 50;
    ParticleEmitter out(c);
    run(out, 1);
    // Speed alone gives about 10 in a second, and an acceleration of 50 adds up to 25. The limit
    // asks for 20 of that, leaving room for stepping and the birth frame.
    EXPECT_GT(out.particles()[0].position.x, 10 + 20);
    c.radialAcceleration = 0;
    c.tangentialAcceleration = 50;
    ParticleEmitter around(c);
    run(around, 1);
    EXPECT_GT(around.particles()[0].position.y, 5);  // counter-clockwise from +x is upwards
}

TEST_F(ParticleEmitterTest, RadiusModeCirclesTheEmitter) {
    ParticleConfig c = steady(1, 2, 1000);
    c.mode = engine::EmitterMode::Radius;
    c.angle = 0;
    c.startRadius = 50;
    c.endRadius = 0;
    c.rotationPerSecond = 90;
    ParticleEmitter e(c);
    e.update(kFrame, Point());
    EXPECT_NEAR(e.particles()[0].position.x, 50, 1e-3);
    run(e, 1);
    const engine::Particle& p = e.particles()[0];
    // After 1 s of a 2 s life the radius has gone from 50 to 25 and the angle from 0 to 90
    // degrees, which puts the particle at (0, 25).
    EXPECT_NEAR(p.radius, 25, 0.01);  // half its life, half way to the end radius
    EXPECT_NEAR(p.position.x, 0, 0.01);
    EXPECT_NEAR(p.position.y, 25, 0.01);
}

TEST_F(ParticleEmitterTest, SizeColourAndSpinMoveToTheirEndValues) {
    ParticleConfig c = steady(1, 2, 1000);
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 180;
    ParticleEmitter e(c);
    e.update(kFrame, Point());
    // One second after birth is half of the 2 s life, so each value is midway: size 20 between 10
    // and 30, rotation 90 between 0 and 180.
    run(e, 1);
    const engine::Particle& p = e.particles()[0];
    EXPECT_NEAR(p.size, 20, 0.01);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.b, 0.5, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
    EXPECT_NEAR(p.rotation, 90, 0.01);

    c.endSize = -1;  // keeps its start size
    ParticleEmitter same(c);
    same.update(kFrame, Point());
    run(same, 1);
    // If -1 were taken as a real end size, the size would be 4.5 by now.
    EXPECT_FLOAT_EQ(same.particles()[0].size, 10);
}

}  // namespace
