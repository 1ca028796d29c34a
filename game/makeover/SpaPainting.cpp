// The spa's painting: creams shown through a mask the finger paints, dirt and conditioner washed
// out of their masks by the shower, skin features copied once into canvases of their own and then
// erased dot by dot, and the water drops after a shower. Every render target is opened and closed
// within one call.
#include <algorithm>
#include <iterator>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVLayerJson.h"
#include "framework/content/QVPen.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/makeover/Spa.h"
#include "game/shell/PBase.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"

// Both rectangles are in the model's own coordinates and serve twice: their size is the size of
// the textures and canvases, and their origin is what visitNode and the erasers subtract to get
// from model space to texture space. The face one spans x 195 to 565 and y 293 to 733, so its
// centre is (380, 513).
const engine::Rect s_spaFaceRect(195, 293, 370, 440);
const engine::Rect s_spaHairRect(222, 322, 307, 413);
const engine::Rect s_spaHairZones[3] = {engine::Rect(246, 346, 74, 262), engine::Rect(448, 346, 74, 262),
                                        engine::Rect(290, 642, 199, 82)};
const engine::Rect s_spaEyeZones[2] = {engine::Rect(207, 467, 186, 178), engine::Rect(409, 467, 186, 178)};
// Both point lists must keep 14 entries, because addFaceWaterDrop picks an index with
// randomInt(14).
const engine::Point s_spaFaceDropPoints[14] = {{376, 645}, {402, 611}, {383, 571}, {379, 517}, {307, 481},
                                               {350, 474}, {422, 475}, {438, 459}, {288, 450}, {448, 436},
                                               {438, 389}, {296, 404}, {430, 469}, {389, 338}};
const engine::Point s_spaBodyDropPoints[14] = {{387, 585}, {376, 570}, {373, 545}, {399, 535}, {404, 529},
                                               {402, 511}, {335, 518}, {317, 534}, {338, 517}, {326, 501},
                                               {381, 520}, {403, 506}, {400, 477}, {393, 463}};

unsigned char brow = 1;
unsigned char acne = 1;
unsigned char acne_shadow = 1;
unsigned char pouch = 1;
unsigned char freckle = 1;
unsigned char DIRTYFACE_TAG = 1;
// Runs in parallel with ACNE_ARRAY: entry i holds the box of spot i + 1, and the flag with the
// same index says whether that spot has been erased. An entry whose layout node is not found stays
// an empty rectangle.
engine::Rect ACNE_RECT_ARRAY[9];
bool ACNE_ARRAY[9] = {};

namespace {

constexpr const char* kPen = "pen/solid_brush.png";
// Multiplies what is already in the target by the alpha of the mask drawn over it and adds no
// colour of its own. Alpha 1 keeps the pixel, alpha 0 clears it, so the mask has to be drawn last.
const engine::BlendFunc kMaskBlend{GL_ZERO, GL_SRC_ALPHA};
// The reverse of the mask blend: the target keeps one minus the brush's alpha. The wash brush has
// opacity 64 of 255, so where its picture is solid one pass leaves about 75 percent and two passes
// about 56.
const engine::BlendFunc kEraseBlend{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
constexpr const char* kCreams[] = {"faceBubble", "faceGreen", "facePink"};

engine::Point centreOf(const engine::Rect& rect) {
    return engine::Point(rect.midX(), rect.midY());
}

// Fills a feature canvas with the feature's picture, once.
void fillWith(QVCanvas* canvas, engine::Node* feature) {
    // The feature may be hidden, since visitNode shows it for the drawing and puts its state back.
    // With a null canvas or feature nothing is drawn.
    if (!canvas || !feature) return;
    canvas->beginRenderVisit();
    Spa::visitNode(feature, s_spaFaceRect);
    canvas->endRenderVisit(false);
}

// Erases because the feature canvases have their pens in eraser mode; with a normal pen the same
// call would paint. The point is in canvas coordinates, so callers subtract the face rectangle's
// origin first.
void eraseDot(QVCanvas* canvas, const engine::Point& at) {
    if (!canvas) return;
    canvas->beginDraw();
    canvas->drawPoint(at);
    canvas->endDraw();
}

}  // namespace

engine::RenderTexture* Spa::createFaceRectRender(const engine::Rect& rect) {
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(rect.size.width), static_cast<int>(rect.size.height));
    if (!texture) return nullptr;
    // The anchor is set to the middle and made to count for the position, so the texture covers
    // exactly the given rectangle in the model. Drawings shifted by the rectangle's origin then
    // land where they were. For the face that means placing it at (380, 513).
    texture->setAnchorPoint(engine::Point(0.5f, 0.5f));
    texture->setAnchorIgnoredForPosition(false);
    texture->setPosition(centreOf(rect));
    // Hidden until a stroke begins; the stroke starters read this flag to tell the first stroke
    // from later ones.
    texture->setVisible(false);
    return texture;
}

QVCanvas* Spa::createFaceRectCanvas(const engine::Rect& rect) {
    QVCanvas* canvas = QVCanvas::create();
    if (!canvas) return nullptr;
    canvas->setCanvasSize(static_cast<int>(rect.size.width), static_cast<int>(rect.size.height));
    canvas->setAnchorPoint(engine::Point(0.5f, 0.5f));
    canvas->setAnchorIgnoredForPosition(false);
    canvas->setPosition(centreOf(rect));
    // A canvas starts hidden because most uses are as a mask, drawn into a texture by visitNode
    // and not shown itself. The feature canvases, which are the picture, are made visible by their
    // init methods.
    canvas->setVisible(false);
    // Touch drawing is off by default; the stroke methods switch it on and hand the touches over
    // themselves.
    canvas->setTouchDrawEnabled(false, false, false, false);
    canvas->setTouchDrawOutside(true);
    if (QVPen* pen = QVPen::create(kPen)) canvas->setPen(pen);
    return canvas;
}

// Draws a node into the target that is open at the moment, so call it between a begin and its end.
// The node is moved by minus the rectangle's origin for the visit: one at (380, 513) lands at
// (185, 220) in a face texture. Visibility and position are restored afterwards. The node's
// position must be in the same space as the rectangle.
void Spa::visitNode(engine::Node* node, const engine::Rect& rect) {
    if (!node) return;
    const bool visible = node->isVisible();
    const engine::Point position = node->position();
    node->setVisible(true);
    node->setPosition(position - rect.origin);
    node->visit();
    node->setPosition(position);
    node->setVisible(visible);
}

void Spa::readAcneRects() {
    // Cleared first, so that after a failed load or for a place not found no box of an earlier
    // model stays behind.
    std::fill(std::begin(ACNE_RECT_ARRAY), std::end(ACNE_RECT_ARRAY), engine::Rect());
    // The boxes are read from a second, newly loaded copy of the model's layout, so moved or
    // replaced nodes in the live model cannot shift them.
    QVLayerJson* fresh = bigModel ? QVLayerJson::create(bigModel->getJsonFileName()) : nullptr;
    if (!fresh) return;
    for (int i = 1; i <= 9; ++i) {
        engine::Node* place = fresh->getSubNodeByKey(QVUtils::stringAddInt("rectLayer", i, 3));
        if (!place) continue;
        engine::Rect box = place->boundingBox();
        // boundingBox is in the parent's space. When the place sits inside a group, the group's
        // transform brings the box one level up, which is enough for a group directly under the
        // layout.
        if (engine::Node* parent = place->parent(); parent && parent != fresh)
            box = parent->nodeToParentTransform().apply(box);
        ACNE_RECT_ARRAY[i - 1] = box;
    }
}

// Builds the cream pair (faceTexture shown, faceCanvas its mask), the dirt pair in the same
// manner, the shower's brush and the layers for drops. A part that cannot be created stays null,
// and the methods that use it check for that.
void Spa::initFaceControls() {
    if (!bigModel) return;
    if ((faceTexture = createFaceRectRender(s_spaFaceRect))) bigModel->addChild(faceTexture, 100, 100);
    if ((faceCanvas = createFaceRectCanvas(s_spaFaceRect))) {
        if (engine::Sprite* picture = faceCanvas->getCanvasSprite()) picture->setBlendFunc(kMaskBlend);
        bigModel->addChild(faceCanvas, 101, 101);
    }
    if ((dirtCanvas = createFaceRectCanvas(s_spaFaceRect))) {
        // The dirt mask starts fully opaque, so all the dirt shows until the shower wears holes in
        // it. The cream mask works the other way round: it starts empty and cream shows where the
        // finger has painted.
        dirtCanvas->clear(1, 1, 1, 1);
        if (engine::Sprite* picture = dirtCanvas->getCanvasSprite()) picture->setBlendFunc(kMaskBlend);
        bigModel->addChild(dirtCanvas, 0);
    }
    if ((dirtTexture = createFaceRectRender(s_spaFaceRect))) {
        engine::Node* dirt = big("faceDirty");
        // The dirt picture is copied into the texture once, and washing later works on that copy.
        // The copy must be made before the key faceDirty is given to the texture, because the
        // source picture is fetched by that key.
        dirtTexture->beginWithClear(0, 0, 0, 0);
        visitNode(dirt, s_spaFaceRect);
        dirtTexture->end();
        if (dirt) dirt->setVisible(false);
        bigModel->addChild(dirtTexture, 0);
        bigModel->addSubNode("faceDirty", dirtTexture);
    }
    if ((washBrush = engine::Sprite::create(kPen))) {
        // A low opacity makes the wash gradual: it takes several ticks of the shower to clear a
        // place.
        washBrush->setOpacity(64);
        washBrush->setScale(5);
        washBrush->setBlendFunc(kEraseBlend);
        washBrush->setVisible(false);
        bigModel->addChild(washBrush, 0);
    }
    if (smallModel && (smallDropLayer = QVLayer::create())) smallModel->addChild(smallDropLayer, 99);
    if ((bigDropLayer = QVLayer::create())) bigModel->addChild(bigDropLayer, 99);
    // While this texture is hidden the shower leaves the dirt alone, since onWashFaceActionTimer
    // tests its visibility.
    if (dirtTexture) dirtTexture->setVisible(false);
}

void Spa::initAcneControls() {
    // The flags are reset even without a model, so a new visit starts with no spot counted as
    // removed.
    std::fill(std::begin(ACNE_ARRAY), std::end(ACNE_ARRAY), false);
    if (!bigModel) return;
    if (engine::Node* spots = big("acne"); spots && (acneCanvas = createFaceRectCanvas(s_spaFaceRect))) {
        // The copy comes before replaceSubNode, because it is drawn from the very node that is
        // then replaced.
        fillWith(acneCanvas, spots);
        acneCanvas->setVisible(true);
        if (QVPen* pen = acneCanvas->getPen()) {
            pen->setPenSize(0.8f, 0);
            // Eraser mode turns the dots drawn by eraseDot into holes in the copied picture.
            pen->setPenEraserMode(true);
        }
        bigModel->replaceSubNode("acne", acneCanvas, true);
    }
    if (engine::Node* marks = big("acne_shadow");
        marks && (markCanvas = createFaceRectCanvas(s_spaFaceRect))) {
        fillWith(markCanvas, marks);
        markCanvas->setVisible(true);
        if (QVPen* pen = markCanvas->getPen()) {
            // The mark pen is wider than the acne pen, 1.2 against 0.8, so one dot takes away more
            // around the spot's centre.
            pen->setPenSize(1.2f, 0);
            pen->setPenEraserMode(true);
        }
        bigModel->replaceSubNode("acne_shadow", markCanvas, false);
    }
}

void Spa::initPouchControls() {
    engine::Node* bags = big("pouch");
    // Without bags in the model, or if the canvas cannot be made, pouchCanvas is not filled and
    // removePouch finds nothing to do when it is null.
    if (!bags || !(pouchCanvas = createFaceRectCanvas(s_spaFaceRect))) return;
    fillWith(pouchCanvas, bags);
    pouchCanvas->setVisible(true);
    if (QVPen* pen = pouchCanvas->getPen()) {
        pen->setPenSize(0.5f, 0);
        pen->setPenEraserMode(true);
    }
    bigModel->addChild(pouchCanvas, 0);
    bigModel->addSubNode("pouch", pouchCanvas);
}

void Spa::initHairPainting() {
    if (!smallModel) return;
    if ((hairTexture = createFaceRectRender(s_spaHairRect))) smallModel->addChild(hairTexture, 200, 200);
    if ((hairCanvas = createFaceRectCanvas(s_spaHairRect))) {
        // The hair pen has one size, set here once; the face pen gets its size at the start of
        // each stroke.
        if (QVPen* pen = hairCanvas->getPen()) pen->setPenSize(2, 0);
        if (engine::Sprite* picture = hairCanvas->getCanvasSprite()) picture->setBlendFunc(kMaskBlend);
        smallModel->addChild(hairCanvas, 201, 201);
    }
}

// Rebuilds the visible cream from scratch: the tagged creams are drawn whole, then the mask is
// drawn over them and cuts them down to the painted places. The order matters, since a mask drawn
// first would multiply an empty texture and leave the creams uncut.
void Spa::renderFace() {
    if (!faceTexture || !bigModel) return;
    faceTexture->beginWithClear(0, 0, 0, 0);
    for (engine::Node* child : bigModel->children()) {
        QVBase* base = QVBase::convertToQVBase(child);
        // User tag 1 marks a cream as in use; startCreamStroke sets it and leaveFaceDrawingMode
        // takes it away. Creams tagged at the same time are stacked in child order and share the
        // one mask.
        if (base && base->getUserTag() == 1) visitNode(child, s_spaFaceRect);
    }
    visitNode(faceCanvas, s_spaFaceRect);
    faceTexture->end();
}

void Spa::renderHair() {
    if (!hairTexture) return;
    hairTexture->beginWithClear(0, 0, 0, 0);
    // There is a single conditioner picture, so no tag is needed; the mask again comes last.
    visitNode(small("hair_conditioner"), s_spaHairRect);
    visitNode(hairCanvas, s_spaHairRect);
    hairTexture->end();
}

// Untags the creams without redrawing, so what is already in the texture stays on show until the
// next renderFace.
void Spa::leaveFaceDrawingMode() {
    for (const char* cream : kCreams) {
        if (QVBase* base = QVBase::convertToQVBase(big(cream))) base->setUserTag(-1);
    }
    if (faceCanvas) faceCanvas->setTouchDrawEnabled(false, false, false, false);
}

void Spa::startCreamStroke(const char* cream, const engine::Point& offset, float pen, engine::Touch* touch) {
    if (!faceTexture || !faceCanvas) return;
    if (QVBase* base = QVBase::convertToQVBase(big(cream))) base->setUserTag(1);
    faceCanvas->setTouchDrawOffset(offset);
    if (QVPen* brush = faceCanvas->getPen()) brush->setPenSize(pen, 0);
    // A hidden texture means no cream has been put on yet, so old paint is cleared from both. When
    // it is visible the mask is kept, and the new stroke adds to the earlier ones.
    if (!faceTexture->isVisible()) {
        faceTexture->clear(0, 0, 0, 0);
        faceCanvas->clear(0, 0, 0, 0);
    }
    faceTexture->setVisible(true);
    // Drawing is enabled before the touch is passed on. The texture is not rendered here;
    // moveCreamStroke does that.
    faceCanvas->setTouchDrawEnabled(true, false, false, false);
    if (touch) faceCanvas->doTouchBegan(touch);
}

void Spa::moveCreamStroke(engine::Touch* touch) {
    // Moves count only between a start and an end, which is what the enabled flag tells. The
    // visibility test also rules out moves before any cream was started.
    if (!faceTexture || !faceCanvas || !faceTexture->isVisible() || !faceCanvas->isTouchDrawEnabled()) return;
    if (touch) faceCanvas->doTouchMoved(touch);
    renderFace();
}

void Spa::endCreamStroke(engine::Touch* touch) {
    if (!faceTexture || !faceCanvas || !faceTexture->isVisible()) return;
    if (touch) faceCanvas->doTouchEnded(touch);
    // Stops later moves from drawing. The texture stays visible, so the cream remains for the
    // shower or the next stroke.
    faceCanvas->setTouchDrawEnabled(false, false, false, false);
}

void Spa::startHairStroke(engine::Touch* touch) {
    if (!hairTexture || !hairCanvas) return;
    // Same first-stroke test as for the creams, but the conditioner is rendered at once, so a tap
    // without a move already shows.
    if (!hairTexture->isVisible()) {
        hairTexture->clear(0, 0, 0, 0);
        hairCanvas->clear(0, 0, 0, 0);
    }
    hairTexture->setVisible(true);
    hairCanvas->setTouchDrawEnabled(true, false, false, false);
    if (touch) hairCanvas->doTouchBegan(touch);
    renderHair();
}

void Spa::moveHairStroke(engine::Touch* touch) {
    if (!hairTexture || !hairCanvas || !hairTexture->isVisible() || !hairCanvas->isTouchDrawEnabled()) return;
    if (touch) hairCanvas->doTouchMoved(touch);
    renderHair();
}

void Spa::endHairStroke(engine::Touch* touch) {
    if (!hairTexture || !hairCanvas || !hairTexture->isVisible()) return;
    if (touch) hairCanvas->doTouchEnded(touch);
    hairCanvas->setTouchDrawEnabled(false, false, false, false);
}

// One tick of the shower. It erases a soft blot from the mask under the water and renders the
// result; page 1 washes the hair, the other pages the face.
void Spa::onWashFaceActionTimer(engine::Node* shower) {
    if (!washBrush || !shower) return;
    const engine::Rect box = shower->boundingBox();
    // The brush is placed by fixed offsets from the shower's top left corner. A box with left edge
    // 400 and top edge 800 puts it at (320, 640).
    washBrush->setPosition(engine::Point(box.minX() - 80, box.maxY() - 160));
    if (currentPage != 1) {
        if (faceCanvas) {
            faceCanvas->beginRenderVisit();
            visitNode(washBrush, s_spaFaceRect);
            // The mask must be closed before renderFace opens the texture, as that draws the mask
            // just changed.
            faceCanvas->endRenderVisit(false);
            renderFace();
        }
        // The dirt is washed from page 3 on, and then just while it is showing; before that the
        // shower takes off cream alone.
        if (dirtTexture && dirtTexture->isVisible() && currentPage >= 3 && dirtCanvas) {
            dirtCanvas->beginRenderVisit();
            visitNode(washBrush, s_spaFaceRect);
            dirtCanvas->endRenderVisit(false);
            // Opened without a clear, because the texture holds the only copy of the dirt. The
            // mask is multiplied in again at each tick, so the fading compounds: where a tick
            // leaves 75 percent of the mask, the dirt is at about 75 percent after one tick and 42
            // after two (0.75 times 0.56).
            dirtTexture->begin();
            visitNode(dirtCanvas, s_spaFaceRect);
            dirtTexture->end();
            DIRTYFACE_TAG = 0;
        }
        return;
    }
    if (!hairCanvas) return;
    // The hair is washed with a brush twice as large. The brush is shared with the face, so its
    // scale is set back to 5 at the end.
    washBrush->setScale(10);
    hairCanvas->beginRenderVisit();
    visitNode(washBrush, s_spaHairRect);
    hairCanvas->endRenderVisit(false);
    renderHair();
    washBrush->setScale(5);
}

void Spa::removeAcne(engine::Node* remover) {
    if (!remover || !acneCanvas) return;
    // The offset leads from the tool's position to its working tip: a tool at (500, 400) works at
    // (452, 485).
    const engine::Point tip = remover->position() + engine::Point(-48, 85);
    for (int i = 0; i < 9; ++i) {
        // At most one spot goes per call. Spots already erased are passed over, so where two boxes
        // overlap the second can still be reached by a later call.
        if (ACNE_ARRAY[i] || !ACNE_RECT_ARRAY[i].containsPoint(tip)) continue;
        // The dot goes to the middle of the spot's box and not to the tip, so a touch anywhere in
        // the box takes the spot away evenly. A box centred at (380, 513) is erased at (185, 220)
        // on the canvas.
        eraseDot(acneCanvas, centreOf(ACNE_RECT_ARRAY[i]) - s_spaFaceRect.origin);
        ACNE_ARRAY[i] = true;
        return;
    }
}

void Spa::removeAcneShadow(engine::Node* remover) {
    if (!remover || !markCanvas) return;
    const engine::Point tip = remover->position() + engine::Point(-50, 32);
    for (int i = 0; i < 9; ++i) {
        // Marks are only erased where the acne above them is gone.
        if (!ACNE_ARRAY[i] || !ACNE_RECT_ARRAY[i].containsPoint(tip)) continue;
        eraseDot(markCanvas, centreOf(ACNE_RECT_ARRAY[i]) - s_spaFaceRect.origin);
        // Reported to the daily task only while g_flagDutySalonBool is set. No flag is kept for an
        // erased mark, so this runs again at each call while the tip stays in the box.
        if (g_flagDutySalonBool) PBase::taskProject(this, 1, 4);
        return;
    }
}

void Spa::removePouch(engine::Node* remover) {
    if (!remover || !pouchCanvas) return;
    // The bags have no boxes: the canvas is erased right under the tip, wherever the tool is.
    eraseDot(pouchCanvas, remover->position() + engine::Point(-50, 50) - s_spaFaceRect.origin);
}

void Spa::addFaceWaterDrop() {
    if (!smallDropLayer || !bigDropLayer) return;
    // The limit is tested before a batch of five, so a layer can hold up to kMaxDrops + 5 drops.
    // If either layer is over it, neither gets new ones.
    if (smallDropLayer->children().size() > kMaxDrops || bigDropLayer->children().size() > kMaxDrops) return;
    for (int i = 0; i < 5; ++i) {
        if (QVSprite* drop = QVSprite::create("spa/water.png")) {
            drop->setPosition(s_spaFaceDropPoints[QVUtils::randomInt(14)]);
            // Starts transparent because the sequence begins with a fade in. The whole sequence
            // takes 1 + 0.5 + 0.4 = 1.9 seconds and ends with the remove action, which makes room
            // under the limit.
            drop->setOpacity(0);
            bigDropLayer->addChild(drop);
            drop->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeIn::create(1),
                                      engine::MoveBy::create(1, engine::Point(0, -10))),
                engine::Delay::create(0.5f), engine::FadeOut::create(0.4f), QVActionRemove::create()));
        }
        if (QVSprite* drop = QVSprite::create("spa/water.png")) {
            drop->setScale(0.5f);
            drop->setPosition(s_spaBodyDropPoints[QVUtils::randomInt(14)]);
            drop->setOpacity(0);
            smallDropLayer->addChild(drop);
            // The drops on the small model stay longer, 1 + 1.5 + 1 = 3.5 seconds, so its layer
            // fills up sooner than the big one.
            drop->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeIn::create(1),
                                      engine::MoveBy::create(1, engine::Point(0, -10))),
                engine::Delay::create(1.5f), engine::FadeOut::create(1), QVActionRemove::create()));
        }
    }
}
