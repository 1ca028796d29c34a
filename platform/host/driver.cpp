/*
 * Turns a host's surface, frame, input and lifecycle calls into calls on the shared director. The
 * first accepted surface launches the game; pause and resume do nothing until then. Frame calls
 * run the director directly, while input from another thread is handed to its scheduler. The hooks
 * and the two flags live in one shared state.
 */
#include "platform/host/driver.h"

#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/host/transport.h"

namespace host {

namespace {
struct DriverState {
    std::function<void()> launch;
    std::function<void()> background;
    std::function<void()> foreground;
    bool launched = false;
    bool paused = false;
};

DriverState& state() {
    // Built on first use, so a hook can be set even while other static objects are being
    // constructed.
    static DriverState s;
    return s;
}

void runHook(const std::function<void()>& hook) {
    std::function<void()> copy = hook;  // a hook may replace the hooks
    if (copy) copy();
}
}  // namespace

void setLaunchHook(std::function<void()> hook) {
    state().launch = std::move(hook);
}
void setBackgroundHook(std::function<void()> hook) {
    state().background = std::move(hook);
}
void setForegroundHook(std::function<void()> hook) {
    state().foreground = std::move(hook);
}

void rendererInit(int width, int height) {
    markRenderingThread();
    engine::Director& director = engine::Director::shared();
    // An existing view means the surface was made again, so its resources are restored and the
    // launch hook does not run a second time.
    if (director.hasView()) {
        director.restoreAfterContextLoss();
        return;
    }
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The view tells whether the size was accepted. On refusal launched stays false, so a later
    // call can still launch.
    if (!director.hasView()) {
        ENGINE_LOG("host: surface %dx%d refused", width, height);
        return;
    }
    // Set before the hook runs, so isLaunched is already true inside it.
    state().launched = true;
    state().paused = false;
    runHook(state().launch);
}

bool runFrame() {
    markRenderingThread();
    engine::Director& director = engine::Director::shared();
    // After a quit the director's next frame tears the scenes down; the host then stops.
    director.mainLoop();
    return !director.hasEnded();
}

bool runFrameWithStep(float seconds) {
    markRenderingThread();
    engine::Director& director = engine::Director::shared();
    director.drawFrame(seconds);
    return !director.hasEnded();
}

namespace {
using TouchHandler = void (engine::Director::*)(int, const int*, const float*, const float*);

// Touches and keys that come from another thread (a phone's UI thread, say) wait for the
// rendering thread's next tick instead of racing the frame.
void onRendering(std::function<void()> fn) {
    if (onRenderingThread()) {
        fn();
    } else {
        engine::Director::shared().scheduler().runOnRenderingThread(std::move(fn));
    }
}

void touches(TouchHandler handler, int count, const int* ids, const float* xs, const float* ys) {
    if (count <= 0 || !ids || !xs || !ys) return;
    // On the rendering thread the handler runs at once and can read the caller's arrays without a
    // copy.
    if (onRenderingThread()) {
        (engine::Director::shared().*handler)(count, ids, xs, ys);
        return;
    }
    // The caller's arrays may be gone when the queued call runs, so the lambda carries its own
    // copies.
    std::vector<int> idCopy(ids, ids + count);
    std::vector<float> xCopy(xs, xs + count), yCopy(ys, ys + count);
    onRendering(
        [=] { (engine::Director::shared().*handler)(count, idCopy.data(), xCopy.data(), yCopy.data()); });
}
}  // namespace

void touchesBegan(int count, const int* ids, const float* xs, const float* ys) {
    touches(&engine::Director::handleTouchesBegin, count, ids, xs, ys);
}

void touchesMoved(int count, const int* ids, const float* xs, const float* ys) {
    touches(&engine::Director::handleTouchesMove, count, ids, xs, ys);
}

void touchesEnded(int count, const int* ids, const float* xs, const float* ys) {
    touches(&engine::Director::handleTouchesEnd, count, ids, xs, ys);
}

void touchesCancelled(int count, const int* ids, const float* xs, const float* ys) {
    touches(&engine::Director::handleTouchesCancel, count, ids, xs, ys);
}

void backKey() {
    onRendering([] { engine::Director::shared().handleBackKey(); });
}

void menuKey() {
    onRendering([] { engine::Director::shared().handleMenuKey(); });
}

void pause() {
    // A repeated pause, or one before launch, must not run the background hook.
    if (!state().launched || state().paused) return;
    state().paused = true;
    engine::Director::shared().stopAnimation();
    runHook(state().background);
}

void resume() {
    if (!state().launched || !state().paused) return;
    state().paused = false;
    // The reverse of pause: drawing starts again before the game's hook runs.
    engine::Director::shared().startAnimation();
    runHook(state().foreground);
}

bool isLaunched() {
    return state().launched;
}

void resetDriver() {
    // The director is untouched: if it still has its view, the next rendererInit restores instead
    // of launching.
    state() = DriverState{};
}

}  // namespace host
