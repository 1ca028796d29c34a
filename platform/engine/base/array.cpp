/*
 * Keeps a vector of raw pointers in which each slot, duplicates included, owns one reference.
 * Adding and inserting take that reference; the removals pass it on to the release pool without
 * touching the count, while the destructor drops it directly. Refused calls leave the array
 * unchanged.
 */
#include "platform/engine/base/array.h"

#include <algorithm>

#include "platform/engine/base/log.h"

namespace engine {

Array::~Array() {
    std::vector<Ref*> objects;
    // Releasing can run object destructors; with the members swapped out first, one that reaches
    // back here finds an empty array, not a vector being walked.
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
}

Ref* Array::at(std::size_t index) const {
    if (index >= objects_.size()) {
        ENGINE_LOG("Array: index %zu out of range (count %zu)", index, objects_.size());
        return nullptr;
    }
    return objects_[index];
}

std::size_t Array::indexOf(const Ref* object) const {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    return it == objects_.end() ? kNotFound : static_cast<std::size_t>(it - objects_.begin());
}

void Array::add(Ref* object) {
    if (!object) {
        ENGINE_LOG("Array: null object not added");
        return;
    }
    object->retain();
    objects_.push_back(object);
}

void Array::insert(Ref* object, std::size_t index) {
    if (!object || index > objects_.size()) {
        ENGINE_LOG("Array: insert refused (object %p, index %zu, count %zu)", static_cast<void*>(object),
                   index, objects_.size());
        return;
    }
    object->retain();
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeAt(std::size_t index) {
    if (index >= objects_.size()) {
        ENGINE_LOG("Array: remove at %zu out of range (count %zu)", index, objects_.size());
        return;
    }
    Ref* object = objects_[index];
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    object->autorelease();
}

void Array::removeLast() {
    // Without this check an empty array would pass size() - 1, which wraps to the largest size_t,
    // and removeAt would log it.
    if (objects_.empty()) return;
    removeAt(objects_.size() - 1);
}

void Array::remove(const Ref* object) {
    std::size_t index = indexOf(object);
    if (index != kNotFound) removeAt(index);
}

void Array::removeAll() {
    std::vector<Ref*> objects;
    objects.swap(objects_);
    for (Ref* object : objects) object->autorelease();
}

Array* Array::sortedCopy(const std::function<bool(Ref*, Ref*)>& less) const {
    Array* copy = createWithCapacity(objects_.size());
    // This copies pointers only, so the loop below must retain every slot to balance the release
    // the copy makes later.
    copy->objects_ = objects_;
    std::stable_sort(copy->objects_.begin(), copy->objects_.end(), less);
    for (Ref* object : copy->objects_) object->retain();
    return copy;
}

}  // namespace engine
