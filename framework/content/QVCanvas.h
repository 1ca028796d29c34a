// QVCanvas: a layer the player paints on with a stamp pen. The picture lives in a render texture;
// a second one holds the stroke in progress when it is to be smoothed or thrown away, two more
// hold a double pen's layers. The canvas takes its own touches or a scene feeds it touches; it
// keeps an optional undo stack of snapshots, copies itself onto another canvas and stamps sprites
// into its picture. Depends on QVPen, the engine's render textures, the touch dispatcher and
// QVUtils.
#pragma once

#include <vector>

#include "framework/content/QVPen.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/layer.h"

namespace engine {
class Array;
class Image;
class RenderTexture;
class Sprite;
class Texture;
class Touch;
}  // namespace engine

// The texture's pixels replaced by the image's under a fresh GL name (linear, clamp-to-edge);
// the image must have the texture's size.
bool qv_replaceTextureFromImage(engine::Texture* texture, engine::Image* image);
// The render texture's frame buffer made again around its current texture.
void qv_renderTextureChanged(engine::RenderTexture* render);

class QVCanvas : public engine::Layer {
  public:
    using TouchCallback = engine::Callback<void(engine::Node*, engine::Touch*)>;
    using UndoCallback = engine::Callback<void(engine::Node*, int)>;

    // Undo events.
    static constexpr int kUndoCleared = 0;
    static constexpr int kUndoPushed = 1;
    static constexpr int kUndoRestored = 2;
    static constexpr int kUndoPushedAfterDrop = 3;
    // Smooth mode records finger moves at least this far apart.
    static constexpr float kSmoothMinMovePoints = 5;

    static QVCanvas* create();
    bool init() override;
    ~QVCanvas() override;
    void onEnter() override;
    void onExit() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // ---- setup --------------------------------------------------------------------------------
    // Also the touch rectangle: set a custom one after the size. A new size keeps the picture
    // centred; the same size changes nothing.
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const { return engine::Size(float(canvasWidth), float(canvasHeight)); }
    void setPen(QVPen* pen);
    QVPen* getPen() const { return canvasPen; }
    void setTouchDrawEnabled(bool enabled, bool temporary, bool smooth, bool beganOnly);
    bool isTouchDrawEnabled() const { return touchDrawEnabled; }
    void setTouchDrawOutside(bool outside) { touchDrawOutside = outside; }
    void setCustomizeTouchRect(const engine::Rect& rect) { touchDrawRect = rect; }
    void setTouchDrawOffset(const engine::Point& offset) { touchDrawOffset = offset; }
    const engine::Point& getTouchDrawOffset() const { return touchDrawOffset; }
    void setTouchDrawFlipY(bool flip) { touchDrawFlipY = flip; }
    bool isTouchDrawFlipY() const { return touchDrawFlipY; }
    // Takes effect at the next enter.
    void setTouchDrawPriority(int priority) { touchDrawPriority = priority; }
    // Each replaces the shared target only when given one.
    void setOnTouchDrawBegan(engine::Ref* target, const TouchCallback& callback);
    void setOnTouchDrawBeganAfter(engine::Ref* target, const TouchCallback& callback);
    void setOnTouchDrawing(engine::Ref* target, const TouchCallback& callback);
    void setOnTouchDrawEnd(engine::Ref* target, const TouchCallback& callback);
    void setOnUndoChanged(engine::Ref* target, const UndoCallback& callback);

    // ---- strokes ------------------------------------------------------------------------------
    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);
    void beginContinuousLine(bool drawDirect);
    void endContinuousLine(bool finish);
    bool isTouchDrawing() const { return touchDrawing; }
    const std::vector<engine::Point>& getTouchDrawPoints() const { return touchDrawPoints; }
    const std::vector<engine::Point>& getTouchDrawSmoothPoints() const { return touchDrawSmoothPoints; }
    // The key points a smoothed stroke is drawn through: the ends and the corners.
    static void computeBezierCurveKeyPoint(const std::vector<engine::Point>& points,
                                           std::vector<engine::Point>& keyPoints);

    // ---- drawing through the pen --------------------------------------------------------------
    void beginDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void endDraw();
    void drawPoint(const engine::Point& p);
    void drawLine(const engine::Point& a, const engine::Point& b);
    void drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                    const engine::Point& p3);
    void drawSmoothLine(const std::vector<engine::Point>& points, float factor);
    void beginBatch();
    void endBatch();

    // ---- the picture --------------------------------------------------------------------------
    void clear(float r, float g, float b, float a);
    void clearWithRandomColor();
    void setRandomCanvasColorArray(const engine::Color3B* colors, int count);
    void releaseRandomCanvasColorArray();
    engine::Sprite* getCanvasSprite() const;
    engine::RenderTexture* getRender() const { return pictureRender.get(); }
    // The picture in display order (row 0 at the top), released at the end of the frame unless
    // retained; null without a picture or when the read fails.
    engine::Image* getCanvasImageNew();
    void drawSprite(engine::Node* sprite, const engine::Point& position);
    // Opens and closes the picture for the caller's own visits.
    void beginRenderVisit();
    void endRenderVisit(bool flag);
    void cloneTo(QVCanvas* other);

    // ---- undo ---------------------------------------------------------------------------------
    // `images`, when given, becomes the stack; a capacity of 0 keeps nothing.
    void enableUndo(bool on, unsigned maxCount, engine::Array* images = nullptr);
    bool isEnableUndo() const { return undoImages != nullptr; }
    bool isUndoAble() const;
    void pushUndo();
    bool undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();

    // ---- render textures ----------------------------------------------------------------------
    void createTempRender();
    void recreateTempRender();
    void createPenRender();
    void recreatePenRender();
    void recreateRender(bool flipOld);
    engine::RenderTexture* getTempRender() const { return tempRender.get(); }

    virtual void doEventUndoChanged(int event);

  protected:
    QVCanvas() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    // A pen and a picture: without either, stamps would land in whatever target is bound.
    bool canDraw() const;
    engine::RenderTexture* newRender(int z, bool visible);
    engine::Point touchPoint(engine::Touch* touch) const;
    bool usesTempRender() const;
    void drawRenderInto(engine::RenderTexture* from, engine::RenderTexture* to);

    engine::Point lastDrawPoint;
    int canvasWidth = 0;
    int canvasHeight = 0;
    engine::RefPtr<engine::RenderTexture> pictureRender;
    engine::RefPtr<engine::RenderTexture> tempRender;
    engine::RefPtr<engine::RenderTexture> doublePenRender;
    engine::RefPtr<engine::RenderTexture> doublePenInnerRender;
    QVPen* canvasPen = nullptr;  // a child at z 100
    bool touchDrawing = false;
    bool touchDrawEnabled = false;
    bool touchDrawSmooth = false;
    bool touchDrawTemporary = false;
    bool touchDrawBeganOnly = false;
    bool touchDrawOutside = false;
    engine::Rect touchDrawRect;
    engine::Point touchDrawOffset;
    bool touchDrawFlipY = false;
    std::vector<engine::Color3B> randomCanvasColors;
    engine::Ref* callbackTarget = nullptr;
    TouchCallback onTouchDrawBegan;
    TouchCallback onTouchDrawBeganAfter;
    TouchCallback onTouchDrawEnd;
    TouchCallback onTouchDrawing;
    UndoCallback onUndoChanged;
    engine::RefPtr<engine::Array> undoImages;
    unsigned maxUndoCount = 0;
    std::vector<engine::Point> touchDrawPoints;
    std::vector<engine::Point> touchDrawSmoothPoints;
    int touchDrawPriority = 0;
    bool touchDrawSwallow = true;
};
