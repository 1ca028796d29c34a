/*
 * Finds and retains the texture behind an atlas page, and keeps the name registry that is asked
 * before the engine's cache. A thread-local flag set by PageLookupOnly splits createPageTexture
 * into two paths: a locked look-up, or the rendering thread's path, which reads without the lock
 * and may load. Either way the page ends up owning one reference, given back by
 * disposePageTexture, at the latest from the page's destructor.
 */
#include "platform/skeleton/page_texture.h"

#include <map>
#include <mutex>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/resources/image_files.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/atlas.h"

namespace skeleton {

namespace {
std::map<std::string, engine::Texture*>& registry() {
    static std::map<std::string, engine::Texture*> names;
    return names;
}

// The registry borrows the cache's mutex, so one lock covers both tables during a look-up.
std::mutex& tableMutex() {
    return engine::TextureCache::shared().tableMutex();
}

thread_local bool t_lookupOnly = false;

// The worker's form: both tables read, and the answer retained, while the rendering thread cannot
// change them.
bool lookUpPageTexture(AtlasPage& page) {
    // Worked out before locking, to hold the mutex only for the table reads and the retain.
    const std::string fullPath = engine::imageFullPath(page.path);
    engine::Texture* texture = nullptr;
    {
        std::lock_guard<std::mutex> lock(tableMutex());
        texture = registeredPageTexture(page.path);
        if (!texture) texture = engine::TextureCache::shared().cachedTexture(page.path, fullPath);
        if (!texture) return false;
        // Must happen before the lock is dropped; afterwards the rendering thread could let go of
        // the texture.
        texture->retain();
    }
    page.texture = texture;
    page.width = texture->pixelWidth();
    page.height = texture->pixelHeight();
    return true;
}
}  // namespace

PageLookupOnly::PageLookupOnly() : previous_(t_lookupOnly) {
    t_lookupOnly = true;
}

PageLookupOnly::~PageLookupOnly() {
    // Putting the earlier value back, not false, is what lets scopes nest.
    t_lookupOnly = previous_;
}

bool PageLookupOnly::active() {
    return t_lookupOnly;
}

void registerPageTexture(const std::string& name, engine::Texture* texture) {
    std::lock_guard<std::mutex> lock(tableMutex());
    // A worker may find and retain it from now on.
    if (texture) texture->markShared();
    registry().emplace(name, texture);
}

void unregisterPageTexture(const std::string& name) {
    std::lock_guard<std::mutex> lock(tableMutex());
    registry().erase(name);
}

// Takes no lock: lookUpPageTexture already holds the mutex, and the rendering thread is the only
// one that changes the table.
engine::Texture* registeredPageTexture(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

void clearPageTextures() {
    std::lock_guard<std::mutex> lock(tableMutex());
    registry().clear();
}

bool createPageTexture(AtlasPage& page) {
    // Gives back the reference from an earlier call, so creating twice leaks nothing and a failure
    // leaves a null texture.
    disposePageTexture(page);
    if (t_lookupOnly) return lookUpPageTexture(page);
    engine::Texture* texture = registeredPageTexture(page.path);
    if (!texture) texture = engine::TextureCache::shared().load(page.path);
    if (!texture) {
        ENGINE_LOG("skeleton: no texture for atlas page %s", page.path.c_str());
        return false;
    }
    texture->retain();
    page.texture = texture;
    page.width = texture->pixelWidth();
    page.height = texture->pixelHeight();
    return true;
}

void disposePageTexture(AtlasPage& page) {
    if (page.texture) page.texture->release();
    // Cleared so that a second call, such as the destructor's, releases nothing.
    page.texture = nullptr;
}

AtlasPage::~AtlasPage() {
    disposePageTexture(*this);
}

}  // namespace skeleton
