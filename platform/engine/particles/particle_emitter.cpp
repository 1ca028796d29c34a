/*
 * Steps a set of particles through time: each update ages and moves the live ones, then turns the
 * time owed into new ones. A particle draws its random values once, at birth, and stores them as
 * rates per second, so later steps only add rate times dt. Birth fills the motion fields of the
 * current mode and movement reads them by the current mode, so the two must agree. When the
 * duration runs out emission stops, while later updates still carry the remaining particles to
 * their end.
 */
#include "platform/engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/random.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Tolerance on the emission and life clocks, so that 60 frames of 1/60 s make exactly one second.
constexpr double kEmissionSlackSeconds = 1e-6;

// -1..1 from the engine's random source.
float randomSigned() {
    return randomUnit() * 2.0f - 1.0f;
}
float vary(float base, float variance) {
    return base + variance * randomSigned();
}
float clampUnit(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Braced initialisers are evaluated left to right, so the draws come in the order r, g, b, a and a
// seeded run gives the same colours.
Color4F varyColor(const Color4F& base, const Color4F& variance) {
    return {clampUnit(vary(base.r, variance.r)), clampUnit(vary(base.g, variance.g)),
            clampUnit(vary(base.b, variance.b)), clampUnit(vary(base.a, variance.a))};
}

}  // namespace

void ParticleEmitter::stopEmission() {
    emitting_ = false;
    // Live particles stay in the list, so isFinished() turns true only after later updates have
    // removed them.
    owed_ = 0;
}

void ParticleEmitter::restart() {
    particles_.clear();
    emitting_ = true;
    elapsed_ = 0;
    owed_ = 0;
}

void ParticleEmitter::update(float dt, const Point& origin) {
    // Written as a negation so that a NaN step is refused too; `dt <= 0` would let it through.
    if (!(dt > 0)) return;
    // Swap-remove: the order of particles does not matter to the picture they make together.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > kEmissionSlackSeconds) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle takes this place and `i` stays put, so the moved one is still aged
            // in this same pass.
            p = particles_.back();
            particles_.pop_back();
        }
    }
    if (!emitting_) return;
    const size_t max = size_t(std::max(0, config_.maxParticles));
    // A frame that begins full adds no time to owed_, so the time spent full is not paid back
    // later as a burst.
    if (config_.emissionRate > 0 && particles_.size() < max) {
        const double interval = 1.0 / config_.emissionRate;
        owed_ += dt;
        // At 100 per second the interval is 0.01 s: a first frame of 0.0167 s emits one and keeps
        // 0.0067, the next reaches 0.0233, emits two and keeps 0.0033. The debt shrinks even when
        // emit() adds nothing, so born-dead particles cannot hold up the loop.
        while (particles_.size() < max && owed_ + kEmissionSlackSeconds >= interval) {
            emit(origin);
            owed_ -= interval;
        }
    }
    elapsed_ += dt;
    // Tested after the emission, so the frame that reaches the end still emits its share, and a
    // duration of 0 gives one update's worth. A negative duration does not end by itself.
    if (config_.duration >= 0 && elapsed_ + kEmissionSlackSeconds >= config_.duration) stopEmission();
}

void ParticleEmitter::emit(const Point& origin) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVariance));
    if (p.timeToLive <= 0) return;  // born dead: nothing to show, and no division by zero below
    const float life = p.timeToLive;
    p.origin = origin;
    // The position is relative to the origin, which is stored apart and does not change when the
    // emitter moves on.
    p.position =
        Point(c.sourcePositionVariance.x * randomSigned(), c.sourcePositionVariance.y * randomSigned());

    p.color = varyColor(c.startColor, c.startColorVariance);
    Color4F end = varyColor(c.endColor, c.endColorVariance);
    // The rates are taken over this particle's own drawn life, so it reaches its end colour just
    // as it dies.
    p.colorPerSecond = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                        (end.a - p.color.a) / life};

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    // Exactly -1 means no change: the end equals the drawn start and the rate is 0. Otherwise a
    // size from 8 to 2 over 2 s gives -3 per second.
    float endSize = c.endSize == -1 ? p.size : std::max(0.0f, vary(c.endSize, c.endSizeVariance));
    p.sizePerSecond = (endSize - p.size) / life;

    p.rotation = vary(c.startSpin, c.startSpinVariance);
    p.rotationPerSecond = (vary(c.endSpin, c.endSpinVariance) - p.rotation) / life;

    float angle = vary(c.angle, c.angleVariance) * kRadiansPerDegree;
    if (c.mode == EmitterMode::Gravity) {
        float speed = vary(c.speed, c.speedVariance);
        p.velocity = Point(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAcceleration = vary(c.radialAcceleration, c.radialAccelerationVariance);
        p.tangentialAcceleration = vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    } else {
        p.radius = std::max(0.0f, vary(c.startRadius, c.startRadiusVariance));
        float endRadius =
            c.endRadius == -1 ? p.radius : std::max(0.0f, vary(c.endRadius, c.endRadiusVariance));
        p.radiusPerSecond = (endRadius - p.radius) / life;
        p.angle = angle;
        p.angularSpeed = vary(c.rotationPerSecond, c.rotationPerSecondVariance) * kRadiansPerDegree;
        // A circling particle starts on its circle, around the emitter (plus the source spread).
        p.position += Point(std::cos(angle) * p.radius, std::sin(angle) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleEmitter::advance(Particle& p, float dt) const {
    if (config_.mode == EmitterMode::Gravity) {
        // Radial pushes away from the origin, tangential turns counter-clockwise around it.
        Point radial;
        // A particle exactly on its origin has no outward direction, and the test avoids dividing
        // by zero there.
        float length = p.position.length();
        if (length > 0) radial = p.position / length;
        Point tangential(-radial.y, radial.x);
        Point acceleration =
            config_.gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration;
        // The velocity changes first and the new value moves the particle; swapping the two lines
        // would alter every path.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
    } else {
        // The source spread is not stored. It is recovered by taking the old circle offset away
        // from the position, so this must run before angle and radius change.
        Point spread = p.position - Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        p.angle += p.angularSpeed * dt;
        p.radius = std::max(0.0f, p.radius + p.radiusPerSecond * dt);
        p.position = spread + Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    // Rounding or a long last step can carry a value past its end, hence the clamp on each
    // channel.
    p.color.r = clampUnit(p.color.r + p.colorPerSecond.r * dt);
    p.color.g = clampUnit(p.color.g + p.colorPerSecond.g * dt);
    p.color.b = clampUnit(p.color.b + p.colorPerSecond.b * dt);
    p.color.a = clampUnit(p.color.a + p.colorPerSecond.a * dt);
    p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
    p.rotation += p.rotationPerSecond * dt;
}

}  // namespace engine
