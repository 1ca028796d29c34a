#include "game/shell/PBase.h"

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/nodes/scene.h"

namespace {
engine::CallFunc* callWithNode(void (*function)(engine::Node*)) {
    return engine::CallFunc::create(engine::Callback<void(engine::Node*)>(function));
}
}  // namespace

engine::Scene* PBase::scene() {
    engine::Scene* scene = engine::Scene::create();
    PBase* layer = engine::create<PBase>();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool PBase::init() {
    return engine::Layer::init();
}

void PBase::onEnter() {
    engine::Layer::onEnter();
}

void PBase::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
}

void PBase::onExit() {
    engine::Layer::onExit();
}

void PBase::showAdsLayer(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        callWithNode(&PBase::isAdsDownloadOver), engine::Delay::create(kAdsPollSeconds))));
}

void PBase::isAdsDownloadOver(engine::Node* node) {
    if (!QVUtils::isAdsReallyVisible()) return;
    adsButtonMove(node);
}

void PBase::adsButtonMove(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::Sequence::create(
        engine::MoveBy::create(kAdsMoveSeconds, engine::Point(0, -kAdsMoveDownPoints)),
        callWithNode(&PBase::stopAdsTimer)));
}

void PBase::stopAdsTimer(engine::Node* node) {
    if (node) node->stopAllActions();
}

// The daily tasks fill these in; until then no task is marked and no dialog shows.
void PBase::taskProject(engine::Node*, int, int) {}

void PBase::showTaskComplete(engine::Node*, int) {}
