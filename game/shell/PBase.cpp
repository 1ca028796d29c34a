#include "game/shell/PBase.h"

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/nodes/scene.h"
#include "game/shell/SceneState.h"

namespace {
struct GirlDefaults {
    int dressType;
    int top;
    int trousers;
    int dress;
    int hair;
    int eye;
};

// Girls 1 to 4.
constexpr GirlDefaults kGirlDefaults[] = {
    {1, 3, 5, 1, 1, 1},
    {2, 1, 1, 3, 2, 3},
    {1, 1, 6, 1, 3, 2},
    {1, 5, 2, 1, 4, 6},
};

const GirlDefaults* defaultsOf(int girl) {
    if (girl < 1 || girl > 4) return nullptr;
    return &kGirlDefaults[girl - 1];
}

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

int PBase::getModelInt() {
    return g_flagModel;
}

int PBase::defaultDressType() {
    const GirlDefaults* girl = defaultsOf(g_flagModel);
    return girl ? girl->dressType : g_flagModel - 3;
}

int PBase::getDefaultDressWithStreet(int girl, int kind) {
    const GirlDefaults* defaults = defaultsOf(girl);
    if (!defaults) return girl;
    switch (kind) {
        case 0:
            return defaults->top;
        case 1:
            return defaults->trousers;
        case 2:
            return defaults->dress;
        default:
            return girl;
    }
}

int PBase::getDefaultHair(int girl) {
    const GirlDefaults* defaults = defaultsOf(girl);
    return defaults ? defaults->hair : girl;
}

int PBase::getDefaultEye(int girl) {
    const GirlDefaults* defaults = defaultsOf(girl);
    return defaults ? defaults->eye : girl;
}

int PBase::getDefaultShoe(int shoe) {
    return shoe == 0 ? 1 : shoe;
}
