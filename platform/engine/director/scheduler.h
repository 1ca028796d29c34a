// The scheduler: timers on any object (node or not), per-frame updates of nodes, and the queue
// of functions other threads hand to the rendering thread. Runs on the rendering thread, once per
// frame from the director. Depends on base objects and callbacks; knows Node only to ask whether
// it is running or paused.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/engine/base/callback.h"

namespace engine {

class Node;

class Scheduler {
  public:
    using TimerCallback = Callback<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` every `interval` seconds (0: every tick) with the time since its last run,
    // `repeat` + 1 times in all (kRepeatForever: until unscheduled), the first run `delay` seconds
    // from now. The callback's owner identifies it: scheduling the same (owner, key) again only
    // changes the interval. A timer of a node waits while the node is not running or paused; the
    // owner, when it is an engine object, is retained during each run and its destruction removes
    // its timers.
    void schedule(const TimerCallback& callback, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0, bool paused = false);
    // One run after `delay` seconds (0: at the next tick).
    void scheduleOnce(const TimerCallback& callback, float delay);
    void unschedule(const TimerCallback& callback);
    // Removes the owner's timers and its per-frame update.
    void unscheduleAllForTarget(const void* owner);
    void unscheduleAllForTarget(const Ref* owner) { unscheduleAllForTarget(static_cast<const void*>(owner)); }
    bool isScheduled(const TimerCallback& callback) const;

    // Calls node->update(dt) every tick while the node runs and is not paused. No duplicates.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // Holds or releases the owner's timers and update. A node also waits while it is not running
    // or is paused itself, whatever these say.
    void pauseTarget(const void* owner);
    void pauseTarget(const Ref* owner) { pauseTarget(static_cast<const void*>(owner)); }
    void resumeTarget(const void* owner);
    void resumeTarget(const Ref* owner) { resumeTarget(static_cast<const void*>(owner)); }
    bool isTargetPaused(const void* owner) const;
    bool isTargetPaused(const Ref* owner) const { return isTargetPaused(static_cast<const void*>(owner)); }

    // One frame: per-frame updates, then timers, then the functions queued from other threads.
    // Things scheduled during a tick start at the next one.
    void tick(float dt);

    // Thread-safe: `fn` runs on the rendering thread at the end of the next tick.
    void runOnRenderingThread(std::function<void()> fn);

    // Forgets every timer, update and queued function (tests).
    void reset();

  private:
    struct Timer;
    struct Target;

    Target* find(const void* owner) const;
    Target* findOrAdd(const void* owner, Ref* ref);
    bool waits(const Target& target) const;
    void runTimers(Target& target, float dt);
    void removeTarget(Target& target);
    void compact();
    static void onRefDestroyed(Ref* object);

    std::vector<std::unique_ptr<Target>> targets_;
    std::unordered_map<const void*, Target*> index_;
    std::vector<Target*> updates_;
    unsigned long long serial_ = 0;
    bool ticking_ = false;
    bool dirty_ = false;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
