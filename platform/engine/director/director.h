// The director: the view (design resolution, the no-border policy, visible size and origin),
// the running scene and its replacements (with or without a fade), the frame driver and the
// frame order, and the singletons every frame uses: scheduler, action manager, touch and keypad
// dispatchers. Depends on nodes, input, the scheduler and the action manager.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math/geometry.h"

namespace engine {

class ActionManager;
class FadeTransition;
class KeypadDispatcher;
class Node;
class RenderHooks;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
  public:
    static constexpr float kDesignWidth = 768;
    static constexpr float kDesignHeight = 1024;
    static constexpr float kDefaultFrameIntervalSeconds = 1.0f / 60;

    static Director& shared();

    // --- view ------------------------------------------------------------------------------
    // The host's surface in pixels. Sizes that are not positive are refused.
    void setFrameSize(float width, float height);
    const Size& frameSize() const { return frameSize_; }
    // The design window, fitted with no border: one scale for both axes, the larger of the two
    // ratios, so the window covers the frame and is cropped on one axis.
    void setDesignResolution(float width, float height);
    const Size& winSize() const { return designSize_; }
    // The part of the design window on screen, and its lower-left corner in design points.
    const Size& visibleSize() const { return visibleSize_; }
    const Point& visibleOrigin() const { return visibleOrigin_; }
    float scaleX() const { return scale_; }
    float scaleY() const { return scale_; }
    // The design window in pixels; its origin is negative on the cropped axis.
    const Rect& viewport() const { return viewport_; }
    bool hasView() const { return hasView_; }
    // Host pixels (origin top left, y down) to design points (origin bottom left, y up).
    Point convertFramePixelToDesign(float px, float py) const;

    // --- frames ----------------------------------------------------------------------------
    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }
    // One frame: actions, per-frame updates and timers, the fade's progress, a pending scene
    // change, drawing, then the release pool. Does nothing while stopped or after end().
    void drawFrame(float dt);
    // One frame with dt from the monotonic clock; the first frame after start or resume uses 0.
    void mainLoop();
    // While stopped (the app is in the background) there are no ticks and no draws.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // A quit request: the host's loop sees hasEnded() and stops; the next frame tears the
    // scenes down. The process is never exited from here.
    void end();
    bool hasEnded() const { return ended_; }
    // Run in order by restoreAfterContextLoss(), after the GL context was lost and re-made
    // (the GL module resets its state, programs, textures and render targets through them).
    void addRestoreHook(std::function<void()> hook);
    // Runs the restore hooks, then posts "event_come_to_foreground" with no object. The scene
    // stays as it is.
    void restoreAfterContextLoss();
    void setRenderHooks(RenderHooks* hooks) { renderHooks_ = hooks; }
    RenderHooks* renderHooks() const { return renderHooks_; }

    // --- scenes ----------------------------------------------------------------------------
    // The first scene enters at once (enter, then enter-transition-finished). With a scene
    // already running it is a replacement.
    void runWithScene(Scene* scene);
    // Replacements take effect at the next scene-change point of a frame, never inside the
    // caller; the last request wins. A request made while a transition runs is ignored.
    void replaceScene(Scene* scene);
    // The old scene fades to `color` during the first half, the new one fades in during the
    // second. The new scene enters at the start; at the end the old one exits and is cleaned up,
    // then the new one gets enter-transition-finished.
    void replaceSceneWithFade(Scene* scene, float seconds, const Color3B& color = Color3B::black());
    // During a fade this is already the incoming scene.
    Scene* runningScene() const { return runningScene_; }
    bool isTransitionRunning() const { return transition_ != nullptr; }
    FadeTransition* transition() const { return transition_; }
    // Builds the node a fade draws over the scenes (the GL module gives a colour layer); none by
    // default, then the fade only keeps its opacity.
    void setFadeOverlayFactory(std::function<Node*(const Color3B&)> factory) {
        overlayFactory_ = std::move(factory);
    }

    // --- input (between frames, on the rendering thread) -----------------------------------
    // Pixels, as the host gives them. Ignored while a transition runs (a touch that ends during
    // one is dropped without telling its claimers).
    void handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesMove(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys);
    // Ignored while a transition runs.
    void handleBackKey();
    void handleMenuKey();

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }
    TouchDispatcher& touchDispatcher() { return *touchDispatcher_; }
    KeypadDispatcher& keypadDispatcher() { return *keypadDispatcher_; }

    // Back to the state of a fresh start (tests): scenes exited and released, dispatchers,
    // scheduler and action manager emptied, the view and frame settings at their defaults.
    void reset();

  private:
    Director();
    ~Director();
    void updateView();
    void applyPendingScene();
    void finishTransition();
    void drawScene();
    void tearDownScenes();

    Size frameSize_;
    Size designSize_{kDesignWidth, kDesignHeight};
    Size visibleSize_{kDesignWidth, kDesignHeight};
    Point visibleOrigin_;
    Rect viewport_{0, 0, kDesignWidth, kDesignHeight};
    float scale_ = 1;
    bool hasView_ = false;

    float frameInterval_ = kDefaultFrameIntervalSeconds;
    bool animating_ = true;
    bool ended_ = false;
    bool firstFrame_ = true;
    std::chrono::steady_clock::time_point lastFrame_;
    RenderHooks* renderHooks_ = nullptr;
    std::vector<std::function<void()>> restoreHooks_;

    Scene* runningScene_ = nullptr;  // retained
    Scene* pendingScene_ = nullptr;  // retained
    bool pendingFade_ = false;
    float pendingSeconds_ = 0;
    Color3B pendingColor_ = Color3B::black();
    FadeTransition* transition_ = nullptr;  // retained
    std::function<Node*(const Color3B&)> overlayFactory_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
};

}  // namespace engine
