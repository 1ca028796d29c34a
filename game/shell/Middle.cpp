/*
 * Maps scene numbers to factories and passes the player through a loading layer between two
 * scenes. goTo stores the target in a global and fades to a fresh Middle; when that fade has
 * ended, a queued action runs gotoNextScene, which looks the number up and fades on. Since the
 * number is read only then, it must be set before Middle has finished entering, and the last value
 * written wins.
 */
#include "game/shell/Middle.h"

#include <map>

#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/makeover/DressUp.h"
#include "game/makeover/MakeUp.h"
#include "game/makeover/Spa.h"
#include "game/minigames/Game001.h"
#include "game/minigames/Game002.h"
#include "game/minigames/Game003.h"
#include "game/shell/GameApp.h"
#include "game/shell/PrizeScene.h"
#include "game/shell/Welcome.h"
#include "game/street/FriendRoom.h"
#include "game/street/Show.h"
#include "game/street/Street.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"

int g_middleNextScene = kNextSceneStreet;

namespace {

struct MusicRow {
    int number;
    const char* music;
};
// The welcome, show and prize scenes have no row, so the music already playing carries on into
// them.
constexpr MusicRow kMusicRows[] = {
    {kNextSceneGame001, Middle::kStreetMusic},  {kNextSceneGame002, Middle::kStreetMusic},
    {kNextSceneGame003, Middle::kStreetMusic},  {kNextSceneSpa, Middle::kSalonMusic},
    {kNextSceneMakeUp, Middle::kSalonMusic},    {kNextSceneDressUp, Middle::kSalonMusic},
    {kNextSceneBoyFriend, Middle::kSalonMusic}, {kNextSceneGirlFriend, Middle::kSalonMusic},
    {kNextSceneStreet, Middle::kStreetMusic},
};

// The scenes built so far, by number. A scene joins this list once it exists.
std::map<int, Middle::SceneFactory> builtInScenes() {
    // MakeUp is wrapped in a lambda because its scene() takes an argument, which a SceneFactory
    // cannot pass.
    return {
        {kNextSceneWelcome, &Welcome::scene},
        {kNextSceneStreet, &Street::scene},
        {kNextSceneSpa, &Spa::scene},
        {kNextSceneMakeUp, [] { return MakeUp::scene(nullptr); }},
        {kNextSceneDressUp, &DressUp::scene},
        {kNextSceneShow, &Show::scene},
        {kNextScenePrize, &PrizeScene::scene},
        {kNextSceneGame001, &Game001::scene},
        {kNextSceneGame003, &Game003::scene},
        {kNextSceneGame002, &Game002::scene},
        {kNextSceneBoyFriend, &BoyFriend::scene},
        {kNextSceneGirlFriend, &GirlFriend::scene},
    };
}

std::map<int, Middle::SceneFactory>& sceneTable() {
    // Built at the first call, so it does not depend on the order in which globals of different
    // files are initialised. Entries set later stay until they are replaced, erased or reset.
    static std::map<int, Middle::SceneFactory> table = builtInScenes();
    return table;
}

}  // namespace

void Middle::setSceneFactory(int number, SceneFactory factory) {
    if (factory) {
        sceneTable()[number] = std::move(factory);
    } else {
        sceneTable().erase(number);
    }
}

Middle::SceneFactory Middle::sceneFactory(int number) {
    // Looked up with find because operator[] would add an empty entry for an unknown number. The
    // caller gets a copy, which stays usable if the table changes.
    auto found = sceneTable().find(number);
    return found == sceneTable().end() ? SceneFactory() : found->second;
}

void Middle::resetSceneFactories() {
    sceneTable() = builtInScenes();
}

const char* Middle::musicFor(int number) {
    for (const MusicRow& row : kMusicRows) {
        if (row.number == number) return row.music;
    }
    return nullptr;
}

void Middle::goTo(int number) {
    // Stored before Middle is made, and it stays changed even if no Middle scene can be shown.
    g_middleNextScene = number;
    if (engine::Scene* middle = scene()) QVUtils::showScene(middle, kFadeSeconds);
}

engine::Scene* Middle::scene() {
    engine::Scene* scene = engine::Scene::create();
    Middle* layer = engine::create<Middle>();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool Middle::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size& win = engine::Director::shared().winSize();
    // The picture is optional: without it the layer still initialises and the scene change goes
    // on.
    if (QVSprite* loading = QVSprite::create(kLoadingPicture)) {
        loading->setPosition(engine::Point(win.width / 2, win.height / 2));
        loading->setScale(TO_SCALE_WIDTH);
        addChild(loading);
    }
    QVUtils::hideAds();
    return true;
}

void Middle::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // At the next action update: the fade into Middle has finished by then.
    runAction(engine::CallFunc::create(engine::bindMember(this, &Middle::gotoNextScene)));
}

void Middle::onExit() {
    engine::Layer::onExit();
    // Sound effects still playing when Middle leaves are cut here, so they do not run on into the
    // next scene.
    QVUtils::stopAllEffect();
}

void Middle::gotoNextScene() {
    QV_LOG("gotoNextScene", "removeUnusedTextures...");
    // Runs after the fade, when the scene left behind no longer needs its textures, and before the
    // factory loads new ones, so both sets need not be in memory together.
    engine::TextureCache::shared().removeUnused();
    SceneFactory factory = sceneFactory(g_middleNextScene);
    if (!factory) {
        // The player stays on the loading picture.
        QV_LOG_INT("gotoNextScene", "no scene for", g_middleNextScene);
        return;
    }
    // The music changes before the scene is built, so it has already switched if the factory then
    // returns null and the player stays here.
    if (const char* music = musicFor(g_middleNextScene)) QVUtils::playBackgroundMusic(music);
    engine::Scene* next = factory();
    if (!next) {
        QV_LOG_INT("gotoNextScene", "scene not made:", g_middleNextScene);
        return;
    }
    QVUtils::showScene(next, kFadeSeconds);
}
