// WSShake: shakes a node about where it stood, further and further as the action goes on, and
// leaves it exactly there at the end. The memory game shakes a wrong pair with it. Depends on the
// engine's interval action and its random source.
#pragma once

#include "platform/engine/actions/action.h"
#include "platform/engine/math/geometry.h"

class WSShake : public engine::IntervalAction {
  public:
    // The same strength on both axes.
    static WSShake* create(float duration, float strength);
    // Null when the action cannot be made.
    static WSShake* createWithStrength(float duration, float strengthX, float strengthY);
    using engine::IntervalAction::initWithDuration;
    bool initWithDuration(float duration, float strengthX, float strengthY);
    bool init(float duration, float x, float y) { return initWithDuration(duration, x, y); }

    void update(float t) override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    WSShake* clone() const override;

  protected:
    WSShake() = default;
    WSShake(const WSShake& other) = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
    template <class T>
    friend T* engine::pooledCopy(const T& action);

    engine::Point startPosition;
    float strengthX = 0;
    float strengthY = 0;
};
