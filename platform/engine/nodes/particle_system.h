// Particle systems as nodes: the simulation runs in the node's per-frame update (so it pauses with
// the node) and the particles are drawn as textured, coloured, turned squares through the batcher.
// Made from a particle property list (see platform/engine/particles/README.md) or from settings in
// code. The emitter is the node's origin: moving the node moves where new particles appear, and
// what happens to those already out depends on the position type. Fades and colour do nothing to
// it. Depends on nodes, the particle simulation, property lists, images and the texture cache.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/particles/particle_emitter.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    // Null plus a log line when the file is missing or malformed. A texture that cannot be loaded
    // is logged and the particles are drawn as plain squares.
    static ParticleSystem* create(const std::string& plistFile);
    // `texture` may be null (plain squares).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture);
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, Texture* texture);

    // Clears every particle and emits again from the start of the duration.
    void restart();
    // Emits no more; the live particles finish their lives.
    void stopEmission();
    bool isEmitting() const { return emitter_.isEmitting(); }
    // Stopped and empty.
    bool isFinished() const { return emitter_.isFinished(); }
    size_t particleCount() const { return emitter_.particleCount(); }
    const ParticleEmitter& emitter() const { return emitter_; }

    ParticlePositionType positionType() const { return emitter_.config().positionType; }
    void setPositionType(ParticlePositionType type) { emitter_.config().positionType = type; }
    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture);
    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // Where each particle is drawn, in the node's own space.
    std::vector<Point> particlePositions() const;

    void update(float dt) override;
    void draw() override;

  protected:
    ParticleSystem() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
    template <class T, class... Args>
    friend T* createWith(bool (T::*init)(Args...), Args... args);

  private:
    Point emissionOrigin() const;
    // Maps a particle's origin into this node's space for the position type.
    AffineTransform originToLocal() const;

    ParticleEmitter emitter_;
    RefPtr<Texture> texture_;
    BlendFunc blend_;
    std::vector<Quad> quads_;  // reused every draw
};

}  // namespace engine
