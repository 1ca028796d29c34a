// QVWheelLayer: items on a wheel turning about its own centre. A finger dragged around the centre
// turns it, a quick horizontal swipe flings it, it settles between -maxRotate and 0, and a click on
// an item selects it: the wheel brings the item to the reference angle and slides it outward.
// Angles are the engine's (degrees, clockwise positive). Depends on QVLayer, QVBase, QVUtils and
// the engine's rotate, move and ease actions.
#pragma once

#include "framework/core/QVLayer.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"

// One item: a layer turned about the wheel's centre, with the item's content inside it (normally
// away from the layer's centre, so that it sits on the circle).
class QVWheelItem : public engine::Ref {
  public:
    static QVWheelItem* create(QVLayer* layer, QVBase* content);
    QVLayer* getLayer() const { return wheelItemLayer.get(); }
    QVBase* getContent() const { return wheelItemContent; }

    engine::RefPtr<QVLayer> wheelItemLayer;
    QVBase* wheelItemContent = nullptr;  // its node lies inside the layer

  private:
    QVWheelItem() = default;
};

class QVWheelLayer : public QVLayer {
  public:
    // Selection slides run under this tag, so a new one replaces a running one.
    static constexpr int kSlideActionTag = 3256;
    static constexpr int64_t kFlingMaxMs = 299;
    static constexpr float kFlingMinOffset = 30;
    static constexpr float kFlingFactor = 20;
    static constexpr float kFlingSeconds = 0.3f;
    static constexpr float kSettleSeconds = 0.2f;
    static constexpr float kSlideOutSeconds = 0.3f;
    static constexpr float kSlideBackSeconds = 0.2f;

    static QVWheelLayer* create();
    bool init() override;
    ~QVWheelLayer() override;

    // Lays the items out about the centre, item i turned -90 + i × itemAngle; every content gets
    // the pressed look given, its position saved and onItemClick as its click. The wheel goes to 0.
    void initWithItems(engine::Array* items, float itemAngle, uint8_t pressedOpacity,
                       const engine::Color3B& pressedColor, float slideOut);

    // Slides the old selection back and, for an index in range, the new one out, turning the
    // wheel to bring it to the reference angle. Any index is stored.
    void setSelectedItem(int index);
    int getSelectedItem() const { return selectedWheelItem; }
    int getPrevSelectedItem() const { return prevSelectedWheelItem; }
    void onItemClick(engine::Node* node, engine::Touch* touch);
    // Clicks on items after they are selected; a null target keeps the earlier one.
    void setOnClick(engine::Ref* target, const QVTouchCallback& callback);
    template <class T, class U>
    void setOnClick(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        QVTouchCallback callback;
        if (target && member) callback = engine::bindMember(static_cast<U*>(target), member);
        setOnClick(target, callback);
    }

    // Turns to `angle`, eased over `duration` when animated.
    void rotateTo(float angle, bool animate, float duration);
    float getCurrentRotate() const { return currentRotate; }
    // The floating remainder of angle / 360: what the node's rotation shows of a wheel angle.
    static float normalRotate(float angle);
    // Shows the items within half a turn of the reference angle at wheel rotation r.
    void resetItemsVisible(float rotation);
    // The direction of a point in the parent's space seen from the wheel's centre, 0 to 360.
    float getWheelLayerPointDegree(const engine::Point& point);

    engine::Array* getItems() const { return wheelItems.get(); }
    int getItemCount() const { return wheelItems ? static_cast<int>(wheelItems->count()) : 0; }
    QVWheelItem* getItem(int index) const;

    void doEventTouchAble(engine::Node* node, engine::Touch* touch) override;
    bool doEventWillMoveTo(engine::Node* node, QVTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, QVTouchEvent* event) override;

    float rotateAtTouchStart = 0;
    float touchStartAngle = 0;
    engine::RefPtr<engine::Array> wheelItems;
    int prevSelectedWheelItem = -1;
    int selectedWheelItem = -1;
    float selectedSlideOut = 50;
    float itemAngle = 0;
    float maxRotate = 0;
    float currentRotate = 0;
    engine::Ref* wheelClickTarget = nullptr;  // not retained
    QVTouchCallback wheelClickCallback;

  protected:
    QVWheelLayer() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    // Stops the settling and turns eased to `target` (shown reduced), which becomes current.
    void settleTo(float target, float duration);
    engine::Point touchInParent(engine::Touch* touch) const;
};
