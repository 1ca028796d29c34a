// The atlas-page texture hook and the name-to-texture registry it consults first.
// A page's picture is the texture registered under the page's path when there is one, else the
// engine texture cache's picture for that path. The registry holds plain pointers (it retains
// nothing) and is ordered by name. It is changed on the rendering thread only, under the texture
// cache's table mutex, so that a worker reading atlases can look pages up (see PageLookupOnly).
// Depends on the engine's textures and texture cache.
#pragma once

#include <string>

namespace engine {
class Texture;
}

namespace skeleton {

struct AtlasPage;

// Keeps the earlier texture when the name is already registered.
void registerPageTexture(const std::string& name, engine::Texture* texture);
// Nothing happens when the name is absent; the texture is not released.
void unregisterPageTexture(const std::string& name);
engine::Texture* registeredPageTexture(const std::string& name);
void clearPageTextures();

// While one lives on a thread, atlas pages read on that thread only look their texture up:
// registry and cache are read, and the texture retained, under the cache's table mutex; nothing
// is loaded or uploaded, and a page whose picture is not cached quietly gets no texture.
// For worker threads (the skeleton preloader); scopes nest.
class PageLookupOnly {
  public:
    PageLookupOnly();
    ~PageLookupOnly();
    PageLookupOnly(const PageLookupOnly&) = delete;
    PageLookupOnly& operator=(const PageLookupOnly&) = delete;
    static bool active();

  private:
    bool previous_;
};

// Finds the page's texture (registry, then texture cache, loading it there when missing), retains
// it and records its size in pixels as the page's. False, with a log line, when there is none; the
// page keeps no texture. Under PageLookupOnly, nothing is loaded and nothing logged.
bool createPageTexture(AtlasPage& page);
// Releases the page's texture.
void disposePageTexture(AtlasPage& page);

}  // namespace skeleton
