// The make-up room's painting. Every applier colour has a full-face reveal picture that already
// shows the colour where it belongs; a stroke paints a mask, and the reveal picture seen through
// the mask is added to one of the five layers over the girl's face (g_makeUpArray, kept for the
// process). A stroke starts by pulling an applier out of the tool strip, or by touching the face
// after an applier was tapped; the cotton erases the layer of the page in view.
#include <cstdlib>
#include <iterator>

#include "framework/content/QVCanvas.h"
#include "framework/content/QVLayerJson.h"
#include "framework/content/QVPen.h"
#include "framework/content/QVScrollLayer.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/makeover/MakeUp.h"
#include "game/shell/Common.h"
#include "game/shell/GameApp.h"
#include "game/shell/SceneState.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/nodes/render_texture.h"

namespace {

// The painting rectangle in model-layout space: every layer, the stroke texture and the canvas.
const engine::Rect s_makeUpCanvasRect(129, 158, 484, 653);
// Half of 484 by 653 added to the rectangle's origin gives (371, 484.5). The rectangle's numbers
// are repeated here, in kToTexture and in touchDrawingEnded, so they must change together.
const engine::Point kCanvasCentre(129 + 242, 158 + 326.5f);
// Turns a layout point into a texture point: the centre (371, 484.5) lands on (242, 326.5), the
// middle of the texture.
const engine::Point kToTexture(-129, -158);
constexpr int kLayerCount = 5;
constexpr int kDrawLayerZ = 99, kDraggedApplierZ = 100;
constexpr float kTurnSeconds = 0.2f, kReturnSeconds = 0.3f;
constexpr uint8_t kShadowRevealOpacity = 192;
// Holds the cotton 30 above the finger; the canvas gets the same offset, so the erasing happens at
// the cotton.
const engine::Point kCottonOffset(0, 30);
constexpr const char* kPenFile = "pen/solid_32.png";
// The mask keeps what lies under its paint; the eraser keeps what lies outside it.
const engine::BlendFunc kMaskBlend{GL_ZERO, GL_SRC_ALPHA};
// With a source factor of zero the canvas adds no colour of its own and only scales what is
// already in the target. Where the mask's alpha is 0.25, the mask blend keeps a quarter and the
// eraser three quarters.
const engine::BlendFunc kEraseBlend{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
constexpr float kCottonPen = 4;

// Pages 1 to 7, one row a page.
struct PageTool {
    int tool;
    engine::Point canvasOffset;
};
// Indexed by page minus one. Blusher and lip have two pages each, and both pages of a pair share
// one layer, one source and one face copy.
const PageTool kPageTools[] = {
    {kToolLiner, {-20, 145}},  {kToolShadow, {-41, 70}}, {kToolLash, {-155, 0}}, {kToolBlusher, {-50, 40}},
    {kToolBlusher, {-30, 40}}, {kToolLip, {-90, 90}},    {kToolLip, {-90, 90}},
};
// Rows follow the order of MakeUpTool, while layerIndex follows kLayerMarkers in initRendering:
// the liner is tool 0 but paints layer 4. Reordering either table alone would send colour to the
// wrong layer.
const MakeUpToolRow kTools[kToolCount] = {
    {4, "liner", 40, {-8, 43}, 1.0f, 1.0f, -1}, {0, "shadow", 90, {-38, 36}, 1.5f, 1.5f, 50},
    {3, "lash", -90, {-70, 0}, 1.5f, 1.5f, 50}, {2, "blusher", -30, {-20, 30}, 1.5f, 1.0f, 50},
    {1, "lip", -45, {-30, 35}, 1.2f, 1.2f, 50},
};

// Null on pages 0 and 8. The stroke handlers dereference the result only after toolOfPage has
// given a tool that is not negative.
const PageTool* pageTool(int page) {
    return page >= 1 && page <= 7 ? &kPageTools[page - 1] : nullptr;
}

// Draws `node` into the render target now begun: moved into the target's space, shown, drawn,
// and put back as it was.
void drawInto(engine::Node* node, const engine::Point& by) {
    const engine::Point at = node->position();
    const bool visible = node->isVisible();
    node->setPosition(at + by);
    // The reveal picture and the canvas stay hidden in the layout so that they reach the screen
    // only through the texture; they are switched on just for this visit.
    node->setVisible(true);
    node->visit();
    node->setVisible(visible);
    node->setPosition(at);
}

}  // namespace

int MakeUp::toolOfPage(int page) {
    const PageTool* row = pageTool(page);
    return row ? row->tool : -1;
}

const MakeUpToolRow& MakeUp::toolRow(int tool) {
    // An unknown tool falls back to the liner's row, so the returned reference is valid for any
    // number.
    return kTools[tool >= 0 && tool < kToolCount ? tool : 0];
}

int MakeUp::getCleanWithCanve(int page) {
    const int tool = toolOfPage(page);
    // Page 5, for example, is a blusher page and gives layer 2, so the cotton erases the blush
    // painted from page 4 as well.
    return tool < 0 ? -1 : kTools[tool].layerIndex;
}

engine::RenderTexture* MakeUp::layerOf(int tool) const {
    if (tool < 0 || tool >= kToolCount || !g_makeUpArray) return nullptr;
    const std::size_t index = static_cast<std::size_t>(kTools[tool].layerIndex);
    // The array is left empty when a layer could not be made, so the index is checked; a null
    // result makes beginTouchDrawing and touchDrawing do nothing.
    return index < g_makeUpArray->count() ? g_makeUpArray->atAs<engine::RenderTexture>(index) : nullptr;
}

std::string MakeUp::revealFile(int page, int t) const {
    // Liner and shadow take their number from the chosen colour and ignore the tag, while the lash
    // uses both and blusher and lip use tag and page.
    switch (toolOfPage(page)) {
        case kToolLiner:
            return QVUtils::createFileName("makeUp/liner/liner/", linerColor + 1, 3);
        case kToolShadow:
            return QVUtils::createFileName("makeUp/shadow/shadow/model" + std::to_string(g_flagModel) + "/",
                                           shadowColor + 1, 3);
        case kToolLash:
            // Ten numbers are set aside for each applier: with mascaraColor 1, tag 4 gives 1 and
            // tag 5 gives 11.
            return QVUtils::createFileName("makeUp/lash/lash/", t * 10 + mascaraColor - 40, 3);
        case kToolBlusher:
            // The halving is whole-number division, so tags 2 and 3 name the same picture. Page 4
            // starts at 1 and page 5 at 6, five pictures a page.
            return QVUtils::createFileName("makeUp/blusher/blusher/", t / 2 + page * 5 - 19, 3);
        case kToolLip:
            // Eight pictures a page: tag 0 gives 1 on page 6 and 9 on page 7.
            return QVUtils::createFileName("makeUp/lip/lip/", t / 2 + page * 8 - 47, 3);
        default:
            return std::string();
    }
}

void MakeUp::removeRevealPicture() {
    if (!revealPicture) return;
    revealPicture->removeFromParent();
    // Cleared at once because visit() takes a non-null pointer as leave to compose.
    revealPicture = nullptr;
}

void MakeUp::prepareRevealPicture(const std::string& file, int tool) {
    // The old picture goes before any check, so a failure below leaves none and a stroke cannot
    // paint with the previous colour.
    removeRevealPicture();
    if (!modelLayout || tool < 0 || tool >= kToolCount || file.empty()) return;
    engine::Node* at = modelLayout->getSubNodeByKey(kTools[tool].marker);
    if (!at) return;
    QVSprite* reveal = QVSprite::create(file);
    if (!reveal) {
        QV_LOG("MakeUp::prepareRevealPicture", file.c_str());
        return;
    }
    reveal->setPosition(at->position());
    // Place and scale come from the tool's marker, which is what lines the full-face picture up
    // with the model.
    reveal->setScale(at->scaleX(), at->scaleY());
    if (tool == kToolShadow) reveal->setOpacity(kShadowRevealOpacity);
    // Hidden, since otherwise the whole colour would show on the face without any stroke.
    reveal->setVisible(false);
    modelLayout->addChild(reveal, at->zOrder());
    revealPicture = reveal;
}

// ---- layers -------------------------------------------------------------------------------------

void MakeUp::initRendering() {
    if (!modelLayout) return;
    const int w = static_cast<int>(s_makeUpCanvasRect.size.width);
    const int h = static_cast<int>(s_makeUpCanvasRect.size.height);
    strokeTexture = engine::RenderTexture::create(w, h);
    if (strokeTexture) {
        strokeTexture->setPosition(kCanvasCentre);
        strokeTexture->setVisible(false);
        if (engine::Texture* texture = strokeTexture->texture()) texture->setLinearFilter(true);
        modelLayout->addChild(strokeTexture);
    }
    SceneState::createMakeUpArray();
    if (!g_makeUpArray) return;
    // The array outlives the room, so layers are made only on the first visit, or again after a
    // failed attempt emptied it. Later visits reuse them with their paint.
    if (g_makeUpArray->empty()) {
        for (int i = 0; i < kLayerCount; ++i) {
            engine::RenderTexture* layer = engine::RenderTexture::create(w, h);
            if (!layer) {
                // The girl wears no make-up rather than some of it in the wrong layers.
                g_makeUpArray->removeAll();
                break;
            }
            if (engine::Texture* texture = layer->texture()) texture->setLinearFilter(true);
            g_makeUpArray->add(layer);
        }
    }
    // Position in this list is the layerIndex of kTools. Each layer takes its marker's z, which
    // stacks it correctly among the face parts.
    static const char* const kLayerMarkers[kLayerCount] = {"shadow", "lip", "blusher", "lash", "liner"};
    for (std::size_t i = 0; i < g_makeUpArray->count() && i < kLayerCount; ++i) {
        auto* layer = g_makeUpArray->atAs<engine::RenderTexture>(i);
        if (!layer) continue;
        // The same layers go from room to room.
        if (layer->parent()) layer->removeFromParent();
        engine::Node* at = modelLayout->getSubNodeByKey(kLayerMarkers[i]);
        layer->setPosition(kCanvasCentre);
        layer->setVisible(true);
        modelLayout->addChild(layer, at ? at->zOrder() : 0);
    }

    initCanvas();

    drawLayer = QVLayer::create();
    if (drawLayer) {
        const engine::Size& win = engine::Director::shared().winSize();
        // The whole window, in the layout's space.
        drawLayer->setPosition(modelLayout->convertToNodeSpace(engine::Point(0, 0)));
        // The layout is drawn at TO_SCALE_WIDTH, so window sizes are divided by it: 768 wide at
        // scale 1.2 becomes 640.
        drawLayer->setContentSize(engine::Size(win.width / TO_SCALE_WIDTH, win.height / TO_SCALE_WIDTH));
        drawLayer->moveAble = true;
        drawLayer->setVisible(false);
        drawLayer->setNewTouchPriority(0);
        drawLayer->setOnTouchAble(this, &MakeUp::onDrawLayerTouchBegan);
        drawLayer->setOnBeforeMoving(this, &MakeUp::onDrawLayerBeforeMoving);
        drawLayer->setOnTouchEnded(this, &MakeUp::onDrawLayerTouchEnded);
        modelLayout->addChild(drawLayer, kDrawLayerZ);
    }
}

// Composes the running stroke once a frame, before the children are drawn, so the stroke texture
// shows the mask as it stands now. The target layer is not touched until touchDrawingEnded.
void MakeUp::visit() {
    if (isTouchDrawOn() && revealPicture)
        touchDrawing(targetLayer, strokeTexture, canvasNode(), revealPicture);
    engine::Layer::visit();
}

void MakeUp::beginTouchDrawing(engine::RenderTexture* target, engine::RenderTexture* stroke) {
    if (!target || !stroke) return;
    stroke->clear(0, 0, 0, 0);
    // The live stroke sits at the depth of the layer it will be merged into, so the colour does
    // not jump in front of or behind other parts when the finger lifts.
    stroke->setZOrder(target->zOrder());
    stroke->setVisible(true);
}

void MakeUp::touchDrawing(engine::RenderTexture* target, engine::RenderTexture* stroke, engine::Node* canvas,
                          engine::Node* reveal) {
    // Without the mask the whole reveal picture would show: nothing is composed then.
    if (!target || !stroke || !canvas || !reveal) return;
    // Started empty each frame: the mask covers the whole stroke so far, and multiplying last
    // frame's result again would thin the soft edges more and more.
    stroke->beginWithClear(0, 0, 0, 0);
    // The picture must come before the mask, because the canvas's blend scales what is already
    // there. A mask alpha of 0.5 leaves the colour at half strength.
    drawInto(reveal, kToTexture);
    drawInto(canvas, kToTexture);
    stroke->end();
}

void MakeUp::touchDrawingEnded(engine::RenderTexture* target, engine::RenderTexture* stroke) {
    if (!target || !stroke) return;
    target->begin();
    // The shift moves the stroke's centre from its place in the layout to the middle of the
    // target: (371, 484.5) plus (242 - 371, 326.5 - 484.5) is (242, 326.5).
    drawInto(stroke, engine::Point(242, 326.5f) - stroke->position());
    target->end();
    stroke->setVisible(false);
    // Emptied only after the merge, so the next stroke does not add this one a second time.
    stroke->clear(0, 0, 0, 0);
}

// ---- a stroke by dragging an applier ------------------------------------------------------------
void MakeUp::onScrollItemDragActionTimer(engine::Node* item, engine::Touch* touch) {
    QVBase* base = QVBase::convertToQVBase(item);
    if (!base) return;
    QVUtils::playEffect("selected");
    selectedTag = item->tag();
    base->setUserTag(1);
    // Dropped even on a page without a tool, so visit() has nothing left to compose there.
    removeRevealPicture();
    const int tool = toolOfPage(currentPage);
    if (tool < 0) return;
    // On the liner and shadow pages only this one item paints, in the colour held by linerColor or
    // shadowColor; the other items are dragged without starting a stroke. On pages 3 to 7 each
    // item paints.
    const bool paints = (currentPage != 1 && currentPage != 2) || getScrollItemKey(item) == "movegoods001";
    if (paints) {
        const MakeUpToolRow& row = kTools[tool];
        sources[tool] = dynamic_cast<QVSprite*>(item);
        // Running actions would compete with the turn and move started below.
        item->stopAllActions();
        // The target point is worked out in the item's parent space, so the row's offset is added
        // unscaled here, unlike for the face copy.
        if (touch && item->parent()) {
            const engine::Point to = item->parent()->convertToNodeSpace(touch->location()) + row.offset;
            item->runAction(engine::Spawn::create(engine::RotateTo::create(kTurnSeconds, row.rotation),
                                                  engine::MoveTo::create(kTurnSeconds, to)));
        }
        setCanvasOffset(pageTool(currentPage)->canvasOffset);
        setPenSize(row.penDrag);
        prepareRevealPicture(revealFile(currentPage, selectedTag), tool);
        // The target is fixed at the start of the stroke, and both the composing and the final
        // merge use it.
        targetLayer = layerOf(tool);
        beginTouchDrawing(targetLayer, strokeTexture);
        clearCanvas();
        setTouchDrawing(true);
        // The touch began before drawing was switched on, so its start is handed to the canvas
        // here. Mask and stroke texture are cleared first, so nothing of an earlier stroke is left
        // in them.
        canvasTouchBegan(touch);
    }
    showScrollItemShadow(item, false, 0);
    if (QVLayerJson* page = dynamic_cast<QVLayerJson*>(item->parent()))
        page->reorderChild(item, kDraggedApplierZ);
    // Keeps the strip from scrolling along with the dragged applier.
    if (pager) pager->pauseScroll();
}

// ---- a stroke on the face -----------------------------------------------------------------------
void MakeUp::onDrawLayerTouchBegan(engine::Node*, engine::Touch* touch) {
    const int tool = toolOfPage(currentPage);
    if (cottonInUse || tool < 0 || !touch) return;
    const MakeUpToolRow& row = kTools[tool];
    QVSprite* source = sources[tool];
    // One copy is made for a tool and kept until onBackHome removes it, so touching again while it
    // is still gliding home reuses it.
    if (!faceCopies[tool] && source) {
        if (QVSprite* copy = dynamic_cast<QVSprite*>(source->clone(false, false))) {
            copy->moveAble = false;
            copy->clickAble = false;
            // The copy is a child of the room, not of the scaled layout, and needs the scale set
            // directly.
            copy->setScale(TO_SCALE_WIDTH);
            copy->setRotation(row.rotation);
            copy->setOpacity(255);
            int z = row.copyZ;
            // Only the liner's row has -1; its copy takes the marker's z, and the other four use
            // 50.
            if (z < 0) {
                engine::Node* at = modelLayout ? modelLayout->getSubNodeByKey(row.marker) : nullptr;
                z = at ? at->zOrder() : 0;
            }
            addChild(copy, z);
            faceCopies[tool] = copy;
        }
    }
    targetLayer = layerOf(tool);
    // The mask is not cleared here: onCanvasTouchBegan does that when the canvas reports the start
    // of its own touch.
    beginTouchDrawing(targetLayer, strokeTexture);
    setTouchDrawing(true);
    // Only the blusher's pen differs between the two ways of painting: 1.0 on the face, 1.5 by
    // drag.
    setPenSize(row.penFace);
    setCanvasOffset(pageTool(currentPage)->canvasOffset);
    // Only a copy of an applier that is still there moves under the finger.
    if (faceCopies[tool] && source) {
        // The offset is scaled along with the copy: the liner's (-8, 43) becomes (-9.6, 51.6) at
        // scale 1.2. The original is hidden meanwhile, so the applier is not seen twice.
        faceCopies[tool]->setPosition(convertToNodeSpace(touch->location()) + row.offset * TO_SCALE_WIDTH);
        source->setVisible(false);
        showScrollItemShadow(source, false, 0);
    }
}

// Places the face copy itself and returns false on every path. Only the first copy found follows
// the finger.
bool MakeUp::onDrawLayerBeforeMoving(engine::Node*, engine::Touch* touch) {
    if (cottonInUse || !touch) return false;
    for (int tool = 0; tool < kToolCount; ++tool) {
        if (!faceCopies[tool]) continue;
        // A blusher copy left over from another page is passed over, so it does not block the
        // current tool's copy.
        if (tool == kToolBlusher && currentPage != 4 && currentPage != 5) continue;
        faceCopies[tool]->setPosition(convertToNodeSpace(touch->location()) +
                                      kTools[tool].offset * TO_SCALE_WIDTH);
        break;
    }
    return false;
}

void MakeUp::onDrawLayerTouchEnded(engine::Node*, QVTouchEvent*) {
    if (cottonInUse) return;
    const int tool = toolOfPage(currentPage);
    QVSprite* copy = tool >= 0 ? faceCopies[tool] : nullptr;
    QVSprite* source = tool >= 0 ? sources[tool] : nullptr;
    if (copy) {
        copy->stopAllActions();
        // Without a source in the strip the copy stays where it is, and the sequence below still
        // ends by removing it.
        engine::Point home = copy->position();
        if (source && source->parent())
            home = convertToNodeSpace(source->parent()->convertToWorldSpace(source->position()));
        engine::IntervalAction* move = engine::MoveTo::create(kReturnSeconds, home);
        // The blusher's copy keeps its painting angle on the way home, so it gets a move without a
        // turn.
        engine::IntervalAction* turn =
            tool == kToolBlusher ? nullptr : engine::RotateTo::create(kReturnSeconds, 0);
        copy->runAction(engine::Sequence::create(
            turn ? engine::Spawn::create(turn, move) : move,
            engine::CallFunc::create(engine::bindMember(this, &MakeUp::onBackHome))));
    }
    // Whatever started the stroke, it ends here: a stroke left on would paint on with the next
    // finger anywhere on the screen.
    if (isTouchDrawOn()) {
        // Merges what visit() composed last. The merge comes before drawing is switched off and
        // the offset is reset, so the next stroke starts from a neutral state.
        touchDrawingEnded(targetLayer, strokeTexture);
        setTouchDrawing(false);
        setCanvasOffset(engine::Point(0, 0));
        Common::playRandomModelEffect(2);
    }
    // Shown again after a drag or a face stroke alike, so the next finger on the face can start
    // another stroke with the same applier.
    if (drawLayer) drawLayer->setVisible(true);
}

void MakeUp::onBackHome() {
    // Goes through all tools rather than the current one, since the page may have changed while a
    // copy was moving.
    for (int tool = 0; tool < kToolCount; ++tool) {
        if (!faceCopies[tool]) continue;
        if (sources[tool]) {
            sources[tool]->setVisible(true);
            showScrollItemShadow(sources[tool], true, 0);
        }
        faceCopies[tool]->removeFromParent();
        // Nulled so that the next touch on the face clones the applier that is selected by then.
        faceCopies[tool] = nullptr;
    }
}

void MakeUp::onCanvasTouchBegan(engine::Node*, engine::Touch*) {
    // The finished stroke is already merged into its layer; a mask left from it would be composed
    // again together with the new one.
    clearCanvas();
}

// ---- the cotton ---------------------------------------------------------------------------------
void MakeUp::onSpriteCleanTouchAble(engine::Node* cotton, engine::Touch* touch) {
    if (!cotton || !touch) return;
    if (cotton->parent())
        cotton->setPosition(cotton->parent()->convertToNodeSpace(touch->location()) + kCottonOffset);
    // Offset, blend and pen are set before the first touch is passed on, so that the first dab
    // already erases at the cotton with its wider pen.
    setCanvasOffset(kCottonOffset);
    setCanvasErasing(true);
    setPenSize(kCottonPen);
    clearCanvas();
    // The cotton hands its touches to the canvas directly and leaves touch drawing as it is; the
    // erasing happens in onSpriteCleanBeforeMoving, not through visit().
    canvasTouchBegan(touch);
    // While this is set the three draw-layer handlers return early, so wiping the face does not
    // also start a stroke.
    cottonInUse = true;
    if (drawLayer) drawLayer->setVisible(true);
    if (engine::Node* shadow = getScrollItemByKey(cotton, "cleansingCotton_s")) shadow->setVisible(false);
}

bool MakeUp::onSpriteCleanBeforeMoving(engine::Node* cotton, engine::Touch* touch) {
    if (!cotton || !touch) return false;
    // The mask takes in the new position first, so the pass below erases up to where the finger is
    // now.
    canvasTouchMoved(touch);
    if (cotton->parent())
        cotton->setPosition(cotton->parent()->convertToNodeSpace(touch->location()) + kCottonOffset);
    // Each move multiplies the layer by one minus the mask: a soft edge erases a little more.
    const int index = getCleanWithCanve(currentPage);
    engine::Node* canvas = canvasNode();
    if (index >= 0 && canvas && g_makeUpArray && static_cast<std::size_t>(index) < g_makeUpArray->count()) {
        if (auto* layer = g_makeUpArray->atAs<engine::RenderTexture>(static_cast<std::size_t>(index))) {
            // Begun without clearing, which keeps the rest of the layer. The mask also stays
            // between moves, so a spot at mask alpha 0.5 falls to a half and then a quarter of its
            // colour.
            layer->begin();
            drawInto(canvas, kToTexture);
            layer->end();
        }
    }
    return false;
}

void MakeUp::onSpriteCleanTouchEnded(engine::Node* cotton, QVTouchEvent* event) {
    if (!cotton) return;
    // The event may be null; canvasTouchEnded then ignores the call, and the cotton still goes
    // home.
    canvasTouchEnded(event ? event->touch : nullptr);
    cotton->stopAllActions();
    if (QVBase* base = QVBase::convertToQVBase(cotton))
        cotton->runAction(engine::MoveTo::create(kReturnSeconds, base->getSavedPosition()));
    showScrollItemShadow(cotton, true, kReturnSeconds);
    // The canvas is shared with the appliers: left on the erase blend, the next stroke would show
    // its colour everywhere except under the finger.
    setCanvasErasing(false);
}

// ---- the canvas ---------------------------------------------------------------------------------

void MakeUp::initCanvas() {
    // Relies on initRendering having checked modelLayout. If the canvas cannot be made, the
    // helpers below do nothing and no stroke is composed.
    canvas = QVCanvas::create();
    if (!canvas) return;
    canvas->setCanvasSize(static_cast<int>(s_makeUpCanvasRect.size.width),
                          static_cast<int>(s_makeUpCanvasRect.size.height));
    canvas->setAnchorPoint(engine::Point(0.5f, 0.5f));
    canvas->setAnchorIgnoredForPosition(false);
    canvas->setPosition(kCanvasCentre);
    canvas->setTouchDrawEnabled(false, false, false, false);
    canvas->setTouchDrawOutside(true);
    canvas->setOnTouchDrawBegan(this, engine::bindMember(this, &MakeUp::onCanvasTouchBegan));
    // The mask is never shown itself; drawInto makes it visible only while it is drawn into a
    // texture.
    canvas->setVisible(false);
    // The blend belongs to the canvas's inner sprite, the one that draws the mask, so
    // setCanvasErasing changes it there too.
    if (engine::Sprite* picture = canvas->getCanvasSprite()) picture->setBlendFunc(kMaskBlend);
    modelLayout->addChild(canvas);
    if (QVPen* pen = QVPen::create(kPenFile)) canvas->setPen(pen);
}

engine::Node* MakeUp::canvasNode() const {
    return canvas;
}

bool MakeUp::isTouchDrawOn() const {
    // This one flag decides whether visit() composes and whether a lifted finger merges a stroke.
    return canvas && canvas->isTouchDrawEnabled();
}

void MakeUp::clearCanvas() {
    if (canvas) canvas->clear(0, 0, 0, 0);
}

void MakeUp::setTouchDrawing(bool on) {
    if (canvas) canvas->setTouchDrawEnabled(on, false, false, false);
}

void MakeUp::setCanvasOffset(const engine::Point& offset) {
    if (canvas) canvas->setTouchDrawOffset(offset);
}

void MakeUp::setCanvasErasing(bool erase) {
    engine::Sprite* picture = canvas ? canvas->getCanvasSprite() : nullptr;
    if (picture) picture->setBlendFunc(erase ? kEraseBlend : kMaskBlend);
}

void MakeUp::setPenSize(float size) {
    if (QVPen* pen = canvas ? canvas->getPen() : nullptr) pen->setPenSize(size, 0);
}

void MakeUp::canvasTouchBegan(engine::Touch* touch) {
    if (canvas && touch) canvas->doTouchBegan(touch);
}

void MakeUp::canvasTouchMoved(engine::Touch* touch) {
    if (canvas && touch) canvas->doTouchMoved(touch);
}

void MakeUp::canvasTouchEnded(engine::Touch* touch) {
    if (canvas && touch) canvas->doTouchEnded(touch);
}
