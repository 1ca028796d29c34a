// Spa: the spa room. The lead model is shown twice: a small full-body model for the hair pages
// (shampoo and foam, shower, conditioner) and a big one with the face at twice the size for the
// face pages (towel, dryer, cleanser, essence, steamer, acne and mark removers, mask and cucumber
// slices, eye-bag remover, tweezers, glitter); turning from page 1 to page 2 zooms between them.
// The tools lie on a nine-page strip at the bottom. Entered from the task board it is also the
// scene of daily task 1. The textures and canvases that creams, dirt, conditioner and skin
// features are painted through, the wash tick and the room's tables are in SpaPainting.cpp.
// Depends on QVLayerJson, QVScrollLayer, QVCanvas, QVPen, QVSpriteAni, the corner menu
// (MakeUpMenu), the camera hook, PBase's task hooks, Middle and the shared scene state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class ParticleSystem;
class RenderTexture;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class JXModalDialog;
class JXPopupMenu;
class QVCanvas;
class QVLayer;
class QVLayerJson;
class QVScrollLayer;
class QVSprite;
class QVSpriteAni;
struct QVTouchEvent;

// The room's tables, in the layout space of the model they belong to.
extern const engine::Rect s_spaFaceRect;
extern const engine::Rect s_spaHairRect;
extern const engine::Rect s_spaHairZones[3];
extern const engine::Rect s_spaEyeZones[2];
extern const engine::Point s_spaFaceDropPoints[14];
extern const engine::Point s_spaBodyDropPoints[14];

// Which features were treated in this run: 1 until the first use of their tool. The small model
// hides the treated ones when the room zooms back out with the towel on.
extern unsigned char brow;
extern unsigned char acne;
extern unsigned char acne_shadow;
extern unsigned char pouch;
extern unsigned char freckle;
extern unsigned char DIRTYFACE_TAG;
// The nine acne places of the big model and which of them are cleared; refilled at every build.
extern engine::Rect ACNE_RECT_ARRAY[9];
extern bool ACNE_ARRAY[9];

class Spa : public engine::Layer {
  public:
    static constexpr int kPageCount = 9;
    static constexpr const char* kStartOverText = "Are you sure to start over? All changes will be lost.";
    static constexpr int kTagHome = 107;
    static constexpr int kTagCamera = 109;
    static constexpr int kTagStreet = 127;
    // Towel: on the head or off; the water animation: idle or playing; a picked bottle.
    static constexpr int kTowelOn = 40, kTowelOff = 41;
    static constexpr int kWaterIdle = 30, kWaterPlaying = 31;
    static constexpr int kBottlePicked = 50;
    // A pull out of the strip: the finger above this y, having moved more than kPullPoints.
    static constexpr float kPullAboveY = 160;
    static constexpr float kPullPoints = 40;
    static constexpr int kMaxBubbles = 300;
    static constexpr int64_t kBubbleGapMs = 19;
    static constexpr int kRinsePerTick = 15;
    static constexpr int64_t kPluckGapMs = 299;
    static constexpr int kMaxDrops = 5;

    static bool s_isFirstRun;
    // The run's feature flags and tables back to a fresh process (tests).
    static void resetStatics();

    // A scene holding a new spa; without the layer when it cannot be built.
    static engine::Scene* scene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- building ----------------------------------------------------------------------------
    void initScrollMenu();
    void attachPage(QVLayerJson* page, int index);
    void initTweezersControls();
    void initPopMenu();
    void initHairControls();
    void initBubbleControls();
    void initDressUpWithDuty();
    // SpaPainting.cpp
    void readAcneRects();
    void initFaceControls();
    void initAcneControls();
    void initPouchControls();
    void initHairPainting();

    // ---- tools ---------------------------------------------------------------------------------
    void onScrollItemTouchAble(engine::Node* item, engine::Touch* touch);
    bool onScrollItemWillMoveTo(engine::Node* item, QVTouchEvent* event);
    void onScrollItemDragActionTimer(engine::Node* item, engine::Touch* touch);
    void onScrollItemMoving(engine::Node* item, QVTouchEvent* event);
    void onScrollItemTouchEnded(engine::Node* item, QVTouchEvent* event);
    engine::Node* getSpriteToFromSprite(engine::Node* proxy) const;
    void onScrollItemToTouchAble(engine::Node* proxy, engine::Touch* touch);
    bool onScrollItemToWillMoveTo(engine::Node* proxy, QVTouchEvent* event);
    void onScrollItemToTouchEnded(engine::Node* proxy, QVTouchEvent* event);
    void onHairApplierTouchAble(engine::Node* bottle, engine::Touch* touch);
    void onHairApplierTouchEnded(engine::Node* bottle, QVTouchEvent* event);
    bool onHairApplierWillMoveTo(engine::Node* bottle, QVTouchEvent* event);
    void putBackBottle(engine::Node* bottle);
    void onFlowerChange(engine::Node* flower, engine::Touch* touch);
    void onButtonNext(engine::Node* item, engine::Touch* touch);
    void onHairLayerTouchAble(engine::Node* layer, engine::Touch* touch);
    bool onHairLayerBeforeMoving(engine::Node* layer, engine::Touch* touch);
    void onHairLayerMoving(engine::Node* layer, QVTouchEvent* event);
    void onHairLayerTouchEnded(engine::Node* layer, QVTouchEvent* event);
    void addHairBubble(engine::Touch* touch);
    void startHideBubble();
    void stopHideBubble();
    void onHideBubbleTimer();
    void onShowering();
    void useTowel(engine::Node* towel);
    void onTowelClick(engine::Node* towel, engine::Touch* touch);
    void onTowelBack();
    void useDryer(engine::Node* dryer);
    void onDrying();
    void snapCuke(engine::Node* item, engine::Touch* touch);
    void removeCuke(engine::Node* slice);
    void removeAllCuke();
    void onSpriteCukeClick(engine::Node* slice, engine::Touch* touch);
    void removeBrow(engine::Node* tweezers);
    void onScrollPageChanged(engine::Node* strip, int page, int previous);
    void bubbleAndFlower();

    // ---- painting (SpaPainting.cpp) ------------------------------------------------------------
    engine::RenderTexture* createFaceRectRender(const engine::Rect& rect);
    QVCanvas* createFaceRectCanvas(const engine::Rect& rect);
    static void visitNode(engine::Node* node, const engine::Rect& rect);
    void renderFace();
    void renderHair();
    void leaveFaceDrawingMode();
    void startCreamStroke(const char* cream, const engine::Point& offset, float pen, engine::Touch* touch);
    void moveCreamStroke(engine::Touch* touch);
    void endCreamStroke(engine::Touch* touch);
    void startHairStroke(engine::Touch* touch);
    void moveHairStroke(engine::Touch* touch);
    void endHairStroke(engine::Touch* touch);
    void onWashFaceActionTimer(engine::Node* shower);
    void removeAcne(engine::Node* remover);
    void removeAcneShadow(engine::Node* remover);
    void removePouch(engine::Node* remover);
    void addFaceWaterDrop();

    // ---- task mode, menu, camera -----------------------------------------------------------------
    void backButtonOnClick(engine::Node* item, engine::Touch* touch);
    void finishButtonOnClick(engine::Node* item, engine::Touch* touch);
    void finishDialogOnClick(engine::Node* item, engine::Touch* touch);
    void dutyButtonOnClick(engine::Node* item, engine::Touch* touch);
    void dutyPromptOnClick(engine::Node* item, engine::Touch* touch);
    void dialogOnClick(engine::Node* item, engine::Touch* touch);
    void onButtonClick(engine::Node* item);
    void onDialogCallBack(int tag, const std::string& answer);
    void screenShot();

    // ---- state ----------------------------------------------------------------------------------
    int currentPage = 0;
    int voiceToggle = 0;
    int changeCounter = 0;
    int shampooKind = 0;
    int64_t lastPluckTime = 0;
    int64_t lastBubbleTime = 0;
    bool cuke1OnEye = false, cuke2OnEye = false;
    unsigned dryerSoundId = 0;
    int towelTag = kTowelOff;

    engine::Node* pickedBottle = nullptr;
    QVSprite* background = nullptr;
    QVSprite* bathBubbles = nullptr;
    QVSprite* bobbingBubble = nullptr;
    QVSprite* bathFlower = nullptr;
    QVLayerJson* smallModel = nullptr;
    QVLayerJson* bigModel = nullptr;
    engine::Point smallBodyPosition, bigBodyPosition;
    engine::Node* hairStray = nullptr;
    engine::Layer* stripLayer = nullptr;
    QVScrollLayer* strip = nullptr;
    QVLayerJson* pages[kPageCount] = {};
    JXPopupMenu* popMenu = nullptr;
    QVSprite* hand = nullptr;
    QVLayer* hairLayer = nullptr;
    QVLayer* bubbleLayer = nullptr;
    QVSpriteAni* waterAni = nullptr;
    engine::ParticleSystem* showerParticle = nullptr;
    engine::ParticleSystem* steamParticle = nullptr;
    engine::ParticleSystem* dryerParticle = nullptr;
    engine::ParticleSystem* glitterParticle = nullptr;
    QVSprite* backButton = nullptr;
    QVSprite* finishButton = nullptr;
    QVSprite* dutyButton = nullptr;
    JXModalDialog* dutyDialog = nullptr;
    JXModalDialog* taskDialog = nullptr;

    // Painting.
    engine::RenderTexture* faceTexture = nullptr;
    QVCanvas* faceCanvas = nullptr;
    QVCanvas* dirtCanvas = nullptr;
    engine::RenderTexture* dirtTexture = nullptr;
    engine::Sprite* washBrush = nullptr;
    QVCanvas* acneCanvas = nullptr;
    QVCanvas* markCanvas = nullptr;
    QVCanvas* pouchCanvas = nullptr;
    engine::RenderTexture* hairTexture = nullptr;
    QVCanvas* hairCanvas = nullptr;
    QVLayer* smallDropLayer = nullptr;
    QVLayer* bigDropLayer = nullptr;

  protected:
    Spa() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    std::string keyOf(engine::Node* item) const;
    engine::Node* sibling(engine::Node* item, const std::string& key) const;
    engine::Node* pageItem(int page, const std::string& key) const;
    engine::Node* small(const char* key) const;
    engine::Node* big(const char* key) const;
    void showShadow(engine::Node* item, bool show, float delay);
    void countChange();
    void closeMenu();
    void setClosedEye(bool shown);
    void toolStart(engine::Node* item, engine::Touch* touch);
    void toolMove(engine::Node* item, QVTouchEvent* event);
    void toolRelease(engine::Node* item, QVTouchEvent* event);
    void moveToTouch(engine::Node* item, engine::Touch* touch, const engine::Point& offset);
    void placeShowerParticle(engine::Node* shower);
    void placeDryerParticle(engine::Node* dryer);
    void startGlitter(engine::Node* item, engine::Touch* touch, const char* file,
                      const engine::Point& offset);
    void fadeFreckles();
    void takeTowelOff();
    void snapshotCover(int previous);
    void dropHairStray(float fade);
    void showModal(JXModalDialog** slot, QVLayerJson* layout, engine::Node* parent, int z);
    bool isTaskMode() const;
};
