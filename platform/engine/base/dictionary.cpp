/*
 * Stores entries in a vector, which gives the key order, and finds them through a hash index from
 * key to position. The index holds views of the strings inside the vector, so whatever moves or
 * erases entries must rebuild or clear it. Each entry owns one reference to its value: setting
 * takes it, and replacing or removing passes it to the release pool. The typed reads go through
 * the plain lookup and a dynamic_cast.
 */
#include "platform/engine/base/dictionary.h"

#include "platform/engine/base/array.h"
#include "platform/engine/base/log.h"

namespace engine {

namespace {
const std::string kEmptyText;
}

Dictionary::~Dictionary() {
    index_.clear();
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& entry : entries) entry.value->release();
}

std::size_t Dictionary::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? kNotFound : it->second;
}

void Dictionary::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].key, i);
}

void Dictionary::set(const std::string& key, Ref* value) {
    if (!value) {
        ENGINE_LOG("Dictionary: null value for key \"%s\" not set", key.c_str());
        return;
    }
    value->retain();
    std::size_t at = find(key);
    if (at != kNotFound) {
        Ref* old = entries_[at].value;
        entries_[at].value = value;
        // Setting the same object again stays balanced: this pooled release offsets the retain
        // above.
        old->autorelease();
        return;
    }
    std::size_t capacity = entries_.capacity();
    entries_.push_back(Entry{key, value});
    // Short keys live inside the std::string, so growing the vector moves them: the views follow.
    if (entries_.capacity() != capacity) {
        reindex();
    } else {
        // The view must be of the stored key, as the caller's string may not outlive the call.
        index_.emplace(entries_.back().key, entries_.size() - 1);
    }
}

void Dictionary::remove(std::string_view key) {
    std::size_t at = find(key);
    if (at == kNotFound) return;
    Ref* old = entries_[at].value;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing position 1 of 3 moves the last entry from 2 to 1, so its indexed position and its
    // key view are both stale until this rebuild.
    reindex();
    old->autorelease();
}

void Dictionary::removeAll() {
    index_.clear();
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& entry : entries) entry.value->autorelease();
}

Ref* Dictionary::object(std::string_view key) const {
    std::size_t at = find(key);
    return at == kNotFound ? nullptr : entries_[at].value;
}

Array* Dictionary::array(std::string_view key) const {
    return objectAs<Array>(key);
}

const std::string& Dictionary::text(std::string_view key) const {
    const String* s = string(key);
    return s ? s->text() : kEmptyText;
}

int Dictionary::intValue(std::string_view key) const {
    const String* s = string(key);
    return s ? s->intValue() : 0;
}

float Dictionary::floatValue(std::string_view key) const {
    const String* s = string(key);
    return s ? s->floatValue() : 0.0f;
}

bool Dictionary::boolValue(std::string_view key) const {
    const String* s = string(key);
    return s && s->boolValue();
}

Ref* Dictionary::lookupObject(std::initializer_list<std::string_view> path) const {
    const Dictionary* at = this;
    Ref* found = nullptr;
    for (std::string_view step : path) {
        // A value that is not a dictionary is fine as the last step: `at` is then null, and only a
        // further step fails. An empty path gives null.
        if (!at) return nullptr;
        found = at->object(step);
        if (!found) return nullptr;
        at = dynamic_cast<const Dictionary*>(found);
    }
    return found;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) keys.push_back(entry.key);
    return keys;
}

}  // namespace engine
