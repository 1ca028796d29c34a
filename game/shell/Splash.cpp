/*
 * Measures the wait from init and not from the end of the transition, so the time spent building
 * the title scene counts towards it. The transition callback either hands over at once or sets a
 * one-shot timer, and both ways end in gotoTitleScene.
 */
#include "game/shell/Splash.h"

#include "framework/core/QVActionType.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Middle.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"

engine::Scene* Splash::scene() {
    engine::Scene* scene = engine::Scene::create();
    Splash* layer = engine::create<Splash>();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    splashStartTime = QVUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Built now, so the title scene is ready when the splash ends.
    if (Middle::SceneFactory title = Middle::sceneFactory(kNextSceneWelcome)) titleScene = title();
    // With 1200 ms gone since init, 1800 are left and the timer gets 1.8; once 3000 have gone the
    // result is zero or less and no timer is set.
    int64_t remainingMs = splashStartTime + kSplashMs - QVUtils::millisecond();
    if (remainingMs <= 0) {
        gotoTitleScene();
        return;
    }
    // Seconds as a fraction, so the switch comes at 3000 ms and not at a whole second.
    engine::Director::shared().scheduler().scheduleOnce(
        engine::bindMember(this, &Splash::onGotoNextSceneTimer), static_cast<float>(remainingMs) / 1000.0f);
}

void Splash::onGotoNextSceneTimer(float) {
    gotoTitleScene();
}

void Splash::gotoTitleScene() {
    // A second pass would find titleScene already released and notify the host again.
    if (handedOver) return;
    handedOver = true;
    if (titleScene) {
        engine::Director::shared().replaceScene(titleScene.get());
    } else {
        QV_LOG("onGotoNextSceneTimer", "no title scene");
    }
    QVUtils::callaction_void(QVActionTypeSplashFinished, "");
    titleScene = nullptr;
}
