#include "game/street/Street.h"

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Middle.h"
#include "game/shell/SceneState.h"
#include "platform/engine/nodes/scene.h"

QVLayerJson* Street::m_selectShowlayerJson = nullptr;

engine::Scene* Street::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (Street* layer = engine::create<Street>()) scene->addChild(layer);
    return scene;
}

bool Street::init() {
    if (!engine::Layer::init()) return false;
    return true;
}

void Street::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
}

void Street::onExit() {
    engine::Layer::onExit();
}

void Street::update(float) {}

void Street::initStreetHouse() {}
void Street::addStartInStreet(engine::Node*, const engine::Point&, bool) {}
void Street::startRotation(engine::Node*) {}
void Street::onRoomSelect(engine::Node*, engine::Touch*) {}
void Street::onScrollStreetMoving(engine::Node*, QVTouchEvent*) {}
void Street::onScrollStreetMoveEnded(engine::Node*, QVTouchEvent*) {}
void Street::onStopUpdateScrollStreetBgPos() {
    m_followPanorama = false;
}
void Street::initModel() {}
void Street::skeletonModelTalk() {}
void Street::skeletonModelSmile() {}
void Street::skeletonModelTouchHair() {}
void Street::skeletonModelStandBy() {}
void Street::skeletonModelCompleted(engine::Node*, int) {}
void Street::initPopMenu() {}
void Street::onButtonClick(engine::Node*) {}
void Street::moveMoreGameButton() {}
void Street::screenShot() {}
void Street::onDialogCallBack(int, const std::string&) {}
void Street::phoneButtonOnClick(engine::Node*, engine::Touch*) {}
void Street::phoneCallButtonOnClick(engine::Node*, engine::Touch*) {}
void Street::phoneDialogCloseOnClick(engine::Node*, engine::Touch*) {}

int Street::gotoFriendRoom() {
    g_isFromStreet = true;
    return g_flagFriendNum % 2 == 1 ? kNextSceneGirlFriend : kNextSceneBoyFriend;
}

void Street::showSelectShowSceneDialog(engine::Node*) {}
void Street::selectShowSceneOnClick(engine::Node*, engine::Node*) {}
void Street::selectShowSceneBackButtonOnClick(engine::Node*, engine::Touch*) {}

std::string Street::getBoyOrGirlFileName() {
    if (g_flagFriendNum == 0) return std::string();
    QVLayerJson* layout = QVLayerJson::create(kPhoneLayout);
    if (!layout) {
        QV_LOG("getBoyOrGirlFileName", kPhoneLayout);
        return std::string();
    }
    QVSprite* frame = layout->getSubSpriteByKey(QVUtils::stringAddInt("nameFrame", g_flagFriendNum, 3));
    if (!frame) return std::string();
    return QVUtils::getFileName(frame->getSpriteFileName());
}
