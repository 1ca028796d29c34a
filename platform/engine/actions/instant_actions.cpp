/*
 * Changes a node, or calls back, in a single step. The work sits in update(), which ignores t and
 * applies the full effect on each call, so nothing is prepared at the start and no progress is
 * kept. For call-backs, init() fills the one slot that matches the callback's signature, and
 * update() runs whichever slot is filled.
 */
#include "platform/engine/actions/instant_actions.h"

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/node.h"

namespace engine {

Show* Show::create() {
    return engine::create<Show>();
}

void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

Show* Show::clone() const {
    return pooledCopy(*this);
}

Hide* Hide::create() {
    return engine::create<Hide>();
}

void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

Hide* Hide::clone() const {
    return pooledCopy(*this);
}

Place* Place::create(const Point& position) {
    return engine::create<Place>(position);
}

bool Place::init(const Point& position) {
    position_ = position;
    return true;
}

void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}

Place* Place::clone() const {
    return pooledCopy(*this);
}

CallFunc* CallFunc::create(const Callback<void()>& callback) {
    return engine::create<CallFunc>(callback);
}

CallFunc* CallFunc::create(const Callback<void(Node*)>& callback) {
    return engine::create<CallFunc>(callback);
}

CallFunc* CallFunc::create(const Callback<void(Node*, void*)>& callback, void* data) {
    return engine::create<CallFunc>(callback, data);
}

namespace {
// Passes its argument through, so that init() reports failure for an empty callback and leaves a
// log line.
bool present(bool hasFunction) {
    if (!hasFunction) ENGINE_LOG("CallFunc: the callback has no function");
    return hasFunction;
}
}  // namespace

bool CallFunc::init(const Callback<void()>& callback) {
    plain_ = callback;
    return present(static_cast<bool>(callback));
}

bool CallFunc::init(const Callback<void(Node*)>& callback) {
    withNode_ = callback;
    return present(static_cast<bool>(callback));
}

bool CallFunc::init(const Callback<void(Node*, void*)>& callback, void* data) {
    withData_ = callback;
    data_ = data;
    return present(static_cast<bool>(callback));
}

void CallFunc::update(float t) {
    // The call may remove the node, stop this action or release the callback's object.
    RefPtr<Node> keepNode(target_);
    // Unlike the other actions here, this one does not test target_: the callback runs even
    // without a node and then receives null.
    Node* node = target_;
    if (plain_) {
        RefPtr<Ref> keep(plain_.target());
        plain_();
    } else if (withNode_) {
        RefPtr<Ref> keep(withNode_.target());
        withNode_(node);
    } else if (withData_) {
        RefPtr<Ref> keep(withData_.target());
        withData_(node, data_);
    }
}

CallFunc* CallFunc::clone() const {
    // The copy carries the same data_ pointer, so the data must stay alive for the clone's call
    // too.
    return pooledCopy(*this);
}

}  // namespace engine
