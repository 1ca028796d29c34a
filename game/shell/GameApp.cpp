/*
 * Turns the host's launch, background and foreground calls into work on one process-wide
 * application object. The launch hook creates that object, so a background or foreground call that
 * comes earlier does nothing. Launching sets up the screen, shows the splash and queues a timer
 * whose handlers, run later by the scheduler, make the cross-promotion, rating and ad calls. Going
 * to the background stores a time, and the next return to the foreground measures against it to
 * decide whether a resumed session is due.
 */
#include "game/shell/GameApp.h"

#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Common.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "game/shell/Splash.h"
#include "platform/audio/audio_engine.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/nodes/scene.h"
#include "platform/host/driver.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

namespace {
// Lives as long as the process: never destroyed at exit, where the engine may already be gone.
GameApp* s_gameApp = nullptr;
constexpr float kFrameIntervalSeconds = 1.0f / 60;
}  // namespace

// ---- session timers ------------------------------------------------------------------------------

GameAppTimer* GameAppTimer::create() {
    return engine::create<GameAppTimer>();
}

void GameAppTimer::sessionStart() {
    // After the handler come interval 0, repeat 0, the delay and "not paused": one run, 2 s from
    // now.
    engine::Director::shared().scheduler().schedule(
        engine::bindMember(this, &GameAppTimer::onSessionStartTimer), 0, 0, kSessionDelaySeconds, false);
}

void GameAppTimer::sessionResume() {
    engine::Director::shared().scheduler().schedule(
        engine::bindMember(this, &GameAppTimer::onSessionResumeTimer), 0, 0, kSessionDelaySeconds, false);
}

void GameAppTimer::refreshSession() {
    QVUtils::updateMoreGameData("", true, GameSettings::kMoreGameAppKey);
    QVUtils::checkRatingOnStartup(nullptr, kRatingMessage, GameSettings::kStorePageLink, false);
}

void GameAppTimer::onSessionStartTimer(float) {
    refreshSession();
    QVUtils::prepareAdsFullScreen(GameSettings::kFullScreenAdUnitId);
    // The very first play session shows no start-up interstitial.
    if (Progress::isFirstRunAfterInstall()) {
        // Clearing the flag ends the exemption. The first session has already preloaded an ad
        // above and leaves before the call below.
        Progress::setIsFirstRunAfterInstall(false);
        return;
    }
    QVUtils::showChartboostOnAppStartup(false, true, true, 1);
}

void GameAppTimer::onSessionResumeTimer(float) {
    engine::Director::shared().scheduler().unschedule(
        engine::bindMember(this, &GameAppTimer::onSessionResumeTimer));
    refreshSession();
}

// ---- the application -------------------------------------------------------------------------------

void GameApp::installHostHooks(std::function<void()> prepareView) {
    // The view is prepared first because launch() reads the visible size and starts the first
    // scene. The object is made once; a repeated launch call reuses it but runs launch() again.
    host::setLaunchHook([prepareView] {
        if (prepareView) prepareView();
        if (!s_gameApp) s_gameApp = new GameApp();
        s_gameApp->launch();
    });
    host::setBackgroundHook([] {
        if (s_gameApp) s_gameApp->enterBackground();
    });
    host::setForegroundHook([] {
        if (s_gameApp) s_gameApp->enterForeground();
    });
}

GameApp* GameApp::shared() {
    return s_gameApp;
}

void GameApp::destroy() {
    delete s_gameApp;
    s_gameApp = nullptr;
}

GameApp::GameApp() : backgroundTime(QVUtils::millisecond()), sessionTimer(GameAppTimer::create()) {}

GameApp::~GameApp() {
    // The scheduler may still hold handlers bound to the timer, so they go first, while the member
    // still keeps the timer alive: members are released only after this body.
    if (sessionTimer) engine::Director::shared().scheduler().unscheduleAllForTarget(sessionTimer.get());
    audio::Engine::shared().shutdown();
}

void GameApp::launch() {
    engine::Director& director = engine::Director::shared();
    director.setDesignResolution(engine::Director::kDesignWidth, engine::Director::kDesignHeight);
    // Read after the design resolution is set, because the visible size is in design units: a
    // visible width of 720 gives 720 / 768 = 0.9375.
    TO_SCALE_WIDTH = director.visibleSize().width / engine::Director::kDesignWidth;
    TO_SCALE_HEIGHT = 1.0f;
    director.setFrameInterval(kFrameIntervalSeconds);
    SceneState::createMakeUpArray();
    if (engine::Scene* splash = Splash::scene()) director.runWithScene(splash);
    if (sessionTimer) sessionTimer->sessionStart();
    QVUtils::setVolume0ToMute(true);
    Common::loadEffect();
    QVUtils::start();
}

void GameApp::enterBackground() {
    engine::Director& director = engine::Director::shared();
    director.stopAnimation();
    // Render targets (painted make-up, canvases) have no file to reload from if the GL context
    // goes while the game is away: keep a copy of their pixels.
    if (director.renderHooks() == &engine::GLRenderer::shared()) engine::saveGraphicsForBackground();
    QVUtils::pauseMusic();
    backgroundTime = QVUtils::millisecond();
}

void GameApp::enterForeground() {
    engine::Director::shared().startAnimation();
    QVUtils::resumeMusic();
    // Away for 29999 ms ends here; away for 30000 ms goes on to the ad and the timer. Frames and
    // music are already running again in both cases.
    if (QVUtils::millisecond() - backgroundTime < kSessionResumeMs) {
        QV_LOG_INT("enterForeground", "session resume less than:", static_cast<int>(kSessionResumeMs));
        return;
    }
    QVUtils::showChartboostOnAppResume(true, false, 1);
    if (sessionTimer) sessionTimer->sessionResume();
}
