#include <chrono>
#include <cmath>
#include <memory>

#include "desktop/run.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/egl_context.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/gl_renderer.h"
#include "platform/engine/resources/image.h"
#include "platform/host/driver.h"

namespace runner {

namespace {

engine::EglContext* g_lastContext = nullptr;  // kept, see ~HeadlessScreen

class HeadlessScreen : public Screen {
  public:
    explicit HeadlessScreen(std::unique_ptr<engine::EglContext> context) : context_(std::move(context)) {}
    // The context lives until the process ends: tearing EGL down unloads Mesa's driver, whose
    // allocations the leak checker could then no longer tell apart from ours.
    ~HeadlessScreen() override { g_lastContext = context_.release(); }
    int width() const override { return context_->width(); }
    int height() const override { return context_->height(); }
    bool recreateContext() override {
        if (!context_->recreate()) return false;
        context_->bindScreen();
        return true;
    }
    engine::Image* readScreen() override {
        context_->bindScreen();
        return engine::readFramebuffer(0, 0, width(), height());
    }

  private:
    std::unique_ptr<engine::EglContext> context_;
};

}  // namespace

int runHeadless(const Options& options, Session& session, const EventSource& makeEvents, PlayReport& report) {
    std::unique_ptr<engine::EglContext> context = engine::EglContext::create(options.width, options.height);
    if (!context) {
        ENGINE_LOG("runner: no headless GL context (EGL on Mesa is needed)");
        return kExitFailed;
    }
    context->bindScreen();
    HeadlessScreen screen(std::move(context));

    // Game time and wall time advance together by whole frames: a run plays the same every time.
    long long startSeconds = options.startSeconds >= 0
                                 ? options.startSeconds
                                 : std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    engine::ManualClock clock(startSeconds * 1000);
    engine::seedRandom(options.seed);

    host::rendererInit(screen.width(), screen.height());
    if (!host::isLaunched()) return kExitFailed;

    Player player(screen, makeEvents(), session.shots);
    int frames = options.frames;
    if (frames < 0)
        frames = player.events().empty() ? kDefaultHeadlessFrames
                                         : int(std::ceil(player.lastEventTime() / kFrameSeconds)) + 2;
    const float step = float(kFrameSeconds);
    for (int frame = 0; frame < frames; ++frame) {
        double now = frame * kFrameSeconds;
        clock.setMs(startSeconds * 1000 + std::llround(now * 1000));
        if (!player.sendInputsDue(now)) break;
        bool running = host::runFrameWithStep(frame == 0 ? 0 : step);
        // A window's swap hands each frame to the driver; offscreen nothing does, and Mesa's
        // threaded rasteriser would queue frame after frame in memory.
        glFlush();
        ++player.report().frames;
        player.noteScene();
        player.takeShotsDue(now);
        if (!running) {
            player.report().quit = true;
            break;
        }
    }
    player.shoot("final");
    report = player.report();
    finishGame();
    return kExitOk;
}

}  // namespace runner
