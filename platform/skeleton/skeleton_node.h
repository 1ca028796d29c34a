// The skeleton node: an engine node that plays a skeleton's animations and draws its region
// attachments in draw order with their atlas pages' textures, batched per texture.
// Its animation advances on its own per-frame tick, which cleanup does not stop (a fade that
// clears the node's actions leaves the skeleton moving) but pausing the node does.
// Depends on the engine's node, textures and quad batcher, and on the skeleton runtime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/nodes/node.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/atlas.h"
#include "platform/skeleton/skeleton.h"

namespace skeleton {

class SkeletonNode : public engine::Node {
  public:
    // Reads both files; the node owns the atlas and the data it made. Null when either fails.
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1);
    // Reads the skeleton file with an atlas the caller keeps (it may go once the node is made).
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const Atlas& atlas, float scale = 1);
    // A node on shared data, which it holds a reference on.
    static SkeletonNode* createWithData(SkeletonData* data);

    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool initWithFile(const std::string& skeletonFile, const Atlas& atlas, float scale);
    bool initWithData(SkeletonData* data);

    SkeletonData* skeletonData() const { return data_.get(); }
    // The atlas the node read itself; null when it was given one or made on data.
    Atlas* atlas() const { return atlas_.get(); }
    Skeleton& skeleton() { return *skeleton_; }
    AnimationState& state() { return *state_; }

    // Conveniences over the animation state; see AnimationState.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    bool setMix(const std::string& from, const std::string& to, float seconds);
    void clearTrack(int track) { state_->clearTrack(track); }
    void clearTracks() { state_->clearTracks(); }

    // Called for every listener event of the animation state, once the step that raised it is
    // done. Subclasses override; the base does nothing.
    virtual void onAnimationStateEvent(const StateEvent& event) {}

    // Advances the skeleton and its animations by dt seconds, poses it and delivers the events.
    void update(float dt) override;
    void draw() override;
    // The box around every region attachment's corners, through the node's transform.
    engine::Rect boundingBox() const override;
    void cleanup() override;

    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return opacity_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    engine::Color3B color() const override { return color_; }
    void setColor(const engine::Color3B& color) override { color_ = color; }

    // Quads drawn by the last draw(), for tests and benchmarks.
    size_t lastQuadCount() const { return lastQuads_; }

  protected:
    SkeletonNode() = default;

  private:
    bool start(engine::RefPtr<SkeletonData> data);

    std::unique_ptr<Atlas> atlas_;
    engine::RefPtr<SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    uint8_t opacity_ = 255;
    engine::Color3B color_;
    size_t lastQuads_ = 0;
    std::vector<engine::Quad> run_;  // quads of one texture and blend, kept to spare allocations
};

}  // namespace skeleton
