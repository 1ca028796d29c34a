#include "platform/skeleton/page_texture.h"

#include <map>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/skeleton/atlas.h"

namespace skeleton {

namespace {
std::map<std::string, engine::Texture*>& registry() {
    static std::map<std::string, engine::Texture*> names;
    return names;
}
}  // namespace

void registerPageTexture(const std::string& name, engine::Texture* texture) {
    registry().emplace(name, texture);
}

void unregisterPageTexture(const std::string& name) {
    registry().erase(name);
}

engine::Texture* registeredPageTexture(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

void clearPageTextures() {
    registry().clear();
}

bool createPageTexture(AtlasPage& page) {
    disposePageTexture(page);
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
    page.texture = nullptr;
}

AtlasPage::~AtlasPage() {
    disposePageTexture(*this);
}

}  // namespace skeleton
