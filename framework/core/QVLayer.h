// QVLayer: an engine layer with the QVBase touch behaviour; the base of the framework's and the
// UI kit's layers and a touchable group of its own. It has no picture: its look operations act on
// its QVBase children, recursively; its hit area and size are the union of those children. It
// can clip its drawing to a rectangle with the GL scissor test, nested clips included, also while
// the screen is captured. Depends on the engine layer, the GL scissor, QVBase and QVUtils.
#pragma once

#include <vector>

#include "framework/core/QVBase.h"
#include "platform/engine/nodes/layer.h"

class QVLayer : public engine::Layer, public QVBase {
  public:
    static QVLayer* create();
    bool init() override;
    ~QVLayer() override;

    // The QVBase field (the engine layer's own priority stays reachable as Layer::touchPriority()).
    using QVBase::touchPriority;

    void onEnter() override;
    void onExit() override;
    void visit() override;

    // Adds the child's node, then places the selection frame again.
    virtual void addChild2(QVBase* child);
    virtual void addChild2(QVBase* child, int zOrder);
    virtual void addChild2(QVBase* child, int zOrder, int tag);

    // ---- clipping ---------------------------------------------------------------------------
    // The rectangle is in the layer's space, or its parent's with inParentSpace; turns clipping on.
    void setClipArea(const engine::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool on) { clipEnabled = on; }
    bool isClipAreaEnabled() const { return clipEnabled; }
    void beforeDraw();
    void afterDraw();

    // ---- pictures and look ---------------------------------------------------------------------
    // Loading shows the layer and loads its QVBase children; unloading hides it and unloads them.
    void spriteTexture(bool load, bool async);
    void loadSpriteTexture(bool async) override { spriteTexture(true, async); }
    void unloadSpriteTexture() override { spriteTexture(false, true); }
    void setOpacity2(uint8_t opacity) override;
    void setColor2(const engine::Color3B& color) override;
    // The first QVBase child's colour; white without one.
    engine::Color3B getColor2() override;
    // Plain children are faded too (they have no look operations of their own).
    void runActionFadeIn(float duration, float delay, bool showHidden, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool stopActions) override;
    // Only QVBase children are faded.
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    void setEnabled(bool enabled, bool recursive) override;
    void loadSpriteTextureAddSuffix(const char* suffix, const std::string& file, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    // ---- geometry ------------------------------------------------------------------------------
    // The world bounding box of the QVBase children; the layer's own box when there is none.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectNotTransform() override;
    engine::Size getContentScaleSize() override;

    // ---- touches -------------------------------------------------------------------------------
    void addTouchDelegate() override;
    bool touchBegan(engine::Touch* touch) override { return QVBase::touchBegan(touch); }
    void touchMoved(engine::Touch* touch) override { QVBase::touchMoved(touch); }
    void touchEnded(engine::Touch* touch) override { QVBase::touchEnded(touch); }
    void touchCancelled(engine::Touch* touch) override { QVBase::touchCancelled(touch); }
    void touchesBegan(const std::vector<engine::Touch*>& t) override { QVBase::touchesBegan(t); }
    void touchesMoved(const std::vector<engine::Touch*>& t) override { QVBase::touchesMoved(t); }
    void touchesEnded(const std::vector<engine::Touch*>& t) override { QVBase::touchesEnded(t); }
    void touchesCancelled(const std::vector<engine::Touch*>& t) override { QVBase::touchesCancelled(t); }

    engine::Node* nodeInstance() override { return this; }
    // A plain QVLayer with copies of the QVBase children (and of plain sprites when asked).
    QVBase* clone(bool withCallbacks, bool withPlainSprites) override;

    bool clipEnabled = false;
    engine::Rect clipRect;
    bool clipInParentSpace = false;
    // Pixels; written by normal draws only and reused while the screen is captured.
    engine::Rect lastScissorRect;

  protected:
    QVLayer() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    // The QVBase children in child order (a copy: callees may change the children).
    std::vector<QVBase*> qvChildren() const;
};
