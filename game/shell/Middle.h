// Middle: the loading scene almost every scene change goes through. A scene that leaves stores
// the target's number in g_middleNextScene and shows Middle with a 0.5 s fade; once Middle is on
// screen it frees unused textures, picks the music for the target and fades into it in 0.5 s.
// Numbers without a scene leave the player on the loading picture. Depends on the engine's
// layers, actions and texture cache, and on QVSprite and QVUtils.
#pragma once

#include <functional>

#include "platform/engine/nodes/layer.h"

namespace engine {
class Scene;
}

enum middleNextScene : int {
    kNextSceneGame001 = 1,
    kNextSceneGame002 = 2,
    kNextSceneGame003 = 3,
    kNextSceneSpa = 5,
    kNextSceneMakeUp = 6,
    kNextSceneDressUp = 7,
    kNextSceneBoyFriend = 8,
    kNextSceneGirlFriend = 9,
    kNextSceneShow = 10,
    kNextSceneStreet = 11,
    kNextSceneWelcome = 12,
    kNextScenePrize = 14,
};

// The scene Middle switches to next; keeps its value after the switch.
extern int g_middleNextScene;

class Middle : public engine::Layer {
  public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kLoadingPicture = "welcome/loading.png";
    static constexpr const char* kStreetMusic = "sound/bgMusicStreet.mp3";
    static constexpr const char* kSalonMusic = "sound/bgMusicSpaMakeUpDressUp.mp3";

    static engine::Scene* scene();
    // What a scene's button does to leave: sets g_middleNextScene and fades into Middle.
    static void goTo(int number);
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Frees unused textures, then plays the target's music and fades into its scene.
    void gotoNextScene();

    // The table of scenes by number. Each scene plugs its own scene() in here as it is built;
    // tests replace entries. A null factory removes the entry.
    using SceneFactory = std::function<engine::Scene*()>;
    static void setSceneFactory(int number, SceneFactory factory);
    static SceneFactory sceneFactory(int number);
    // The table as built into the game (tests).
    static void resetSceneFactories();
    // The music the router plays before switching to `number`; null keeps what is playing.
    static const char* musicFor(int number);

  protected:
    Middle() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
