// JXModalDialog: shows one piece of content (a layout layer, or any node with the QVBase touch
// behaviour) in front of the scene. A black mask fades in to half-dark behind it, the content pops
// in, and until the dialog closes no touch outside the content reaches the scene: the dialog
// claims those at -99999 and the content swallows its own at -127, so controls inside it need a
// priority below -127 (the scenes use -128). Closing plays the reverse, fades the mask out, hides
// the dialog after 0.6 s and can remove it 0.7 s after the call.
// Depends on QVLayer, QVBase, the engine's colour layer, actions and scheduler, and QVActionRemove.
#pragma once

#include "framework/core/QVLayer.h"

namespace engine {
class ColorLayer;
}

// How the content comes and goes: 1 a bouncing pop, 2 a back-eased scale; any other value shows
// and closes without animating the content (which then stays hidden).
enum JXModalDialogAnimationType : int {
    JXModalDialogAnimationTypeBounce = 1,
    JXModalDialogAnimationTypeBackEase = 2,
};

class JXModalDialog : public QVLayer {
  public:
    static constexpr int kOutsidePriority = -99999;
    static constexpr int kContentPriority = -127;
    static constexpr uint8_t kMaskOpacity = 150;
    // Mask opacity change per second while fading.
    static constexpr float kMaskFadePerSecond = 300;
    static constexpr float kMaskTimerSeconds = 0.01f;
    static constexpr float kHideDelaySeconds = 0.6f;
    static constexpr float kRemoveDelaySeconds = 0.7f;

    // Null for a null content or when initialisation fails.
    static JXModalDialog* create(QVBase* content);
    ~JXModalDialog() override;

    using QVLayer::init;
    virtual bool init(QVBase* content);

    // Nothing while the dialog is visible (showing or still closing).
    virtual void show(JXModalDialogAnimationType type) { show(static_cast<int>(type)); }
    virtual void show(int type);
    // Nothing unless the dialog is showing.
    virtual void close(bool removeAfter);
    bool isShowing() const;
    // Taps outside the content while the dialog shows.
    void setOnClickOutside(engine::Ref* target, const QVTouchCallback& callback) {
        setOnClick(target, callback);
    }
    template <class T, class U>
    void setOnClickOutside(T* target, void (U::*member)(engine::Node*, engine::Touch*)) {
        setOnClick(target, member);
    }
    void stopFadeTimer();

    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    // Claims only touches outside the content, while visible and enabled.
    bool touchBegan(engine::Touch* touch) override;
    void onEnterTransitionDidFinish() override;

    void onMaskFadeInTimer(float dt);
    void onMaskFadeOutTimer(float dt);

    QVBase* getContent() const { return content; }
    // The dialog a node sits in: its nearest dialog ancestor (the node itself included), or null.
    static JXModalDialog* holding(engine::Node* node);
    engine::ColorLayer* getMaskLayer() const { return maskLayer; }
    int getAnimationType() const { return animationType; }

    QVBase* content = nullptr;                // its node is a child
    engine::ColorLayer* maskLayer = nullptr;  // a child, drawn behind the content
    int animationType = 0;

  protected:
    JXModalDialog() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
