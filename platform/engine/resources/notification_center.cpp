/*
 * Keeps one ordered list of shared observer records and calls those whose name matches a post. A
 * post works on its own copy of the matching pointers, so callbacks may change the list while it
 * runs. A record can therefore outlive its place in the list, so each path that drops one also
 * sets its removed flag, which the running post checks before each call.
 */
#include "platform/engine/resources/notification_center.h"

#include <algorithm>

#include "platform/engine/base/ref_ptr.h"

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, const NotificationCallback& callback,
                                     const std::string& name) {
    for (auto& observer : observers_) {
        if (observer->target == target && observer->name == name) {
            // A fresh record, so that a post already running keeps calling the old one or none.
            observer->removed = true;
            // The new record takes the old one's slot, so the observer keeps its place in the
            // calling order.
            observer = std::make_shared<Observer>(Observer{target, name, callback});
            return;
        }
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, callback}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    auto gone = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target || o->name != name) return false;
        o->removed = true;
        return true;
    });
    observers_.erase(gone, observers_.end());
}

void NotificationCenter::removeAllObservers(const void* target) {
    auto gone = std::remove_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target) return false;
        o->removed = true;
        return true;
    });
    observers_.erase(gone, observers_.end());
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> called;
    for (const auto& observer : observers_) {
        if (observer->name == name) called.push_back(observer);
    }
    if (called.empty()) return;
    // Held for the whole loop, since a callback might release the last other reference.
    RefPtr<Ref> keepObject(object);
    for (const auto& observer : called) {
        if (observer->removed || !observer->callback) continue;
        // Held for this one call, so a target released inside its own callback outlives it.
        RefPtr<Ref> keepTarget(observer->callback.target());
        observer->callback(object);
    }
}

void NotificationCenter::reset() {
    for (auto& observer : observers_) observer->removed = true;
    observers_.clear();
}

}  // namespace engine
