// GameApp: the application the host drives. The first renderer call launches it (screen
// geometry, the splash, the shared sounds, the bridge's start and the session timer); going to
// the background stops frames and music; coming back after 30 s or more asks for the resume
// interstitial and, 2 s later, refreshes cross-promotion and runs the rating check.
// Depends on the host's driving entries, the director, QVUtils, Common, Splash and Progress.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"

// The visible width of the design window over 768 (below 1 on screens narrower than 3:4), set
// once at launch; full-width pictures and dialogs scale by it.
extern float TO_SCALE_WIDTH;
// Always 1.
extern float TO_SCALE_HEIGHT;

// The target of the two one-shot session timers.
class GameAppTimer : public engine::Ref {
  public:
    static constexpr float kSessionDelaySeconds = 2.0f;
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    static GameAppTimer* create();
    bool init() { return true; }
    // Each runs its handler once, 2.0 s later.
    void sessionStart();
    void sessionResume();
    // Cross-promotion, rating check and a full-screen ad preload; the start-up interstitial on
    // every session but the very first after installation.
    void onSessionStartTimer(float dt);
    // Cross-promotion and rating check.
    void onSessionResumeTimer(float dt);

  private:
    void refreshSession();
};

class GameApp {
  public:
    static constexpr int64_t kSessionResumeMs = 30000;

    // Plugs the game into the host's launch, background and foreground entries. `prepareView`
    // runs first at launch (a device installs its GL renderer there; logic tests pass none).
    static void installHostHooks(std::function<void()> prepareView = {});
    // The application made by the first renderer call; null before it.
    static GameApp* shared();
    // Ends the application object (tests; on a device it lives as long as the process).
    static void destroy();

    // Design resolution, TO_SCALE_WIDTH, frame interval, the painted make-up array, the splash, the start-up
    // timer, muting by volume 0, the shared effects, the bridge's start; in this order.
    void launch();
    void enterBackground();
    void enterForeground();

    int64_t lastBackgroundTime() const { return backgroundTime; }
    GameAppTimer* timer() const { return sessionTimer.get(); }

    GameApp();
    // Shuts the engine's audio down.
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

  private:
    // Launch time until the first background, so a foreground without one asks for nothing.
    int64_t backgroundTime = 0;
    engine::RefPtr<GameAppTimer> sessionTimer;
};
