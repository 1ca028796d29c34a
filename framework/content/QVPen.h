// Stamp pens: a pen paints by stamping its brush picture again and again along a path into the
// render target that is open (normally one of a QVCanvas's). QVPen steps along lines, Bézier
// curves and smoothed polylines, can turn or colour every stamp, collect up to 100 stamps for one
// draw call, and erase. QVPenDouble carries a second pen and draws every call with both, each into
// its own texture. Depends on the engine's sprites, sprite batches and render textures and on
// QVUtils.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/node.h"

namespace engine {
class Array;
class RenderTexture;
class Sprite;
class SpriteBatch;
}  // namespace engine

class QVPen : public engine::Node {
  public:
    static constexpr int kBatchCapacity = 100;

    // Null (and a log line) when the brush picture does not load.
    static QVPen* create(const std::string& file);
    virtual bool init(const std::string& file);
    ~QVPen() override;

    const std::string& getPenImageFileName() const { return penImageFileName; }

    // ---- drawing: each call opens the pen, draws and closes it -----------------------------
    virtual void beginDrawContinuousLine();
    virtual void endDrawContinuousLine();
    bool isDrawContinuousLine() const { return drawContinuousLine; }
    // The pen's own target while a continuous line is open (a double pen's layers).
    void setDrawContinuousLineRender(engine::RenderTexture* render);
    virtual void drawLine(const engine::Point& from, const engine::Point& to);
    virtual void drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                            const engine::Point& p3);
    virtual void drawQuadraticBezier(const engine::Point& p0, const engine::Point& c,
                                     const engine::Point& p2);
    // Through every point; `factor` 0 picks the tension from each corner's angle (cornerTension).
    virtual void drawSmoothLine(const std::vector<engine::Point>& points, float factor);
    void beginDraw();
    void endDraw();

    // ---- stamps: index 0 is the brush, another index a batch stamp in batch mode --------------
    void setPenColor(const engine::Color3B& color, int index = 0);
    engine::Color3B getPenColor(int index = 0) const;
    void setPenOpacity(uint8_t opacity, int index = 0);
    uint8_t getPenOpacity(int index = 0) const;
    virtual void setPenSize(float scale, int index);
    virtual float getPenSize(int index) const;
    void setPenRotate(float degrees, int index = 0);

    // ---- step and look ------------------------------------------------------------------------
    // Ignored unless n > 0.
    virtual void setDrawStep(int n);
    int getDrawStep() const { return drawStep; }
    void setPenAutoRotate(bool on) { penAutoRotate = on; }
    bool isPenAutoRotate() const { return penAutoRotate; }
    void setRandomPenRotate(bool on, int range);
    void setPenBlendMode(const engine::BlendFunc& blend);
    // Erasing takes alpha away from the target; painting is premultiplied.
    void setPenEraserMode(bool on);
    void setAntiAliasTexParameters();
    // The larger side of the brush as it is scaled, in whole points.
    int getPenTextureSize() const;

    // ---- colour -------------------------------------------------------------------------------
    void setPenColorArray(const engine::Color3B* colors, int count);
    void releasePenColorArray();
    void setRandomPenColorEveryPoint(bool on) { randomColorEveryPoint = on; }
    bool isRandomPenColorEveryPoint() const { return randomColorEveryPoint; }
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return smoothColorEveryPoint; }
    virtual void randomPenColor(int index);
    void randomSmoothPenColor();
    void nextSmoothPenColor(int index);
    void setSmoothPenColor(int colorIndex, int step);
    virtual void backupPenColor();
    virtual void restorePenColor();

    // ---- batching: stamps reach the target only when the batch is drawn ------------------------
    virtual void beginBatchMode();
    virtual void endBatchMode();

    virtual bool isDoublePen() const { return false; }
    // A plain pen of the same brush, scale, colour and opacity.
    virtual QVPen* clone();

    engine::Sprite* getPenSprite() const { return penSprite.get(); }
    // The smoothing at a corner whose sides meet at `degrees` (0 to 180): a hairpin keeps its
    // point, wider corners are smoothed more.
    static float cornerTension(float degrees);

  protected:
    QVPen() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    // One step of a line from the last stamp (or `from` at a line's first step) to `to`.
    void stepTo(const engine::Point& from, const engine::Point& to);
    void beginDrawStep();
    void visitSprite(const engine::Point& position, const engine::Point& from, const engine::Point& to);
    void visitSpriteBatch();
    engine::Sprite* stampAt(int index) const;
    engine::Color3B smoothColor() const;

    std::string penImageFileName;
    engine::RefPtr<engine::Sprite> penSprite;
    engine::RefPtr<engine::SpriteBatch> penBatch;
    engine::RefPtr<engine::Array> batchSprites;
    bool batchMode = false;
    int batchIndex = 0;
    engine::Point lastPenPoint;
    bool lineFirstStep = true;
    int drawStep = 1;
    unsigned drawDepth = 0;
    bool randomColorEveryPoint = false;
    std::vector<engine::Color3B> penColors;
    bool smoothColorEveryPoint = false;
    int smoothColorSteps = 1;
    int smoothColorIndex = 0;
    int smoothColorStep = 0;
    engine::Color3B backupColor;
    int backupSmoothColorIndex = 0;
    int backupSmoothColorStep = 0;
    bool drawContinuousLine = false;
    engine::RefPtr<engine::RenderTexture> continuousLineRender;
    bool randomRotate = false;
    int randomRotateRange = 0;
    bool penAutoRotate = false;
    bool autoRotatePending = false;
};

class QVPenDouble : public QVPen {
  public:
    static QVPenDouble* create(const std::string& file, uint8_t opacity, const std::string& innerFile);
    bool init(const std::string& file, uint8_t opacity, const std::string& innerFile);

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const engine::Point& from, const engine::Point& to) override;
    void drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                    const engine::Point& p3) override;
    void drawQuadraticBezier(const engine::Point& p0, const engine::Point& c,
                             const engine::Point& p2) override;
    void setDrawStep(int n) override;
    bool isDoublePen() const override { return true; }
    void beginBatchMode() override;
    void endBatchMode() override;
    using QVPen::getPenSize;
    using QVPen::setPenSize;
    // Both brushes.
    void setPenSize(float scale);
    float getPenSize() const;
    // The outer and the inner pen's targets during a continuous line.
    void setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner);
    QVPen* getInnerPen() const { return innerPen; }

  protected:
    QVPenDouble() = default;
    template <class T, class... Args>
    friend T* engine::createWith(bool (T::*init)(Args...), Args... args);

    QVPen* innerPen = nullptr;  // a child at z 1
};
