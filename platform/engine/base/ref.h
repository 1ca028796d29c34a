// Reference-counted engine objects and the deferred-release pool.
// Every engine object derives from Ref. A create function returns an object already handed to the
// pool: it lives until the pool is drained at the end of the frame unless somebody retains it.
// Counts are atomic. Objects that other threads also retain and release (textures, which workers
// look up in the texture cache) are marked shared, and every change of their count is one atomic
// read-modify-write; the rest belong to one thread at a time (handed over through a lock or a
// queue) and change theirs with plain atomic loads and stores, which cost what a plain counter
// costs. The pool itself belongs to the rendering thread (workers use createOwned).
// Depends on nothing but the standard library.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the release pool, to be dropped when the pool drains.
    Ref* autorelease();
    unsigned referenceCount() const { return references_.load(std::memory_order_acquire); }
    // From now on every retain and release is atomic. Mark an object before another thread can
    // reach it (under the lock that publishes it).
    void markShared() { shared_ = true; }
    bool isShared() const { return shared_; }

    // Objects that the scheduler or the action manager know about are marked, so that their
    // destruction removes them from those tables.
    void markTracked() { tracked_ = true; }
    using DestroyObserver = void (*)(Ref*);
    // Observers run from the destructor of every marked object (at most a handful are ever added).
    static void addDestroyObserver(DestroyObserver observer);

  protected:
    Ref() = default;

  private:
    std::atomic<unsigned> references_{1};
    bool shared_ = false;
    bool tracked_ = false;
};

// The pool of pending releases. One pool, drained on the rendering thread at each frame's end.
class ReleasePool {
  public:
    static ReleasePool& shared();

    void add(Ref* object) { pending_.push_back(object); }
    // Releases everything added so far, including objects added while draining.
    void drain();
    std::size_t size() const { return pending_.size(); }
    bool contains(const Ref* object) const;

  private:
    std::vector<Ref*> pending_;
    std::vector<Ref*> draining_;
};

// Builds a T with new and runs its initialiser; returns the pooled object, or null (and deletes it)
// when the initialiser failed.
template <class T, class... Args>
T* createWith(bool (T::*init)(Args...), Args... args) {
    T* object = new T();
    if (!(object->*init)(args...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Builds a T and runs `object->init(args...)`; the caller owns the one reference, and nothing goes
// to the release pool. For objects made off the rendering thread; null when init failed.
template <class T, class... Args>
T* createOwned(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    return object;
}

// Builds a T and runs `object->init(args...)`.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
