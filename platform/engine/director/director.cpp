/*
 * Drives the engine frame by frame: drawFrame() steps actions, timers and any fade, swaps in a
 * requested scene, draws, then drains the release pool. Scene requests are mostly parked in
 * pendingScene_ and carried out at that one swap point, so scene code can ask for a change from
 * inside its own callbacks. runningScene_, pendingScene_ and transition_ each own one reference,
 * moved by hand with retain and release. Input arrives in frame pixels, is converted with the
 * scale and viewport from updateView(), and goes to the dispatchers unless a transition is
 * running.
 */
#include "platform/engine/director/director.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/fade_transition.h"
#include "platform/engine/director/render_hooks.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/notification_center.h"

namespace engine {

namespace {
// Posted once the restore hooks ran: the game reloads what it keeps outside the engine.
constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";
// Depth range of the 2-D projection: nodes live at z = 0, this only keeps GL from clipping them.
constexpr float kProjectionDepth = 1024;
}  // namespace

Director& Director::shared() {
    // Never destroyed: nodes still alive at exit may call back into it from their destructors.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {}

// Defined here because the unique_ptr members need their complete types to be deleted, and the
// header only forward-declares them.
Director::~Director() = default;

// --- view ----------------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; infinity passes
    // that test and needs isfinite. updateView() divides by values derived from these sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        ENGINE_LOG("director: frame size %gx%g refused", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    hasView_ = true;
    updateView();
}

void Director::setDesignResolution(float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        ENGINE_LOG("director: design resolution %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    updateView();
}

void Director::updateView() {
    float dw = designSize_.width, dh = designSize_.height;
    // Without a frame, one pixel counts as one design point, so touch conversion only flips y.
    if (!hasView_) {
        scale_ = 1;
        viewport_ = Rect(0, 0, dw, dh);
        visibleSize_ = designSize_;
        visibleOrigin_ = Point();
        return;
    }
    float fw = frameSize_.width, fh = frameSize_.height;
    // A 768x1024 design in a 1080x1920 frame has ratios 1.40625 and 1.875, so the scale is 1.875
    // and the window is 1440x1920 pixels. The viewport then starts at x = -180, the visible size
    // is 576x1024 and the visible origin is (96, 0).
    scale_ = std::max(fw / dw, fh / dh);
    float vw = dw * scale_, vh = dh * scale_;
    viewport_ = Rect(-(vw - fw) / 2, -(vh - fh) / 2, vw, vh);
    visibleSize_ = Size(fw / scale_, fh / scale_);
    visibleOrigin_ = Point((dw - visibleSize_.width) / 2, (dh - visibleSize_.height) / 2);
}

Point Director::convertFramePixelToDesign(float px, float py) const {
    float fh = hasView_ ? frameSize_.height : designSize_.height;
    // In that same view, pixel (0, 0) becomes ((0 + 180) / 1.875, 1920 / 1.875) = (96, 1024), the
    // top left corner of the visible part.
    return Point((px - viewport_.origin.x) / scale_, (fh - py - viewport_.origin.y) / scale_);
}

// --- frames ----------------------------------------------------------------------------------

void Director::setFrameInterval(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        ENGINE_LOG("director: frame interval %g refused", seconds);
        return;
    }
    // Only stored: neither mainLoop() nor drawFrame() waits for it or reads it.
    frameInterval_ = seconds;
}

void Director::drawFrame(float dt) {
    // Tested before animating_, so a director that was stopped and then ended still tears its
    // scenes down. Later frames may repeat this, as the teardown nulls each pointer it releases.
    if (ended_) {
        tearDownScenes();
        return;
    }
    if (!animating_) return;
    // A bad dt still gives a full frame, one in which no time passes.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;

    actionManager_->update(dt);
    scheduler_->tick(dt);
    if (transition_) {
        transition_->step(dt);
        // Finishing comes before applyPendingScene(), so a replacement requested in the finish
        // callbacks is applied in this same frame. A fade started below gets its first step in the
        // next one.
        if (transition_->isDone()) finishTransition();
    }
    applyPendingScene();
    drawScene();
    ReleasePool::shared().drain();
}

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    float dt = firstFrame_ ? 0 : std::chrono::duration<float>(now - lastFrame_).count();
    // An ended director goes on even while stopped, because drawFrame() has to do the teardown.
    if (!animating_ && !ended_) return;
    firstFrame_ = false;
    lastFrame_ = now;
    drawFrame(dt);
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
    // Makes the next dt 0; otherwise it would cover the whole time spent stopped.
    firstFrame_ = true;
}

void Director::end() {
    ended_ = true;
}

void Director::addRestoreHook(std::function<void()> hook) {
    if (hook) restoreHooks_.push_back(std::move(hook));
}

void Director::restoreAfterContextLoss() {
    // A copy: a hook may add another.
    std::vector<std::function<void()>> hooks = restoreHooks_;
    // A hook added during this loop first runs at the next context loss.
    for (auto& hook : hooks) hook();
    NotificationCenter::shared().post(kComeToForegroundEvent);
}

void Director::drawScene() {
    MatrixStack& projection = MatrixStack::projection();
    MatrixStack& modelView = MatrixStack::modelView();
    projection.push();
    projection.load(
        Mat4::orthographic(0, designSize_.width, 0, designSize_.height, -kProjectionDepth, kProjectionDepth));
    modelView.push();
    modelView.loadIdentity();
    if (renderHooks_) renderHooks_->beginFrame();
    // During a fade runningScene_ is already the incoming scene, so the transition alone decides
    // which scene is drawn.
    if (transition_)
        transition_->visit();
    else if (runningScene_)
        runningScene_->visit();
    if (renderHooks_) renderHooks_->endFrame();
    modelView.pop();
    projection.pop();
}

// --- scenes ----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOG("director: running a null scene refused");
        return;
    }
    if (runningScene_ || transition_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter(), so a scene change requested from there becomes a pending replacement.
    runningScene_ = scene;
    scene->onEnter();
    scene->deliverEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOG("director: replacing with a null scene refused");
        return;
    }
    if (transition_) {
        ENGINE_LOG("director: scene replacement during a transition ignored");
        return;
    }
    // Retained before the earlier request is released, so asking twice for the same scene cannot
    // free it.
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    // A later plain request also cancels the fade of an earlier one.
    pendingFade_ = false;
}

void Director::replaceSceneWithFade(Scene* scene, float seconds, const Color3B& color) {
    replaceScene(scene);
    // replaceScene() returns no result; the pending pointer tells whether it took the scene. It
    // also clears pendingFade_, so the fade settings must follow the call.
    if (pendingScene_ != scene) return;
    pendingFade_ = true;
    pendingSeconds_ = seconds;
    pendingColor_ = color;
}

void Director::applyPendingScene() {
    if (!pendingScene_) return;
    RefPtr<Scene> incoming = pendingScene_;
    pendingScene_->release();
    // Cleared before any scene callback runs, so a request made in one is kept for the next frame.
    pendingScene_ = nullptr;
    if (incoming.get() == runningScene_ || incoming->parent() || incoming->isRunning()) {
        ENGINE_LOG("director: scene %p is already shown or attached; replacement ignored",
                   static_cast<void*>(incoming.get()));
        return;
    }
    Scene* outgoing = runningScene_;  // our reference moves to the transition or is dropped

    // With no outgoing scene there is nothing to fade from, so the change is immediate. The old
    // scene exits before the new one enters, but is released last and stays alive through the new
    // scene's callbacks.
    if (!pendingFade_ || !outgoing) {
        if (outgoing) {
            outgoing->onExit();
            outgoing->cleanup();
        }
        incoming->retain();
        runningScene_ = incoming;
        incoming->onEnter();
        incoming->deliverEnterTransitionDidFinish();
        if (outgoing) outgoing->release();
        return;
    }

    FadeTransition* fade = FadeTransition::create(outgoing, incoming, pendingSeconds_, pendingColor_);
    outgoing->release();  // the transition holds it now
    fade->retain();
    // Set before onEnter(), so a replacement requested while the incoming scene enters is refused.
    transition_ = fade;
    if (overlayFactory_) fade->setOverlay(overlayFactory_(pendingColor_));
    incoming->retain();
    runningScene_ = incoming;
    incoming->onEnter();
    // A fade that is already done ends here, before drawing, provided the enter callbacks left it
    // in place.
    if (transition_ == fade && fade->isDone()) finishTransition();
}

void Director::finishTransition() {
    // Keeps the fade, and through it both scenes, alive after the director's own reference is
    // released.
    RefPtr<FadeTransition> fade = transition_;
    transition_->release();
    // Cleared before the hooks, so that a replacement asked for in them is honoured.
    transition_ = nullptr;
    if (Scene* outgoing = fade->outgoing()) {
        outgoing->onExit();
        outgoing->cleanup();
        fade->dropOutgoing();
    }
    Scene* incoming = fade->incoming();
    if (incoming == runningScene_) incoming->deliverEnterTransitionDidFinish();
}

// The fade goes first because only it still holds the outgoing scene; the incoming one exits as
// runningScene_. A pending scene never entered, so it is just released, including one requested by
// the exit callbacks above.
void Director::tearDownScenes() {
    if (transition_) {
        RefPtr<FadeTransition> fade = transition_;
        transition_->release();
        transition_ = nullptr;
        if (Scene* outgoing = fade->outgoing()) {
            if (outgoing->isRunning()) outgoing->onExit();
            outgoing->cleanup();
            fade->dropOutgoing();
        }
    }
    if (Scene* scene = runningScene_) {
        runningScene_ = nullptr;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    ReleasePool::shared().drain();
}

// --- input -----------------------------------------------------------------------------------

namespace {
std::vector<TouchInput> touchInputs(const Director& director, int count, const int* ids, const float* xs,
                                    const float* ys) {
    std::vector<TouchInput> inputs;
    // Bad arguments give an empty list, which the handlers treat as nothing to do.
    if (count <= 0 || !ids || !xs || !ys) return inputs;
    inputs.reserve(count);
    for (int i = 0; i < count; ++i)
        inputs.push_back({ids[i], director.convertFramePixelToDesign(xs[i], ys[i])});
    return inputs;
}
}  // namespace

void Director::handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys) {
    if (transition_) return;
    auto inputs = touchInputs(*this, count, ids, xs, ys);
    if (!inputs.empty()) touchDispatcher_->beginTouches(inputs);
}

void Director::handleTouchesMove(int count, const int* ids, const float* xs, const float* ys) {
    if (transition_) return;
    auto inputs = touchInputs(*this, count, ids, xs, ys);
    if (!inputs.empty()) touchDispatcher_->moveTouches(inputs);
}

void Director::handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys) {
    auto inputs = touchInputs(*this, count, ids, xs, ys);
    if (inputs.empty()) return;
    // Unlike begins and moves, ends are not skipped during a transition: a touch that began before
    // it may be lifted now.
    if (transition_)
        touchDispatcher_->forgetTouches(inputs);
    else
        touchDispatcher_->endTouches(inputs);
}

void Director::handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys) {
    auto inputs = touchInputs(*this, count, ids, xs, ys);
    if (inputs.empty()) return;
    if (transition_)
        touchDispatcher_->forgetTouches(inputs);
    else
        touchDispatcher_->cancelTouches(inputs);
}

void Director::handleBackKey() {
    if (!transition_) keypadDispatcher_->dispatchBack();
}

void Director::handleMenuKey() {
    if (!transition_) keypadDispatcher_->dispatchMenu();
}

// --- tests -----------------------------------------------------------------------------------

void Director::reset() {
    ended_ = false;
    // Scenes leave first, so their exit callbacks run before the dispatchers, actions and timers
    // are emptied.
    tearDownScenes();
    touchDispatcher_->reset();
    keypadDispatcher_->reset();
    actionManager_->reset();
    scheduler_->reset();
    frameSize_ = Size();
    designSize_ = Size(kDesignWidth, kDesignHeight);
    hasView_ = false;
    updateView();
    frameInterval_ = kDefaultFrameIntervalSeconds;
    animating_ = true;
    firstFrame_ = true;
    renderHooks_ = nullptr;
    restoreHooks_.clear();
    overlayFactory_ = nullptr;
    pendingFade_ = false;
    ReleasePool::shared().drain();
}

}  // namespace engine
