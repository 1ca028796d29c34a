/*
 * Builds a node from skeleton data, advances its animation on each tick and turns the resulting
 * pose into textured quads. Every creation path ends in start(), which makes the skeleton and
 * animation state that the other methods dereference unchecked, so a node is usable only after an
 * init method has returned true. Playback calls go straight to the animation state and reach the
 * pose when update() applies it. draw() and boundingBox() then walk the slots of that pose in draw
 * order, skipping those without a region attachment.
 */
#include "platform/skeleton/skeleton_node.h"

#include <algorithm>
#include <cfloat>

#include "platform/engine/base/log.h"
#include "platform/engine/gl/program.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/math/matrix.h"
#include "platform/skeleton/skeleton_json.h"

namespace skeleton {

namespace {

constexpr unsigned kGlOne = 1;
constexpr unsigned kGlSrcAlpha = 0x0302;

// Clamps before converting, because a float outside the byte's range has no defined conversion.
// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

// Deletes a node whose init failed directly; the init methods fail before scheduleUpdate() has
// registered it. A successful node is autoreleased, so a caller that wants to keep it must retain
// it or add it to a parent.
template <class Init>
SkeletonNode* made(SkeletonNode* node, Init init) {
    if (!init(node)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    return made(new SkeletonNode,
                [&](SkeletonNode* n) { return n->initWithFile(skeletonFile, atlasFile, scale); });
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const Atlas& atlas, float scale) {
    return made(new SkeletonNode,
                [&](SkeletonNode* n) { return n->initWithFile(skeletonFile, atlas, scale); });
}

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    return made(new SkeletonNode, [&](SkeletonNode* n) { return n->initWithData(data); });
}

bool SkeletonNode::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    std::unique_ptr<Atlas> atlas = Atlas::readFile(atlasFile);
    if (!atlas) return false;
    if (!initWithFile(skeletonFile, *atlas, scale)) return false;
    // Stored only after the skeleton was read, so atlas_ stays null on failure. Moving the pointer
    // leaves the Atlas object in place, and addresses taken from it while reading remain good.
    atlas_ = std::move(atlas);
    return true;
}

bool SkeletonNode::initWithFile(const std::string& skeletonFile, const Atlas& atlas, float scale) {
    engine::RefPtr<SkeletonData> data = readSkeletonFile(skeletonFile, atlas, scale);
    return data && start(std::move(data));
}

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!data) {
        ENGINE_LOG("skeleton: a node needs skeleton data");
        return false;
    }
    return start(engine::RefPtr<SkeletonData>(data));
}

bool SkeletonNode::start(engine::RefPtr<SkeletonData> data) {
    if (!Node::init()) return false;
    // Set before the two objects below, which receive raw pointers to the data. data_ is also
    // declared before them, so it is destroyed after them.
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_.get());
    state_ = std::make_unique<AnimationState>(data_.get());
    state_->setListener([this](const StateEvent& event) { onAnimationStateEvent(event); });
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

bool SkeletonNode::setMix(const std::string& from, const std::string& to, float seconds) {
    return state_->data().setMix(from, to, seconds);
}

void SkeletonNode::update(float dt) {
    // A handler may take the node off the screen; it lives until the step is over.
    engine::RefPtr<SkeletonNode> keep(this);
    // Declared after keep and therefore destroyed first: the held events go out while keep still
    // holds the node and its state.
    AnimationState::DeferEvents hold(*state_);
    skeleton_->update(dt);
    state_->update(dt);
    // apply() poses the bones from the advanced track times, and the world transforms must follow
    // it, or drawing would use the transforms of the previous step.
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

// The base cleanup has to run first, since it would drop a tick scheduled before it.
void SkeletonNode::cleanup() {
    Node::cleanup();
    // The animation tick is part of the node, not one of its timers.
    scheduleUpdate();
}

void SkeletonNode::draw() {
    lastQuads_ = 0;
    const engine::Mat4& modelView = engine::MatrixStack::modelView().top();
    engine::QuadBatcher& batcher = engine::QuadBatcher::shared();
    engine::Program* program = engine::Program::positionTextureColor();
    const Skeleton& pose = *skeleton_;
    const float nodeR = color_.r / 255.0f, nodeG = color_.g / 255.0f, nodeB = color_.b / 255.0f;
    const float nodeA = opacity_ / 255.0f;

    // Consecutive quads with the same texture and blending go to the batcher together.
    std::vector<engine::Quad>& run = run_;
    // The last batch of the previous draw() is still in the vector, because the final add below
    // does not clear it.
    run.clear();
    engine::DrawState runState;
    float v[8];
    for (Slot* slot : skeleton_->drawOrder()) {
        Attachment* attachment = slot->attachment();
        if (!attachment || attachment->type() != AttachmentType::Region) continue;
        auto* region = static_cast<RegionAttachment*>(attachment);
        const engine::Texture* texture = region->page ? region->page->texture : nullptr;
        if (!texture) continue;
        region->computeWorldVertices(pose.x, pose.y, slot->bone(), v);

        // Node, skeleton, slot and attachment colors multiply. Opacity 128 with a slot alpha of
        // 0.5 and the rest at 1 gives 128 / 255 * 0.5 = 0.251, which is byte 64.
        float a = nodeA * pose.a * slot->a * region->a;
        float r = nodeR * pose.r * slot->r * region->r;
        float g = nodeG * pose.g * slot->g * region->g;
        float b = nodeB * pose.b * slot->b * region->b;
        bool premultiplied = texture->isPremultiplied();
        // Premultiplied textures need the tint scaled by the full alpha too, or a fading node
        // would lose coverage but keep its brightness.
        if (premultiplied) r *= a, g *= a, b *= a;
        engine::Color4B color{toByte(r), toByte(g), toByte(b), toByte(a)};

        engine::DrawState state;
        state.texture = texture->name();
        state.program = program;
        // Additive slots keep the destination whole. The source factor is one when the color
        // already carries its alpha, otherwise the source alpha.
        state.blend = slot->data().additive ? engine::BlendFunc{premultiplied ? kGlOne : kGlSrcAlpha, kGlOne}
                                            : texture->defaultBlendFunc();
        // The collected quads belong to the old state, so they go out before runState is replaced.
        // Textures A, A, B, A make three batches of 2, 1 and 1; joining the A's would break the
        // draw order.
        if (!run.empty() && state != runState) {
            batcher.add(run.data(), run.size(), modelView, runState);
            run.clear();
        }
        runState = state;

        const float* uv = region->uvs();
        auto corner = [&](engine::Vertex& out, int i) {
            out.x = v[2 * i];
            out.y = v[2 * i + 1];
            out.z = 0;
            out.color = color;
            out.u = uv[2 * i];
            out.v = uv[2 * i + 1];
        };
        engine::Quad quad;
        corner(quad.bl, RegionAttachment::kBottomLeft);
        corner(quad.tl, RegionAttachment::kTopLeft);
        corner(quad.tr, RegionAttachment::kTopRight);
        corner(quad.br, RegionAttachment::kBottomRight);
        run.push_back(quad);
        ++lastQuads_;
    }
    if (!run.empty()) batcher.add(run.data(), run.size(), modelView, runState);
}

// Measures the current pose without looking at textures or alpha, so a region that draw() skips
// for lack of a texture still counts.
engine::Rect SkeletonNode::boundingBox() const {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    float v[8];
    for (Slot* slot : skeleton_->drawOrder()) {
        Attachment* attachment = slot->attachment();
        if (!attachment || attachment->type() != AttachmentType::Region) continue;
        static_cast<RegionAttachment*>(attachment)
            ->computeWorldVertices(skeleton_->x, skeleton_->y, slot->bone(), v);
        for (int i = 0; i < 8; i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
        }
    }
    if (minX > maxX) minX = maxX = minY = maxY = 0;  // nothing shown: an empty box at the origin
    return nodeToParentTransform().apply(engine::Rect(minX, minY, maxX - minX, maxY - minY));
}

}  // namespace skeleton
