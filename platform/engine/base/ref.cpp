/*
 * Counts references and defers releases. A new object starts with one reference; autorelease
 * leaves the count alone and queues that reference, and draining the pool later drops it through
 * release, which deletes the object when it was the last.
 */
#include "platform/engine/base/ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
std::vector<Ref::DestroyObserver>& destroyObservers() {
    static std::vector<Ref::DestroyObserver> observers;
    return observers;
}
}  // namespace

Ref::~Ref() {
    if (tracked_) {
        // Derived parts are already destroyed here, so an observer can use the address and Ref's
        // own members but nothing of the derived class.
        for (DestroyObserver observer : destroyObservers()) observer(this);
    }
}

void Ref::retain() {
    unsigned before;
    if (shared_) {
        // Relaxed order is enough: the caller already holds a reference, so the object cannot be
        // deleted meanwhile.
        before = references_.fetch_add(1, std::memory_order_relaxed);
    } else {
        before = references_.load(std::memory_order_relaxed);
        references_.store(before + 1, std::memory_order_relaxed);
    }
    assert(before > 0);
    (void)before;
}

void Ref::release() {
    unsigned before;
    if (shared_) {
        // The last release must see every write made through other references before it deletes.
        before = references_.fetch_sub(1, std::memory_order_acq_rel);
    } else {
        before = references_.load(std::memory_order_relaxed);
        references_.store(before - 1, std::memory_order_relaxed);
    }
    assert(before > 0);
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::shared().add(this);
    return this;
}

void Ref::addDestroyObserver(DestroyObserver observer) {
    auto& observers = destroyObservers();
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

ReleasePool& ReleasePool::shared() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // Releasing can destroy objects whose destructors hand more objects to the pool.
    while (!pending_.empty()) {
        // The walk runs over draining_ while destructors add to pending_, so the vector being
        // iterated is not the one that grows; the outer loop picks up the additions. An object
        // queued twice is released twice.
        draining_.swap(pending_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(pending_.begin(), pending_.end(), object) != pending_.end();
}

}  // namespace engine
