// QVSprite: the node most screens are built from, an engine sprite with the QVBase touch
// behaviour. It remembers the file (or sprite-frame) name it shows so that pressed, selected and
// disabled looks can swap to a derived picture; it can show the placeholder "base/none.png" and
// load its real picture later, at once or through the texture cache's loader; and it keeps a
// wanted opacity and colour across picture reloads. Depends on the engine sprite, the texture
// cache, the touch dispatcher, QVBase and QVUtils.
#pragma once

#include <string>

#include "framework/core/QVBase.h"
#include "platform/engine/input/touch_delegate.h"
#include "platform/engine/nodes/sprite.h"

class QVSprite : public engine::Sprite,
                 public engine::TargetedTouchDelegate,
                 public engine::StandardTouchDelegate,
                 public QVBase {
  public:
    static constexpr const char* kPlaceholderFile = "base/none.png";

    // Each returns a pooled sprite, or null when the engine refuses the picture.
    static QVSprite* create();
    static QVSprite* create(const std::string& file);
    static QVSprite* spriteWithFile(const std::string& file) { return create(file); }
    // Null for a null frame.
    static QVSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static QVSprite* createWithSpriteFrameName(const std::string& name);
    // An empty sprite whose name will be a sprite-frame name.
    static QVSprite* createWithSpriteFrame();
    // Shows the placeholder until loadSpriteTexture; the name is kept for it (null: none yet).
    static QVSprite* spriteWithoutLoad(const char* file);

    ~QVSprite() override;

    bool initWithFile(const std::string& file) override;
    bool initWithFile(const std::string& file, const engine::Rect& rect) override;
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    bool initWithSpriteFrameName(const std::string& name) override;

    void onEnter() override;
    void onExit() override;

    // ---- picture ---------------------------------------------------------------------------
    const std::string& getSpriteFileName() const { return spriteFileName; }
    // Only the name; nothing is loaded.
    void setSpriteFileName(const std::string& name) { spriteFileName = name; }
    bool isSpriteLoaded() const { return spriteLoaded; }
    // Shows the placeholder; the name stays.
    virtual void loadLazySpriteTexture();
    // Loads spriteFileName when the placeholder shows; counts as loaded at once, also when async.
    void loadSpriteTexture(bool async) override;
    virtual void loadSpriteTexture(const std::string& file, bool async);
    void unloadSpriteTexture() override;
    // Shows a texture, keeping the anchor and applying the wanted opacity and colour; null does
    // nothing.
    void asyncLoadCallback(engine::Texture* texture);
    void loadSpriteTextureAddSuffix(const char* suffix, const std::string& file, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    // ---- touches ---------------------------------------------------------------------------
    void addTouchDelegate() override;
    bool touchBegan(engine::Touch* touch) override { return QVBase::touchBegan(touch); }
    void touchMoved(engine::Touch* touch) override { QVBase::touchMoved(touch); }
    void touchEnded(engine::Touch* touch) override { QVBase::touchEnded(touch); }
    void touchCancelled(engine::Touch* touch) override { QVBase::touchCancelled(touch); }
    void touchesBegan(const std::vector<engine::Touch*>& t) override { QVBase::touchesBegan(t); }
    void touchesMoved(const std::vector<engine::Touch*>& t) override { QVBase::touchesMoved(t); }
    void touchesEnded(const std::vector<engine::Touch*>& t) override { QVBase::touchesEnded(t); }
    void touchesCancelled(const std::vector<engine::Touch*>& t) override { QVBase::touchesCancelled(t); }

    // ---- QVBase host ---------------------------------------------------------------------------
    engine::Node* nodeInstance() override { return this; }
    // Content size times the (x) scale.
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    // (0, 0, content width, content height).
    engine::Rect getContentRectNotTransform() override;
    // Kept as wanted; shown only while the real picture is loaded.
    void setOpacity2(uint8_t opacity) override;
    void setColor2(const engine::Color3B& color) override;
    engine::Color3B getColor2() override { return wantedColor; }
    // Nothing when hidden (unless showHidden) or not loaded. depth is not used by sprites.
    void runActionFadeIn(float duration, float delay, bool showHidden, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool stopActions) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    void setEnabled(bool enabled, bool recursive) override;
    // withPlainSprites is not used by sprites.
    QVBase* clone(bool withCallbacks, bool withPlainSprites) override;

    bool delegateRegistered = false;
    std::string spriteFileName;
    bool spriteLoaded = true;
    bool spriteFromFrame = false;
    uint8_t wantedOpacity = 255;
    engine::Color3B wantedColor = engine::Color3B::white();

  protected:
    QVSprite() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    // Re-initialises the engine sprite with the placeholder.
    bool showPlaceholder();
    void requestAsync();
};
