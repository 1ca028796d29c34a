// The atlas-page texture hook and the name-to-texture registry it consults first.
// A page's picture is the texture registered under the page's path when there is one, else the
// engine texture cache's picture for that path. The registry holds plain pointers (it retains
// nothing), is ordered by name and is used on the rendering thread only.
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

// Finds the page's texture (registry, then texture cache), retains it and records its size in
// pixels as the page's. False, with a log line, when there is none; the page keeps no texture.
bool createPageTexture(AtlasPage& page);
// Releases the page's texture.
void disposePageTexture(AtlasPage& page);

}  // namespace skeleton
