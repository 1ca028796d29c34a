#include "platform/skeleton/page_texture.h"

#include <map>

#include "platform/engine/base/log.h"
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
    ENGINE_LOG("skeleton: no texture for atlas page %s", page.path.c_str());
    return false;
}

void disposePageTexture(AtlasPage& page) {
    page.texture = nullptr;
}

AtlasPage::~AtlasPage() {
    disposePageTexture(*this);
}

}  // namespace skeleton
