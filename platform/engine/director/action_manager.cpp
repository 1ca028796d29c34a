#include "platform/engine/director/action_manager.h"

#include <algorithm>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/node.h"

namespace engine {

namespace {
std::vector<ActionManager*>& liveManagers() {
    // Never destroyed: engine objects held by value may die during static destruction and still
    // ask for their timers and actions to be removed.
    static auto* managers = new std::vector<ActionManager*>();
    return *managers;
}
}  // namespace

struct ActionManager::Slot {
    Action* action = nullptr;       // retained; null once removed (the slot goes at the next compaction)
    unsigned long long serial = 0;  // the update during which it was added
};

struct ActionManager::Target {
    Node* node = nullptr;
    const Ref* key = nullptr;  // the node's Ref address, kept for after its destruction
    bool paused = false;
    bool removed = false;  // node destroyed or reset during an update
    std::vector<Slot> slots;
};

ActionManager::ActionManager() {
    liveManagers().push_back(this);
    Ref::addDestroyObserver(&ActionManager::onRefDestroyed);
}

ActionManager::~ActionManager() {
    reset();
    auto& live = liveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

ActionManager::Target* ActionManager::find(const Node* node) const {
    auto it = index_.find(node);  // Node converts to its Ref base: the key the destroy hook sees
    return it == index_.end() || it->second->removed ? nullptr : it->second;
}

bool ActionManager::waits(const Target& target) const {
    return target.paused || !target.node->isRunning() || target.node->isPaused();
}

void ActionManager::onRefDestroyed(Ref* object) {
    // Only nodes are ever marked by the manager, and the node part is gone by now: compare
    // addresses only, and let go of the actions without calling into the dead node.
    for (ActionManager* manager : liveManagers()) {
        auto found = manager->index_.find(object);
        if (found == manager->index_.end() || found->second->removed) continue;
        Target& target = *found->second;
        for (Slot& slot : target.slots) {
            if (!slot.action) continue;
            Action* action = slot.action;
            slot.action = nullptr;
            action->forgetTarget();
            action->release();
        }
        target.removed = true;
        manager->dirty_ = true;
    }
}

void ActionManager::addAction(Action* action, Node* node, bool paused) {
    if (!action || !node) {
        ENGINE_LOG("ActionManager: addAction needs an action and a node");
        return;
    }
    if (action->target()) {
        ENGINE_LOG("ActionManager: action already running, not added again");
        return;
    }
    RefPtr<Node> keepNode(node);
    action->retain();
    // Start values are read now. A custom start may add further actions to this node first.
    action->startWithTarget(node);
    Target* target = find(node);
    if (target &&
        std::none_of(target->slots.begin(), target->slots.end(), [](const Slot& s) { return s.action; }))
        target->paused = paused;  // nothing running (it may wait for removal): as if new
    if (!target) {
        auto fresh = std::make_unique<Target>();
        fresh->node = node;
        fresh->key = node;
        fresh->paused = paused;
        target = fresh.get();
        targets_.push_back(std::move(fresh));
        index_[node] = target;
        node->markTracked();
    }
    target->slots.push_back(Slot{action, serial_});
}

void ActionManager::releaseSlot(Slot& slot) {
    Action* action = slot.action;
    slot.action = nullptr;
    dirty_ = true;
    action->stop();
    action->release();
}

void ActionManager::removeAllActionsFromTarget(Node* node) {
    Target* target = find(node);
    if (!target) return;
    // stop() may run custom code that adds actions to this node: those stay.
    const size_t count = target->slots.size();
    for (size_t i = 0; i < count; ++i) {
        if (target->slots[i].action) releaseSlot(target->slots[i]);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* target = find(action->target());
    if (!target) return;
    for (Slot& slot : target->slots) {
        if (slot.action == action) {
            releaseSlot(slot);
            break;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* node) {
    Target* target = find(node);
    if (!target) return;
    for (Slot& slot : target->slots) {
        if (slot.action && slot.action->tag() == tag) {
            releaseSlot(slot);
            break;
        }
    }
}

Action* ActionManager::actionByTag(int tag, const Node* node) const {
    const Target* target = find(node);
    if (!target) return nullptr;
    for (const Slot& slot : target->slots) {
        if (slot.action && slot.action->tag() == tag) return slot.action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* node) const {
    const Target* target = find(node);
    if (!target) return 0;
    return std::count_if(target->slots.begin(), target->slots.end(), [](const Slot& s) { return s.action; });
}

void ActionManager::pauseTarget(Node* node) {
    if (Target* target = find(node)) target->paused = true;
}

void ActionManager::resumeTarget(Node* node) {
    if (Target* target = find(node)) target->paused = false;
}

bool ActionManager::isTargetPaused(const Node* node) const {
    const Target* target = find(node);
    if (target) return waits(*target);
    return node && (!node->isRunning() || node->isPaused());
}

void ActionManager::update(float dt) {
    if (updating_) {
        ENGINE_LOG("ActionManager: update called during an update, ignored");
        return;
    }
    updating_ = true;
    ++serial_;
    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Target* target = targets_[i].get();
        if (target->removed || waits(*target)) continue;
        RefPtr<Node> keepNode(target->node);
        // Slots are reached by index: a step may append to this vector.
        for (size_t k = 0; k < target->slots.size(); ++k) {
            Action* action = target->slots[k].action;
            if (!action || target->slots[k].serial == serial_) continue;
            RefPtr<Action> keepAction(action);
            action->step(dt);
            // The step may have removed this action, or every action of the node, or paused it.
            if (target->removed) break;
            if (target->slots[k].action == action && action->isDone()) releaseSlot(target->slots[k]);
            if (waits(*target)) break;
        }
    }
    updating_ = false;
    if (dirty_) compact();
}

// Removed slots and targets stay in place (skipped) until the end of the next update, so that
// stopping the actions of a large subtree costs nothing per node beyond the stop itself.
void ActionManager::compact() {
    dirty_ = false;
    for (auto& entry : targets_) {
        Target& target = *entry;
        auto& slots = target.slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                    slots.end());
        if (target.removed || slots.empty()) {
            target.removed = true;
            auto found = index_.find(target.key);
            if (found != index_.end() && found->second == &target) index_.erase(found);
        }
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const auto& t) { return t->removed; }),
                   targets_.end());
}

void ActionManager::reset() {
    const bool wasUpdating = updating_;
    updating_ = true;  // stop() below must not compact under our feet
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target* target = targets_[i].get();
        if (target->removed) continue;
        for (size_t k = 0; k < target->slots.size(); ++k) {
            if (target->slots[k].action) releaseSlot(target->slots[k]);
        }
        target->removed = true;
    }
    updating_ = wasUpdating;
    dirty_ = true;
    if (!updating_) compact();
}

}  // namespace engine
