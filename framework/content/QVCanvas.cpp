/*
 * Turns finger touches into paint on an off-screen picture and can take that paint back. A touch
 * is converted to canvas coordinates, then begins, extends and ends a stroke. Between beginDraw
 * and endDraw the pen stamps either straight into the picture or into a stroke texture, which is
 * merged, redrawn smooth or dropped when the stroke ends. The pen's continuous-line state and the
 * stroke texture's visibility decide which path is taken, so begin and end calls must stay paired
 * and in order. With undo on, a snapshot of the picture is pushed before a touch stroke's first
 * stamp.
 */
#include "framework/content/QVCanvas.h"

#include <cmath>

#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/random.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"

namespace {

// Stacking order of the canvas's children: the stroke in progress lies over the picture it will be
// merged into, and the pen lies above both. kCopyZ serves only the short-lived sprite that carries
// an old picture into a new one.
constexpr int kPictureZ = 0;
constexpr int kCopyZ = 1;
constexpr int kTempZ = 10;
constexpr int kDoublePenZ = 98;
constexpr int kDoublePenInnerZ = 99;
constexpr int kPenZ = 100;

// Callers only compare two of these results through subDegree, so it matters that the reference
// direction is the same for each call, not which one it is.
float directionDegrees(const engine::Point& from, const engine::Point& to) {
    return QVUtils::radianToDegree(QVUtils::twoPointRadianNormal(to, from));
}

// The centre, so that a render texture (anchored at its middle) covers exactly 0..width and
// 0..height, odd sizes too: pixels stay on pixels when one target is drawn into another.
engine::Point centreOf(int width, int height) {
    return engine::Point(width / 2.0f, height / 2.0f);
}

}  // namespace

bool qv_replaceTextureFromImage(engine::Texture* texture, engine::Image* image) {
    if (!texture || !image) return false;
    return texture->replacePixels(image);
}

// A frame buffer stays tied to the texture name it was built with, so this must follow a
// replacement of the pixels that gives the texture a new name.
void qv_renderTextureChanged(engine::RenderTexture* render) {
    if (render) render->reattachFramebuffer();
}

// ---- setup ----------------------------------------------------------------------------------------

QVCanvas* QVCanvas::create() {
    return engine::create<QVCanvas>();
}

bool QVCanvas::init() {
    if (!engine::Layer::init()) return false;
    QVUtils::randomize();
    return true;
}

QVCanvas::~QVCanvas() = default;

void QVCanvas::onEnter() {
    // The priority and the swallow flag are read here only, so a later change waits for the next
    // enter.
    engine::Director::shared().touchDispatcher().addTargetedDelegate(
        static_cast<engine::TargetedTouchDelegate*>(this), touchDrawPriority, touchDrawSwallow);
    engine::Layer::onEnter();
}

void QVCanvas::onExit() {
    // dynamic_cast to const void* gives the address of the whole object, whichever base class it
    // is reached through.
    engine::Director::shared().touchDispatcher().removeDelegate(dynamic_cast<const void*>(this));
    engine::Layer::onExit();
}

void QVCanvas::setCanvasSize(int width, int height) {
    if (width == canvasWidth && height == canvasHeight) return;
    // A size that is not positive is still stored: newRender then returns null, canDraw turns
    // false and strokes do nothing until a usable size is set.
    if (width <= 0 || height <= 0)
        QV_LOG_INT("setCanvasSize", "no picture for a size of", width <= 0 ? width : height);
    canvasWidth = width;
    canvasHeight = height;
    touchDrawRect = engine::Rect(0, 0, float(width), float(height));
    setContentSize(engine::Size(float(width), float(height)));
    recreateRender(true);
}

// The canvas keeps a bare pointer, and the child link is what holds the pen. Setting the same pen
// returns early, since removing it first could free it before it was added again.
void QVCanvas::setPen(QVPen* pen) {
    if (pen == canvasPen) return;
    if (canvasPen) canvasPen->removeFromParent(true);
    canvasPen = pen;
    if (pen) addChild(pen, kPenZ);
}

void QVCanvas::setTouchDrawEnabled(bool enabled, bool temporary, bool smooth, bool beganOnly) {
    touchDrawEnabled = enabled;
    touchDrawTemporary = temporary;
    touchDrawSmooth = smooth;
    touchDrawBeganOnly = beganOnly;
}

void QVCanvas::setOnTouchDrawBegan(engine::Ref* target, const TouchCallback& callback) {
    if (target) callbackTarget = target;
    onTouchDrawBegan = callback;
}

void QVCanvas::setOnTouchDrawBeganAfter(engine::Ref* target, const TouchCallback& callback) {
    if (target) callbackTarget = target;
    onTouchDrawBeganAfter = callback;
}

void QVCanvas::setOnTouchDrawing(engine::Ref* target, const TouchCallback& callback) {
    if (target) callbackTarget = target;
    onTouchDrawing = callback;
}

void QVCanvas::setOnTouchDrawEnd(engine::Ref* target, const TouchCallback& callback) {
    if (target) callbackTarget = target;
    onTouchDrawEnd = callback;
}

void QVCanvas::setOnUndoChanged(engine::Ref* target, const UndoCallback& callback) {
    if (target) callbackTarget = target;
    onUndoChanged = callback;
}

void QVCanvas::doEventUndoChanged(int event) {
    if (onUndoChanged) onUndoChanged(this, event);
}

// ---- touches --------------------------------------------------------------------------------------

engine::Point QVCanvas::touchPoint(engine::Touch* touch) const {
    // The offset is added before the flip. With a height of 100, a y offset of 20 and a touch at y
    // 10, the sum is 30 and the flipped result is 70, so a positive offset then lowers the point.
    engine::Point p = convertTouchToNodeSpace(touch) + touchDrawOffset;
    if (touchDrawFlipY) p.y = float(canvasHeight) - p.y;
    return p;
}

bool QVCanvas::touchBegan(engine::Touch* touch) {
    // A second finger would restart the stroke under way and lose its paint.
    if (!touchDrawEnabled || touchDrawing) return false;
    engine::Point p = touchPoint(touch);
    // The rectangle is tested against the point after offset and flip, so a custom one must be
    // given in canvas coordinates. Only the start of a stroke is tested; later moves may leave the
    // rectangle.
    if (!touchDrawOutside && !touchDrawRect.containsPoint(p)) return false;
    doTouchBegan(touch);
    return true;
}

void QVCanvas::touchMoved(engine::Touch* touch) {
    if (touchDrawEnabled) doTouchMoved(touch);
}

void QVCanvas::touchEnded(engine::Touch* touch) {
    if (touchDrawEnabled) doTouchEnded(touch);
}

// ---- strokes --------------------------------------------------------------------------------------

bool QVCanvas::usesTempRender() const {
    // Temporary and smooth strokes must stay out of the picture because they are dropped or
    // redrawn at the end; a double pen needs a place where its two layers are put together.
    return touchDrawTemporary || touchDrawSmooth || (canvasPen && canvasPen->isDoublePen());
}

bool QVCanvas::canDraw() const {
    return canvasPen && pictureRender;
}

void QVCanvas::doTouchBegan(engine::Touch* touch) {
    if (!canDraw()) return;
    touchDrawing = true;
    engine::Point p = touchPoint(touch);
    // Runs before the snapshot, so anything this callback paints into the picture belongs to the
    // state that undo brings back.
    if (onTouchDrawBegan) onTouchDrawBegan(this, touch);
    // Taken before the first stamp, so one undo removes the whole stroke.
    if (isEnableUndo()) pushUndo();
    lastDrawPoint = p;
    if (touchDrawSmooth) {
        touchDrawPoints.clear();
        touchDrawSmoothPoints.clear();
        touchDrawPoints.push_back(p);
        // Kept so that the smooth redraw in endContinuousLine starts from the colour the stroke
        // began with.
        canvasPen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    drawPoint(p);
    endDraw();
    if (onTouchDrawBeganAfter) onTouchDrawBeganAfter(this, touch);
}

void QVCanvas::doTouchMoved(engine::Touch* touch) {
    if (!canDraw() || touchDrawBeganOnly || !touchDrawing) return;
    engine::Point p = touchPoint(touch);
    if (touchDrawSmooth) {
        // lastDrawPoint stays put when a move is skipped, so small moves add up: two moves of 3
        // along a straight line draw nothing at first, then one line of length 6.
        if (p.distance(lastDrawPoint) < kSmoothMinMovePoints) return;
        touchDrawPoints.push_back(p);
    }
    beginDraw();
    drawLine(lastDrawPoint, p);
    endDraw();
    lastDrawPoint = p;
    if (onTouchDrawing) onTouchDrawing(this, touch);
}

void QVCanvas::doTouchEnded(engine::Touch* touch) {
    if (!canDraw() || !touchDrawing) return;
    endContinuousLine(true);
    // touchDrawing is still true here, so the callback sees isTouchDrawing() as true, while the
    // stroke has already been merged or dropped.
    if (onTouchDrawEnd) onTouchDrawEnd(this, touch);
    touchDrawing = false;
}

void QVCanvas::beginContinuousLine(bool drawDirect) {
    if (!canDraw()) return;
    if (canvasPen->isDoublePen()) {
        createPenRender();
        // The layers are reused from stroke to stroke, so the last stroke's paint has to go first.
        doublePenRender->clear(0, 0, 0, 0);
        doublePenInnerRender->clear(0, 0, 0, 0);
        static_cast<QVPenDouble*>(canvasPen)->setPenRender(doublePenRender.get(), doublePenInnerRender.get());
    }
    if (!drawDirect || usesTempRender()) {
        createTempRender();
        if (tempRender) {
            tempRender->clear(0, 0, 0, 0);
            // Visibility does two jobs: it shows the stroke over the picture, and it tells
            // endContinuousLine that there is a stroke texture to deal with.
            tempRender->setVisible(true);
        }
    }
    canvasPen->beginDrawContinuousLine();
}

void QVCanvas::endContinuousLine(bool finish) {
    if (!canDraw()) return;
    if (tempRender && tempRender->isVisible()) {
        // Without finish, the stroke is merged as it was drawn, even in temporary or smooth mode.
        // With finish, a temporary stroke matches neither branch below and is only hidden, which
        // leaves the picture untouched.
        if (!finish) {
            drawRenderInto(tempRender.get(), pictureRender.get());
        } else if (touchDrawSmooth && !touchDrawTemporary) {
            // The stroke drawn as the finger went is replaced by one smooth curve.
            canvasPen->restorePenColor();
            computeBezierCurveKeyPoint(touchDrawPoints, touchDrawSmoothPoints);
            // The pen's line is ended and begun again so that the curve is a stroke of its own. It
            // must be open before beginDraw, which picks the stroke texture only during a
            // continuous line.
            canvasPen->endDrawContinuousLine();
            canvasPen->beginDrawContinuousLine();
            if (canvasPen->isDoublePen() && doublePenRender) {
                doublePenRender->clear(0, 0, 0, 0);
                doublePenInnerRender->clear(0, 0, 0, 0);
            }
            tempRender->clear(0, 0, 0, 0);
            beginDraw();
            drawSmoothLine(touchDrawSmoothPoints, 0);
            endDraw();
            drawRenderInto(tempRender.get(), pictureRender.get());
        } else if (!touchDrawTemporary) {
            drawRenderInto(tempRender.get(), pictureRender.get());
        }
        tempRender->setVisible(false);
    }
    if (canvasPen->isPenAutoRotate()) {
        // A tap's one turned stamp is drawn now.
        beginDraw();
        canvasPen->endDrawContinuousLine();
        endDraw();
    } else {
        canvasPen->endDrawContinuousLine();
    }
    // Takes the layer pointers back from the pen, which needs them only while a stroke is open.
    if (canvasPen->isDoublePen()) static_cast<QVPenDouble*>(canvasPen)->setPenRender(nullptr, nullptr);
}

// A hidden node draws nothing when visited, so the source is shown for the visit and its old
// visibility put back afterwards.
void QVCanvas::drawRenderInto(engine::RenderTexture* from, engine::RenderTexture* to) {
    if (!from || !to) return;
    bool visible = from->isVisible();
    from->setVisible(true);
    to->begin();
    from->visit();
    to->end();
    from->setVisible(visible);
}

// Walks the points in runs. The first point after the anchor sets the run's direction; the run
// ends once the direction from the anchor differs by more than 5 degrees and the path is longer
// than 10. For (0,0), (10,0), (20,0), (20,10), (20,20) the fourth point is about 27 degrees off
// after 30 units, the corner (20,0) is kept, and the result is (0,0), (20,0), (20,20). The two
// vectors must be different objects, as keyPoints is cleared first.
void QVCanvas::computeBezierCurveKeyPoint(const std::vector<engine::Point>& points,
                                          std::vector<engine::Point>& keyPoints) {
    keyPoints.clear();
    size_t n = points.size();
    if (n <= 2) {
        keyPoints = points;
        return;
    }
    keyPoints.push_back(points[0]);
    engine::Point anchor = points[0];
    float runLength = 0;
    float runAngle = 0;
    bool runAngleSet = false;
    size_t runStart = 0;
    for (size_t i = 1; i < n; ++i) {
        // The last point is kept whatever its direction, so the curve ends where the recorded
        // stroke did.
        if (i == n - 1) {
            keyPoints.push_back(points[n - 1]);
            break;
        }
        runLength += points[i].distance(points[i - 1]);
        float direction = directionDegrees(anchor, points[i]);
        if (!runAngleSet) {
            runAngle = direction;
            runAngleSet = true;
            runStart = i;
            continue;
        }
        if (QVUtils::subDegree(direction, runAngle) <= 5 || runLength <= 10) continue;
        engine::Point key = points[i];
        // True only if a point lies strictly between the run's first point and this one.
        // Otherwise, as with runStart 1 and i 2, the current point itself becomes the key.
        if (runStart + 2 <= i) {
            // The sharpest corner of the run.
            float sharpest = 1e9f;
            for (size_t k = runStart + 1; k <= i - 1; ++k) {
                // The angle between the directions to both neighbours: 180 on a straight line and
                // smaller the sharper the turn, hence the search for the minimum.
                float corner = QVUtils::subDegree(directionDegrees(points[k], points[k - 1]),
                                                  directionDegrees(points[k], points[k + 1]));
                if (corner < sharpest) {
                    sharpest = corner;
                    key = points[k];
                }
            }
        }
        keyPoints.push_back(key);
        // The next run starts from the point that ended this one, not from the corner just stored,
        // so points already walked are not looked at again.
        anchor = points[i];
        runLength = 0;
        runAngleSet = false;
    }
}

// ---- drawing through the pen ----------------------------------------------------------------------

void QVCanvas::beginDraw() {
    if (!canDraw()) return;
    // A double pen stamps into the two layers handed to it by setPenRender, so no target is bound
    // here; the layers are only made visible.
    if (canvasPen->isDoublePen() && canvasPen->isDrawContinuousLine()) {
        if (doublePenRender) doublePenRender->setVisible(true);
        if (doublePenInnerRender) doublePenInnerRender->setVisible(true);
        return;
    }
    engine::RenderTexture* target = pictureRender.get();
    if (usesTempRender() && canvasPen->isDrawContinuousLine() && tempRender) target = tempRender.get();
    if (target) target->begin();
}

void QVCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

void QVCanvas::endDraw() {
    if (!canDraw()) return;
    if (canvasPen->isDoublePen() && canvasPen->isDrawContinuousLine()) {
        if (!tempRender || !doublePenRender) return;
        // The stroke texture is rebuilt from both complete layers at each call, with the inner
        // layer drawn last so that it stays on top along the whole stroke.
        tempRender->clear(0, 0, 0, 0);
        tempRender->begin();
        doublePenRender->visit();
        doublePenInnerRender->visit();
        tempRender->end();
        // The layers are children of the canvas too; left visible, they would be drawn on screen
        // over the stroke texture that already holds them.
        doublePenRender->setVisible(false);
        doublePenInnerRender->setVisible(false);
        return;
    }
    // Must arrive at the same target as beginDraw did, so the pen and the drawing mode may not
    // change between the two calls.
    engine::RenderTexture* target = pictureRender.get();
    if (usesTempRender() && canvasPen->isDrawContinuousLine() && tempRender) target = tempRender.get();
    if (target) target->end();
}

void QVCanvas::drawPoint(const engine::Point& p) {
    // A line from a point to itself, so a tap goes through the same pen code as a stroke.
    if (canDraw()) canvasPen->drawLine(p, p);
}

void QVCanvas::drawLine(const engine::Point& a, const engine::Point& b) {
    if (canDraw()) canvasPen->drawLine(a, b);
}

void QVCanvas::drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                          const engine::Point& p3) {
    if (canDraw()) canvasPen->drawBezier(p0, c1, c2, p3);
}

void QVCanvas::drawSmoothLine(const std::vector<engine::Point>& points, float factor) {
    if (canDraw()) canvasPen->drawSmoothLine(points, factor);
}

void QVCanvas::beginBatch() {
    if (canvasPen) canvasPen->beginBatchMode();
}

void QVCanvas::endBatch() {
    if (canvasPen) canvasPen->endBatchMode();
}

// ---- the picture ----------------------------------------------------------------------------------

void QVCanvas::clear(float r, float g, float b, float a) {
    if (pictureRender) pictureRender->clear(r, g, b, a);
}

void QVCanvas::clearWithRandomColor() {
    if (!randomCanvasColors.empty()) {
        const engine::Color3B& c =
            randomCanvasColors[size_t(QVUtils::randomInt(int(randomCanvasColors.size())))];
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        return;
    }
    // Divides by 2 to the power 31: a random value of 1073741824 becomes 0.5.
    constexpr float kScale = 1.0f / 2147483648.0f;
    float r = float(engine::randomInt()) * kScale;
    float g = float(engine::randomInt()) * kScale;
    float b = float(engine::randomInt()) * kScale;
    clear(r, g, b, 1);
}

void QVCanvas::setRandomCanvasColorArray(const engine::Color3B* colors, int count) {
    randomCanvasColors.clear();
    if (colors && count > 0) randomCanvasColors.assign(colors, colors + count);
}

void QVCanvas::releaseRandomCanvasColorArray() {
    randomCanvasColors.clear();
}

engine::Sprite* QVCanvas::getCanvasSprite() const {
    return pictureRender ? pictureRender->sprite() : nullptr;
}

engine::Image* QVCanvas::getCanvasImageNew() {
    return pictureRender ? pictureRender->newImage(true) : nullptr;
}

void QVCanvas::drawSprite(engine::Node* sprite, const engine::Point& position) {
    if (!sprite || !pictureRender) return;
    // Holds the node through removeFromParent, which may otherwise drop the last reference to it.
    engine::RefPtr<engine::Node> keep = sprite;
    sprite->setPosition(position);
    addChild(sprite);
    pictureRender->begin();
    sprite->visit();
    pictureRender->end();
    sprite->removeFromParent(true);
}

void QVCanvas::beginRenderVisit() {
    if (pictureRender) pictureRender->begin();
}

// The flag is ignored; the call only closes what beginRenderVisit opened.
void QVCanvas::endRenderVisit(bool) {
    if (pictureRender) pictureRender->end();
}

void QVCanvas::cloneTo(QVCanvas* other) {
    if (!other || other == this) return;
    if (other->pictureRender && pictureRender) {
        other->pictureRender->clear(0, 0, 0, 0);
        engine::Sprite* copy = engine::Sprite::createWithTexture(pictureRender->texture());
        if (copy) {
            // A render texture's rows are stored bottom up, so a plain sprite would show them
            // upside down.
            copy->setScaleY(-1);
            // Centred on the other canvas: with unequal sizes the picture is not scaled but
            // cropped or given a clear border.
            copy->setPosition(centreOf(other->canvasWidth, other->canvasHeight));
            other->pictureRender->begin();
            copy->visit();
            other->pictureRender->end();
        }
    }
    // The pen is a child of its canvas, so the other canvas gets a clone. This happens even when
    // either picture is missing.
    other->setPen(canvasPen ? canvasPen->clone() : nullptr);
}

// ---- undo -----------------------------------------------------------------------------------------

void QVCanvas::enableUndo(bool on, unsigned maxCount, engine::Array* images) {
    if (!on) {
        releaseUndoTextures();
        return;
    }
    // A stack passed in is used as it is, with its snapshots; without one, enabling again empties
    // the present stack. No undo event is sent in either case.
    if (images) {
        undoImages = images;
    } else if (undoImages) {
        undoImages->removeAll();
    } else {
        undoImages = engine::Array::createWithCapacity(maxCount);
    }
    maxUndoCount = maxCount;
}

bool QVCanvas::isUndoAble() const {
    return undoImages && !undoImages->empty();
}

void QVCanvas::pushUndo() {
    // A stack of no snapshots keeps nothing.
    if (!undoImages || maxUndoCount == 0) return;
    // Read back before dropping, so a failed read loses no snapshot.
    engine::Image* image = pictureRender ? pictureRender->newImage(false) : nullptr;
    if (!image) {
        QV_LOG("pushUndo", "get render image failed.");
        return;
    }
    bool dropped = undoImages->count() >= maxUndoCount;
    // The oldest snapshot sits at index 0 and the newest at the end. With a maximum of 3 and 3
    // stored, the first goes, the new one is added and the event is kUndoPushedAfterDrop.
    if (dropped) undoImages->removeAt(0);
    if (dropped) QV_LOG_INT("pushUndo", "pop first:", int(undoImages->count()));
    undoImages->add(image);
    doEventUndoChanged(dropped ? kUndoPushedAfterDrop : kUndoPushed);
    QV_LOG_INT("pushUndo", "push undo:", int(undoImages->count()));
}

bool QVCanvas::undo() {
    if (!isUndoAble() || !pictureRender) return false;
    QV_LOG_INT("undo", "undo:", int(undoImages->count()));
    engine::Image* image = static_cast<engine::Image*>(undoImages->last());
    engine::Texture* texture = pictureRender->texture();
    qv_replaceTextureFromImage(texture, image);
    texture->setLinearFilter(true);
    // The texture now has a fresh GL name, and without this the frame buffer would go on drawing
    // into the old one.
    qv_renderTextureChanged(pictureRender.get());
    // The image is used through a bare pointer that the stack keeps alive, so it goes only after
    // its pixels are used, and before the event so that listeners see the new count.
    undoImages->removeLast();
    doEventUndoChanged(kUndoRestored);
    return true;
}

// Empties the stack but leaves undo on; with notify the event is sent even if there was nothing to
// remove.
void QVCanvas::clearUndo(bool notify) {
    if (!undoImages) return;
    undoImages->removeAll();
    if (notify) doEventUndoChanged(kUndoCleared);
}

void QVCanvas::releaseUndoTextures() {
    if (undoImages) undoImages->removeAll();
    // A null stack is what isEnableUndo reads as undo being off, so pushes stop from here on.
    undoImages = nullptr;
}

// ---- render textures ------------------------------------------------------------------------------

engine::RenderTexture* QVCanvas::newRender(int z, bool visible) {
    if (canvasWidth <= 0 || canvasHeight <= 0) return nullptr;
    engine::RenderTexture* render = engine::RenderTexture::create(canvasWidth, canvasHeight);
    if (!render) return nullptr;
    render->texture()->setLinearFilter(true);
    render->clear(0, 0, 0, 0);
    render->setAnchorPoint(engine::Point(0.5f, 0.5f));
    render->setAnchorIgnoredForPosition(false);
    render->setPosition(centreOf(canvasWidth, canvasHeight));
    render->setVisible(visible);
    addChild(render, z);
    return render;
}

void QVCanvas::createTempRender() {
    if (!tempRender) tempRender = newRender(kTempZ, false);
}

void QVCanvas::recreateTempRender() {
    if (tempRender) tempRender->removeFromParent(true);
    tempRender = newRender(kTempZ, false);
}

void QVCanvas::createPenRender() {
    if (!doublePenRender) doublePenRender = newRender(kDoublePenZ, false);
    if (!doublePenInnerRender) doublePenInnerRender = newRender(kDoublePenInnerZ, false);
}

void QVCanvas::recreatePenRender() {
    if (doublePenRender) doublePenRender->removeFromParent(true);
    if (doublePenInnerRender) doublePenInnerRender->removeFromParent(true);
    doublePenRender = newRender(kDoublePenZ, false);
    doublePenInnerRender = newRender(kDoublePenInnerZ, false);
}

void QVCanvas::recreateRender(bool flipOld) {
    // Holds the old texture past its render texture, which may be freed when pictureRender is
    // reassigned below.
    engine::RefPtr<engine::Texture> old = pictureRender ? pictureRender->texture() : nullptr;
    if (pictureRender) pictureRender->removeFromParent(true);
    pictureRender = newRender(kPictureZ, true);
    if (old && pictureRender) {
        engine::Sprite* copy = engine::Sprite::createWithTexture(old.get());
        if (copy) {
            if (flipOld) copy->setScaleY(-1);
            // Keeps the old picture centred: going from 100 to 200 wide, its pixels land at x 50
            // to 150; a smaller size cuts the edges.
            copy->setPosition(centreOf(canvasWidth, canvasHeight));
            addChild(copy, kCopyZ);
            pictureRender->begin();
            copy->visit();
            pictureRender->end();
            copy->removeFromParent(true);
        }
    }
    // The stroke texture must match the new size, so it is replaced as well, and paint of an
    // unfinished stroke in it is lost.
    recreateTempRender();
}
