// PBase: the layer the first two mini-games derive from, and the home of static helpers several
// scenes share. Here: the daily-task operations and the banner nudge, which polls the host once a second and,
// once the banner is really on screen, moves a node 80 points down out of its way. Depends on the engine's
// layers and actions and on QVUtils.
#pragma once

#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine

class PBase : public engine::Layer {
  public:
    static constexpr float kAdsPollSeconds = 1.0f;
    static constexpr float kAdsMoveSeconds = 0.2f;
    static constexpr float kAdsMoveDownPoints = 80.0f;

    static engine::Scene* scene();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Polls for the banner on `node`, forever, until the banner shows and the node moved.
    static void showAdsLayer(engine::Node* node);
    // Nothing while the banner is not really visible; then the node moves.
    static void isAdsDownloadOver(engine::Node* node);
    // 80 points down in 0.2 s, then every action of the node stops (the polling too).
    static void adsButtonMove(engine::Node* node);
    static void stopAdsTimer(engine::Node* node);

    static constexpr const char* kTaskCompleteLayout = "Json/taskComplete.json";
    static constexpr int kTaskCompleteButtonPriority = -128;

    // Daily tasks. Marks `task` done when `kind` is the day's kind for it and it is not done yet;
    // a finished task 3 also raises g_flagTaskWinIntoStreet. `node` is not used.
    static void taskProject(engine::Node* node, int task, int kind);
    // The task-complete dialog, added to `parent` at z-order `z`. Once every prize is won it
    // shows the "all won" picture in place of the gift.
    static void showTaskComplete(engine::Node* parent, int z);
    // Its OK: a one-prize visit, or the street once nothing is left to win.
    static void taskCompleteOkButtonOnClick(engine::Node* node, engine::Touch* touch);

    // The lead model's outfit when a garment global is 0 ("not chosen"). One table for every
    // scene that dresses her, so she wears the same clothes in the rooms and on the stage.
    // A girl number outside 1 to 4 gives back the girl number (the type: the number - 3).
    static int getModelInt();       // g_flagModel
    static int defaultDressType();  // of g_flagModel: 1 top and trousers, 2 dress
    // `kind` 0 top, 1 trousers, 2 dress; any other kind gives the girl number.
    static int getDefaultDressWithStreet(int girl, int kind);
    static int getDefaultHair(int girl);
    static int getDefaultEye(int girl);  // the eye lenses
    // The shoe shown for g_flagShoe: 0 shows shoe 1, a negative number none (returned as is).
    static int getDefaultShoe(int shoe);

  protected:
    PBase() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
