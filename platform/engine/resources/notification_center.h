// Named notifications: observers register a callback for a name; post() calls each observer of
// that name with the posted object (or null), in registration order.
// Observers are not retained; they are known by their target and must remove themselves before
// they go. During a post an observer may remove itself or others (they are not called afterwards)
// or add new ones (first called by the next post); an engine-object target and the posted object
// are kept alive while the call runs. Rendering thread only. Depends on base/callback.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref.h"

namespace engine {

using NotificationCallback = Callback<void(Ref*)>;

class NotificationCenter {
  public:
    static NotificationCenter& shared();

    // One registration per (target, name): a second one replaces the callback.
    void addObserver(const void* target, const NotificationCallback& callback, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    // Removes every registration of `target`.
    void removeAllObservers(const void* target);
    void post(const std::string& name, Ref* object = nullptr);

    std::size_t observerCount() const { return observers_.size(); }
    // Drops every observer (tests).
    void reset();

  private:
    struct Observer {
        const void* target;
        std::string name;
        NotificationCallback callback;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
