// QVLayer: the recursive look operations, the children's content rectangle, scissor clipping
// and copies.
#include "framework/core/QVLayer.h"

#include <algorithm>

#include "framework/core/QVUtils.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/gl.h"
#include "platform/engine/gl/quad_batcher.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/sprite.h"

namespace {

// Start values for the union in getContentRectInWorld(). They lie outside the expected
// coordinates, so the first child box replaces all four.
constexpr float kNoMinimum = 99999;
constexpr float kNoMaximum = -99999;

// The boxes of the clipped layers being drawn, innermost last, each already cut to the one
// enclosing it: an inner clip never lets the outer layer's remaining children draw unclipped.
std::vector<engine::Rect>& scissorStack() {
    // Shared by all layers, because nesting crosses layer objects. It is empty whenever no clipped
    // layer is being drawn.
    static std::vector<engine::Rect> stack;
    return stack;
}

void applyScissor(const engine::Rect& box) {
    // Quads already collected belong to the previous scissor state. They must reach GL before the
    // box changes, or they would be cut to the new one.
    engine::QuadBatcher::shared().flush();
    // The casts drop fractions: a box at 10.7 starts at pixel 10.
    glScissor(GLint(box.origin.x), GLint(box.origin.y), GLsizei(box.size.width), GLsizei(box.size.height));
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace

QVLayer* QVLayer::create() {
    return engine::create<QVLayer>();
}

bool QVLayer::init() {
    return engine::Layer::init();
}

QVLayer::~QVLayer() = default;

// Picks out the children that convertToQVBase() recognises; plain engine nodes are left out. The
// pointers are borrowed, since the children stay owned by the node tree.
std::vector<QVBase*> QVLayer::qvChildren() const {
    std::vector<QVBase*> out;
    for (engine::Node* child : children()) {
        if (QVBase* base = convertToQVBase(child)) out.push_back(base);
    }
    return out;
}

// A null child is ignored. The child is added through nodeInstance() because the engine's tree
// takes nodes, not QVBase objects. The other two overloads work the same way.
void QVLayer::addChild2(QVBase* child) {
    if (!child) return;
    addChild(child->nodeInstance());
    resetSelectedFramePos();
}

void QVLayer::addChild2(QVBase* child, int zOrder) {
    if (!child) return;
    addChild(child->nodeInstance(), zOrder);
    resetSelectedFramePos();
}

void QVLayer::addChild2(QVBase* child, int zOrder, int tag) {
    if (!child) return;
    addChild(child->nodeInstance(), zOrder, tag);
    resetSelectedFramePos();
}

// ---- clipping ----------------------------------------------------------------------------------------

void QVLayer::setClipArea(const engine::Rect& rect, bool inParentSpace) {
    clipRect = rect;
    clipInParentSpace = inParentSpace;
    clipEnabled = true;
}

void QVLayer::visit() {
    // Without clipping, or when hidden, the scissor stack stays untouched. Otherwise beforeDraw()
    // and afterDraw() must run as a pair around the children, since one pushes a box and the other
    // pops it.
    if (!clipEnabled || !isVisible()) {
        engine::Layer::visit();
        return;
    }
    beforeDraw();
    engine::Layer::visit();
    afterDraw();
}

void QVLayer::beforeDraw() {
    // A capture draws into a picture whose viewport is not the screen's: the box of the last
    // screen frame makes the picture clip as the screen did.
    if (!QVUtils::s_isCaptureScreen) {
        engine::Director& director = engine::Director::shared();
        const engine::Rect& viewport = director.viewport();
        const float sx = director.scaleX(), sy = director.scaleY();
        // A layer without a parent falls back to its own space even when clipInParentSpace is set.
        const engine::Node* space = clipInParentSpace && parent() ? parent() : this;
        const engine::Rect world = space->nodeToWorldTransform().apply(clipRect);
        // World units become pixels through the director's scale and the viewport's origin. With
        // scale 2 and a viewport at (0, 40), a world box at (10, 20) of 100 by 50 becomes (20, 80)
        // of 200 by 100.
        lastScissorRect =
            engine::Rect(viewport.origin.x + sx * world.origin.x, viewport.origin.y + sy * world.origin.y,
                         sx * world.size.width, sy * world.size.height);
    }
    std::vector<engine::Rect>& stack = scissorStack();
    // Cutting to the enclosing box keeps a nested layer inside its outer one: (50, 50, 100, 100)
    // within (0, 0, 100, 100) leaves (50, 50, 50, 50). lastScissorRect keeps the uncut box, so a
    // capture cuts it again against its own stack.
    engine::Rect box = stack.empty() ? lastScissorRect : lastScissorRect.intersection(stack.back());
    stack.push_back(box);
    applyScissor(box);
}

void QVLayer::afterDraw() {
    std::vector<engine::Rect>& stack = scissorStack();
    if (!stack.empty()) stack.pop_back();
    // The outermost clip has ended, so the test is switched off, but only after this layer's
    // pending quads are drawn under its box. In the other branch applyScissor() does that flush
    // and brings back the enclosing box.
    if (stack.empty()) {
        engine::QuadBatcher::shared().flush();
        glDisable(GL_SCISSOR_TEST);
    } else {
        applyScissor(stack.back());
    }
}

// ---- pictures and look -----------------------------------------------------------------------------

void QVLayer::spriteTexture(bool load, bool async) {
    // Nested layers come back here through their own load and unload calls, so each one also
    // changes its own visibility. Plain children are not loaded or unloaded, but they show and
    // hide with the layer.
    setVisible(load);
    for (QVBase* child : qvChildren()) {
        if (load) {
            child->loadSpriteTexture(async);
        } else {
            child->unloadSpriteTexture();
        }
    }
}

// The layer stores no opacity itself: the value travels down until sprites keep it, so a child
// added later does not receive it. setColor2() behaves the same.
void QVLayer::setOpacity2(uint8_t opacity) {
    for (QVBase* child : qvChildren()) child->setOpacity2(opacity);
}

void QVLayer::setColor2(const engine::Color3B& color) {
    for (QVBase* child : qvChildren()) child->setColor2(color);
}

engine::Color3B QVLayer::getColor2() {
    for (engine::Node* child : children()) {
        // The search ends at the first QVBase child, even if that child is an empty layer
        // answering white.
        if (QVBase* base = convertToQVBase(child)) return base->getColor2();
    }
    return engine::Color3B::white();
}

void QVLayer::setEnabled(bool on, bool recursive) {
    QVBase::setEnabled(on, recursive);
    // Without recursive only this layer's own state changes. With it, the children always pass the
    // call further down.
    if (!recursive) return;
    for (QVBase* child : qvChildren()) child->setEnabled(on, true);
}

void QVLayer::loadSpriteTextureAddSuffix(const char* suffix, const std::string& file, bool async) {
    // Every child gets the same suffix and file, and each sprite derives its new name from the
    // picture it shows itself.
    for (QVBase* child : qvChildren()) child->loadSpriteTextureAddSuffix(suffix, file, async);
}

void QVLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    for (QVBase* child : qvChildren()) child->loadSpriteTextureRemoveSuffix(suffix, async);
}

void QVLayer::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    // Only the layer's own actions are stopped here; each child stops its own because the flag is
    // passed on.
    if (stopActions) cleanup();
    for (QVBase* child : qvChildren()) child->runActionFadeTo(duration, opacity, delay, stopActions);
}

// A hidden layer is left alone unless showHidden is set. When it is, the layer is shown without
// waiting for the delay, as only the children's fades are delayed.
void QVLayer::runActionFadeIn(float duration, float delay, bool showHidden, int depth, bool stopActions) {
    if (!isVisible()) {
        if (!showHidden) return;
        if (stopActions) cleanup();
        runAction(engine::Show::create());
    } else if (stopActions) {
        cleanup();
    }
    // depth limits how far down hidden nodes are revealed. With showHidden and depth 1, hidden
    // direct children appear, but a nested layer receives depth 0 and leaves its own hidden
    // children hidden. Visible nodes fade at any depth.
    const bool showChildren = depth > 0 ? showHidden : false;
    // A copy of the list, so the loop does not depend on the child list staying unchanged while
    // actions are started.
    const std::vector<engine::Node*> kids = children();
    for (engine::Node* child : kids) {
        if (QVBase* base = convertToQVBase(child)) {
            base->runActionFadeIn(duration, delay, showChildren, depth - 1, stopActions);
            continue;
        }
        if (!child->isVisible() && !showChildren) continue;
        if (stopActions) child->cleanup();
        // Show comes after the delay, so a hidden plain child stays hidden until its fade begins.
        std::vector<engine::IntervalAction*> steps;
        if (delay > 0) steps.push_back(engine::Delay::create(delay));
        steps.push_back(engine::Show::create());
        steps.push_back(engine::FadeIn::create(duration));
        child->runAction(engine::Sequence::create(steps));
    }
}

void QVLayer::runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool stopActions) {
    if (!isVisible()) return;
    if (stopActions) cleanup();
    const std::vector<engine::Node*> kids = children();
    for (engine::Node* child : kids) {
        if (QVBase* base = convertToQVBase(child)) {
            // Children hide themselves at the end only while depth is above 0. At depth 0 they
            // just fade, and this layer's own Hide takes them out of sight.
            base->runActionFadeOut(duration, delay, depth > 0 ? hideAtEnd : false, depth - 1, stopActions);
            continue;
        }
        if (!child->isVisible()) continue;
        if (stopActions) child->cleanup();
        std::vector<engine::IntervalAction*> steps;
        if (delay > 0) steps.push_back(engine::Delay::create(delay));
        steps.push_back(engine::FadeOut::create(duration));
        if (hideAtEnd) steps.push_back(engine::Hide::create());
        child->runAction(engine::Sequence::create(steps));
    }
    // The layer itself has no fade, so it waits for the children's: a delay of 0.5 and a duration
    // of 1 hide it after 1.5 seconds. Hiding it earlier would cut the fades short.
    if (hideAtEnd)
        runAction(engine::Sequence::create(engine::Delay::create(duration + delay), engine::Hide::create()));
}

// ---- geometry ------------------------------------------------------------------------------------------

engine::Rect QVLayer::getContentRectInWorld() {
    float minX = kNoMinimum, minY = kNoMinimum, maxX = kNoMaximum, maxY = kNoMaximum;
    bool any = false;
    // Hidden children count too. Boxes (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
    for (QVBase* child : qvChildren()) {
        const engine::Rect r = child->getContentRectInWorld();
        minX = std::min(minX, r.minX());
        minY = std::min(minY, r.minY());
        maxX = std::max(maxX, r.maxX());
        maxY = std::max(maxY, r.maxY());
        any = true;
    }
    // Without this case the start values would produce a width of -199998.
    if (!any) return nodeToWorldTransform().apply(engine::Rect(engine::Point(), contentSize()));
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

engine::Rect QVLayer::getContentRectNotTransform() {
    // The result is again an upright box, so for a rotated layer it can be larger than the
    // children's area.
    return worldToNodeTransform().apply(getContentRectInWorld());
}

engine::Size QVLayer::getContentScaleSize() {
    // Measured in world space, so the scale of the layer's ancestors is included, unlike
    // QVSprite's version, which applies only its own scale.
    return getContentRectInWorld().size;
}

// ---- registration ----------------------------------------------------------------------------------------

void QVLayer::addTouchDelegate() {
    // One of these flags is enough to register for single touches. They are read at this moment,
    // with the priority and swallow setting.
    if (clickAble || moveAble || touchAble) {
        engine::Director::shared().touchDispatcher().addTargetedDelegate(
            static_cast<engine::TargetedTouchDelegate*>(this), QVBase::touchPriority, touchSwallow);
    }
    // All touches come through the engine layer's own registration, at its own priority.
    if (multiTouchScaleEnabled || multiTouchRotateEnabled) setTouchEnabled(true);
}

void QVLayer::onEnter() {
    doOnEnter();
    if (autoRegisterTouchDelegate) addTouchDelegate();
    engine::Layer::onEnter();
}

void QVLayer::onExit() {
    doOnExit();
    if (autoRegisterTouchDelegate) {
        // The cast yields the address of the whole object. Base class pointers into the same
        // object can differ, so this gives one identity whichever base was registered.
        engine::Director::shared().touchDispatcher().removeDelegate(dynamic_cast<const void*>(this));
    }
    engine::Layer::onExit();
}

// ---- copies
// -------------------------------------------------------------------------------------------------

QVBase* QVLayer::clone(bool withCallbacks, bool withPlainSprites) {
    QVLayer* copy = QVLayer::create();
    if (!copy) return nullptr;
    copy->setContentSize(contentSize());
    // Size and anchor mode belong to the engine node and are set here, apart from the
    // copyProperties() call.
    copy->setAnchorIgnoredForPosition(isAnchorIgnoredForPosition());
    copyProperties(this, copy, withCallbacks);
    const std::vector<engine::Node*> kids = children();
    for (engine::Node* child : kids) {
        // QVBase children must be tested first, because a QVSprite is also an engine sprite and
        // would otherwise be copied as a plain one. A child whose clone is null is left out and
        // the rest are still copied.
        if (QVBase* base = convertToQVBase(child)) {
            if (QVBase* childCopy = base->clone(withCallbacks, withPlainSprites)) {
                copy->addChild2(childCopy, child->zOrder(), child->tag());
            }
            continue;
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite || !withPlainSprites) continue;
        // The texture is shared. The rectangle and rotation flag keep the twin on the same region
        // of it.
        engine::Sprite* twin = engine::Sprite::createWithTexture(sprite->texture(), sprite->textureRect(),
                                                                 sprite->isTextureRectRotated());
        if (!twin) continue;
        twin->setPosition(sprite->position());
        twin->setScaleX(sprite->scaleX());
        twin->setScaleY(sprite->scaleY());
        twin->setRotation(sprite->rotation());
        twin->setVisible(sprite->isVisible());
        twin->setAnchorPoint(sprite->anchorPoint());
        twin->setBlendFunc(sprite->blendFunc());
        copy->addChild(twin, child->zOrder(), child->tag());
    }
    return copy;
}
