// Eased actions: wrap an interval action and feed it eased progress (sine, quad ... bounce, and
// the four-parameter cubic Bezier). Depends on actions/action.h and actions/ease_curves.h.
#pragma once

#include "platform/engine/actions/action.h"
#include "platform/engine/actions/ease_curves.h"
#include "platform/engine/base/ref_ptr.h"

namespace engine {

class Ease : public IntervalAction {
  public:
    // `parameter`: the overshoot of back curves, the period of elastic ones.
    static Ease* create(EaseCurve curve, IntervalAction* inner, float parameter);
    static Ease* create(EaseCurve curve, IntervalAction* inner) {
        return create(curve, inner, defaultEaseParameter(curve));
    }
    bool init(EaseCurve curve, IntervalAction* inner, float parameter);

    IntervalAction* inner() const { return inner_.get(); }
    EaseCurve curve() const { return curve_; }

    // Starts the inner action and takes its duration (read after its start).
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ease* clone() const override;

    Ease() = default;
    // Copies the settings and a clone of the inner action.
    Ease(const Ease& other);

  protected:
    virtual float ease(float t) const;

    RefPtr<IntervalAction> inner_;
    EaseCurve curve_ = EaseCurve::SineIn;
    float parameter_ = kBackOvershoot;
};

// One class per curve, so that call sites read EaseBackOut::create(action).
template <EaseCurve C>
class EaseWith : public Ease {
  public:
    static EaseWith* create(IntervalAction* inner, float parameter = defaultEaseParameter(C)) {
        return engine::create<EaseWith>(C, inner, parameter);
    }
    EaseWith* clone() const override { return pooledCopy(*this); }
};

using EaseSineIn = EaseWith<EaseCurve::SineIn>;
using EaseSineOut = EaseWith<EaseCurve::SineOut>;
using EaseSineInOut = EaseWith<EaseCurve::SineInOut>;
using EaseQuadIn = EaseWith<EaseCurve::QuadIn>;
using EaseQuadOut = EaseWith<EaseCurve::QuadOut>;
using EaseQuadInOut = EaseWith<EaseCurve::QuadInOut>;
using EaseCubicIn = EaseWith<EaseCurve::CubicIn>;
using EaseCubicOut = EaseWith<EaseCurve::CubicOut>;
using EaseCubicInOut = EaseWith<EaseCurve::CubicInOut>;
using EaseQuartIn = EaseWith<EaseCurve::QuartIn>;
using EaseQuartOut = EaseWith<EaseCurve::QuartOut>;
using EaseQuartInOut = EaseWith<EaseCurve::QuartInOut>;
using EaseQuintIn = EaseWith<EaseCurve::QuintIn>;
using EaseQuintOut = EaseWith<EaseCurve::QuintOut>;
using EaseQuintInOut = EaseWith<EaseCurve::QuintInOut>;
using EaseExpoIn = EaseWith<EaseCurve::ExpoIn>;
using EaseExpoOut = EaseWith<EaseCurve::ExpoOut>;
using EaseExpoInOut = EaseWith<EaseCurve::ExpoInOut>;
using EaseCircleIn = EaseWith<EaseCurve::CircleIn>;
using EaseCircleOut = EaseWith<EaseCurve::CircleOut>;
using EaseCircleInOut = EaseWith<EaseCurve::CircleInOut>;
using EaseBackIn = EaseWith<EaseCurve::BackIn>;
using EaseBackOut = EaseWith<EaseCurve::BackOut>;
using EaseBackInOut = EaseWith<EaseCurve::BackInOut>;
using EaseElasticIn = EaseWith<EaseCurve::ElasticIn>;
using EaseElasticOut = EaseWith<EaseCurve::ElasticOut>;
using EaseElasticInOut = EaseWith<EaseCurve::ElasticInOut>;
using EaseBounceIn = EaseWith<EaseCurve::BounceIn>;
using EaseBounceOut = EaseWith<EaseCurve::BounceOut>;
using EaseBounceInOut = EaseWith<EaseCurve::BounceInOut>;

// Eased progress p0·(1−t)³ + 3·p1·t·(1−t)² + 3·p2·t²·(1−t) + p3·t³.
class EaseBezier : public Ease {
  public:
    static EaseBezier* create(IntervalAction* inner, float p0, float p1, float p2, float p3);
    bool init(IntervalAction* inner, float p0, float p1, float p2, float p3);
    EaseBezier* clone() const override { return pooledCopy(*this); }

  protected:
    float ease(float t) const override;

  private:
    float p_[4] = {0, 0, 1, 1};
};

}  // namespace engine
