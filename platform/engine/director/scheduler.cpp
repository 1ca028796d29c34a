/*
 * Keeps one record per owner, holding its timers and, for a node, its per-frame update; index_
 * leads from an owner to its record and updates_ lists the records that have an update. tick()
 * runs updates, then timers, then the queued functions. Meanwhile removals only set flags and
 * raise dirty_, and additions are appended, so the loops' indexes and references stay valid while
 * callbacks change the schedule. compact() then frees what was flagged. The mutex covers queue_
 * alone, so everything but runOnRenderingThread() has to stay on the rendering thread.
 */
#include "platform/engine/director/scheduler.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/node.h"

namespace engine {

namespace {
// Accumulated time counts as reaching the interval within this much, so that a 1 s timer fed
// sixty steps of 1/60 s (rounded to float) fires on the sixtieth.
constexpr double kFireToleranceSeconds = 1e-6;

// The destroy observer is a static function with no instance to work on, so it reaches the
// schedulers through this list.
std::vector<Scheduler*>& liveSchedulers() {
    // Never destroyed: engine objects held by value may die during static destruction and still
    // ask for their timers and actions to be removed.
    static auto* schedulers = new std::vector<Scheduler*>();
    return *schedulers;
}
}  // namespace

// elapsed counts towards the delay first and, once that has passed, towards the interval.
struct Scheduler::Timer {
    TimerCallback callback;
    float interval = 0;
    unsigned repeat = 0;
    float delay = 0;
    bool delayPending = false;
    unsigned runs = 0;
    double elapsed = 0;
    unsigned long long serial = 0;  // the tick during which it was added
    bool removed = false;
};

// The pointers are not retained. A record can outlive its owner until compact(), so removed has to
// be tested before node is followed.
struct Scheduler::Target {
    const void* owner = nullptr;
    Ref* ref = nullptr;
    Node* node = nullptr;
    bool paused = false;
    bool removed = false;  // owner destroyed or reset during a tick
    std::vector<std::unique_ptr<Timer>> timers;
    bool hasUpdate = false;
    // Stays true after the update is unscheduled, until compact() drops the entry; scheduling
    // again before then reuses the entry instead of running the node twice a tick.
    bool inUpdateList = false;
    unsigned long long updateSerial = 0;
};

Scheduler::Scheduler() {
    liveSchedulers().push_back(this);
    Ref::addDestroyObserver(&Scheduler::onRefDestroyed);
}

Scheduler::~Scheduler() {
    auto& live = liveSchedulers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Scheduler::onRefDestroyed(Ref* object) {
    for (Scheduler* scheduler : liveSchedulers()) {
        if (Target* target = scheduler->find(object)) scheduler->removeTarget(*target);
    }
}

// A removed record counts as absent even while index_ still leads to it, so a new object at the
// same address gets a record of its own.
Scheduler::Target* Scheduler::find(const void* owner) const {
    auto it = index_.find(owner);
    return it == index_.end() || it->second->removed ? nullptr : it->second;
}

Scheduler::Target* Scheduler::findOrAdd(const void* owner, Ref* ref) {
    if (Target* target = find(owner)) return target;
    auto target = std::make_unique<Target>();
    target->owner = owner;
    target->ref = ref;
    if (ref) {
        ref->markTracked();
        target->node = dynamic_cast<Node*>(ref);
    }
    Target* raw = target.get();
    targets_.push_back(std::move(target));
    index_[owner] = raw;
    return raw;
}

// An owner that is not a node is held by the paused flag alone.
bool Scheduler::waits(const Target& target) const {
    if (target.paused) return true;
    return target.node && (!target.node->isRunning() || target.node->isPaused());
}

// For a callback already scheduled, the other arguments are ignored and the elapsed time is kept:
// a 1 s timer that has gathered 0.8 s, rescheduled at 0.5 s, fires at its next step. A new timer
// on a target that still has work follows that target's present pause state, whatever `paused`
// says.
void Scheduler::schedule(const TimerCallback& callback, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!callback || !callback.owner()) {
        ENGINE_LOG("Scheduler: a timer needs a function and an owner");
        return;
    }
    Target* target = findOrAdd(callback.owner(), callback.target());
    for (auto& timer : target->timers) {
        if (!timer->removed && timer->callback.key() == callback.key()) {
            timer->interval = std::max(0.0f, interval);
            return;
        }
    }
    // A target with nothing scheduled (it may wait for removal) takes the pause asked for now.
    const bool idle = !target->hasUpdate && std::all_of(target->timers.begin(), target->timers.end(),
                                                        [](const auto& t) { return t->removed; });
    if (idle) target->paused = paused;
    auto timer = std::make_unique<Timer>();
    timer->callback = callback;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    // Without a delay the first run comes after one full interval.
    timer->delayPending = delay > 0;
    // Inside a tick this equals the current serial, so the timer is skipped until the next one;
    // outside, the next tick raises serial_ first and the timer takes part at once.
    timer->serial = serial_;
    target->timers.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(const TimerCallback& callback, float delay) {
    schedule(callback, 0, 0, delay);
}

void Scheduler::unschedule(const TimerCallback& callback) {
    Target* target = find(callback.owner());
    if (!target) return;
    for (auto& timer : target->timers) {
        if (!timer->removed && timer->callback.key() == callback.key()) {
            // Only flagged, since this may be the very timer whose callback is running.
            timer->removed = true;
            dirty_ = true;
            break;
        }
    }
}

// The record itself stays, and compact() drops it unless something is scheduled on it again before
// then.
void Scheduler::unscheduleAllForTarget(const void* owner) {
    Target* target = find(owner);
    if (!target) return;
    for (auto& timer : target->timers) timer->removed = true;
    target->hasUpdate = false;
    dirty_ = true;
}

bool Scheduler::isScheduled(const TimerCallback& callback) const {
    const Target* target = find(callback.owner());
    if (!target) return false;
    for (const auto& timer : target->timers) {
        if (!timer->removed && timer->callback.key() == callback.key()) return true;
    }
    return false;
}

void Scheduler::scheduleUpdate(Node* node) {
    if (!node) return;
    // The key is the address of the Ref part, the same one onRefDestroyed() looks up; a Node
    // pointer turned straight into void* could differ from it.
    Target* target = findOrAdd(static_cast<const void*>(static_cast<Ref*>(node)), node);
    if (target->hasUpdate) return;
    target->hasUpdate = true;
    target->updateSerial = serial_;
    if (!target->inUpdateList) {
        target->inUpdateList = true;
        updates_.push_back(target);
    }
}

void Scheduler::unscheduleUpdate(Node* node) {
    Target* target = find(static_cast<const void*>(static_cast<Ref*>(node)));
    if (!target || !target->hasUpdate) return;
    target->hasUpdate = false;
    dirty_ = true;
}

void Scheduler::pauseTarget(const void* owner) {
    if (Target* target = find(owner)) target->paused = true;
}

void Scheduler::resumeTarget(const void* owner) {
    if (Target* target = find(owner)) target->paused = false;
}

bool Scheduler::isTargetPaused(const void* owner) const {
    const Target* target = find(owner);
    return target && waits(*target);
}

void Scheduler::removeTarget(Target& target) {
    for (auto& timer : target.timers) timer->removed = true;
    target.hasUpdate = false;
    target.removed = true;
    dirty_ = true;
}

// A nested tick would raise serial_ and compact the lists under the outer loops, so it is refused.
void Scheduler::tick(float dt) {
    if (ticking_) {
        ENGINE_LOG("Scheduler: tick called during a tick, ignored");
        return;
    }
    ticking_ = true;
    ++serial_;

    // Updates and timers added by the callbacks below are appended and skipped by their serial.
    const size_t updateCount = updates_.size();
    // Walked by index because an update may append to updates_ and move its storage; nothing is
    // erased before compact().
    for (size_t i = 0; i < updateCount; ++i) {
        Target* target = updates_[i];
        // The removed test must come first: waits() follows the node pointer, which dangles once
        // the owner is destroyed.
        if (target->removed || !target->hasUpdate || target->updateSerial == serial_ || waits(*target))
            continue;
        RefPtr<Node> keep(target->node);
        target->node->update(dt);
    }

    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Target* target = targets_[i].get();
        if (!target->removed && !target->timers.empty()) runTimers(*target, dt);
    }

    {
        // Swapped under the lock but run outside it, so a queued function may call
        // runOnRenderingThread() without a deadlock; what it adds runs in the next tick.
        std::lock_guard<std::mutex> lock(queueMutex_);
        running_.swap(queue_);
    }
    for (auto& fn : running_) fn();
    running_.clear();

    ticking_ = false;
    if (dirty_) compact();
}

void Scheduler::runTimers(Target& target, float dt) {
    // The size is read again on each pass because a callback may add timers; their serial keeps
    // them from running now.
    for (size_t k = 0; k < target.timers.size(); ++k) {
        // A callback may pause or remove this target, or destroy its owner.
        if (target.removed || waits(target)) return;
        Timer* timer = target.timers[k].get();
        if (timer->removed || timer->serial == serial_) continue;
        timer->elapsed += dt;
        // The delay stands in for the first interval: delay 2 and interval 1 give runs at 2, 3 and
        // 4 seconds.
        const double due = timer->delayPending ? timer->delay : timer->interval;
        if (timer->elapsed < due - kFireToleranceSeconds) continue;
        const float given = static_cast<float>(timer->elapsed);
        // Time beyond the interval is dropped, not carried over: at 0.06 s steps a 0.1 s timer
        // runs at 0.12 and 0.24 s, each time given 0.12. A timer runs at most once a tick, however
        // long the step.
        timer->elapsed = 0;
        timer->delayPending = false;
        // With repeat 2, runs is 0, 1 and 2 at the three runs, and the third removes the timer.
        if (timer->repeat != kRepeatForever && timer->runs++ >= timer->repeat) {
            timer->removed = true;  // the last run: rescheduling inside it makes a new timer
            dirty_ = true;
        }
        // Timers live in their own allocation and are freed only after the tick, so the callback
        // can unschedule itself or add timers to this target.
        RefPtr<Ref> keep(target.ref);
        timer->callback(given);
    }
}

void Scheduler::runOnRenderingThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

// Removed timers and targets stay in place (skipped) until the end of the next tick.
void Scheduler::compact() {
    // Reached when reset() is called from a callback; the tick in progress compacts once its loops
    // are over.
    if (ticking_) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    // Cleared before targets_, because these are plain pointers to records freed below.
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](Target* target) {
                                      const bool keep = !target->removed && target->hasUpdate;
                                      target->inUpdateList = keep;
                                      return !keep;
                                  }),
                   updates_.end());
    for (auto& target : targets_) {
        auto& timers = target->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
                     timers.end());
        if (target->removed || (timers.empty() && !target->hasUpdate)) {
            target->removed = true;
            // A newer record of the same owner (made while this one waited for removal) stays.
            auto found = index_.find(target->owner);
            if (found != index_.end() && found->second == target.get()) index_.erase(found);
        }
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const auto& t) { return t->removed; }),
                   targets_.end());
}

// Called during a tick, it does not stop functions already moved to running_; those still run.
void Scheduler::reset() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    for (auto& target : targets_) {
        for (auto& timer : target->timers) timer->removed = true;
        target->hasUpdate = false;
        target->removed = true;
    }
    dirty_ = true;
    compact();
}

}  // namespace engine
