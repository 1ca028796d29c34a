// An ordered map from text keys to engine objects, holding a reference to each value.
// Keys keep the order in which they were first set (a property list's file order); setting an
// existing key replaces its value in place. Values taken out go to the release pool, as in Array.
// Typed reads treat a missing key and a value of another type alike. Depends on base/ref.h,
// base/string_object.h.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/string_object.h"

namespace engine {

class Array;

class Dictionary : public Ref {
  public:
    struct Entry {
        std::string key;
        Ref* value;
    };

    Dictionary() = default;
    ~Dictionary() override;
    bool init() { return true; }
    static Dictionary* create() { return engine::create<Dictionary>(); }

    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return find(key) != kNotFound; }

    // Null values are refused with a log line.
    void set(const std::string& key, Ref* value);
    void remove(std::string_view key);
    void removeAll();

    // The value for `key`, or null.
    Ref* object(std::string_view key) const;
    template <class T>
    T* objectAs(std::string_view key) const {
        return dynamic_cast<T*>(object(key));
    }
    String* string(std::string_view key) const { return objectAs<String>(key); }
    Dictionary* dictionary(std::string_view key) const { return objectAs<Dictionary>(key); }
    Array* array(std::string_view key) const;

    // Reads of a text value: "" / 0 / false when the key is absent or not text.
    const std::string& text(std::string_view key) const;
    int intValue(std::string_view key) const;
    float floatValue(std::string_view key) const;
    bool boolValue(std::string_view key) const;

    // Walks nested dictionaries: lookup<String>({"frames", "a.png", "frame"}). Null when a step is
    // missing or not a dictionary, or when the last value is not a T.
    template <class T>
    T* lookup(std::initializer_list<std::string_view> path) const {
        return dynamic_cast<T*>(lookupObject(path));
    }
    Ref* lookupObject(std::initializer_list<std::string_view> path) const;

    // Entries in key order.
    const Entry& entryAt(std::size_t index) const { return entries_[index]; }
    const std::string& keyAt(std::size_t index) const { return entries_[index].key; }
    Ref* valueAt(std::size_t index) const { return entries_[index].value; }
    std::vector<std::string> keys() const;
    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

  private:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    std::size_t find(std::string_view key) const;
    void reindex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string_view, std::size_t> index_;  // views into entries_' keys
};

}  // namespace engine
