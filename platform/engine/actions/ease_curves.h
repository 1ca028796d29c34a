// Easing curves: maps of progress t (0..1) to eased progress, for the ease actions and anything
// else that tweens. Depends on nothing.
#pragma once

namespace engine {

enum class EaseCurve {
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircleIn,
    CircleOut,
    CircleInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

constexpr float kBackOvershoot = 1.70158f;
// Back in-out overshoots by kBackOvershoot × this.
constexpr float kBackInOutFactor = 1.525f;
constexpr float kElasticPeriod = 0.3f;

// The curve's own setting: the overshoot for back curves, the period for elastic ones.
constexpr float defaultEaseParameter(EaseCurve curve) {
    return curve == EaseCurve::ElasticIn || curve == EaseCurve::ElasticOut || curve == EaseCurve::ElasticInOut
               ? kElasticPeriod
               : kBackOvershoot;
}

// `parameter` is the overshoot (back) or period (elastic); other curves ignore it.
float easeValue(EaseCurve curve, float t, float parameter);
inline float easeValue(EaseCurve curve, float t) {
    return easeValue(curve, t, defaultEaseParameter(curve));
}

// p0·(1−t)³ + 3·p1·t·(1−t)² + 3·p2·t²·(1−t) + p3·t³.
float bezierEase(float t, float p0, float p1, float p2, float p3);

}  // namespace engine
