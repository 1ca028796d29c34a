/*
 * Draws brush strokes by repeating one brush picture at a fixed spacing along lines and curves.
 * Shapes are broken into short straight pieces for stepTo, which decides where stamps fall, and
 * visitSprite then places, colours and turns each stamp. The spacing carries over from piece to
 * piece through lastPenPoint and lineFirstStep, which are reset when drawDepth rises from 0 to 1,
 * so a stroke made of several calls belongs between beginDrawContinuousLine and
 * endDrawContinuousLine. Stamps are drawn at once, or in batch mode gathered in penBatch until it
 * is full or endBatchMode flushes it. The double pen repeats its calls on an inner pen.
 */
#include "framework/content/QVPen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/random.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/nodes/sprite_batch.h"

namespace {

// Stands for "nothing stamped yet"; stepTo replaces it with the start of the first piece before
// measuring any distance.
const engine::Point kNoPoint(-99999, -99999);

// The direction from `from` to `to` in degrees, 0 to 360.
float directionDegrees(const engine::Point& from, const engine::Point& to) {
    return QVUtils::radianToDegree(QVUtils::twoPointRadianNormal(to, from));
}

engine::Point cubicAt(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                      const engine::Point& p3, float t) {
    float u = 1 - t;
    // The four weights add up to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return engine::Point(a * p0.x + b * c1.x + c * c2.x + d * p3.x,
                         a * p0.y + b * c1.y + c * c2.y + d * p3.y);
}

}  // namespace

float QVPen::cornerTension(float degrees) {
    // With a tension of 0 both controls in drawSmoothLine fall on the point itself, so a fold this
    // tight stays a sharp corner.
    if (degrees <= 15) return 0;
    if (degrees >= 135) return 1.0f / 3;
    return (degrees - 15) / 90 * (1.0f / 3);
}

// ---- creation -------------------------------------------------------------------------------------

QVPen* QVPen::create(const std::string& file) {
    return engine::create<QVPen>(file);
}

bool QVPen::init(const std::string& file) {
    if (!engine::Node::init()) return false;
    engine::SpriteBatch* batch = engine::SpriteBatch::create(file, kBatchCapacity);
    // The brush shares the batch's texture because beginBatchMode later makes it a child of that
    // batch.
    engine::Sprite* brush = batch ? engine::Sprite::createWithTexture(batch->texture()) : nullptr;
    if (!brush) {
        QV_LOG("QVPen", ("the brush does not load: " + file).c_str());
        return false;
    }
    penBatch = batch;
    penSprite = brush;
    penBatch->setVisible(false);
    penSprite->setVisible(false);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    addChild(penBatch.get(), 0);
    addChild(penSprite.get(), 0);
    // The pen stays hidden in the node tree; its stamps appear through the explicit visit calls
    // made between beginDraw and endDraw.
    setVisible(false);
    penImageFileName = file;
    return true;
}

QVPen::~QVPen() = default;

// ---- opening and closing --------------------------------------------------------------------------

void QVPen::beginDrawStep() {
    // Calls nest, and only the outermost one starts a new stroke. Inside a continuous line the
    // depth is already 1, so a drawLine raises it to 2 and goes on from the last stamp.
    if (++drawDepth == 1) {
        lineFirstStep = true;
        lastPenPoint = kNoPoint;
    }
}

void QVPen::beginDraw() {
    // The render target is used only within a continuous line; otherwise stamps go to whatever
    // target is current. Each beginDraw needs its endDraw, with the target and the line mode
    // unchanged in between, or begin and end would not match.
    if (drawContinuousLine && continuousLineRender) continuousLineRender->begin();
    penBatch->setVisible(true);
    penSprite->setVisible(true);
    beginDrawStep();
}

void QVPen::endDraw() {
    if (drawContinuousLine && continuousLineRender) continuousLineRender->end();
    penBatch->setVisible(false);
    penSprite->setVisible(false);
    if (drawDepth > 0) --drawDepth;
}

void QVPen::beginDrawContinuousLine() {
    // With auto-rotation the first stamp has to wait until the stroke has a direction. This flag
    // remembers that it is still owed.
    autoRotatePending = penAutoRotate;
    drawContinuousLine = true;
    // Forcing the depth to 0 makes the next step count as outermost, so the stroke starts afresh
    // even if an earlier one was left open.
    drawDepth = 0;
    beginDrawStep();
}

void QVPen::endDrawContinuousLine() {
    // Still pending means the stroke never got one step away from its start, so stepTo stamped
    // nothing and left the start in lastPenPoint. This must run before the mode and depth are
    // dropped: beginDraw then still opens the render target and does not reset lastPenPoint.
    if (autoRotatePending) {
        // A tap: one stamp, turned towards a point close by.
        beginDraw();
        float dx = float(QVUtils::randomInt(10));  // x first: the draws are in this order
        float dy = float(QVUtils::randomInt(10));
        engine::Point towards = lastPenPoint + engine::Point(dx, dy);
        visitSprite(lastPenPoint, lastPenPoint, towards);
        endDraw();
        autoRotatePending = false;
    }
    drawContinuousLine = false;
    if (drawDepth > 0) --drawDepth;
}

void QVPen::setDrawContinuousLineRender(engine::RenderTexture* render) {
    continuousLineRender = render;
}

// ---- stamping -------------------------------------------------------------------------------------

engine::Sprite* QVPen::stampAt(int index) const {
    // Index 0 is penSprite in both modes, since it is also the batch's first child. Outside batch
    // mode every index leads to penSprite.
    if (index > 0 && batchMode) {
        return static_cast<engine::Sprite*>(penBatch->childAt(size_t(index)));
    }
    return penSprite.get();
}

void QVPen::visitSprite(const engine::Point& position, const engine::Point& from, const engine::Point& to) {
    engine::Sprite* stamp = penSprite.get();
    if (batchMode) {
        // A full batch is drawn first, which sets batchIndex back to -1, so this stamp takes slot
        // 0 again.
        if (batchIndex == kBatchCapacity - 1) visitSpriteBatch();
        ++batchIndex;
        // Stamps join the batch one by one as slots are first needed, which keeps child index and
        // batchSprites index equal. The pen's look is copied at that moment; a slot used again
        // after a flush keeps the look it has.
        if (size_t(batchIndex) == penBatch->childrenCount()) {
            stamp = static_cast<engine::Sprite*>(batchSprites->at(size_t(batchIndex)));
            stamp->setScale(penSprite->scaleX(), penSprite->scaleY());
            stamp->setOpacity(penSprite->opacity());
            stamp->setColor(penSprite->color());
            stamp->setRotation(penSprite->rotation());
            penBatch->addChild(stamp);
        } else {
            stamp = static_cast<engine::Sprite*>(penBatch->childAt(size_t(batchIndex)));
        }
        // visitSpriteBatch may have hidden this slot in an earlier, shorter pass.
        stamp->setVisible(true);
    }
    stamp->setPosition(position);
    if (randomColorEveryPoint) {
        randomPenColor(batchIndex);
    } else if (smoothColorEveryPoint) {
        nextSmoothPenColor(batchIndex);
    }
    if (randomRotate) {
        // A range of 0 leaves the stamp unturned (there is nothing to draw from).
        int range = randomRotateRange;
        // With a range of 30, a remainder of 0 gives 30 degrees and one of 59 gives -29.
        stamp->setRotation(range > 0 ? float(range - engine::randomInt() % (2 * range)) : 0.0f);
    } else if (penAutoRotate) {
        stamp->setRotation(-directionDegrees(from, to));
    }
    // A batched stamp is only positioned here; it is drawn with the rest by visitSpriteBatch.
    if (!batchMode) stamp->visit();
}

void QVPen::visitSpriteBatch() {
    if (batchIndex < 0) return;
    // Slots beyond batchIndex hold stamps of an earlier, fuller pass. If 30 stamps were placed,
    // batchIndex is 29 and children from 30 on are hidden, or the old ones would be drawn again.
    for (size_t i = size_t(batchIndex) + 1; i < penBatch->childrenCount(); ++i) {
        penBatch->childAt(i)->setVisible(false);
    }
    penBatch->visit();
    batchIndex = -1;
}

void QVPen::stepTo(const engine::Point& from, const engine::Point& to) {
    // Distance is measured from the last stamp, not from the piece's start, so the remainder
    // carries over. With a step of 5, a line from 0 to 12 stamps at 0, 5 and 10, and a following
    // piece to 20 stamps at 15 and 20.
    engine::Point start = lastPenPoint;
    if (lineFirstStep) {
        start = from;
        lastPenPoint = from;
    }
    float step = float(drawStep);
    float d = start.distance(to);
    if (d < step) {
        // A piece shorter than a step stamps only when it opens the stroke, which makes a dot.
        // Later short pieces leave lastPenPoint alone, so their lengths add up until a full step
        // is reached.
        if (lineFirstStep && !penAutoRotate) {
            visitSprite(to, lastPenPoint, to);
            lastPenPoint = to;
        }
    } else {
        // No division by zero here: d is at least one step, and setDrawStep accepts only steps
        // above 0.
        engine::Point unit = (to - start) / d;
        // A new stroke stamps its start point too, at t = 0. A continued one already has a stamp
        // there, and an auto-rotating pen has no direction at t = 0, so both begin one step
        // further on.
        float t = (lineFirstStep && !penAutoRotate) ? 0 : step;
        // The owed first stamp of a continuous line is made now, turned towards the place of the
        // second one.
        if (autoRotatePending) {
            visitSprite(start, start, start + unit * step);
            autoRotatePending = false;
        }
        for (; t <= d; t += step) {
            engine::Point p = start + unit * t;
            visitSprite(p, lastPenPoint, p);
            lastPenPoint = p;
        }
    }
    lineFirstStep = false;
}

// ---- lines and curves -----------------------------------------------------------------------------

void QVPen::drawLine(const engine::Point& from, const engine::Point& to) {
    beginDraw();
    stepTo(from, to);
    endDraw();
}

void QVPen::drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                       const engine::Point& p3) {
    beginDraw();
    // One piece for about every 4 units of the control polygon, which is never shorter than the
    // curve: a polygon of 100 gives 25 pieces. Below 4 units n is 0 and the curve becomes a
    // straight line to p3.
    int n = int(p0.distance(c1) + c1.distance(c2) + c2.distance(p3)) / 4;
    engine::Point previous = p0;
    for (int k = 0; k < n; ++k) {
        engine::Point p = cubicAt(p0, c1, c2, p3, float(k) / float(n));
        stepTo(previous, p);
        previous = p;
    }
    // The loop stops before t = 1, so the last piece goes to p3 exactly, free of rounding.
    stepTo(previous, p3);
    endDraw();
}

void QVPen::drawQuadraticBezier(const engine::Point& p0, const engine::Point& c, const engine::Point& p2) {
    // Rewrites the quadratic as the same curve in cubic form, with each control two thirds of the
    // way from an end to c. For x values 0, 3 and 6 the cubic controls are at 2 and 4.
    double c1x = p0.x + (double(c.x) - p0.x) * 2.0 / 3.0;
    double c1y = p0.y + (double(c.y) - p0.y) * 2.0 / 3.0;
    double c2x = c1x + (double(p2.x) - p0.x) / 3.0;
    double c2y = c1y + (double(p2.y) - p0.y) / 3.0;
    // This pen only: a double pen sends the quadratic to its inner pen itself.
    QVPen::drawBezier(p0, engine::Point(float(c1x), float(c1y)), engine::Point(float(c2x), float(c2y)), p2);
}

void QVPen::drawSmoothLine(const std::vector<engine::Point>& given, float factor) {
    size_t n = given.size();
    if (n == 0) return;
    // A single point becomes a line of no length, which stepTo turns into a dot.
    if (n == 1) return drawLine(given[0], given[0]);
    if (n == 2) return drawLine(given[0], given[1]);
    bool closed = given.front() == given.back();
    // A closed line borrows its next-to-last point as the first point's neighbour before it.
    std::vector<engine::Point> points;
    points.reserve(n + 1);
    if (closed) points.push_back(given[n - 2]);
    points.insert(points.end(), given.begin(), given.end());
    const size_t first = closed ? 1 : 0;

    // Controls before and after every point that has two neighbours.
    std::vector<engine::Point> before(points.size()), after(points.size());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const engine::Point& a = points[i - 1];
        const engine::Point& b = points[i];
        const engine::Point& c = points[i + 1];
        float f = factor;
        // A factor of 0 asks for a tension chosen per corner from the angle between its two sides;
        // any other factor applies to all points alike.
        if (f == 0) {
            f = cornerTension(QVUtils::subDegree(directionDegrees(b, a), directionDegrees(b, c)));
        }
        double d1 = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        double d2 = std::hypot(double(c.x) - b.x, double(c.y) - b.y);
        // Two coinciding points give no direction to smooth along.
        double v = d1 + d2 > 0 ? d1 * f / (d1 + d2) : 0;
        engine::Point ac = a - c;
        before[i] = b + ac * float(v);
        after[i] = b - ac * float(f - v);
    }

    // The outer pair keeps drawDepth above 0, so the curves drawn inside it continue one spacing
    // instead of each starting a new stroke.
    beginDraw();
    if (closed) {
        size_t last = points.size() - 1;  // the closing point, equal to points[first]
        // The closing point has no neighbour after it and so got no controls; it takes those of
        // the equal first point, which makes the joint smooth.
        before[last] = before[first];
        for (size_t j = first; j < last; ++j) {
            drawBezier(points[j], after[j], before[j + 1], points[j + 1]);
        }
    } else {
        size_t last = points.size() - 1;
        // The end points of an open line have one neighbour and no controls, so the first and last
        // pieces are quadratics using the inner point's control. With three points these two are
        // the whole line.
        drawQuadraticBezier(points[0], before[1], points[1]);
        for (size_t j = 1; j + 2 <= last; ++j) {
            drawBezier(points[j], after[j], before[j + 1], points[j + 1]);
        }
        drawQuadraticBezier(points[last - 1], after[last - 1], points[last]);
    }
    endDraw();
}

// ---- stamps ---------------------------------------------------------------------------------------

void QVPen::setPenColor(const engine::Color3B& color, int index) {
    if (engine::Sprite* s = stampAt(index)) s->setColor(color);
}

engine::Color3B QVPen::getPenColor(int index) const {
    engine::Sprite* s = stampAt(index);
    return s ? s->color() : engine::Color3B::white();
}

void QVPen::setPenOpacity(uint8_t opacity, int index) {
    if (engine::Sprite* s = stampAt(index)) s->setOpacity(opacity);
}

uint8_t QVPen::getPenOpacity(int index) const {
    engine::Sprite* s = stampAt(index);
    return s ? s->opacity() : 255;
}

void QVPen::setPenSize(float scale, int index) {
    if (engine::Sprite* s = stampAt(index)) s->setScale(scale);
}

float QVPen::getPenSize(int index) const {
    engine::Sprite* s = stampAt(index);
    return s ? s->scale() : 1.0f;
}

void QVPen::setPenRotate(float degrees, int index) {
    if (engine::Sprite* s = stampAt(index)) s->setRotation(degrees);
}

// ---- step and look --------------------------------------------------------------------------------

void QVPen::setDrawStep(int n) {
    // A step of 0 would keep stepTo's loop from ever advancing, so such values are ignored and the
    // old step stays.
    if (n > 0) drawStep = n;
}

void QVPen::setRandomPenRotate(bool on, int range) {
    randomRotate = on;
    randomRotateRange = range;
}

void QVPen::setPenBlendMode(const engine::BlendFunc& blend) {
    penBatch->setBlendFunc(blend);
    penSprite->setBlendFunc(blend);
    // Goes through batchSprites rather than the batch's children, to reach stamps that are not
    // attached at the moment.
    if (batchSprites) {
        for (engine::Ref* r : *batchSprites) static_cast<engine::Sprite*>(r)->setBlendFunc(blend);
    }
}

void QVPen::setPenEraserMode(bool on) {
    // The eraser adds no colour and scales what is there by 1 minus the stamp's alpha: alpha 1
    // wipes it out, 0.25 leaves three quarters. The normal mode is source-over for colours already
    // multiplied by alpha.
    setPenBlendMode(on ? engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}
                       : engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void QVPen::setAntiAliasTexParameters() {
    if (penSprite->texture()) penSprite->texture()->setLinearFilter(true);
}

int QVPen::getPenTextureSize() const {
    const engine::Size& size = penSprite->contentSize();
    // The longer scaled side, with the fraction cut off: 32 by 20 at scales 0.5 and 1 gives 20.
    return int(std::max(size.width * penSprite->scaleX(), size.height * penSprite->scaleY()));
}

// ---- colour ---------------------------------------------------------------------------------------

void QVPen::setPenColorArray(const engine::Color3B* colors, int count) {
    penColors.clear();
    // The colours are copied, so the caller's array need not outlive the call. Null or a count of
    // 0 or less leaves the palette empty.
    if (colors && count > 0) penColors.assign(colors, colors + count);
}

void QVPen::releasePenColorArray() {
    penColors.clear();
}

void QVPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    smoothColorEveryPoint = on;
    // Fewer than one stamp from colour to colour would divide by zero.
    smoothColorSteps = std::max(steps, 1);
    // Comes after the step count is set, because the random starting position is drawn from that
    // count.
    if (on) randomSmoothPenColor();
}

void QVPen::randomPenColor(int index) {
    // In smooth mode this only moves the position in the blend; the stamp takes a colour when
    // nextSmoothPenColor or setSmoothPenColor runs.
    if (smoothColorEveryPoint) return randomSmoothPenColor();
    engine::Color3B color;
    if (!penColors.empty()) {
        color = penColors[size_t(QVUtils::randomInt(int(penColors.size())))];
    } else {
        color.r = uint8_t(QVUtils::randomInt(256));
        color.g = uint8_t(QVUtils::randomInt(256));
        color.b = uint8_t(QVUtils::randomInt(256));
    }
    setPenColor(color, index);
}

void QVPen::randomSmoothPenColor() {
    smoothColorIndex = QVUtils::randomInt(int(penColors.size()));
    smoothColorStep = QVUtils::randomInt(smoothColorSteps);
}

engine::Color3B QVPen::smoothColor() const {
    const engine::Color3B& a = penColors[size_t(smoothColorIndex)];
    // The last colour blends back into the first. The palette must not be empty here, which both
    // callers check. At step 3 of 4, a channel going from 100 to 200 gives 175.
    const engine::Color3B& b = penColors[(size_t(smoothColorIndex) + 1) % penColors.size()];
    float w = float(smoothColorStep) / float(smoothColorSteps);
    // A step taken as given may lie outside 0..steps (a negative one, say): the blend then runs
    // past either colour and is held inside the channel's range.
    auto mix = [w](uint8_t x, uint8_t y) {
        return uint8_t(std::clamp(float(x) + (float(y) - float(x)) * w, 0.0f, 255.0f));
    };
    return engine::Color3B{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

void QVPen::nextSmoothPenColor(int index) {
    if (penColors.empty()) return;
    // Steps run from 0 to smoothColorSteps inclusive. The last step already shows the next colour
    // in full, and step 0 of the next index shows it once more.
    if (++smoothColorStep > smoothColorSteps) {
        smoothColorStep = 0;
        if (++smoothColorIndex >= int(penColors.size())) smoothColorIndex = 0;
    }
    setPenColor(smoothColor(), index);
}

void QVPen::setSmoothPenColor(int colorIndex, int step) {
    if (std::abs(step) > smoothColorSteps) {
        colorIndex += step / smoothColorSteps;
        step %= smoothColorSteps;
        if (step <= 0) step += smoothColorSteps;
    }
    int count = int(penColors.size());
    if (count > 0) {
        // The remainder of a negative number is negative in C++, hence the correction: index -1 in
        // a palette of 5 becomes 4. With an empty palette the position is stored as given and no
        // colour is set.
        colorIndex %= count;
        if (colorIndex < 0) colorIndex += count;
    }
    smoothColorIndex = colorIndex;
    smoothColorStep = step;
    if (count > 0) setPenColor(smoothColor(), 0);
}

void QVPen::backupPenColor() {
    // Saves penSprite's colour and the blend position; the palette and the colours of other
    // batched stamps are not part of it.
    backupColor = penSprite->color();
    backupSmoothColorIndex = smoothColorIndex;
    backupSmoothColorStep = smoothColorStep;
}

void QVPen::restorePenColor() {
    penSprite->setColor(backupColor);
    smoothColorIndex = backupSmoothColorIndex;
    smoothColorStep = backupSmoothColorStep;
}

// ---- batching -------------------------------------------------------------------------------------

void QVPen::beginBatchMode() {
    // The stamps are made once and kept for later batches. penSprite comes first so that slot 0 is
    // the pen itself; the others join penBatch when visitSprite needs them.
    if (!batchSprites) {
        batchSprites = engine::Array::createWithCapacity(kBatchCapacity);
        batchSprites->add(penSprite.get());
        for (int i = 1; i < kBatchCapacity; ++i) {
            engine::Sprite* s = engine::Sprite::createWithTexture(penBatch->texture());
            s->setBlendFunc(penSprite->blendFunc());
            batchSprites->add(s);
        }
    }
    if (penSprite->parent() != penBatch.get()) {
        penSprite->removeFromParent(false);
        penBatch->addChild(penSprite.get());
    }
    batchIndex = -1;
    batchMode = true;
}

void QVPen::endBatchMode() {
    if (!batchMode) return;
    // Opens the render target if a continuous line is in progress, so the batch has to end before
    // that line does for its last stamps to land there. It also shows penSprite again, which is
    // slot 0 and was hidden by the previous endDraw.
    beginDraw();
    visitSpriteBatch();
    endDraw();
    batchMode = false;
    // Outside batch mode visitSprite passes batchIndex on to the colour methods, and 0 stands for
    // penSprite.
    batchIndex = 0;
    // Detaching the stamps makes the next batch attach them anew and so copy the pen's look at
    // that time. penSprite must leave the batch before it can be a child of the pen again.
    penBatch->removeAllChildren(false);
    addChild(penSprite.get(), 0);
    penSprite->setVisible(false);
}

QVPen* QVPen::clone() {
    QVPen* pen = QVPen::create(penImageFileName);
    if (!pen) return nullptr;
    // Only scale, colour and opacity carry over; step, rotation, palette, blending and modes start
    // as in a newly created pen.
    pen->penSprite->setScale(penSprite->scaleX(), penSprite->scaleY());
    pen->penSprite->setColor(penSprite->color());
    pen->penSprite->setOpacity(penSprite->opacity());
    return pen;
}

// ---- the double pen -------------------------------------------------------------------------------

QVPenDouble* QVPenDouble::create(const std::string& file, uint8_t opacity, const std::string& innerFile) {
    return engine::createWith<QVPenDouble, const std::string&, uint8_t, const std::string&>(
        &QVPenDouble::init, file, opacity, innerFile);
}

bool QVPenDouble::init(const std::string& file, uint8_t opacity, const std::string& innerFile) {
    if (!QVPen::init(file)) return false;
    // The opacity is for the outer pen alone; the inner one keeps its own.
    setPenOpacity(opacity, 0);
    innerPen = QVPen::create(innerFile);
    if (!innerPen) return false;
    addChild(innerPen, 1);
    return true;
}

void QVPenDouble::beginDrawContinuousLine() {
    QVPen::beginDrawContinuousLine();
    innerPen->beginDrawContinuousLine();
}

void QVPenDouble::endDrawContinuousLine() {
    QVPen::endDrawContinuousLine();
    innerPen->endDrawContinuousLine();
}

void QVPenDouble::drawLine(const engine::Point& from, const engine::Point& to) {
    // The outer pen draws first, so where both share a target the inner stroke lies on top. The
    // other drawing methods keep this order.
    QVPen::drawLine(from, to);
    innerPen->drawLine(from, to);
}

void QVPenDouble::drawBezier(const engine::Point& p0, const engine::Point& c1, const engine::Point& c2,
                             const engine::Point& p3) {
    QVPen::drawBezier(p0, c1, c2, p3);
    innerPen->drawBezier(p0, c1, c2, p3);
}

void QVPenDouble::drawQuadraticBezier(const engine::Point& p0, const engine::Point& c,
                                      const engine::Point& p2) {
    QVPen::drawQuadraticBezier(p0, c, p2);
    innerPen->drawQuadraticBezier(p0, c, p2);
}

void QVPenDouble::setDrawStep(int n) {
    QVPen::setDrawStep(n);
    innerPen->setDrawStep(n);
}

void QVPenDouble::beginBatchMode() {
    QVPen::beginBatchMode();
    innerPen->beginBatchMode();
}

void QVPenDouble::endBatchMode() {
    QVPen::endBatchMode();
    innerPen->endBatchMode();
}

void QVPenDouble::setPenSize(float scale) {
    QVPen::setPenSize(scale, 0);
    innerPen->setPenSize(scale, 0);
}

float QVPenDouble::getPenSize() const {
    // The outer pen's scale answers for both, as setPenSize gives them the same value.
    return QVPen::getPenSize(0);
}

void QVPenDouble::setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner) {
    // Each pen opens and closes its own target, so the outer and inner strokes can be collected
    // separately.
    setDrawContinuousLineRender(outer);
    innerPen->setDrawContinuousLineRender(inner);
}
