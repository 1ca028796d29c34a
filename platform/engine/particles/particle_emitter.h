// The particle simulation, apart from any node or GL: emission at a rate for a duration, then each
// particle's life, motion (gravity or radius mode), size, colour and spin over time. Random draws
// go through the engine's random source, so a seeded run repeats exactly. Depends on the particle
// settings and the random source.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/particles/particle_config.h"

namespace engine {

struct Particle {
    Point position;  // from its origin
    Point origin;    // the emitter's place when it was emitted (the owner chooses the space)
    Color4F color, colorPerSecond;
    float size = 0, sizePerSecond = 0;
    float rotation = 0, rotationPerSecond = 0;  // degrees, clockwise
    float timeToLive = 0;
    // Gravity mode.
    Point velocity;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    // Radius mode.
    float angle = 0, angularSpeed = 0;  // radians, radians per second
    float radius = 0, radiusPerSecond = 0;
};

class ParticleEmitter {
  public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleConfig& config) : config_(config) {}

    const ParticleConfig& config() const { return config_; }
    ParticleConfig& config() { return config_; }

    // Ages and moves the live particles by `dt` (dropping those whose time is up), then emits what
    // the rate owes for `dt` at `origin`, up to the maximum count.
    void update(float dt, const Point& origin);
    // No more emission; live particles finish their lives.
    void stopEmission();
    // Clears every particle and starts emitting from the beginning of the duration.
    void restart();

    bool isEmitting() const { return emitting_; }
    // Stopped and empty.
    bool isFinished() const { return !emitting_ && particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float elapsed() const { return float(elapsed_); }

  private:
    void emit(const Point& origin);
    void advance(Particle& p, float dt) const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    bool emitting_ = true;
    double elapsed_ = 0;
    double owed_ = 0;  // seconds of emission not yet turned into particles
};

}  // namespace engine
