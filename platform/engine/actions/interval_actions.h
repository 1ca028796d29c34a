// Actions that change one property of a node over a duration: moves (straight and along a cubic
// Bezier), scales, rotations, fades, the plain delay and the orbit turn. Start values are read
// when the action starts; a zero duration applies the end state at the first step.
// Depends on actions/action.h and Node.
#pragma once

#include <cstdint>

#include "platform/engine/actions/action.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  protected:
    Point start_, end_;
};

class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

  protected:
    Point delta_, start_;
};

// A cubic Bezier from the start position through control points c1, c2 to `end` (all absolute).
class BezierTo : public IntervalAction {
  public:
    static BezierTo* create(float duration, const Point& control1, const Point& control2, const Point& end);
    bool init(float duration, const Point& control1, const Point& control2, const Point& end);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

  protected:
    Point start_, control1_, control2_, end_;
};

class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Ends at start × factor, linearly: a factor of -1 passes through 0 (a flip).
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;

  private:
    float factorX_ = 1, factorY_ = 1;
};

// Turns along the shorter arc (at most half a turn) and ends exactly at `degrees`.
class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  private:
    float end_ = 0, start_ = 0, change_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

  private:
    float change_ = 0, start_ = 0;
};

// Fades change opacity from `from` to `to`; on nodes without opacity they do nothing, and they
// never reach the children.
class FadeTo : public IntervalAction {
  public:
    // From the node's opacity at the start.
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    float from_ = 255, to_ = 255;
};

// 0 to 255, whatever the opacity was.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
};

// 255 to 0, whatever the opacity was.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
};

// Waits. Subclasses may pick a new duration in startWithTarget (call setDuration before the base).
class Delay : public IntervalAction {
  public:
    static Delay* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    Delay* clone() const override;
};

// Turns the node about its vertical axis (z angle) and horizontal axis (x angle) through the
// anchor, in degrees, through Node::setOrbitAngles. The radius arguments are accepted and ignored:
// the view is orthographic.
class OrbitCamera : public IntervalAction {
  public:
    static OrbitCamera* create(float duration, float radius, float radiusChange, float zAngle, float zChange,
                               float xAngle, float xChange);
    bool init(float duration, float radius, float radiusChange, float zAngle, float zChange, float xAngle,
              float xChange);
    void update(float t) override;
    OrbitCamera* clone() const override;

  private:
    float radius_ = 0, radiusChange_ = 0;
    float zAngle_ = 0, zChange_ = 0, xAngle_ = 0, xChange_ = 0;
};

}  // namespace engine
