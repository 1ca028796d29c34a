// A strong reference to a Ref: retains on acquire, releases on drop.
#pragma once

#include <utility>

#include "platform/engine/base/ref.h"

namespace engine {

// Owns one reference while non-null. Built from a fresh create() result, the count goes from 1 to
// 2 and the pool's drain leaves 1; a createOwned() result still needs its maker's own release.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    // Takes over the other pointer's reference, so the count does not change and `other` is left
    // null.
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    void reset(T* object = nullptr) {
        // Retain first: resetting to the object already held takes its count 1, 2, 1, whereas
        // releasing first would delete it.
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
