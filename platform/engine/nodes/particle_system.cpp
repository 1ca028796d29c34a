/*
 * Runs a particle simulation inside a scene node and draws the result as quads. Setup hands the
 * config to the emitter, picks texture and blend, and schedules the per-frame update, which tells
 * the emitter where new particles start. A particle carries that start point as its origin, held
 * in world or parent space or left at zero, depending on the position type. Drawing maps the
 * origin back into node space and adds the particle's own offset, so emissionOrigin and
 * originToLocal have to stay exact counterparts.
 */
#include "platform/engine/nodes/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/particles/embedded_data.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/property_list.h"
#include "platform/engine/resources/texture_cache.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Clamping comes before scaling, so a colour outside 0..1 saturates instead of wrapping in the
// cast. Rounds to nearest: 0.5 gives 127.5, which becomes 128.
uint8_t toByte(float unit) {
    return uint8_t(std::lround(std::min(1.0f, std::max(0.0f, unit)) * 255));
}

// The texture a particle file names: embedded data first, then the file.
Texture* loadTexture(const ParticleConfig& config, const std::string& plistFile) {
    // Once embedded data is present it decides the outcome: if it cannot be decoded, the named
    // file is not tried.
    if (!config.textureData.empty()) {
        // The key joins the property list's full path and the texture name, so equal names
        // embedded in two particle files do not collide. A cache hit skips unpacking and decoding.
        std::string key = FileUtils::shared().fullPathFor(plistFile) + "#" +
                          (config.textureFile.empty() ? std::string("texture") : config.textureFile);
        if (Texture* cached = TextureCache::shared().textureForKey(key)) return cached;
        std::vector<unsigned char> bytes;
        RefPtr<Image> image(new Image());
        image->release();
        if (unpackEmbeddedData(config.textureData, bytes) &&
            image->initWithEncoded(bytes.data(), bytes.size())) {
            return TextureCache::shared().addImage(image, key);
        }
        ENGINE_LOG("particle file \"%s\": the embedded texture cannot be decoded", plistFile.c_str());
        return nullptr;
    }
    if (config.textureFile.empty()) return nullptr;
    return TextureCache::shared().load(config.textureFile);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // The argument types are spelled out because deduction would find a reference in the init
    // method's signature but a plain std::string in the argument, and fail on the conflict.
    return createWith<ParticleSystem, const std::string&>(&ParticleSystem::initWithFile, plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    return createWith<ParticleSystem, const ParticleConfig&, Texture*>(&ParticleSystem::initWithConfig,
                                                                       config, texture);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    Dictionary* values = PropertyList::readDictionary(plistFile);
    if (!values) return false;
    ParticleConfig config;
    if (!readParticleConfig(*values, plistFile, config)) return false;
    Texture* texture = loadTexture(config, plistFile);
    // A missing texture does not fail the load. Only a file that embedded or named one gets the
    // log line.
    if (!texture && (!config.textureData.empty() || !config.textureFile.empty())) {
        ENGINE_LOG("particle file \"%s\": drawing plain squares", plistFile.c_str());
    }
    return initWithConfig(config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture* texture) {
    if (!Node::init()) return false;
    if (config.maxParticles <= 0) {
        ENGINE_LOG("particle system: no particles allowed");
        return false;
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    // Must precede setTexture, which reads the blend setting from the emitter's config.
    emitter_ = ParticleEmitter(config);
    setTexture(texture);
    scheduleUpdate();  // waits until the node enters
    return true;
}

// Chooses the blend afresh on every call: the config's own, else the texture's default, else
// straight alpha. This replaces a blend given through setBlendFunc, so set that after the texture.
void ParticleSystem::setTexture(Texture* texture) {
    texture_ = texture;
    const ParticleConfig& c = emitter_.config();
    if (c.hasBlend) {
        blend_ = c.blend;
    } else {
        blend_ = texture ? texture->defaultBlendFunc() : BlendFunc::straight();
    }
}

void ParticleSystem::restart() {
    emitter_.restart();
}

void ParticleSystem::stopEmission() {
    emitter_.stopEmission();
}

// Gives the anchor in the space where origins are kept: world for Free, the parent's for Relative.
// Grouped needs no origin, because originToLocal ignores it.
Point ParticleSystem::emissionOrigin() const {
    switch (emitter_.config().positionType) {
        case ParticlePositionType::Free:
            return convertToWorldSpace(anchorPointInPoints());
        case ParticlePositionType::Relative:
            return nodeToParentTransform().apply(anchorPointInPoints());
        case ParticlePositionType::Grouped:
            break;
    }
    return Point();
}

// Uses the node's transform as it is now, not as it was at emission, which is what leaves Free
// particles behind. Say an unturned, unscaled node emits at world x 100 and then moves to 130: the
// origin maps to -30, an offset of 5 makes -25, and the particle still shows at 105.
AffineTransform ParticleSystem::originToLocal() const {
    switch (emitter_.config().positionType) {
        case ParticlePositionType::Free:
            return worldToNodeTransform();
        case ParticlePositionType::Relative:
            return parentToNodeTransform();
        case ParticlePositionType::Grouped:
            break;
    }
    // Grouped particles keep their origin at the emitter.
    return AffineTransform{0, 0, 0, 0, anchorPointInPoints().x, anchorPointInPoints().y};
}

void ParticleSystem::update(float dt) {
    emitter_.update(dt, emissionOrigin());
}

// Repeats the centre calculation in draw; change both together.
std::vector<Point> ParticleSystem::particlePositions() const {
    AffineTransform toLocal = originToLocal();
    std::vector<Point> out;
    out.reserve(emitter_.particleCount());
    for (const Particle& p : emitter_.particles()) out.push_back(toLocal.apply(p.origin) + p.position);
    return out;
}

void ParticleSystem::draw() {
    const std::vector<Particle>& particles = emitter_.particles();
    if (particles.empty()) return;
    AffineTransform toLocal = originToLocal();
    bool premultiply = texture_ && texture_->isPremultiplied();
    quads_.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        Point centre = toLocal.apply(p.origin) + p.position;
        float half = p.size / 2;
        // Spins are clockwise, like node rotations.
        float radians = -p.rotation * kRadiansPerDegree;
        // Both factors already include the half size. With size 10 and rotation 90, c is 0 and s
        // is -5, so the top-left corner lands at (+5, +5) from the centre, a clockwise quarter
        // turn.
        float c = std::cos(radians) * half, s = std::sin(radians) * half;
        Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a)};
        // Premultiplied textures need vertex colours scaled by alpha too. The product is taken on
        // the floats, so rounding happens once.
        if (premultiply) {
            color.r = toByte(p.color.r * p.color.a);
            color.g = toByte(p.color.g * p.color.a);
            color.b = toByte(p.color.b * p.color.a);
        }
        // Corners (±1, ±1) turned by the spin; texture row 0 at the top.
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, 0, color, u, v};
        };
        Quad& q = quads_[i];
        q.bl = corner(-1, -1, 0, 1);
        q.br = corner(1, -1, 1, 1);
        q.tl = corner(-1, 1, 0, 0);
        q.tr = corner(1, 1, 1, 0);
    }
    DrawState state;
    state.blend = blend_;
    // A texture whose GL name is 0 is drawn like no texture at all, with the colour-only program.
    if (texture_ && texture_->name()) {
        state.texture = texture_->name();
        state.program = Program::positionTextureColor();
    } else {
        state.program = Program::positionColor();
    }
    QuadBatcher::shared().add(quads_.data(), quads_.size(), MatrixStack::modelView().top(), state);
}

}  // namespace engine
