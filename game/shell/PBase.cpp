/*
 * Offers static helpers that other scenes call, on a layer that adds nothing to the engine's own
 * life-cycle hooks. The banner poll is a chain of actions on the caller's node: each step hands
 * that node to the next until the last one stops the chain. taskProject records a finished daily
 * task, and showTaskComplete puts up the dialog whose OK button picks the next scene. The default
 * outfits are looked up in one table by girl number. What these helpers share lives in Progress
 * and in the globals g_flagModel and g_flagTaskWinIntoStreet.
 */
#include "game/shell/PBase.h"

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "uikit/JXModalDialog.h"

namespace {
constexpr int kFriendShowTask = 3;
constexpr int kDone = 1;
constexpr const char* kCompleteEffect = "taskComplete";
constexpr const char* kOkEffect = "ok";
// What the dialog shows while prizes are left, and what replaces it once all are won.
constexpr const char* kPrizePictures[] = {"win001", "gift", "light"};
constexpr const char* kAllWonPicture = "win002";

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

// Girl numbers start at 1 and rows at 0, so girl 3 reads row 2: top 1, trousers 6, hair 3. The
// null for other numbers is what sends the callers to their fallback values, and the limit of 4
// has to match the number of rows.
const GirlDefaults* defaultsOf(int girl) {
    if (girl < 1 || girl > 4) return nullptr;
    return &kGirlDefaults[girl - 1];
}

// The action passes the node it runs on to the function, which is how the banner steps share a
// node without storing it.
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
    // The check comes before the wait, so a banner that is already visible moves the node without
    // a second's delay.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        callWithNode(&PBase::isAdsDownloadOver), engine::Delay::create(kAdsPollSeconds))));
}

void PBase::isAdsDownloadOver(engine::Node* node) {
    if (!QVUtils::isAdsReallyVisible()) return;
    adsButtonMove(node);
}

void PBase::adsButtonMove(engine::Node* node) {
    if (!node) return;
    // The move has to stay shorter than the poll interval. At 0.2 s against 1 s, stopAdsTimer ends
    // the polling before another check could start a second move.
    node->runAction(engine::Sequence::create(
        engine::MoveBy::create(kAdsMoveSeconds, engine::Point(0, -kAdsMoveDownPoints)),
        callWithNode(&PBase::stopAdsTimer)));
}

void PBase::stopAdsTimer(engine::Node* node) {
    if (node) node->stopAllActions();
}

// ---- daily tasks -------------------------------------------------------------------------------------

void PBase::taskProject(engine::Node*, int task, int kind) {
    // A task that is already done stops here, so task 3 raises the street flag only when it goes
    // from open to done.
    if (Progress::dutyState(task) == kDone) return;
    if (kind != Progress::dutyKind(task)) return;
    Progress::setDutyState(task, kDone);
    if (task == kFriendShowTask) g_flagTaskWinIntoStreet = 1;
}

void PBase::showTaskComplete(engine::Node* parent, int z) {
    if (!parent) return;
    QVUtils::playEffect(kCompleteEffect);
    QVLayerJson* layout = QVLayerJson::create(kTaskCompleteLayout);
    if (!layout) {
        QV_LOG("showTaskComplete", kTaskCompleteLayout);
        return;
    }
    layout->setAnchorHonoured(true);
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setSubNodeOnClick("ok", layout, QVTouchCallback(layout, &PBase::taskCompleteOkButtonOnClick), 1,
                              kTaskCompleteButtonPriority, true);
    // While prizes are left nothing is set here and the layout's own visibility stands.
    if (Progress::isWinAllPrize()) {
        for (const char* key : kPrizePictures) {
            if (engine::Node* picture = layout->getSubNodeByKey(key)) picture->setVisible(false);
        }
        if (engine::Node* allWon = layout->getSubNodeByKey(kAllWonPicture)) allWon->setVisible(true);
    }
    JXModalDialog* dialog = JXModalDialog::create(layout);
    if (!dialog) return;
    engine::Director& director = engine::Director::shared();
    const engine::Size& win = director.winSize();
    const engine::Point& origin = director.visibleOrigin();
    // The visible origin is taken off the window's centre: with a window 640 wide and an origin of
    // 20, the dialog stands at x 300.
    dialog->setPosition(engine::Point(win.width / 2 - origin.x, win.height / 2 - origin.y));
    dialog->setScale(TO_SCALE_WIDTH);
    parent->addChild(dialog, z);
    dialog->show(JXModalDialogAnimationTypeBackEase);
}

void PBase::taskCompleteOkButtonOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect(kOkEffect);
    if (Progress::isWinAllPrize()) {
        Middle::goTo(kNextSceneStreet);
        return;
    }
    // The count is recorded before the scene change because the prize box reads it when it is
    // opened; without a recorded draw the box gives nothing.
    PrizeScene::setStaticCountPrize(1);
    Middle::goTo(kNextScenePrize);
}

int PBase::getModelInt() {
    return g_flagModel;
}

int PBase::defaultDressType() {
    const GirlDefaults* girl = defaultsOf(g_flagModel);
    return girl ? girl->dressType : g_flagModel - 3;
}

int PBase::getDefaultDressWithStreet(int girl, int kind) {
    const GirlDefaults* defaults = defaultsOf(girl);
    // The girl is checked before the kind: girl 2 with kind 2 gets dress 3, while girl 7 gets 7
    // whatever the kind.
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
