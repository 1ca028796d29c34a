// JXSnapshotLayer: the photo panel of the camera scenes. The scene asks it to take a screenshot
// of itself; the panel flashes like a camera, then shows the picture in a frame with a close
// button (tag 3104) and a row of share buttons. While it shows, it swallows every touch that no
// control with a lower priority number takes first. The owner hears every button click.
// Depends on QVLayer, QVSprite, QVUtils' screenshots and the engine's sprites and actions.
#pragma once

#include <vector>

#include "framework/core/QVLayer.h"

namespace engine {
class Sprite;
class Texture;
}  // namespace engine
class QVSprite;

using JXSnapshotCallback = engine::Callback<void(engine::Node* sender)>;

class JXSnapshotLayer : public QVLayer {
  public:
    static constexpr int kCloseTag = 3104;
    static constexpr int kTouchPriority = -127;
    static constexpr int kFlashZOrder = 10010;
    static constexpr float kFlashScale = 5;
    static constexpr float kFlashFadeSeconds = 0.25f;
    static constexpr float kFlashPauseSeconds = 0.3f;
    // A window whose longer side over its shorter side is more than this is a wide screen.
    static constexpr float kWideScreenRatio = 1.8277777f;
    static constexpr const char* kFramePicture = "snapshotBg.png";
    static constexpr const char* kFlashPicture = "snapshotEffect.png";

    JXSnapshotLayer() = default;
    ~JXSnapshotLayer() override;
    // False, with a log line, when the frame picture does not load.
    bool init() override;
    void onEnter() override;

    // A button: tag 3104 is the close button, any other tag joins the share row. Placed at
    // (x, y) unless both are 0. Null when the picture does not load.
    QVSprite* addButton(const char* file, int tag, float scale, float x, float y, const char* suffix,
                        const char* selectedFile, int touchPriority);
    void setOnButtonClick(engine::Ref* target, const JXSnapshotCallback& callback);

    // Captures node (the rectangle as QVUtils::captureScreen takes it) and shows the picture.
    void snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool toScreenPixels);
    void snapShow(engine::Node* node, bool flash, bool toScreenPixels);
    void snapShow(const std::string& file, bool flash);
    // Lays the panel out around the picture and shows it. Without a picture the panel stays
    // hidden and the owner is told it closed, so the scene brings its controls back.
    void show(engine::Texture* texture, bool flash);
    void hide(bool notify);
    void onButtonClick(engine::Node* node, engine::Touch* touch);
    void setControlVisibleEnabled(bool on);
    void playCameraEffect();
    void onCameraEffectEnded();

    static bool isWideScreenDevice();
    void setScaleToWidth(float value) { scaleToWidth = value; }
    void setScaleToHeight(float value) { scaleToHeight = value; }

    // The area the frame is fitted to: 1363 × 768 on a wide screen, else the visible size.
    static engine::Size designArea();

    float scaleToWidth = 1;
    float scaleToHeight = 1;
    engine::Sprite* photoSprite = nullptr;  // children of the panel
    engine::Sprite* flashSprite = nullptr;
    engine::Sprite* frameSprite = nullptr;
    QVSprite* closeButton = nullptr;
    std::vector<QVSprite*> buttons;
    engine::Ref* ownerTarget = nullptr;  // not retained
    JXSnapshotCallback ownerSelector;

  private:
    // What the scene had done to a button when the panel entered: 1 shown, 2 hidden.
    static constexpr intptr_t kMarkedVisible = 1;
    static constexpr intptr_t kMarkedHidden = 2;
    static intptr_t markOf(const QVSprite* button);
    void layOutButtons(float rowY, float photoLeft, float photoWidth);
};
