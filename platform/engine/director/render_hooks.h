// What the GL module does around each drawn frame (viewport, clear, GL state). The director
// works without any, so logic tests need no GL context.
#pragma once

namespace engine {

class RenderHooks {
  public:
    virtual ~RenderHooks() = default;
    // Before the running scene is visited; the projection and model-view stacks are already set.
    virtual void beginFrame() {}
    // After the visit, before the matrices are popped.
    virtual void endFrame() {}
};

}  // namespace engine
