// QVStore over the engine's user-default store.
#include "framework/core/QVStore.h"

#include "platform/engine/resources/user_defaults.h"

namespace {
// The methods below all reach the same shared store, so one flush() can follow a group of writes
// under different keys.
engine::UserDefaults& store() {
    return engine::UserDefaults::shared();
}
}  // namespace

int QVStore::getInt(const std::string& key, int defaultValue) {
    // The default is handed down, so the engine's store decides when it applies.
    return store().getInt(key, defaultValue);
}

bool QVStore::getBool(const std::string& key, bool defaultValue) {
    return store().getBool(key, defaultValue);
}

std::string QVStore::getString(const std::string& key, const std::string& defaultValue) {
    return store().getString(key, defaultValue);
}

void QVStore::setInt(const std::string& key, int value) {
    // Goes no further than the engine's setter; flush() is a separate step.
    store().setInt(key, value);
}

void QVStore::setBool(const std::string& key, bool value) {
    store().setBool(key, value);
}

void QVStore::setString(const std::string& key, const std::string& value) {
    store().setString(key, value);
}

void QVStore::flush() {
    store().flush();
}
