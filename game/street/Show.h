// Show: the show stage. The player's girl, composed from every earlier choice, stands before one
// of four backdrops with its own music; a called friend can stand beside her. The girl blinks,
// turns when tapped and now and then says a line; both figures can be dragged about. A top-left
// pop-up menu carries home, music, photo, AR camera, rating, more games and the street; a second
// menu at the lower right calls the friend, sends the friend away, leads to the friend's room and
// starts a date. The friend's figure is composed in ShowFriend.cpp over FriendOutfit; the date
// talk lives in ShowDate.cpp. Depends on PBase's lead-model composer, the backdrops ShowScene001
// to 004, JXPopupMenu, JXModalDialog, the photo hook, QVUtils, Common, Middle and the scene state.
#pragma once

#include <string>

#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Array;
class Node;
class Scene;
class Touch;
}  // namespace engine
class JXPopupMenu;
class JXSnapshotLayer;
class QVLayer;
class QVLayerJson;
class QVSprite;

// The lead model's layer on the show stage; null while no stage is built.
extern QVLayer* g_modelToShow;

// Taps on the friend's figure since the friend last spoke (0 to 2); it outlives the stage.
extern int friendClickTimes;

class Show : public engine::Layer {
  public:
    static constexpr int kBackdropTag = 111;
    static constexpr int kBackdropZ = -2;
    static constexpr int kModelZ = 48;
    static constexpr int kModelTag = 222;
    static constexpr int kFriendMenuZ = 49;
    static constexpr int kMenuZ = 999;
    static constexpr int kPhoneDialogZ = 2000;
    static constexpr int kPhotoZ = 5000;
    static constexpr int kSnapshotZ = 10000;
    static constexpr int kClosedEyeTag = 2525;
    static constexpr int kBubbleTag = 900;
    static constexpr int kBubbleZ = 100;
    static constexpr int kModelPriority = -126;
    static constexpr int kMenuPriority = -128;
    static constexpr int kFriendPriority = -50;
    static constexpr int kVoiceClickMs = 3000;
    static constexpr int kPhoneClickMs = 2000;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kBlinkWaitSeconds = 3.0f;
    static constexpr float kBlinkClosedSeconds = 0.2f;
    static constexpr int kArCameraTag = 112;
    static constexpr int kDateShadeTag = 300;
    static constexpr int kDateLayoutTag = 301;
    static constexpr int kDateShadeZ = 2000;
    static constexpr int kDateLayoutZ = 2100;
    static constexpr int kDateResultZ = 3000;
    static constexpr int kDateBackPriority = -300;
    static constexpr int kTopicPriority = -301;
    static constexpr int kDateOkPriority = -310;
    static constexpr float kAnswerDelaySeconds = 1.5f;
    static constexpr float kResultDelaySeconds = 5.0f;
    static constexpr float kFaceSeconds = 8.0f;
    static constexpr float kClosingVoiceDelaySeconds = 1.0f;
    static constexpr float kMoodBubbleSeconds = 3.0f;
    static constexpr const char* kDateLayout = "Json/takeWithShow.json";
    static constexpr const char* kDateResultLayout = "Json/talkFinish.json";
    static constexpr const char* kMoodBubblePicture = "date/talk/talk001.png";
    enum MenuTag : int {
        kTagMail = 102,
        kTagPhotoUpload = 104,
        kTagHome = 107,
        kTagCamera = 109,
        kTagAlbum = 110,
        kTagRate = 111,
        kTagMoreGame = 125,
        kTagStreet = 127,
        kTagArCamera = 128,
        kTagMenu = 3101,
        kTagMusic = 3102,
        kTagBackKey = 3103,
        kTagPhotoClose = 3104,
        kTagCall = 1001,
        kTagFriendRoom = 1002,
        kTagDate = 1003,
    };
    static constexpr const char* kPhoneLayout = "Json/selectPeople.json";
    static constexpr const char* kDressUpLayout = "dressUp/dressUpModel.json";
    static constexpr const char* kHomeQuestion = "Are you sure to start over? All changes will be lost.";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    // An empty scene when the stage cannot be built.
    static engine::Scene* scene();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- backdrop and the girl -----------------------------------------------------------------
    void toChangeBg(engine::Node* node, engine::Touch* touch);
    void onModelTouch(engine::Node* node, engine::Touch* touch);
    void winkEye();
    void closedEye();
    void openEye();

    // ---- top-left menu and photos ----------------------------------------------------------------
    void initPopMenu();
    void onButtonClick(engine::Node* item);
    void moveMoreGameButton();
    void onDialogCallBack(int tag, const std::string& text);
    // An empty photo: the whole visible area; else the host's AR picture in the frame.
    void screenShot(const std::string& photo);
    void showARCamera();

    // ---- friend menu and phone -------------------------------------------------------------------
    void initRightBottomPopMenu();
    void onRightBottomPupMenuClick(engine::Node* item);
    void onBackButtonClick();
    void showPhoneCallDialog();
    void phoneCallButtonOnClick(engine::Node* node, engine::Touch* touch);
    void phoneDialogCloseOnClick(engine::Node* node, engine::Touch* touch);
    // Wired to nothing.
    void callFriend();
    void friendSpeak();

    // ---- the friend's figure (ShowFriend.cpp) ------------------------------------------------------
    void initBoyFriend();
    void initGirlFriend();
    void createFriendSkin(int body);
    void createFriendWaist(int n);
    void createFriendPants(int n);
    void createFriendCoat(int n);
    void createFriendDress(int n);
    void createFriendTiara(int n);
    void createFriendSunglasses(int n);
    void createFriendNecklace(int n);
    void createFriendEarring(int n);
    void createFriendBracelet(int n);
    void createFriendStockings(int n);
    void createFriendShoe(int n);
    void createFriendBag(int n);
    void createFriendProp(int n);
    // `kind` 0 the top, 1 the trousers.
    static int getFriendDefaultDressInt(int body, int kind);
    static int getFriendModelInt();
    void onBoyModelTouch(engine::Node* node, engine::Touch* touch);
    void playFriendMusic(float delay);
    // Wired to nothing: a here/away toggle for a boy-friend button.
    void onBoyFriendButtonClick(engine::Node* button);
    void createDeafultFriendModel(engine::Node* button, int body, bool here);

    // ---- the date (ShowDate.cpp) ---------------------------------------------------------------------
    void showTakeLayer();
    void chooseYourTopic(QVLayerJson* dateLayout);
    void randomTopicThing();
    int getLikeTopic();
    std::string getTopicSpriteTexture(int i);
    void topicSpriteMoveIntoScreen(engine::Node* sprite);
    void topicFrameOnClick(engine::Node* card, engine::Touch* touch);
    int isFriendLikeTpoic(engine::Node* card);
    void showFriendMoodFace(QVLayerJson* dateLayout, engine::Node* card);
    static int getTakeCharIntByString(const std::string& key);
    static std::string getTakeCharStringByInt(int index);
    void moodLayerDialogOnClick(engine::Node* node, engine::Touch* touch);
    void removeTakeLayer();
    void friendMoodAndFace();
    void happyBoy();
    void commonBoy();
    void sadBoy();
    void happyGirl();
    void commonGirl();
    void sadGirl();

    // ---- fields ----------------------------------------------------------------------------------------
    int m_backdrop = 0;
    int m_modelTapCount = 0;
    int m_friendSpeakToggle = 1;
    bool m_boyButtonHere = false;  // the dormant boy-friend button's next step is "away" once set
    int m_chooseCount = 0;         // 1 while the cards are up, 2 once the result is shown
    int m_resultMood = 0;
    float m_popDelay = 0;  // the next card's pop-in delay
    int m_girlSavedZ = kModelZ;
    engine::Point m_friendSavedAt;
    int m_friendSavedZ = 0;
    engine::Array* m_topicCards = nullptr;  // retained until the exit hook
    QVSprite* m_leadModel = nullptr;
    QVSprite* m_closedEye = nullptr;
    JXPopupMenu* m_popupMenu = nullptr;
    JXPopupMenu* m_friendMenu = nullptr;
    JXSnapshotLayer* m_snapshotLayer = nullptr;
    QVSprite* m_moreGameButton = nullptr;
    QVSprite* m_streetButton = nullptr;
    // The friend figure built last; an earlier one stays on the stage as it was.
    QVLayerJson* m_friendLayout = nullptr;  // retained, never added to the scene
    QVLayer* m_friendLayer = nullptr;
    QVSprite* m_friendBody = nullptr;
    QVSprite* m_friendHair = nullptr;
    QVSprite* m_friendHand = nullptr;
    QVSprite* m_friendWaist = nullptr;
    QVSprite* m_friendPants = nullptr;
    QVSprite* m_friendCoat = nullptr;
    QVSprite* m_friendDress = nullptr;
    QVSprite* m_friendTiara = nullptr;
    QVSprite* m_friendSunglasses = nullptr;
    QVSprite* m_friendNecklace = nullptr;
    QVSprite* m_friendEarring = nullptr;
    QVSprite* m_friendBracelet = nullptr;
    QVSprite* m_friendStockings = nullptr;
    QVSprite* m_friendShoe = nullptr;
    QVSprite* m_friendBag = nullptr;
    QVSprite* m_friendProp = nullptr;

  protected:
    Show() = default;
    ~Show() override;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    void buildFriend(bool girl);
    QVLayerJson* dateLayout() const;
    // Places a garment picture on the friend's body at its layout placeholder.
    QVSprite* placeFriendGarment(const char* key, int n, QVSprite** slot);
    void hideMenus();
    void restoreControls();
};
