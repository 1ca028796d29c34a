// What a particle system emits: the settings read from a particle property list (the key set is
// described in README.md beside this file). Reading is strict: a value that is present but not a
// number, a colour, a point or one of the listed names fails the whole file with a log line.
// Depends on base containers and geometry.
#pragma once

#include <string>

#include "platform/engine/math/geometry.h"

namespace engine {

class Dictionary;

enum class EmitterMode { Gravity, Radius };

// Where emitted particles live. Free: they stay where they were emitted while the emitter moves;
// Relative: as free, but in the parent's space (they follow when the parent moves); Grouped: they
// move with the emitter.
enum class ParticlePositionType { Free, Relative, Grouped };

struct ParticleConfig {
    static constexpr int kMaxParticleCount = 20000;
    static constexpr float kForever = -1;

    int maxParticles = 0;
    float duration = kForever;  // seconds of emission; negative: forever
    float emissionRate = 0;     // particles per second
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float startSize = 8, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // endSize -1: keeps its start size
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVariance{0, 0, 0, 0};
    float startSpin = 0, startSpinVariance = 0;  // degrees, clockwise
    float endSpin = 0, endSpinVariance = 0;
    Point sourcePositionVariance;

    EmitterMode mode = EmitterMode::Gravity;
    // Gravity mode, points and seconds.
    Point gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // Radius mode: particles circle the emitter.
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = -1, endRadiusVariance = 0;                 // endRadius -1: keeps its start radius
    float rotationPerSecond = 0, rotationPerSecondVariance = 0;  // degrees, counter-clockwise

    ParticlePositionType positionType = ParticlePositionType::Free;
    bool hasBlend = false;  // otherwise the texture's default blend pair
    BlendFunc blend;

    std::string textureFile;  // joined to the property list's folder
    std::string textureData;  // base64 of a PNG, gzip- or zlib-compressed or not
};

// Reads the settings from a property list's root dictionary. `plistPath` names the file, for the
// texture path and log lines. False plus a log line when a value is malformed or out of range.
bool readParticleConfig(const Dictionary& values, const std::string& plistPath, ParticleConfig& out);

}  // namespace engine
