#include "platform/engine/nodes/node.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/math/matrix.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// Where convertToNodeSpace puts every point when the node cannot be inverted (scale 0): outside
// any content rectangle, so hit tests of such a node fail.
constexpr float kUnreachableCoordinate = -1.0e9f;

// Every add and every z change takes the next stamp, so the node goes above equal-z siblings.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

Node* Node::create() {
    return engine::create<Node>();
}

bool Node::init() {
    return true;
}

// --- placement ---------------------------------------------------------------------------

void Node::setPosition(const Point& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setOrbitAngles(float zDegrees, float xDegrees) {
    orbitZ_ = zDegrees;
    orbitX_ = xDegrees;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Point& a) {
    anchor_ = a;
    transformDirty_ = true;
}

Point Node::anchorPointInPoints() const {
    return Point(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setAnchorIgnoredForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child)
        insertChild(child, child->z_, child->tag_);
    else
        ENGINE_LOG("node: adding a null child refused");
}

void Node::addChild(Node* child, int z) {
    if (child)
        insertChild(child, z, child->tag_);
    else
        ENGINE_LOG("node: adding a null child refused");
}

void Node::addChild(Node* child, int z, int tag) {
    if (child)
        insertChild(child, z, tag);
    else
        ENGINE_LOG("node: adding a null child refused");
}

void Node::insertChild(Node* child, int z, int tag) {
    if (child->parent_) {
        ENGINE_LOG("node: child %p already has a parent; add refused", static_cast<void*>(child));
        return;
    }
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            ENGINE_LOG("node: adding %p below itself refused", static_cast<void*>(child));
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    sortChild(child);
    if (running_) {
        child->onEnter();
        // The parent already had its own: the child would never get one otherwise.
        if (transitionDone_ && child->parent_ == this) child->deliverEnterTransitionDidFinish();
    }
}

// Puts `child` (not in the list) at its place: after every sibling with z' <= z, which is
// (z, arrival) order since its stamp is the newest.
void Node::sortChild(Node* child) {
    auto at = std::upper_bound(children_.begin(), children_.end(), child->z_,
                               [](int z, const Node* n) { return z < n->z_; });
    children_.insert(at, child);
}

void Node::setZOrder(int z) {
    z_ = z;
    arrival_ = nextArrival();
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    parent_->sortChild(this);
}

void Node::reorderChild(Node* child, int z) {
    if (child && child->parent_ == this) child->setZOrder(z);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Out of the list first: a hook that removes the child again finds nothing to do.
    children_.erase(it);
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) detachChild(child, cleanup);
}

// The child is out of the list already; it stays attached (parent() answers) during its hooks.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Through the pool, so a node removed and re-added in the same frame survives.
    child->autorelease();
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    transitionDone_ = false;
    // A snapshot: children added by an entering child enter through addChild already.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (Node* child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::deliverEnterTransitionDidFinish() {
    if (!running_ || transitionDone_) return;
    transitionDone_ = true;
    onEnterTransitionDidFinish();
}

void Node::onEnterTransitionDidFinish() {
    transitionDone_ = true;
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (Node* child : children)
        if (child->parent_ == this) child->deliverEnterTransitionDidFinish();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (Node* child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    running_ = false;
    transitionDone_ = false;
}

void Node::cleanup() {
    Director& director = Director::shared();
    director.actionManager().removeAllActionsFromTarget(this);
    director.scheduler().unscheduleAllForTarget(this);
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (Node* child : children) child->cleanup();
}

// The scheduler and the action manager ask the node whether it runs and is paused, so these
// only keep the flag.
void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// --- actions and timers ---------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_LOG("node: running a null action refused");
        return nullptr;
    }
    Director::shared().actionManager().addAction(action, this, false);
    return action;
}

void Node::stopAllActions() {
    Director::shared().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action) Director::shared().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::shared().actionManager().removeActionByTag(tag, this);
}

Action* Node::actionByTag(int tag) const {
    return Director::shared().actionManager().actionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return Director::shared().actionManager().numberOfRunningActions(this);
}

void Node::scheduleUpdate() {
    Director::shared().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Director::shared().scheduler().unscheduleUpdate(this);
}
void Node::unscheduleAllTimers() {
    Director::shared().scheduler().unscheduleAllForTarget(this);
}

// --- transforms -----------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Scale, then rotate clockwise, about the anchor; the orbit angles are seen from straight
    // ahead, so they only shorten the axes (cos 90 = edge-on).
    float sx = scaleX_, sy = scaleY_;
    if (orbitZ_ != 0) sx *= std::cos(orbitZ_ * kDegreesToRadians);
    if (orbitX_ != 0) sy *= std::cos(orbitX_ * kDegreesToRadians);
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float radians = -rotation_ * kDegreesToRadians;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * sx;
    t.b = s * sx;
    t.c = -s * sy;
    t.d = c * sy;
    Point anchor = anchorPointInPoints();
    Point placed = ignoreAnchor_ ? position_ + anchor : position_;
    t.tx = placed.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = placed.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(const Point& world) const {
    AffineTransform toWorld = nodeToWorldTransform();
    if (!toWorld.isInvertible()) return Point(kUnreachableCoordinate, kUnreachableCoordinate);
    return toWorld.inverted().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->location())
                 : Point(kUnreachableCoordinate, kUnreachableCoordinate);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit() {
    if (!visible_) return;
    MatrixStack& modelView = MatrixStack::modelView();
    modelView.push();
    modelView.multiply(nodeToParentTransform());
    // Indexes, not iterators: a visit may add or remove children (removed ones live until the
    // pool drains).
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit();
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
    modelView.pop();
}

}  // namespace engine
