// PBase: the layer the first two mini-games derive from, and the home of static helpers several
// scenes share. Here: the daily-task operations and the banner nudge, which polls the host once a second and,
// once the banner is really on screen, moves a node 80 points down out of its way. Depends on the engine's
// layers and actions and on QVUtils.
#pragma once

#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/layer.h"

class QVSprite;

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

    // ---- the lead-model composer: the finished girl from the lead-model globals -----------------
    static constexpr const char* kMakeUpTemplate = "makeUp/makeUpModel.json";
    static constexpr const char* kDressUpTemplate = "dressUp/dressUpModel.json";
    static constexpr const char* kMakeUpTextureKey = "dressUpRenderTexture";
    static constexpr int kMakeUpLayerTag = 350;  // + the layer, 0 to 4; 353 is the lashes
    static constexpr int kLashTag = 353;
    static constexpr float kFaceScale = 2.0f / 9.0f;  // the make-up room paints the face at 4.5x

    // The girl's body with her painted make-up and every garment as children, placed where the
    // dress-up model layout puts them. Writes back the defaults it applies for the outfit type,
    // the hair and the lenses. Null when the body picture cannot be made.
    static QVSprite* getLeadModelMakeupAndDressup();
    static void addMakeUpToLeadModel(QVSprite* body);
    static void addDressUpToLeadModel(QVSprite* body);
    static void createDressOrWaistWithLeadModel(QVSprite* body);
    static void createHairAndEyeWithLeadModel(QVSprite* body);
    static void createCoatWithLeadModel(QVSprite* body);
    static void createEarringWithLeadModel(QVSprite* body);
    static void createNecklaceWithLeadModel(QVSprite* body);
    static void createTiaraWithLeadModel(QVSprite* body);
    static void createShoeWithLeadModel(QVSprite* body);
    static void createBraceletWithLeadModel(QVSprite* body);
    static void createStockingsWithLeadModel(QVSprite* body);
    static void createPropWithLeadModel(QVSprite* body);
    static void createBagWithLeadModel(QVSprite* body);
    static void createSunglassesWithLeadModel(QVSprite* body);
    // Built but not part of the composition.
    static void createGloveWithLeadModel(QVSprite* body);
    static void createTippetWithLeadModel(QVSprite* body);
    static void createMaskWithLeadModel(QVSprite* body);
    // A template picture's position in the space of its layout's "model" picture.
    static engine::Point convertDressToModel(engine::Node* templatePicture);
    // The lead girl's bare body; nothing calls these.
    static QVSprite* getBoyFriendDressup();
    static QVSprite* getGirlFriendDressup();
    static void addDressUpToBoyFriendModel(QVSprite* body);
    static void addDressUpToGirlFriendModel(QVSprite* body);

  protected:
    PBase() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
