// What both fuzz targets share: silence the log, and run whatever was read through the pose,
// the animations and the animation state, so that data that reads well but poses badly is found.
#pragma once

#include <string>

#include "platform/engine/base/log.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"

namespace skeleton::fuzz {

inline void silenceLog() {
    static bool done = [] {
        engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
        return true;
    }();
    (void)done;
}

inline void exercise(SkeletonData* data) {
    Skeleton pose(data);
    AnimationState state(data);
    state.data().defaultMix = 0.2f;
    state.setListener([&](const StateEvent& e) {
        if (e.type == StateEventType::Complete) state.addAnimation(e.track, e.animation, false, 0);
    });
    float vertices[8];
    for (size_t i = 0; i < data->animations.size() && i < 8; ++i) {
        state.setAnimation(static_cast<int>(i % 2), data->animations[i].get(), i % 3 == 0);
        for (float dt : {0.0f, 0.3f, 1.7f, 0.05f}) {
            AnimationState::DeferEvents hold(state);
            state.update(dt);
            state.apply(pose);
            pose.updateWorldTransform();
        }
        for (Slot* slot : pose.drawOrder())
            if (auto* region = dynamic_cast<RegionAttachment*>(slot->attachment()))
                region->computeWorldVertices(pose.x, pose.y, slot->bone(), vertices);
    }
    for (const auto& skin : data->skins) pose.setSkin(skin.get());
    pose.setToSetupPose();
    state.clearTracks();
}

}  // namespace skeleton::fuzz
