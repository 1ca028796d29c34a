// Sends the device's back and menu keys to every registered keypad handler, in registration
// order. Registrations changed during a dispatch take effect when it ends; an unregistered handler
// gets nothing more at once. Handlers that are engine objects are retained while registered.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/input/keypad_delegate.h"

namespace engine {

class Ref;

class KeypadDispatcher {
  public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // A delegate already registered is ignored.
    void addDelegate(KeypadDelegate* delegate);
    // `delegate` may be the delegate pointer or the object itself; unknown ones are ignored.
    void removeDelegate(const void* delegate);
    bool isRegistered(const void* delegate) const;
    std::size_t count() const;

    // True when some handler got the key.
    bool dispatchBack();
    bool dispatchMenu();

    void reset();

  private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        const void* identity = nullptr;
        Ref* ref = nullptr;
        bool removed = false;
    };
    struct Change {
        bool add = false;
        Entry entry;
    };

    bool dispatch(bool back);
    void doAdd(const Entry& entry);
    void doRemove(const void* delegate);

    std::vector<Entry> entries_;
    std::vector<Change> changes_;
    int dispatching_ = 0;
};

}  // namespace engine
