// Scroll lists: a QVLayer holding a strip of items along one axis, scrolled by moving the layer
// itself under a clip rectangle fixed in its parent's space. Free mode drags, flings, rubber-bands
// at the ends and settles back into range; page mode turns one page for a drag of more than 100
// points. Pictures load lazily page by page; item clicks reach one owner callback only for
// touches inside the touch rectangle. Arrows, page dots, a background node or colour band, and a
// hold-to-drag-out mode for items are optional. QVHScrollLayer runs left to right,
// QVVScrollLayer top to bottom. Depends on QVLayer, QVSprite, QVTrackBar, QVUtils and the engine's
// actions, scheduler and gradient layer.
#pragma once

#include <string>
#include <vector>

#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"

class QVTrackBar;
namespace engine {
class GradientLayer;
}

// One item of the strip: its content and the extent of its slot (which may differ from the
// picture's size).
class QVScrollItem : public engine::Ref {
  public:
    // Null for a null content.
    static QVScrollItem* create(QVBase* content, float width, float height);
    static QVScrollItem* itemWithQVBase(QVBase* content, float width, float height) {
        return create(content, width, height);
    }
    QVBase* getContentQVBase() const { return itemContent; }
    engine::Node* getContentNode() const { return itemContent ? itemContent->nodeInstance() : nullptr; }
    void setContent(QVBase* content);

    QVBase* itemContent = nullptr;
    float itemWidth = 0;
    float itemHeight = 0;

  private:
    QVScrollItem() = default;
    // Keeps the content alive while it waits in an item array (the list does not own it otherwise).
    engine::RefPtr<engine::Node> contentNode;
};

// (list, new page, previous page).
using QVPageChangeCallback = engine::Callback<void(engine::Node*, int, int)>;
// (list).
using QVScrollStopedCallback = engine::Callback<void(engine::Node*)>;

class QVScrollLayer : public QVLayer {
  public:
    static constexpr float kPageTurnPoints = 100;
    static constexpr int64_t kFlingMaxMs = 299;
    static constexpr float kFlingMinPoints = 30;
    static constexpr float kRubberBandPoints = 50;
    static constexpr float kOvershootPoints = 50;
    static constexpr float kOvershootSeconds = 0.1f;
    static constexpr float kSettleSeconds = 0.3f;
    static constexpr float kReturnSeconds = 0.2f;
    static constexpr float kPageMoveSeconds = 0.3f;
    static constexpr float kResumeDelaySeconds = 0.1f;
    static constexpr float kDragOutHoldSeconds = 0.3f;
    static constexpr float kDragOutCancelPoints = 10;
    static constexpr int kDragOutActionTag = 19123;
    static constexpr int kLeftArrowTag = -10001;
    static constexpr int kRightArrowTag = -10002;
    static constexpr int kArrowZ = 9999;
    static constexpr int kBackgroundZ = -1000;
    static constexpr int kColorBandZ = -999999;
    // A page count's fractional part above this counts as one more page.
    static constexpr float kPageFraction = 0.05f;

    ~QVScrollLayer() override;

    // ---- building ------------------------------------------------------------------------------
    // Lays out the strip; a null touchRect means the scroll rectangle, a null items array empties
    // the list. Items are clickable when itemsClickable or selectOnClick is set; a pressed look of
    // opacity 255 and white means none.
    void initWithItems(engine::Array* items, const engine::Rect& scrollRect, const engine::Rect* touchRect,
                       bool lazyLoad, engine::Ref* target, const QVTouchCallback& click,
                       uint8_t pressedOpacity, const engine::Color3B& pressedColor, bool itemsClickable,
                       bool itemTouchRect, bool clip, float spacing, bool itemDragOut);
    // The list's existing children become the strip, in position order.
    void initWithSubNodes(bool clip);

    // ---- item factories: new pooled arrays of QVScrollItem -------------------------------------------
    static engine::Array* itemsSpriteWithFileArray(const char* const* files, int count, bool lazy, float x,
                                                   float y, float scale, float width, float height);
    static engine::Array* itemsSpriteWithFileVector(const std::vector<std::string>& files, bool lazy, float x,
                                                    float y, float scale, float width, float height);
    static engine::Array* itemsWithQVBaseArray(const std::vector<QVBase*>& contents, float width,
                                               float height);
    // Wraps each item's content in a new QVLayer at (0, 0), the content at (x, y) inside it.
    static engine::Array* itemsSpriteToLayer(engine::Array* items, float x, float y);
    static engine::Array* itemsLayerWithFileArray(const char* const* files, int count, bool lazy, float x,
                                                  float y, float scale, float width, float height);
    static engine::Array* itemsLayerWithFileVector(const std::vector<std::string>& files, bool lazy, float x,
                                                   float y, float scale, float width, float height);
    // The folder's ".png" files in ascending order.
    static engine::Array* itemsSpriteWithFolder(const std::string& folder, bool lazy, float x, float y,
                                                float scale, float width, float height);
    static engine::Array* itemsLayerWithFolder(const std::string& folder, bool lazy, float x, float y,
                                               float scale, float width, float height);

    // ---- callbacks: a non-null target replaces the shared one ------------------------------------------
    void setOnClick(engine::Ref* target, const QVTouchCallback& callback);
    void setOnPageChange(engine::Ref* target, const QVPageChangeCallback& callback);
    void setOnScrollStoped(engine::Ref* target, const QVScrollStopedCallback& callback);
    void setOnDragBegan(engine::Ref* target, const QVBeforeMovingCallback& callback);
    void setOnDragMoving(engine::Ref* target, const QVEventCallback& callback);
    void setOnDragEnded(engine::Ref* target, const QVEventCallback& callback);
    template <class T, class U>
    void setOnClick(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        setOnClick(target, engine::bindMember(target, member));
    }
    template <class T, class U>
    void setOnPageChange(T* target, void (U::*member)(engine::Node*, int, int)) {
        setOnPageChange(target, engine::bindMember(target, member));
    }
    template <class T, class U>
    void setOnScrollStoped(T* target, void (U::*member)(engine::Node*)) {
        setOnScrollStoped(target, engine::bindMember(target, member));
    }

    // ---- pages and position ---------------------------------------------------------------------------
    void showPage(float page, bool loadAsync, bool animate);
    void showCurrPage(bool animate) { showPage(currentPage, true, animate); }
    void showNextPage() { showPage(currentPage + 1, true, true); }
    void showPrevPage() { showPage(currentPage - 1, true, true); }
    void loadFirstPageOnce(bool loadAsync, bool animate);
    void setFirstPageLoaded(bool loaded) { firstPageLoaded = loaded; }
    bool isFirstPageLoaded() const { return firstPageLoaded; }
    void showLast(bool loadAsync, bool animate);
    void showPageAndHideOther(float page);
    // Page mode: the page last shown; free mode: the page under the list's position.
    float getCurrentPage();
    // -1 when the page has no item.
    int getCurrentPageFirstItem();
    float getPageCount() const { return pageCount; }
    // Not rounded; at most pageCount - 1.
    float getPageFromPosition(float position);
    // The page's first and last item and the offset that shows it; first is -1 when no item
    // qualifies. The horizontal reading; QVVScrollLayer has its own.
    virtual void getPageItems(float page, int& first, int& last, float& offset);
    void lazyLoadPage(float page, bool loadAsync);
    float getMinPosition();
    float getMaxPosition();
    virtual bool isHScrollbox() = 0;
    virtual float getItemScrollPosition(int index) = 0;
    // Settles after a release of a drag of d points along the axis that took ms milliseconds.
    void updateScrollPosition(float distance, int64_t elapsedMs);

    // ---- items and selection ------------------------------------------------------------------------
    engine::Array* getItems() const { return scrollItems.get(); }
    QVScrollItem* getItem(int index) const;
    int getItemCount() const { return scrollItems ? static_cast<int>(scrollItems->count()) : 0; }
    void setSelectedItem(int index);
    int getSelectedItem() const { return selectedItem; }
    int getPreSelectedItem() const { return preSelectedItem; }
    // Applied to the items at the next initWithItems.
    void setSpriteItemSelectedSuffix(const std::string& suffix, const std::string& file);

    // ---- geometry and modes ------------------------------------------------------------------------------
    const engine::Rect& getScrollRect() const { return scrollRect; }
    void setScrollRect(const engine::Rect& rect);
    const engine::Rect& getTouchRect() const { return touchRect; }
    void setTouchRect(const engine::Rect& rect);
    void refreshScrollContent();
    void setScrollContentLength(float length);
    void setLimitScroll(bool on, float marginBeyondMax, float marginBeyondMin);
    void pauseScroll();
    void resumeScroll();
    bool isScrollPaused() const { return scrollPaused; }
    void setIsPageScrollAni(bool on);
    bool getIsPageScrollAni() const { return isPageScrollAni; }

    // ---- decorations -----------------------------------------------------------------------------------
    void showScrollButton(const std::string& leftFile, const std::string& rightFile, float scale,
                          const std::string& soundKey, engine::Node* parentNode, float leftX, float leftY,
                          float rightX, float rightY, engine::Ref* target, const QVTouchCallback& arrowClick);
    QVSprite* createScrollButton(const std::string& file, engine::Node* parentNode, float x, float y,
                                 float scale);
    void removeScrollButton();
    void setScrollButtonVisible(bool visible);
    // Shows the arrows that make sense at position p along the axis.
    void scrollButtonVisible(float position);
    QVSprite* getScrollButtonLeft() const { return scrollButtonLeft.get(); }
    QVSprite* getScrollButtonRight() const { return scrollButtonRight.get(); }
    void setPageChangedTrackbar(QVTrackBar* bar);
    QVTrackBar* getPageChangedTrackbar() const { return pageChangedTrackbar.get(); }
    void setBackground(QVBase* node, float x, float y);
    void setBackgroundColor(const engine::Color4B& color);
    void setBackgroundGradientColor(const engine::Color4B& start, const engine::Color4B& end,
                                    const engine::Point& vector);
    QVBase* getBackground() const { return backgroundNode; }
    engine::GradientLayer* getBackgroundColorLayer() const { return backgroundColorLayer; }
    using QVLayer::runActionFadeIn;
    using QVLayer::runActionFadeOut;
    // The children fade, then each visible arrow.
    virtual void runActionFadeIn(float duration, float delay, bool showHidden);
    virtual void runActionFadeOut(float duration, float delay);
    void setVisible(bool visible) override;

    // ---- item handlers ---------------------------------------------------------------------------------
    void onItemClick(engine::Node* node, engine::Touch* touch);
    void onScrollButtonClick(engine::Node* node, engine::Touch* touch);
    // For the owner to install on items (touch-accepted, moving, touch-ended) with the list as target.
    void onItemTouchAble(engine::Node* item, engine::Touch* touch);
    void onItemMoving(engine::Node* item, QVTouchEvent* event);
    void onItemTouchEnded(engine::Node* item, QVTouchEvent* event);
    void doItemDragBegan(engine::Node* item, engine::Touch* touch);

    // ---- QVBase and node hooks -----------------------------------------------------------------------
    void doEventTouchAble(engine::Node* node, engine::Touch* touch) override;
    bool doEventBeforeMoving(engine::Node* node, engine::Touch* touch) override;
    bool doEventWillMoveTo(engine::Node* node, QVTouchEvent* event) override;
    void doEventMoving(engine::Node* node, QVTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, QVTouchEvent* event) override;
    virtual void doEventScrollStoped();
    bool containsTouchLocation(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    // ---- fields -------------------------------------------------------------------------------------------
    bool lazyLoad = false;
    engine::RefPtr<engine::Array> scrollItems;
    float contentWidth = 0, contentHeight = 0;
    float pageCount = 0;
    float currentPage = 0;
    float lastReportedPage = 0;
    engine::Rect scrollRect;
    engine::Rect touchRect;
    int selectedItem = -1;
    int preSelectedItem = -2;
    float itemSpacing = 0;
    engine::RefPtr<QVSprite> scrollButtonLeft, scrollButtonRight;
    std::string scrollButtonSound;
    engine::RefPtr<QVTrackBar> pageChangedTrackbar;
    QVBase* backgroundNode = nullptr;  // a child of the list
    QVTouchCallback listClickCallback;
    QVTouchCallback arrowClickCallback;
    QVPageChangeCallback pageChangeCallback;
    QVBeforeMovingCallback dragBeganCallback;
    QVEventCallback dragMovingCallback;
    QVEventCallback dragEndedCallback;
    QVScrollStopedCallback scrollStopedCallback;
    bool isPageScrollAni = true;
    engine::GradientLayer* backgroundColorLayer = nullptr;  // a child of the list
    bool firstPageLoaded = false;
    bool itemDragging = false;
    bool itemDragOutEnabled = false;
    std::string itemSelectedSuffix, itemSelectedFile;
    bool scrollPaused = false;
    bool limitScroll = false;
    engine::Point originPosition;
    engine::Point lastTouchPoint;
    bool pagingEnabled = true;
    bool pageLoop = false;
    bool selectOnClick = false;

  protected:
    QVScrollLayer();

    // The list's position along its axis, and a point with it replaced.
    float axisPosition() const;
    engine::Point withAxis(float value) const;
    float windowExtent() const;
    engine::Point touchInParent(engine::Touch* touch) const;
    void storeTarget(engine::Ref* target);
    void restoreAxisDragging();
    void onResumeTimer(float dt);
    void updatePageCount();
};

class QVHScrollLayer : public QVScrollLayer {
  public:
    static QVHScrollLayer* create();
    bool isHScrollbox() override { return true; }
    float getItemScrollPosition(int index) override;

  protected:
    QVHScrollLayer() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class QVVScrollLayer : public QVScrollLayer {
  public:
    static QVVScrollLayer* create();
    bool isHScrollbox() override { return false; }
    float getItemScrollPosition(int index) override;
    void getPageItems(float page, int& first, int& last, float& offset) override;

  protected:
    QVVScrollLayer();
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
