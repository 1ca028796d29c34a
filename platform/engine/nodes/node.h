// The node tree: transform, anchor, z-order with arrival order, tags, visibility, user data,
// lifecycle hooks (enter, enter-transition-finished, exit), removal with or without cleanup,
// conversions between spaces, and the visit that draws a subtree.
// Depends on base objects, geometry, and (by pointer) the scheduler and the action manager.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/math/geometry.h"

namespace engine {

class Action;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kNoTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // --- placement ---------------------------------------------------------------------
    const Point& position() const { return position_; }
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    // The uniform getter answers the x scale when the two differ.
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);

    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    virtual void setRotation(float degrees);

    // Orthographic turn about the vertical axis (z angle) and the horizontal axis (x angle) through
    // the anchor, in degrees; 90 shows the node edge-on. Used by the orbit-camera action.
    float orbitZAngle() const { return orbitZ_; }
    float orbitXAngle() const { return orbitX_; }
    void setOrbitAngles(float zDegrees, float xDegrees);

    // Normalised anchor (0..1 of the content size).
    const Point& anchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Point& a);
    // The anchor in points: anchorPoint × contentSize.
    Point anchorPointInPoints() const;
    // When set, the position is the node's lower-left corner while scale and rotation still pivot
    // about the anchor (layers and scenes).
    bool isAnchorIgnoredForPosition() const { return ignoreAnchor_; }
    void setAnchorIgnoredForPosition(bool ignore);

    const Size& contentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);

    // --- look ------------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);

    // Nodes without opacity (plain nodes, plain layers, particle systems) ignore these and answer
    // 255 / white; fades on them do nothing. Opacity and colour never cascade to children.
    virtual bool hasOpacity() const { return false; }
    virtual uint8_t opacity() const { return 255; }
    virtual void setOpacity(uint8_t opacity) {}
    virtual Color3B color() const { return Color3B::white(); }
    virtual void setColor(const Color3B& color) {}

    // --- identity and user data -------------------------------------------------------------
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int userData() const { return userData_; }
    void setUserData(int data) { userData_ = data; }
    void* userPointer() const { return userPointer_; }
    void setUserPointer(void* p) { userPointer_ = p; }
    // Not retained.
    Ref* userObject() const { return userObject_; }
    void setUserObject(Ref* object) { userObject_ = object; }

    // --- children ---------------------------------------------------------------------------
    // The plain add keeps the child's own z and tag. Adding a node that already has a parent is
    // refused with a log line. Every add and every z change takes a new arrival stamp, so the
    // node goes above its equal-z siblings.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    int zOrder() const { return z_; }
    // Re-sorts among the siblings (with a new arrival stamp) even when z is unchanged.
    virtual void setZOrder(int z);
    void reorderChild(Node* child, int z);

    Node* parent() const { return parent_; }
    // Sorted by (z, arrival).
    const std::vector<Node*>& children() const { return children_; }
    size_t childrenCount() const { return children_.size(); }
    Node* childAt(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // The first child with this tag in child order; null when none.
    Node* childByTag(int tag) const;

    // Removal drops the parent's reference through the release pool, so a node removed and
    // re-added in the same frame survives. Cleanup stops actions and timers of the whole subtree;
    // without cleanup they pause until the node enters again.
    void removeFromParent(bool cleanup = true);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);

    // --- lifecycle ---------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Subclasses chain to these. onEnter runs the node's own code, then the children's onEnter;
    // it resumes the node's actions and timers. onExit pauses them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Delivers onEnterTransitionDidFinish once per entry: not before the node entered, and not
    // again when a scene's transition finishes after the node already had it.
    void deliverEnterTransitionDidFinish();
    // Stops actions and timers of this node and all its descendants.
    virtual void cleanup();

    // Pauses or resumes this node's own actions and timers (not its children's). Actions and
    // timers added while paused wait too.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- actions and timers -------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    // Null once the action finished or was stopped.
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;
    // Per-frame update(dt), run by the scheduler while the node runs and is not paused.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void unscheduleAllTimers();

    // --- transforms and conversions -----------------------------------------------------------
    // M = T(position + (anchorIgnored ? a : 0)) · R(-rotation) · S(sx, sy) · T(-a), a = anchor in points.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    // The topmost ancestor's space counts as world, so detached subtrees convert too.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // World point to this node's content space (origin at its lower-left corner).
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // The touch's location in this node's content space.
    Point convertTouchToNodeSpace(const Touch* touch) const;
    // The box (0, 0, width, height) through nodeToParentTransform, in the parent's space.
    virtual Rect boundingBox() const;

    // --- drawing ------------------------------------------------------------------------------
    // Checks only this node's visibility, pushes the model-view matrix, applies this node's
    // transform, visits children with z < 0, draws itself, visits the rest, pops.
    virtual void visit();
    virtual void draw() {}

    // Monotonic stamp of the last add or z change; orders equal-z siblings.
    uint64_t arrivalOrder() const { return arrival_; }

  protected:
    Node();
    // The create functions build through the protected constructor.
    template <class T, class... Args>
    friend T* create(Args&&... args);
    // The children's onEnterTransitionDidFinish was delivered for this entry.
    bool transitionFinishedDelivered() const { return transitionDone_; }

  private:
    void insertChild(Node* child, int z, int tag);
    void sortChild(Node* child);
    void detachChild(Node* child, bool cleanup);

    Point position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float orbitZ_ = 0, orbitX_ = 0;
    Point anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    bool visible_ = true;
    int tag_ = kNoTag;
    int userData_ = 0;
    void* userPointer_ = nullptr;
    Ref* userObject_ = nullptr;
    int z_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    bool transitionDone_ = false;
    bool paused_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

}  // namespace engine
