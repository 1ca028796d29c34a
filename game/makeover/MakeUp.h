// MakeUp: the make-up room. The lead model sits in a hidden marker layout that lends every face
// part its place, scale and z; side lists change her hair, lenses, earrings, mask and tiara, and
// a nine-page tool strip at the bottom carries the appliers (liner, shadow, mascara, blusher,
// lipstick), the cleansing oil and cotton, and the way on to the dress-up room. The choices go to
// the lead-model globals; the painted make-up lives in g_makeUpArray (MakeUpPainting.cpp), so it
// survives leaving the room. Depends on QVLayerJson, QVScrollLayer, QVTrackBar, QVSprite, the
// corner menu (MakeUpMenu), the camera hook, Middle and the shared scene state.
#pragma once

#include <string>

#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class RenderTexture;
class Scene;
class Touch;
}  // namespace engine
class JXModalDialog;
class JXPopupMenu;
class QVCanvas;
class QVLayer;
class QVLayerJson;
class QVScrollLayer;
class QVSprite;
struct QVTouchEvent;

// The painting tools, in the order the face copies are looked for.
enum MakeUpTool : int { kToolLiner = 0, kToolShadow, kToolLash, kToolBlusher, kToolLip, kToolCount };

// What each tool paints with; one row a tool.
struct MakeUpToolRow {
    int layerIndex;          // in g_makeUpArray
    const char* marker;      // the model-layout marker of its layer
    float rotation;          // of the applier while it paints
    engine::Point offset;    // of the applier from the finger
    float penDrag, penFace;  // pen size by drag and on the face
    int copyZ;               // of the face copy; -1: the marker's z
};

class MakeUp : public engine::Layer {
  public:
    static constexpr int kPageCount = 9;
    static constexpr int kSideListCount = 8;
    static constexpr const char* kModelLayout = "makeUp/makeUpModel.json";
    static constexpr const char* kPageLayout = "makeUp/pageLayerJson/makeUpPage";
    static constexpr const char* kBackground = "makeUp/backGround.png";
    static constexpr const char* kResetText = "Reset?|Are you sure to reset? All changes will be lost.";
    static constexpr const char* kStartOverText = "Are you sure to start over? All changes will be lost.";
    static constexpr const char* kRatingText =
        "If you like this game please rate it to keep free updates coming. Thanks!";
    static constexpr int kTagMail = 102;
    static constexpr int kTagPhotoUpload = 104;
    static constexpr int kTagReset = 106;
    static constexpr int kTagHome = 107;
    static constexpr int kTagCamera = 109;
    static constexpr int kTagAlbum = 110;
    static constexpr int kTagRate = 111;
    static constexpr int kTagMoreGame = 125;
    static constexpr int kTagStreet = 127;
    // An item's touch is a tap when it moved less than this sideways (or less than upwards).
    static constexpr float kTapPoints = 100;
    static constexpr float kMascaraTapPoints = 10;
    // A pull out of the strip: the finger above this y, having risen more than kPullPoints.
    static constexpr float kPullAboveY = 160;
    static constexpr float kPullPoints = 40;
    static constexpr float kDragDelaySeconds = 0.2f;
    static constexpr float kHopSeconds = 0.2f;
    static constexpr float kHopPoints = 25;
    static constexpr float kHomeSeconds = 0.3f;
    static constexpr float kPagerSlideSeconds = 2;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kItemPriority = -500;

    // The process-wide state the room keeps between visits.
    static bool s_isFirstTimeIntoMakeUp;
    static bool s_isFirstShowMakeUpPages;
    static bool s_isFirstShowSideList[kSideListCount];
    static int changeTimes;
    // Back to a fresh process (tests).
    static void resetStatics();

    // `layer` itself in a new scene; null: a new layer, and no scene at all when it cannot be
    // built (its model layout is missing), so the router stays on its loading picture.
    static engine::Scene* scene(MakeUp* layer);
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void visit() override;

    // ---- building ----------------------------------------------------------------------------
    void initVariables();
    void initFrames();
    bool initModel();
    void initRendering();
    void initPopMenu();

    // ---- tool pages and items ----------------------------------------------------------------
    void attachScrollItemEvent(QVLayerJson* page);
    std::string getScrollItemKey(engine::Node* item) const;
    engine::Node* getScrollItemByKey(engine::Node* item, const std::string& key) const;
    void showScrollItemShadow(engine::Node* item, bool show, float delay);
    void onScrollItemClickTo(engine::Node* item, QVTouchEvent* event);
    void onCleansingOilOnTouch(engine::Node* item, QVTouchEvent* event);
    void onButtonNext(engine::Node* item, engine::Touch* touch);
    void onScrollMakeUpPageChange(engine::Node* pager, int page, int previous);

    // ---- side lists ----------------------------------------------------------------------------
    void setUpScrollSide(const char* folder, int count, const char* name, int firstShow, float scale);
    void removeSideList();
    void toChangeHair(engine::Node* item, engine::Touch* touch);
    void toChangeEye(engine::Node* item, engine::Touch* touch);
    void toChangeEarring(engine::Node* item, engine::Touch* touch);
    void toChangeTiara(engine::Node* item, engine::Touch* touch);
    void toChangeMask(engine::Node* item, engine::Touch* touch);
    void toChangeLinerApplier(engine::Node* item, engine::Touch* touch);
    void toChangeShadowApplier(engine::Node* item, engine::Touch* touch);
    void toChangeLashApplier(engine::Node* item, QVTouchEvent* event);

    // ---- appliers --------------------------------------------------------------------------------
    void toRenderThings(engine::Node* item, engine::Touch* touch);
    void onScrollItemTouchAble(engine::Node* item, engine::Touch* touch);
    bool onScrollItemWillMoveTo(engine::Node* item, QVTouchEvent* event);
    void onScrollItemMoving(engine::Node* item, QVTouchEvent* event);
    void onScrollItemTouchEnded(engine::Node* item, QVTouchEvent* event);

    // ---- painting (MakeUpPainting.cpp) -----------------------------------------------------------
    void beginTouchDrawing(engine::RenderTexture* target, engine::RenderTexture* stroke);
    void touchDrawing(engine::RenderTexture* target, engine::RenderTexture* stroke, engine::Node* canvasNode,
                      engine::Node* reveal);
    void touchDrawingEnded(engine::RenderTexture* target, engine::RenderTexture* stroke);
    void onScrollItemDragActionTimer(engine::Node* item, engine::Touch* touch);
    void onDrawLayerTouchBegan(engine::Node* layer, engine::Touch* touch);
    bool onDrawLayerBeforeMoving(engine::Node* layer, engine::Touch* touch);
    void onDrawLayerTouchEnded(engine::Node* layer, QVTouchEvent* event);
    void onBackHome();
    void onCanvasTouchBegan(engine::Node* canvas, engine::Touch* touch);
    void onSpriteCleanTouchAble(engine::Node* cotton, engine::Touch* touch);
    bool onSpriteCleanBeforeMoving(engine::Node* cotton, engine::Touch* touch);
    void onSpriteCleanTouchEnded(engine::Node* cotton, QVTouchEvent* event);
    // The layer the cotton erases on `page`; -1 on the pages without one.
    static int getCleanWithCanve(int page);
    // The tool of a tool page; -1 on pages 0 and 8.
    static int toolOfPage(int page);
    static const MakeUpToolRow& toolRow(int tool);
    // The reveal picture's file for the tool of `page` with the selected applier tag.
    std::string revealFile(int page, int appliedTag) const;
    // Makes the reveal picture of the current page, hidden, in the model layout.
    void prepareRevealPicture(const std::string& file, int tool);
    void removeRevealPicture();
    engine::RenderTexture* layerOf(int tool) const;
    // The canvas's side of a stroke: the mask it draws under the finger.
    void clearCanvas();
    void setTouchDrawing(bool on);
    void setCanvasOffset(const engine::Point& offset);
    void setPenSize(float size);
    void canvasTouchBegan(engine::Touch* touch);
    void canvasTouchMoved(engine::Touch* touch);
    void canvasTouchEnded(engine::Touch* touch);
    void setCanvasErasing(bool erase);
    void initCanvas();
    engine::Node* canvasNode() const;
    bool isTouchDrawOn() const;

    // ---- menu and camera -------------------------------------------------------------------------
    void onButtonClick(engine::Node* item);
    void moveMoreGameButton();
    void screenShot();
    void onDialogCallBack(int tag, const std::string& answer);
    void dialogOnClick(engine::Node* node, engine::Touch* touch);
    void onRandomTime1();
    void onRandomTime2();
    void music1();
    void music2();

    // ---- state ----------------------------------------------------------------------------------
    int currentPage = 0;
    int deviceFlag = 0;
    int selectedTag = -1;
    int openListTag = -2;
    int linerColor = 0;
    int shadowColor = 0;
    int mascaraColor = 1;
    bool cottonInUse = false;

    QVLayerJson* modelLayout = nullptr;
    engine::Layer* sideBarLayer = nullptr;
    engine::Node* sideBar = nullptr;
    engine::Layer* pagerLayer = nullptr;
    engine::Node* pagerBackground = nullptr;
    QVScrollLayer* pager = nullptr;
    QVLayerJson* pages[kPageCount] = {};
    QVScrollLayer* sideList = nullptr;
    QVSprite* hairSprite = nullptr;
    QVSprite* eyeSprite = nullptr;
    QVSprite* earringSprite = nullptr;
    QVSprite* necklaceSprite = nullptr;
    QVSprite* maskSprite = nullptr;
    QVSprite* tiaraSprite = nullptr;
    QVSprite* bathTowel = nullptr;
    JXPopupMenu* popMenu = nullptr;
    JXModalDialog* dutyDialog = nullptr;

    // Painting.
    QVSprite* sources[kToolCount] = {};
    QVSprite* faceCopies[kToolCount] = {};
    QVSprite* revealPicture = nullptr;
    engine::RenderTexture* strokeTexture = nullptr;
    engine::RenderTexture* targetLayer = nullptr;
    QVLayer* drawLayer = nullptr;
    QVCanvas* canvas = nullptr;

  protected:
    MakeUp() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    engine::Node* marker(const char* key) const;
    // The picture at the marker, replacing what `slot` holds; z kMarkerZ takes the marker's z.
    QVSprite* placeAtMarker(QVSprite** slot, const std::string& file, const char* key, bool markerScale,
                            int z);
    void hop(engine::Node* item);
    void countChange();
    void closeMenu();
    bool isTap(QVTouchEvent* event, float limit) const;
    // The item with `key` on page `page`.
    engine::Node* pageItem(int page, const std::string& key) const;
    void startOver(bool keepSunglasses);
    void hideSideBar();
};
