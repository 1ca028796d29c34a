// FriendRoom: the friends' dressing rooms. The friend called on the street's phone stands in the
// middle; a bar of garment categories along the bottom ends in a next button, and an open
// category lists its thumbnails at the right edge. A tapped thumbnail dresses the friend at once;
// one not yet won in the prize scene carries a lock and opens a dialog that sends the player to the
// street's task board instead. The next button takes the friend to the show stage, through the
// street's backdrop choice when the friend is not on the stage yet. The boy's and the girl's rooms
// are one design: BoyFriend and GirlFriend only hand it their table of differences (Twin) and play
// their own third arrival voice. Choices live in the friend globals; the stage composes the
// figure from them. Depends on FriendOutfit, the prize scene's locks, the street's backdrop
// dialog, JXPopupMenu, JXModalDialog, the photo hook, QVScrollLayer, QVUtils, Middle and the
// scene state.
#pragma once

#include <string>

#include "game/street/FriendOutfit.h"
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
class QVSprite;
class QVVScrollLayer;

class FriendRoom : public engine::Layer {
  public:
    // Bar entries 0..12 for categories; the last entry remembers the room's first visit.
    static constexpr int kFirstRunEntries = 15;
    static constexpr int kRoomEntry = 14;

    // What sets the boy's room apart from the girl's.
    struct Twin {
        FriendOutfit::Sex sex;
        const char* barFolder;  // "boyFriend/button/": 001.png up to the category count
        bool showBarFrame;      // the boy's bar frame is made visible; the girl's keeps the layout's
        const char* ownVoice;   // a voice file the room registers itself, or null
        bool* firstRun;         // the room's first-run flags, kFirstRunEntries of them
    };

    static constexpr int kLockTag = 153;
    static constexpr const char* kLockPicture = "lock.png";
    static constexpr const char* kWinItLayout = "Json/friendsUnlock.json";
    static constexpr const char* kNextPicture = "button/boyNext.png";
    static constexpr const char* kSparkleFile = "particles/dress.plist";
    static constexpr const char* kHomeQuestion = "Are you sure to start over? All changes will be lost.";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";
    static constexpr int kBackgroundZ = -1;
    static constexpr int kSideFrameZ = 10;
    static constexpr int kSideListZ = 11;
    static constexpr int kBarFrameZ = 20;
    static constexpr int kBarZ = 120;
    static constexpr int kSparkleZ = 100;
    static constexpr int kMenuZ = 999;
    static constexpr int kWinItZ = 1000;
    static constexpr int kPhotoZ = 5000;
    static constexpr int kSnapshotZ = 10000;
    static constexpr int kMenuPriority = -128;
    static constexpr int kArCameraTag = 112;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kBarSlideSeconds = 1.0f;
    static constexpr float kBarItemWidth = 105;
    static constexpr float kBodyDrop = 70;
    enum MenuTag : int {
        kTagMail = 102,
        kTagPhotoUpload = 104,
        kTagHome = 107,
        kTagCamera = 109,
        kTagAlbum = 110,
        kTagRate = 111,
        kTagMoreGame = 125,
        kTagNext = 127,
        kTagArCamera = 128,
        kTagStreet = 129,
        kTagMenu = 3101,
        kTagMusic = 3102,
        kTagPhotoClose = 3104,
    };

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // ---- building, in the order init runs them -----------------------------------------------------
    void initVariables();
    void initWithJson();
    void initFrames();
    void initPopMenu();
    void initModel();
    void initEvent();

    // ---- handlers --------------------------------------------------------------------------------------
    void onClickScrollMenu(engine::Node* node, engine::Touch* touch);
    void onSideClick(engine::Node* thumbnail, engine::Touch* touch);
    void onButtonClick(engine::Node* item);
    void onDialogCallBack(int tag, const std::string& text);
    void closeButtonOnClick(engine::Node* node, engine::Touch* touch);
    void winItOnClick(engine::Node* node, engine::Touch* touch);
    // Wired to nothing: the street through the loading scene.
    void callOffOnClick(engine::Node* node, engine::Touch* touch);

    // ---- the figure ----------------------------------------------------------------------------------
    void createFriendSkin(int body);
    void createFriendWaist(int n);
    void createFriendPants(int n);
    void createFriendCoat(int n);
    void createFriendDress(int n);  // the boy wears none
    void createFriendTiara(int n);
    void createFriendSunglasses(int n);
    void createFriendNecklace(int n);
    void createFriendEarring(int n);
    void createFriendBracelet(int n);
    void createFriendStockings(int n);
    void createFriendShoe(int n);
    void createFriendBag(int n);
    void createFriendProp(int n);
    // The friend's stored body, 2 when none is stored.
    int getModelInt() const;
    // `kind` 1 the top, 2 the trousers.
    static int getDefaultDressWithStreet(int body, int kind);

    // ---- locks, photos, menu, voices -----------------------------------------------------------------
    bool isSideItemLocked(engine::Node* thumbnail);
    void initWinWithIt();
    // An empty photo: the whole visible area; else the host's AR picture.
    void screenShot(const std::string& photo);
    void showARCamera();
    void moveMoreGameButton();
    // Moves the next button as moveMoreGameButton moves its two; nothing calls it.
    void moveStreetButton();
    void friendCall();
    void modelCall();
    // The room's own third arrival voice.
    virtual void thirdCall() = 0;
    // To the stage, through the backdrop choice while the friend is not on it yet.
    void goNext();

    const FriendOutfit::Table& table() const { return *m_table; }
    const Twin& twin() const { return m_twin; }
    QVSprite* garment(FriendOutfit::Category category) const { return m_figure.worn(category); }

    // ---- fields (plain pointers to the room's own nodes) ---------------------------------------------
    QVLayerJson* m_layout = nullptr;
    QVSprite* m_barFrame = nullptr;
    QVSprite* m_sideFrame = nullptr;
    QVHScrollLayer* m_bar = nullptr;
    QVVScrollLayer* m_sideList = nullptr;  // the open category's thumbnails
    JXModalDialog* m_winItDialog = nullptr;
    engine::ParticleSystem* m_sparkle = nullptr;
    QVSprite* m_body = nullptr;
    QVSprite* m_hair = nullptr;  // the girl's
    QVSprite* m_hand = nullptr;  // the girl's
    JXPopupMenu* m_popupMenu = nullptr;
    JXSnapshotLayer* m_snapshotLayer = nullptr;
    QVSprite* m_moreGameButton = nullptr;
    QVSprite* m_nextButton = nullptr;
    QVSprite* m_streetButton = nullptr;
    int m_callVoice = 1;  // the girl's: 1 "girlCall1" next, 2 "girlCall2"

  protected:
    explicit FriendRoom(const Twin& twin);
    ~FriendRoom() override;

  private:
    void openCategory(int index);
    void closeSideList();
    void showControls(bool shown);
    void wear(FriendOutfit::Category category, int n);

    Twin m_twin;
    const FriendOutfit::Table* m_table;
    FriendOutfit::RoomFigure m_figure;
};

class BoyFriend : public FriendRoom {
  public:
    static engine::Scene* scene();
    void boyFriendCall();
    void thirdCall() override { boyFriendCall(); }
    // Every entry true at process start; tests put them back.
    static bool friendSideScrollIsFirstRun[kFirstRunEntries];
    static void resetFirstRun();

  protected:
    BoyFriend();
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class GirlFriend : public FriendRoom {
  public:
    static engine::Scene* scene();
    void girlFriendCall();
    void thirdCall() override { girlFriendCall(); }
    static bool girlFriendSideScrollIsFirstRun[kFirstRunEntries];
    static void resetFirstRun();

  protected:
    GirlFriend();
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
