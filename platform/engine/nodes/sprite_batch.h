// A sprite batch: a node whose children are sprites of one texture, drawn with one blend function.
// The quad batcher already merges their draws into one call; the batch keeps the texture and
// the blend together and refuses sprites of another texture. Depends on sprites and the cache.
#pragma once

#include <string>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/sprite.h"

namespace engine {

class SpriteBatch : public Node {
  public:
    static constexpr size_t kDefaultCapacity = 29;

    // A picture file through the texture cache; the capacity is a hint and grows.
    static SpriteBatch* create(const std::string& file, size_t capacity = kDefaultCapacity);
    static SpriteBatch* createWithTexture(Texture* texture, size_t capacity = kDefaultCapacity);
    bool initWithFile(const std::string& file, size_t capacity);
    bool initWithTexture(Texture* texture, size_t capacity);

    Texture* texture() const { return texture_.get(); }
    const BlendFunc& blendFunc() const { return blend_; }
    // Also given to every sprite of the batch, now and when added.
    void setBlendFunc(const BlendFunc& blend);
    size_t capacity() const { return capacity_; }

    // Only sprites of the batch's texture are taken; anything else is refused with a log line.
    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;

  protected:
    SpriteBatch() = default;
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    bool accepts(Node* child);

    RefPtr<Texture> texture_;
    BlendFunc blend_;
    size_t capacity_ = kDefaultCapacity;
};

}  // namespace engine
