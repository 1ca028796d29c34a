// Callbacks: a target object plus a function to call on it.
// A callback made from a member function remembers the member, so that the scheduler and the
// dispatchers can find "the same (target, member)" again. Lambdas and free functions work too;
// their key is whatever the caller gives (zero by default). Derived-class members bind to any
// target pointer that converts to the member's class.
#pragma once

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/base/ref.h"

namespace engine {

// Identity of a member function (or of a caller-chosen key): compared byte for byte.
struct CallbackKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const CallbackKey& other) const {
        return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
    }
    bool operator!=(const CallbackKey& other) const { return !(*this == other); }
    bool empty() const { return *this == CallbackKey{}; }

    template <class M>
    static CallbackKey of(M member) {
        static_assert(sizeof(M) <= sizeof(CallbackKey::bytes), "member pointer too large");
        CallbackKey key;
        std::memcpy(key.bytes, &member, sizeof(M));
        return key;
    }
    static CallbackKey of(const char* name) {
        CallbackKey key;
        std::memcpy(key.bytes, &name, sizeof name);
        return key;
    }
};

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    Callback() = default;
    Callback(std::nullptr_t) {}
    // A callback with no particular object behind it.
    Callback(Function fn) : fn_(std::move(fn)) {}
    // `target` is the object the call acts on: retained by the engine while the call runs and used
    // to find the callback again. It is not owned.
    Callback(Ref* target, Function fn, CallbackKey key = {})
        : target_(target), owner_(target), fn_(std::move(fn)), key_(key) {}
    // For targets that are not engine objects (a mixin, say): identity only.
    Callback(const void* owner, Function fn, CallbackKey key)
        : owner_(owner), fn_(std::move(fn)), key_(key) {}

    R operator()(A... args) const { return fn_(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    Ref* target() const { return target_; }
    const void* owner() const { return owner_; }
    const CallbackKey& key() const { return key_; }
    bool sameAs(const Callback& other) const { return owner_ == other.owner_ && key_ == other.key_; }

private:
    Ref* target_ = nullptr;
    const void* owner_ = nullptr;
    Function fn_;
    CallbackKey key_;
};

// Binds `target->*member`. `target` may be of any class that converts to the member's class.
template <class T, class U, class R, class... A>
Callback<R(A...)> bindMember(T* target, R (U::*member)(A...)) {
    U* self = target;
    auto fn = [self, member](A... args) -> R { return (self->*member)(std::forward<A>(args)...); };
    if constexpr (std::is_base_of_v<Ref, T>) {
        return Callback<R(A...)>(static_cast<Ref*>(target), std::move(fn), CallbackKey::of(member));
    } else {
        return Callback<R(A...)>(static_cast<const void*>(target), std::move(fn), CallbackKey::of(member));
    }
}

}  // namespace engine
