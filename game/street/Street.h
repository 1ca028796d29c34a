// Street: the game's hub. A strip of 16 house pictures scrolls sideways over a parallax panorama
// while the chosen girl stands in front as a skeleton and greets the player. House doors lead to
// the title, the spa, the make-up and dress-up rooms and the show stage with its backdrops; one
// house opens the cross-promotion dialog. A phone button opens the friends' list with their moods,
// and calling a friend leads to her or his dressing room. A pop-up menu carries home, music,
// photo and rating. The street also hosts the daily-task board, its button and the hint bubble
// (StreetDuty.cpp). Two services are used by other scenes: the backdrop-choice dialog and the
// picture name of the called friend. Everything kept across visits lives in the scene state's
// process globals. Depends on QVHScrollLayer, QVLayerPList, QVLayerJson, QVSkeletonAnimation,
// QVSprite, JXPopupMenu, JXModalDialog, QVUtils, Common, Middle, PBase and the scene state.
#pragma once

#include <string>

#include "framework/core/QVTouchEvent.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Touch;
}  // namespace engine
class JXModalDialog;
class JXPopupMenu;
class JXSnapshotLayer;
class QVHScrollLayer;
class QVLayerJson;
class QVLayerPList;
class QVSkeletonAnimation;
class QVSprite;

class Street : public engine::Layer {
  public:
    static constexpr int kHouseCount = 16;
    static constexpr int kModelTag = 2000;
    static constexpr int kModelZ = 100;
    static constexpr int kTaskButtonTag = 300;
    static constexpr int kCallButtonTag = 301;  // finds the phone button in scripted walks
    static constexpr int kButtonZ = 100;
    static constexpr int kMenuZ = 999;
    static constexpr int kPhoneDialogZ = 2000;
    static constexpr int kSelectShowDialogZ = 1300;
    static constexpr int kSnapshotZ = 10000;
    static constexpr int kTaskCompleteZ = 2000;
    // Menu items, by tag.
    enum MenuTag : int {
        kTagMail = 102,
        kTagPhotoUpload = 104,
        kTagHome = 107,
        kTagCamera = 109,
        kTagAlbum = 110,
        kTagRate = 111,
        kTagMoreGame = 125,
        kTagMenu = 3101,
        kTagMusic = 3102,
        kTagBackKey = 3103,
        kTagPhotoClose = 3104,
    };
    static constexpr float kParallax = 0.6f;
    static constexpr float kFollowSeconds = 0.6f;
    static constexpr float kAutoTourSeconds = 80;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kPhoneClickMs = 2000;
    static constexpr const char* kHouseFolder = "show/street/street/";
    static constexpr const char* kPanoramaFile = "show/street/street/panoramas/panoramas.plist";
    static constexpr const char* kSkeletonFile = "show/street/skeleton/jiedaomote2.json";
    static constexpr const char* kAtlasFile = "show/street/skeleton/jiedaomote2.atlas";
    static constexpr const char* kPhoneLayout = "Json/selectPeople.json";
    static constexpr const char* kSelectShowLayout = "Json/selectShowScene.json";
    static constexpr const char* kHomeQuestion = "Are you sure to start over? All changes will be lost.";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    // An empty scene when the street cannot be built.
    static engine::Scene* scene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // ---- strip and panorama ------------------------------------------------------------------
    void initStreetHouse();
    void addStartInStreet(engine::Node* picture, const engine::Point& point, bool flipping);
    void startRotation(engine::Node* sprite);
    void onRoomSelect(engine::Node* picture, engine::Touch* touch);
    void onScrollStreetMoving(engine::Node* node, QVTouchEvent* event);
    void onScrollStreetMoveEnded(engine::Node* node, QVTouchEvent* event);
    void onStopUpdateScrollStreetBgPos();

    // ---- the girl ---------------------------------------------------------------------------------
    void initModel();
    void skeletonModelTalk();
    void skeletonModelSmile();
    void skeletonModelTouchHair();
    void skeletonModelStandBy();
    void skeletonModelCompleted(engine::Node* node, int track);

    // ---- menu and photo --------------------------------------------------------------------------
    void initPopMenu();
    void onButtonClick(engine::Node* item);
    void moveMoreGameButton();
    void screenShot();
    void onDialogCallBack(int tag, const std::string& text);

    // ---- phone ------------------------------------------------------------------------------------------
    // A null touch is the task board's delayed opening, which the click throttle does not stop.
    void phoneButtonOnClick(engine::Node* node, engine::Touch* touch);
    void phoneCallButtonOnClick(engine::Node* node, engine::Touch* touch);
    void phoneDialogCloseOnClick(engine::Node* node, engine::Touch* touch);
    // Marks the call as made from the street; 9 (her room) for an odd friend, 8 (his) for an even.
    static int gotoFriendRoom();

    // ---- backdrop choice, shown on other scenes too -------------------------------------------------
    static void showSelectShowSceneDialog(engine::Node* parent);
    static void selectShowSceneOnClick(engine::Node* node, engine::Node* clicked);
    static void selectShowSceneBackButtonOnClick(engine::Node* node, engine::Touch* touch);

    // The called friend's name-frame picture without its folder ("girls_004.png"); "" when no
    // friend is called or the friends' layout cannot be read.
    static std::string getBoyOrGirlFileName();

    // ---- daily tasks (StreetDuty.cpp) --------------------------------------------------------------
    void initDuty();
    static bool isAllDutyFinished();
    static int getFinishedDutyCount();
    static int isDutyOver(int task);
    static int getDutyCompletionStatus(int task);
    void dutyOnClick(engine::Node* node, engine::Touch* touch);
    void showDutyFrame();
    void dutyFrameOnClick(engine::Node* node, engine::Touch* touch);
    void showDutyCompletionStatus(QVLayerJson* layout, int task, int status);
    void showDutyFinishedProgress(QVLayerJson* layout, int count);
    void prizeSkeleton(QVLayerJson* layout);
    void prizeImgOnClick(engine::Node* node, engine::Touch* touch);
    void showDutyExplain(engine::Node* button);
    void showBubbleDutyExplain(const std::string& pictureName);
    static void playTaskMusic(int task, int kind);
    void dutyExplainCloseButtonOnClick(engine::Node* node, engine::Touch* touch);
    void dutyExplainOkButtonOnClick(engine::Node* node, engine::Touch* touch);
    void createBubble();
    static int getBubbleWithInt();
    static bool isBubbleShowOver();
    int getBubbleGameInt() const;
    void dutyBubbleOnClick(engine::Node* node, engine::Touch* touch);
    void showDutyLoseDialog();
    void dutyLoseCloseOnClick(engine::Node* node, engine::Touch* touch);

    // ---- fields -------------------------------------------------------------------------------------------
    QVHScrollLayer* m_streetScroll = nullptr;
    unsigned int m_modelSoundId = 0;
    QVSprite* m_taskButton = nullptr;
    JXModalDialog* m_dutyDialog = nullptr;
    engine::ParticleSystem* m_taskParticle = nullptr;
    int m_selectedTask = 0;
    JXPopupMenu* m_popupMenu = nullptr;
    JXSnapshotLayer* m_snapshotLayer = nullptr;  // the photo panel
    QVLayerPList* m_panorama = nullptr;
    bool m_followPanorama = false;
    QVSprite* m_bubble = nullptr;
    QVSprite* m_callButton = nullptr;
    QVSprite* m_moreGameButton = nullptr;

    // The layout of the open backdrop-choice dialog; it outlives the street.
    static QVLayerJson* m_selectShowlayerJson;

  protected:
    Street() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    QVSkeletonAnimation* model() const;
    // The panorama's x for the strip at `stripX`, keeping the placement's visible-origin offset.
    float panoramaXFor(float stripX) const;
    void syncPanorama();
    void startAutoTour();
    void playModel(const char* animation, const char* voice);
    void gotoScene(int number);
    void restoreControls();
};
