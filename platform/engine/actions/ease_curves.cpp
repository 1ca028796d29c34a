/*
 * Computes easing curves as pure functions of t, with no state. easeValue() selects a formula by
 * curve: the "in" forms start gently, the "out" forms are their mirror images, and the "in-out"
 * forms join two half-height pieces at t = 0.5. Back, elastic and bounce curves are built from the
 * small helpers, while bezierEase() stands apart and depends only on its four values.
 */
#include "platform/engine/actions/ease_curves.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, each shifted and lifted so that neighbours meet at 1. At t =
// 2/2.75 the second gives 0.25 + 0.75 and the third 0.0625 + 0.9375.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Negative while t < s / (s + 1), which is the pull back before the move: with s = 1.70158 that
// lasts until t is about 0.63.
float backIn(float t, float s) {
    return t * t * ((s + 1) * t - s);
}
float backOut(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

// The elastic wave at t (already shifted so that 0 is the end of the "in" curve).
float elasticWave(float t, float period) {
    // The quarter-period shift puts the sine at -1 when t is 0, so callers negate the wave to land
    // on 1. The period is a divisor and must not be zero.
    const float shift = period / 4;
    return std::pow(2.0f, 10 * t) * std::sin((t - shift) * 2 * kPi / period);
}
}  // namespace

float easeValue(EaseCurve curve, float t, float parameter) {
    switch (curve) {
        case EaseCurve::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case EaseCurve::SineOut:
            return std::sin(t * kPi / 2);
        case EaseCurve::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);

        case EaseCurve::QuadIn:
            return t * t;
        case EaseCurve::QuadOut:
            return 1 - (1 - t) * (1 - t);
        case EaseCurve::QuadInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);

        case EaseCurve::CubicIn:
            return t * t * t;
        case EaseCurve::CubicOut:
            // t - 1 is negative and an odd power keeps the sign, hence the plus; the even powers
            // below need 1 minus the term.
            return 1 + std::pow(t - 1, 3.0f);
        case EaseCurve::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : 1 + 4 * std::pow(t - 1, 3.0f);

        case EaseCurve::QuartIn:
            return std::pow(t, 4.0f);
        case EaseCurve::QuartOut:
            return 1 - std::pow(t - 1, 4.0f);
        case EaseCurve::QuartInOut:
            return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - 8 * std::pow(t - 1, 4.0f);

        case EaseCurve::QuintIn:
            return std::pow(t, 5.0f);
        case EaseCurve::QuintOut:
            return 1 + std::pow(t - 1, 5.0f);
        case EaseCurve::QuintInOut:
            return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 + 16 * std::pow(t - 1, 5.0f);

        case EaseCurve::ExpoIn:
            // The formula alone would give 2^-10, about 0.001, at t = 0.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case EaseCurve::ExpoOut:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case EaseCurve::ExpoInOut:
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                            : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));

        case EaseCurve::CircleIn:
            // fmax keeps the root real when t strays past the ends: t = 1.1 would otherwise take
            // the root of -0.21 and yield NaN.
            return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t));
        case EaseCurve::CircleOut:
            return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1)));
        case EaseCurve::CircleInOut:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t)))
                            : 0.5f * (1 + std::sqrt(std::fmax(0.0f, 1 - 4 * (t - 1) * (t - 1))));

        case EaseCurve::BackIn:
            return backIn(t, parameter);
        case EaseCurve::BackOut:
            return backOut(t, parameter);
        case EaseCurve::BackInOut: {
            const float s = parameter * kBackInOutFactor;
            // Each half runs a whole curve at double speed and half height. For t = 0.25 and the
            // default overshoot, s is about 2.59, backIn(0.5, s) about -0.2 and the result about
            // -0.1.
            return t < 0.5f ? 0.5f * backIn(2 * t, s) : 0.5f * backOut(2 * t - 1, s) + 0.5f;
        }

        case EaseCurve::ElasticIn:
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            return -elasticWave(t - 1, parameter);
        case EaseCurve::ElasticOut:
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            return std::pow(2.0f, -10 * t) * std::sin((t - parameter / 4) * 2 * kPi / parameter) + 1;
        case EaseCurve::ElasticInOut: {
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            // u runs from -1 to 1. Both branches give 0.5 at u = 0, so the halves join without a
            // jump.
            const float u = 2 * t - 1;
            if (u < 0) return -0.5f * elasticWave(u, parameter);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - parameter / 4) * 2 * kPi / parameter) + 1;
        }

        case EaseCurve::BounceIn:
            return 1 - bounceOut(1 - t);
        case EaseCurve::BounceOut:
            return bounceOut(t);
        case EaseCurve::BounceInOut:
            return t < 0.5f ? 0.5f * (1 - bounceOut(1 - 2 * t)) : 0.5f * bounceOut(2 * t - 1) + 0.5f;
    }
    // Reached only by a value outside the enumerators; progress then stays linear.
    return t;
}

float bezierEase(float t, float p0, float p1, float p2, float p3) {
    const float u = 1 - t;
    return p0 * u * u * u + 3 * p1 * t * u * u + 3 * p2 * t * t * u + p3 * t * t * t;
}

}  // namespace engine
