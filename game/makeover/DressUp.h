// DressUp: the dress-up room. The lead model stands in the middle wearing her outfit over the
// make-up painted in the make-up room; a strip of 13 garment categories runs along the bottom, a
// tap on one opens its thumbnails at the right edge, and a tap on a thumbnail dresses her at once.
// Her outfit lives only in the lead-model globals, from which the composer dresses her later. The
// strip's last item (outside task mode) leads to the show stage. A corner menu carries home,
// music, reset, camera and rating; a street button leads back to the street.
// Depends on QVLayerJson, QVHScrollLayer/QVVScrollLayer, QVSprite, JXPopupMenu, PhotoHook,
// QVUtils, Common, Middle, PBase and the scene state.
#pragma once

#include <string>

#include "game/shell/PhotoHook.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class JXModalDialog;
class JXPopupMenu;
class QVHScrollLayer;
class QVLayerJson;
class QVSprite;
class QVVScrollLayer;

class DressUp : public engine::Layer {
  public:
    // One garment category of the strip, in strip order.
    struct Category {
        const char* key;  // the placeholder in the model layout
        int* global;      // the outfit global it writes
        int items;
        float rowHeight;  // of the thumbnail list
        const char* thumbFolder;
        const char* pictureFolder;
        bool copyScale;
        bool copyRotation;
    };
    static constexpr int kCategoryCount = 13;
    static const Category kCategories[kCategoryCount];
    enum CategoryIndex : int {
        kTop = 0,
        kTrousers = 1,
        kDress = 2,
        kCoat = 3,
        kTiara = 4,
        kSunglasses = 5,
        kNecklace = 6,
        kEarring = 7,
        kBracelet = 8,
        kStockings = 9,
        kShoe = 10,
        kBag = 11,
        kProp = 12,
    };

    // Every part of the figure sits this far below its placeholder.
    static constexpr float kPlacementOffsetY = -170;
    static constexpr float kBackgroundScale = 2.0f;
    static constexpr float kStripItemWidth = 105;
    static constexpr float kStripWidth = 768;
    static constexpr float kStripHeight = 140;
    static constexpr float kStripY = 20;
    static constexpr float kCollapseSeconds = 0.3f;
    static constexpr float kExpandEnableSeconds = 0.4f;
    static constexpr float kStripSlideSeconds = 0.3f;
    static constexpr float kBlinkSeconds = 0.2f;
    static constexpr float kBlinkGapSeconds = 0.4f;
    static constexpr float kHurryUpSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kMakeUpLayerScale = 0.2222222f;  // 2/9
    static constexpr float kMakeUpLayerX = 383.6f;
    static constexpr float kMakeUpLayerY = 860.3f;
    static constexpr int kMakeUpLayerTag = 350;  // + layer 0..4; 353 is the lashes
    static constexpr int kLashLayerTag = 353;
    static constexpr int kClosedEyeTag = 2525;
    static constexpr int kBodyTag = 222;
    static constexpr int kSparkleZ = 100;
    static constexpr int kBottomBarZ = 20;
    static constexpr int kStripZ = 22;
    static constexpr int kSidePanelZ = 30;
    static constexpr int kMenuZ = 999;
    enum MenuTag : int {
        kTagMail = 102,
        kTagPhotoUpload = 104,
        kTagReset = 106,
        kTagHome = 107,
        kTagCamera = 109,
        kTagAlbum = 110,
        kTagRate = 111,
        kTagMoreGame = 125,
        kTagStreet = 127,
        kTagMenu = 3101,
        kTagMusic = 3102,
        kTagBackKey = 3103,
        kTagPhotoClose = 3104,
    };
    static constexpr const char* kModelLayout = "dressUp/dressUpModel.json";
    static constexpr const char* kMakeUpLayout = "makeUp/makeUpModel.json";
    static constexpr const char* kHomeQuestion = "Are you sure to start over? All changes will be lost.";
    static constexpr const char* kResetQuestion = "Reset?|Are you sure to reset? All changes will be lost.";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    // Null when the room cannot be built (its model layout is missing): the router then stays on
    // its loading picture.
    static engine::Scene* scene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- building -------------------------------------------------------------------------------
    // Clears the pointers a rebuild of the girl replaces: garments, body, closed eye, sparkle.
    void initVariables();
    void initFrames();
    // False without the model layout.
    bool initModelLayer();
    // The painted make-up layers on her face, then the closed eye.
    void initRendered();
    void winkEye();
    void initPopMenu();

    // ---- blinking and voices ----------------------------------------------------------------------
    void onRandomTime();
    void closedEye();
    void openEye();
    void playHurryUp();

    // ---- handlers ---------------------------------------------------------------------------------
    void onClickScrollMenu(engine::Node* item, engine::Touch* touch);
    void onSideClick(engine::Node* item, engine::Touch* touch);
    void showScrollOnClick(engine::Node* toggle, engine::Touch* touch);
    void showButtonUpEnableTrue();
    void onButtonClick(engine::Node* item);
    void moveMoreGameButton();
    void screenShot();
    virtual void onDialogCallBack(int tag, const std::string& answer);

    // ---- task mode: task 2 of the daily tasks, dressing her in the asked kind -----------------------
    // The kind the board asked for, 1 to 3; any other stored value matches nothing.
    enum DutyType : int { kDutyNone = 0, kDutyKind1 = 1, kDutyKind2 = 2, kDutyKind3 = 3 };
    static constexpr int kDutyTask = 2;
    static constexpr int kDutyDialogZ = 2000;
    static constexpr int kDutyButtonZ = 200;
    static constexpr int kDutyTaskButtonZ = 1000;
    static constexpr int kDutyButtonPriority = -2000;
    static DutyType intConversionWithDutyColor(int stored);
    // True when the sprite shows and its picture is one of the kind's garments.
    static bool isDressColorSameWithDuty(const QVSprite* sprite, int kind);
    void initDressUpWithDuty();
    void initDutyDress();
    void onFinishButtonClick(engine::Node* node, engine::Touch* touch);
    void showDutyPormpt();
    void dutyButtonOnClick(engine::Node* node, engine::Touch* touch);
    void dutyPromptOnClick(engine::Node* node, engine::Touch* touch);
    void finishDialogOnClick(engine::Node* node, engine::Touch* touch);
    void backButtonOnClick(engine::Node* node, engine::Touch* touch);
    void playDutySound(int kind);
    // What she wore on entry, put back on leaving: nothing tried on in a task is kept.
    void saveDutyOutfit();
    void restoreDutyOutfit();
    bool isDutyMode() const;

    // Puts category `index`'s item `n` on the girl by the placement rule, replacing what she wore
    // there. Null (and nothing changes) off the table or without the picture or placeholder.
    QVSprite* replaceGarment(int index, int n);
    void removeGarment(int index);
    QVSprite* getGarment(int index) const;
    // Process-wide statics back to their values at launch (tests).
    static void resetStatics();

    // ---- state ------------------------------------------------------------------------------------
    unsigned dutyVoiceId = 0;
    // The outfit globals on entry in task mode: dress type, dress, bag, bracelet, coat, trousers,
    // prop, shoe, stockings, sunglasses, top, tiara, earring, necklace.
    int savedOutfit[14] = {};
    JXModalDialog* dutyDialog = nullptr;
    QVSprite* finishButton = nullptr;
    QVSprite* dutyButton = nullptr;
    QVSprite* backButton = nullptr;
    QVSprite* sideBar = nullptr;
    QVSprite* bottomBar = nullptr;
    QVVScrollLayer* sideScroll = nullptr;  // the open thumbnail list
    QVHScrollLayer* scrollMenu = nullptr;  // the category strip
    engine::Layer* sidePanel = nullptr;
    engine::ParticleSystem* sparkle = nullptr;
    JXPopupMenu* popMenu = nullptr;
    QVLayerJson* modelLayout = nullptr;
    QVSprite* bodySprite = nullptr;
    QVSprite* garments[kCategoryCount] = {};
    QVSprite* closedEyeSprite = nullptr;
    QVSprite* collapseToggle = nullptr;

    static bool dressScrollMenuIsFirstRun;
    static bool dressSideScrollIsFirstRun[kCategoryCount];
    static bool s_isFirstDress;
    static int changeTimedress;

  protected:
    DressUp() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    QVSprite* placeOnModel(const std::string& file, const std::string& key, bool copyScale, bool copyRotation,
                           int z = kUseKeyZ);
    void addOutfit();
    void openCategory(int index);
    void closeSideList();
    void countVoice();
    void afterExpand();
    PhotoHook::OwnerHandler photoOwner();
    static constexpr int kUseKeyZ = -100000;
};
