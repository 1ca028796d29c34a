// The action manager: runs actions on nodes, one step per frame from the director.
// Actions of a node wait while it is not running or is paused; a node's destruction removes them.
// Depends on base objects and actions; knows Node to retain it and ask whether it runs.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Ref;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` now (start values are read here); its first step comes with the
    // next update, counting as no time. `paused` holds the target's actions until resumed. An
    // action already running somewhere is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first running action of `target` with that tag.
    void removeActionByTag(int tag, Node* target);
    // The first running action with that tag; null once it finished or was stopped.
    Action* actionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;

    // Holds or releases the target's actions. A node also waits while it is not running or is
    // paused itself.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every running action once. Actions added during the update start at the next one.
    // A step may stop, add or remove actions and nodes freely: the stepping action and its node
    // stay alive until the step returns.
    void update(float dt);

    // Forgets every action (tests).
    void reset();

  private:
    struct Slot;
    struct Target;

    Target* find(const Node* node) const;
    bool waits(const Target& target) const;
    // Empties the slot, then stops and releases its action.
    void releaseSlot(Slot& slot);
    void compact();
    static void onRefDestroyed(Ref* object);

    std::vector<std::unique_ptr<Target>> targets_;
    std::unordered_map<const Ref*, Target*> index_;  // by the node's Ref address
    unsigned long long serial_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
