// An ordered array of engine objects that holds a reference to each of them.
// Adding retains. Taking an object out hands the array's reference to the release pool, so an
// object removed from an array stays valid until the end of the frame (it can be re-added or
// handed to a parent first); removals therefore belong to the rendering thread. Destroying the
// array releases its objects at once. Depends on base/ref.h.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/base/ref.h"

namespace engine {

class Array : public Ref {
  public:
    Array() = default;
    ~Array() override;

    bool init(std::size_t capacity = 0) {
        objects_.reserve(capacity);
        return true;
    }
    static Array* create() { return engine::create<Array>(std::size_t{0}); }
    static Array* createWithCapacity(std::size_t capacity) { return engine::create<Array>(capacity); }

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // Null (with a log line) when `index` is out of range.
    Ref* at(std::size_t index) const;
    template <class T>
    T* atAs(std::size_t index) const {
        return dynamic_cast<T*>(at(index));
    }
    // Null when empty.
    Ref* first() const { return objects_.empty() ? nullptr : objects_.front(); }
    Ref* last() const { return objects_.empty() ? nullptr : objects_.back(); }
    bool contains(const Ref* object) const { return indexOf(object) != kNotFound; }
    // Position of the first occurrence, or kNotFound.
    std::size_t indexOf(const Ref* object) const;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    // Null objects are refused with a log line.
    void add(Ref* object);
    // `index` may equal count() (append); beyond it the call is refused with a log line.
    void insert(Ref* object, std::size_t index);
    void removeAt(std::size_t index);
    void removeLast();
    // Removes the first occurrence; absent objects are ignored.
    void remove(const Ref* object);
    void removeAll();

    // A new pooled array (rendering thread) with the same objects in `less` order; stable, so equal
    // objects keep their order.
    Array* sortedCopy(const std::function<bool(Ref*, Ref*)>& less) const;

    using const_iterator = std::vector<Ref*>::const_iterator;
    const_iterator begin() const { return objects_.begin(); }
    const_iterator end() const { return objects_.end(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
