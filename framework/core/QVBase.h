// QVBase: the touch behaviour every interactive node of the game carries, mixed into a host node
// class (QVSprite, QVLayer, the skeleton node) beside the engine node. The host registers with the
// engine's touch dispatcher and forwards its events here; QVBase turns them into clicks, double
// clicks, drags, two-finger pinch and twist, shows the pressed look, keeps the selected state and
// reports to one callback target. Depends on the engine's nodes, touches, actions and QVUtils.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/core/QVTouchEvent.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/math/geometry.h"
// The selection-frame corners are held by strong references, which need the whole type.
#include "platform/engine/nodes/sprite.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

// Click, double click and touch-accepted: (node, touch).
using QVTouchCallback = engine::Callback<void(engine::Node*, engine::Touch*)>;
// Before-moving: (node, touch); false stops the move.
using QVBeforeMovingCallback = engine::Callback<bool(engine::Node*, engine::Touch*)>;
// Moving, move-ended, touch-ended, touch-cancelled: (node, event).
using QVEventCallback = engine::Callback<void(engine::Node*, QVTouchEvent*)>;
// Will-move-to: (node, event); false refuses the move, the event's x, y may be changed.
using QVWillMoveToCallback = engine::Callback<bool(engine::Node*, QVTouchEvent*)>;
// Selected: (node).
using QVSelectedCallback = engine::Callback<void(engine::Node*)>;

class QVBase {
  public:
    static constexpr float kClickWindowPoints = 15;
    static constexpr int64_t kDoubleClickMs = 250;
    static constexpr float kTurnStepPoints = 20;
    static constexpr uint8_t kEffectGrey = 166;
    static constexpr uint8_t kEffectOpacity = 200;
    static constexpr uint8_t kDefaultEffectOpacity = 180;
    static constexpr const char* kFrameCornerFile = "base/frameleft.png";

    QVBase() = default;
    QVBase(const QVBase&) = delete;
    QVBase& operator=(const QVBase&) = delete;
    virtual ~QVBase();

    // ---- callback dispatch ---------------------------------------------------------------
    virtual void doEventTouchAble(engine::Node* node, engine::Touch* touch);
    virtual void doEventClick(engine::Node* node, engine::Touch* touch);
    virtual void doEventDblClick(engine::Node* node, engine::Touch* touch);
    // True when no before-moving callback is set.
    virtual bool doEventBeforeMoving(engine::Node* node, engine::Touch* touch);
    // True when no will-move-to callback is set.
    virtual bool doEventWillMoveTo(engine::Node* node, QVTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, QVTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, QVTouchEvent* event);
    virtual void doEventSelected(engine::Node* node);
    virtual void doEventTouchEnded(engine::Node* node, QVTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, QVTouchEvent* event);
    // Hosts call these from their enter and exit hooks.
    virtual void doOnEnter() {}
    // Clears the touch state (no callbacks) when auto-registration is on.
    virtual void doOnExit();

    // ---- touches (hosts forward the dispatcher's events) -----------------------------------
    virtual void addTouchDelegate() = 0;
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool touchBegan(engine::Touch* touch);
    virtual void touchMoved(engine::Touch* touch);
    virtual void touchEnded(engine::Touch* touch);
    virtual void touchCancelled(engine::Touch* touch);
    virtual QVTouchEvent newTouchEndedEvent(engine::Touch* touch);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches);

    // ---- host operations -------------------------------------------------------------------
    virtual engine::Node* nodeInstance() = 0;
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    // The content rectangle in node space; the hit test uses it.
    virtual engine::Rect getContentRectNotTransform() = 0;
    virtual void setOpacity2(uint8_t opacity) = 0;
    virtual void setColor2(const engine::Color3B& color) = 0;
    virtual engine::Color3B getColor2() = 0;
    // depth: how many levels below the node hidden nodes are shown (or hidden) too.
    virtual void runActionFadeIn(float duration, float delay, bool showHidden, int depth,
                                 bool stopActions) = 0;
    virtual void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth,
                                  bool stopActions) = 0;
    virtual void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) = 0;
    // A copy of the node; null when the copy cannot be made.
    virtual QVBase* clone(bool withCallbacks, bool withPlainSprites) = 0;
    // Sets `enabled`; hosts extend it (disabled pictures, children).
    virtual void setEnabled(bool enabled, bool recursive);
    virtual bool isEnabled() { return enabled; }
    // A suffix starting with "|" means the file is used whole.
    virtual void loadSpriteTextureAddSuffix(const char* suffix, const std::string& file, bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) = 0;

    // ---- callback setters: a non-null target becomes the shared target; click and double
    // click then turn clickAble on, moving and move-ended moveAble. ---------------------------
    void setOnClick(engine::Ref* target, const QVTouchCallback& callback);
    void setOnDblClick(engine::Ref* target, const QVTouchCallback& callback);
    void setOnMoveEnded(engine::Ref* target, const QVEventCallback& callback);
    void setOnMoving(engine::Ref* target, const QVEventCallback& callback);
    void setOnTouchAble(engine::Ref* target, const QVTouchCallback& callback);
    void setOnSelected(engine::Ref* target, const QVSelectedCallback& callback);
    void setOnTouchEnded(engine::Ref* target, const QVEventCallback& callback);
    void setOnBeforeMoving(engine::Ref* target, const QVBeforeMovingCallback& callback);
    void setOnWillMoveTo(engine::Ref* target, const QVWillMoveToCallback& callback);
    void setOnTouchCancelled(engine::Ref* target, const QVEventCallback& callback);

    // The same with a member function of the target's class: setOnClick(this, &Scene::onClick).
    template <class T, class U>
    void setOnClick(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        setOnClick(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnDblClick(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        setOnDblClick(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnMoveEnded(T* target, void (U::*member)(engine::Node*, QVTouchEvent*)) {
        setOnMoveEnded(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnMoving(T* target, void (U::*member)(engine::Node*, QVTouchEvent*)) {
        setOnMoving(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnTouchAble(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        setOnTouchAble(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnSelected(T* target, void (U::*member)(engine::Node*)) {
        setOnSelected(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnTouchEnded(T* target, void (U::*member)(engine::Node*, QVTouchEvent*)) {
        setOnTouchEnded(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnBeforeMoving(T* target, bool (U::*member)(engine::Node*, engine::Touch*)) {
        setOnBeforeMoving(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnWillMoveTo(T* target, bool (U::*member)(engine::Node*, QVTouchEvent*)) {
        setOnWillMoveTo(target, bindOnTarget(target, member));
    }
    template <class T, class U>
    void setOnTouchCancelled(T* target, void (U::*member)(engine::Node*, QVTouchEvent*)) {
        setOnTouchCancelled(target, bindOnTarget(target, member));
    }

    // ---- hit area and drag limits ------------------------------------------------------------
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    const engine::Rect& getCustomizeTouchRect() const { return customizeTouchRect; }
    void cancelCustomizeTouchRect() { customizeTouchRectEnabled = false; }
    // Parent space; ignored while its width and height are both 0.
    void setCustomizeMoveAbleRect(const engine::Rect& rect) { customizeMoveAbleRect = rect; }
    const engine::Rect& getCustomizeMoveAbleRect() const { return customizeMoveAbleRect; }
    void setRelativeMove(bool on) { relativeMove = on; }
    void setInvisibleTouchAble(bool on) { invisibleTouchAble = on; }
    bool isMaybeClick() const { return maybeClick; }

    // ---- look and selection --------------------------------------------------------------------
    bool getIsSelected() const { return selected; }
    void setIsSelected(bool on);
    // The pressed look (true) or the normal one.
    void setEffect(bool pressed);
    void showSelectedFrame(bool show);
    void resetSelectedFramePos();
    void noClickMoveEffect();
    void defaultClickMoveEffect();
    // A null suffix turns the swap off; a null file keeps the stored file name.
    void setSelectedSpriteSuffix(const char* suffix, const char* file, bool async);
    void setDisabledSpriteSuffix(const char* suffix, const char* file);
    void setNormalFileName(const std::string& file) { normalFileName = file; }
    void setSelectedFileName(const std::string& file) { setSelectedSpriteSuffix("|", file.c_str(), false); }
    void setDisabledFileName(const std::string& file) { setDisabledSpriteSuffix("|", file.c_str()); }
    bool hasSelectedSpriteSuffix() const { return !selectedSpriteSuffix.empty(); }
    bool hasDisabledSpriteSuffix() const { return !disabledSpriteSuffix.empty(); }

    // ---- owner data ------------------------------------------------------------------------------
    void setUserTag(float tag) { userTag = tag; }
    float getUserTag() const { return userTag; }
    void setUserData2(void* data) { userData2 = data; }
    void* getUserData2() const { return userData2; }

    // ---- saved state -----------------------------------------------------------------------------
    void saveCurrentPosition();
    const engine::Point& getSavedPosition() const { return savedPosition; }
    void setSavedPosition(const engine::Point& p) { savedPosition = p; }
    // Moves back over `duration` seconds, at once when it is 0.
    void restoreSavedPosition(float duration);
    void saveCurrentScale();
    float getSavedScale() const { return savedScaleX; }
    float getSavedScaleX() const { return savedScaleX; }
    float getSavedScaleY() const { return savedScaleY; }
    void restoreSavedScale(float duration);
    void saveCurrentRotate();
    float getSavedRotate() const { return savedRotate; }
    void restoreSavedRotate(float duration);
    void saveCurrentZOrder();
    int getSavedZOrder() const { return savedZOrder; }
    void restoreSavedZOrder();
    // recursive: the QVBase children too, and theirs.
    void saveCurrentEnabled(bool recursive);
    void restoreSavedEnabled(bool recursive);

    // ---- registration ------------------------------------------------------------------------------
    void setAutoRegisterTouchDelegate(bool on, bool recursive);
    // Also moves a live registration to the new priority.
    void setNewTouchPriority(int priority);
    // Ends the touch without callbacks and without restoring the look.
    void resetVariable();

    // ---- canned actions on the host node -------------------------------------------------------------
    void runActionRotateForever(float secondsPerTurn);
    void runActionScaleTo(float duration, float scale);
    void runActionScaleTo(float duration, float scaleX, float scaleY);
    void runActionMoveTo(float duration, const engine::Point& point, float delay);
    void runActionMoveTo(float duration, float x, float y, float delay);
    // Starts hidden at position + offset, then shows and moves home.
    void runActionMoveIn(float duration, const engine::Point& offset, float delay);
    // Moves to position + offset, hides, and is put back home at once.
    void runActionMoveOut(float duration, const engine::Point& offset, float delay);
    // Removes the node from its parent (with cleanup) after `delay` seconds.
    void runActionDelayRemove(float delay);

    // ---- statics ------------------------------------------------------------------------------------
    static void copyProperties(QVBase* from, QVBase* to, bool withCallbacks);
    // The node's QVBase part, or null for any other node.
    static QVBase* convertToQVBase(engine::Node* node);
    // 1 QVSprite, 2 QVLayer, 3 the skeleton node (any other QVBase host), -1 anything else.
    static int nodeQVInstanceType(engine::Node* node);
    int getQVInstanceType() { return nodeQVInstanceType(nodeInstance()); }
    static QVBase* getToggleSelectedObj() { return toggleSelectedObj; }

    // The finger that holds a QVBase touch anywhere, -1 when none.
    static int globalMovingTouchId;
    static QVBase* toggleSelectedObj;

    // ---- fields (scenes, lists and the UI kit write several of them directly) -------------------------
    int64_t lastClickTime = 0;
    engine::RefPtr<engine::Sprite> frameCorners[4];  // top-left, top-right, bottom-right, bottom-left
    double lastPinchDistance = 0;
    double lastTwistAngle = 0;
    void* userData2 = nullptr;
    engine::Point startPosition;
    engine::Point startTouchInParent;
    engine::Point startTouchInWorld;
    engine::Point lastTouchInParent;
    engine::Point lastTouchInWorld;
    engine::Point turnPoint;
    engine::Point maxWorldOffset;
    bool relativeMove = false;
    int64_t touchStartTime = 0;
    bool directionX = false;
    bool directionY = false;
    bool directionUnset = true;
    int touchId = -1;
    int primaryTouchId = -1;
    bool touching = false;
    bool multiTouching = false;
    bool secondTouchSeen = false;
    bool maybeClick = false;
    bool selected = false;
    bool customizeTouchRectEnabled = false;
    bool customizeTouchRectInNodeSpace = false;
    engine::Rect customizeTouchRect;
    bool enabled = true;
    bool invisibleTouchAble = false;
    // Empty when there is no swap.
    std::string selectedSpriteSuffix;
    std::string selectedFileName;
    bool selectedAsync = false;
    std::string normalFileName;
    std::string disabledSpriteSuffix;
    std::string disabledFileName;
    float userTag = -1;
    engine::Point savedPosition;
    float savedScaleX = 1;
    float savedScaleY = 1;
    int savedZOrder = 0;
    float savedRotate = 0;
    bool savedEnabled = true;
    bool autoRegisterTouchDelegate = true;
    engine::Ref* callbackTarget = nullptr;  // not retained
    QVTouchCallback clickCallback;
    QVTouchCallback dblClickCallback;
    QVEventCallback moveEndedCallback;
    QVEventCallback movingCallback;
    QVTouchCallback touchAbleCallback;
    QVSelectedCallback selectedCallback;
    QVEventCallback touchEndedCallback;
    QVBeforeMovingCallback beforeMovingCallback;
    QVWillMoveToCallback willMoveToCallback;
    QVEventCallback touchCancelledCallback;
    bool touchAble = false;
    bool moveAble = false;
    bool moveAbleX = true;
    bool moveAbleY = true;
    bool moveEffectEnabled = true;
    engine::Rect customizeMoveAbleRect;
    bool clickAble = false;
    int64_t doubleClickInterval = kDoubleClickMs;
    bool clickEffectEnabled = true;
    bool multiTouchScaleEnabled = false;
    float minScale = 0.5f;
    float maxScale = 2.0f;
    bool multiTouchRotateEnabled = false;
    bool effectOpacityEnabled = true;
    uint8_t effectOpacity = kEffectOpacity;
    bool effectColorEnabled = true;
    engine::Color3B effectColor{kEffectGrey, kEffectGrey, kEffectGrey};
    int touchPriority = 0;
    bool touchSwallow = false;
    bool exclusiveTouch = true;
    bool toggleSelectMode = false;
    bool exclusiveSelect = true;
    bool selectedFrameEnabled = false;
    // A second-finger distance and angle were recorded (0 is a valid value of either).
    bool pinchPrimed = false;
    bool twistPrimed = false;

  protected:
    // A callback of `member` on the target; with a null target, on the current shared target
    // when it is of the member's class (else nothing is stored).
    template <class T, class U, class R, class... A>
    engine::Callback<R(A...)> bindOnTarget(T* target, R (U::*member)(A...)) {
        if (!member) return {};
        if (target) return engine::bindMember(target, member);
        if constexpr (std::is_polymorphic_v<U>) {
            if (U* object = dynamic_cast<U*>(callbackTarget)) return engine::bindMember(object, member);
        }
        return {};
    }

  private:
    // The pressed look is shown while touched.
    bool lookCondition() const;
    void storeTarget(engine::Ref* target);
    engine::Point locationInParent(const engine::Point& world);
    void clearTouchState();
};
