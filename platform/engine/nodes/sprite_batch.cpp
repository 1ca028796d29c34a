/*
 * Keeps a group of sprites on one texture and one blend function. The three addChild overloads
 * pass through accepts, which checks the sprite and gives it the batch's blend function before the
 * node takes it; setBlendFunc later updates the children already there.
 */
#include "platform/engine/nodes/sprite_batch.h"

#include "platform/engine/base/log.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

SpriteBatch* SpriteBatch::create(const std::string& file, size_t capacity) {
    return createWith<SpriteBatch, const std::string&, size_t>(&SpriteBatch::initWithFile, file, capacity);
}

SpriteBatch* SpriteBatch::createWithTexture(Texture* texture, size_t capacity) {
    return createWith<SpriteBatch, Texture*, size_t>(&SpriteBatch::initWithTexture, texture, capacity);
}

bool SpriteBatch::initWithFile(const std::string& file, size_t capacity) {
    // A failed load arrives as null and is refused by initWithTexture.
    return initWithTexture(TextureCache::shared().load(file), capacity);
}

bool SpriteBatch::initWithTexture(Texture* texture, size_t capacity) {
    if (!texture) {
        ENGINE_LOG("SpriteBatch: no texture");
        return false;
    }
    if (!Node::init()) return false;
    texture_ = texture;
    blend_ = texture->defaultBlendFunc();
    capacity_ = capacity ? capacity : kDefaultCapacity;
    return true;
}

void SpriteBatch::setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    // The cast relies on accepts having let in only sprites.
    for (Node* child : children()) static_cast<Sprite*>(child)->setBlendFunc(blend);
}

bool SpriteBatch::accepts(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->texture() != texture_.get()) {
        ENGINE_LOG("SpriteBatch: only sprites of the batch's texture can be added");
        return false;
    }
    sprite->setBlendFunc(blend_);
    // Grows by a third, rounded down, plus one: the 30th child takes 29 to 38 + 1 = 39. The added
    // one matters for small values, as 1 * 4 / 3 is still 1.
    if (childrenCount() + 1 > capacity_) capacity_ = capacity_ * 4 / 3 + 1;
    return true;
}

void SpriteBatch::addChild(Node* child) {
    if (accepts(child)) Node::addChild(child);
}

void SpriteBatch::addChild(Node* child, int z) {
    if (accepts(child)) Node::addChild(child, z);
}

void SpriteBatch::addChild(Node* child, int z, int tag) {
    if (accepts(child)) Node::addChild(child, z, tag);
}

}  // namespace engine
