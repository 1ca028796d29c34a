// Splash: the first scene. It draws nothing of its own (the host's splash picture is still on
// screen), builds the title scene while it waits, and 3 seconds after it was made hands over to
// it and tells the host the splash has ended. Depends on the engine's layers and scheduler,
// QVUtils and the scene table of Middle (the title scene is its number 12).
#pragma once

#include <cstdint>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

class Splash : public engine::Layer {
  public:
    static constexpr int64_t kSplashMs = 3000;

    static engine::Scene* scene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onGotoNextSceneTimer(float dt);

  protected:
    Splash() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    void gotoTitleScene();

    int64_t splashStartTime = 0;
    engine::RefPtr<engine::Scene> titleScene;
    bool handedOver = false;
};
