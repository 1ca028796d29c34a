/*
 * Shows a captured picture in a framed panel with a close button and a row of share buttons. init
 * builds the panel hidden and disabled; the owner then adds buttons, sets its callback and calls a
 * snapShow overload, which passes a texture to show. show sizes the frame, photo and buttons from
 * the current window, then brings the controls up at once or after a camera flash. Clicks return
 * through onButtonClick, which hides the panel if the close button was hit and then calls the
 * owner.
 */
#include "uikit/JXSnapshotLayer.h"

#include <algorithm>

#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/sprite.h"

namespace {

constexpr float kPortraitFrameShortfall = 15;   // the frame is this much less tall than the photo
constexpr float kLandscapeFrameShortfall = 20;  // and this much less wide in landscape
// Both shares are of the design area, not of the frame: the photo takes 0.8 of the area's width in
// portrait and 0.775 of its height in landscape.
constexpr float kPortraitPhotoShare = 0.8f;
constexpr float kLandscapePhotoShare = 0.775f;
// This and kButtonRowLift are in the frame picture's own units, so show multiplies them by the
// frame's scale.
constexpr float kPortraitBorder = 16;
constexpr float kButtonRowLift = 34;
constexpr float kSingleButtonInset = 20;
constexpr engine::Size kWideScreenArea{1363, 768};

const engine::Size& window() {
    return engine::Director::shared().winSize();
}

}  // namespace

JXSnapshotLayer::~JXSnapshotLayer() = default;

bool JXSnapshotLayer::init() {
    ownerTarget = nullptr;
    ownerSelector = JXSnapshotCallback();
    flashSprite = nullptr;
    closeButton = nullptr;
    if (!QVLayer::init()) return false;

    clickAble = true;
    noClickMoveEffect();
    touchSwallow = true;
    setNewTouchPriority(kTouchPriority);
    const engine::Size& win = window();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    setVisible(false);
    setEnabled(false, true);

    frameSprite = engine::Sprite::create(kFramePicture);
    // The frame's width and height are divisors here and in show, so a picture without a size
    // counts as not loaded.
    if (!frameSprite || frameSprite->contentSize().width <= 0 || frameSprite->contentSize().height <= 0) {
        QV_LOG("JXSnapshotLayer::init", "no frame picture snapshotBg.png");
        frameSprite = nullptr;
        return false;
    }
    addChild(frameSprite);
    const engine::Size area = designArea();
    // init overwrites both scales, so a caller's setScaleToWidth or setScaleToHeight has to come
    // after it.
    scaleToWidth = area.width / frameSprite->contentSize().width;
    scaleToHeight = area.height / frameSprite->contentSize().height;

    photoSprite = engine::Sprite::create();
    if (!photoSprite) return false;
    addChild(photoSprite);
    return true;
}

// Comparing the longer side with the shorter gives the same answer in both orientations. 1920 ×
// 1080 gives 1.78 and is not wide; 2340 × 1080 gives 2.17 and is. A zero side counts as not wide
// and avoids the division.
bool JXSnapshotLayer::isWideScreenDevice() {
    const engine::Size& win = window();
    const float longer = std::max(win.width, win.height);
    const float shorter = std::min(win.width, win.height);
    return shorter > 0 && longer / shorter > kWideScreenRatio;
}

engine::Size JXSnapshotLayer::designArea() {
    return isWideScreenDevice() ? kWideScreenArea : engine::Director::shared().visibleSize();
}

// The button's second user data slot holds a small number in place of a pointer and must not be
// dereferenced; 0 means not marked yet.
intptr_t JXSnapshotLayer::markOf(const QVSprite* button) {
    return reinterpret_cast<intptr_t>(button->getUserData2());
}

// A mark is written once and then kept. On a later entry the buttons may be invisible because the
// panel hid them, and reading that again would lose what the scene wanted.
void JXSnapshotLayer::onEnter() {
    QVLayer::onEnter();
    for (QVSprite* button : buttons) {
        if (markOf(button) == 0)
            button->setUserData2(
                reinterpret_cast<void*>(button->isVisible() ? kMarkedVisible : kMarkedHidden));
    }
}

// Share buttons line up from left to right in the order they are added. The x and y given here
// last until the next show with a picture, which places the close button and the row itself.
QVSprite* JXSnapshotLayer::addButton(const char* file, int tag, float scale, float x, float y,
                                     const char* suffix, const char* selectedFile, int touchPriority) {
    QVSprite* button = QVSprite::create(file ? file : "");
    if (!button) return nullptr;
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(suffix, selectedFile, false);
    button->setNewTouchPriority(touchPriority);
    button->touchSwallow = true;
    button->setOnClick(this, &JXSnapshotLayer::onButtonClick);
    if (suffix && selectedFile) button->noClickMoveEffect();
    // The button starts disabled, but its visibility is left alone because onEnter reads it as the
    // scene's choice. A scene that wants a button kept hidden must hide it before the panel
    // enters.
    button->setEnabled(false, true);
    if (tag == kCloseTag) {
        closeButton = button;
    } else {
        buttons.push_back(button);
    }
    if (x != 0 || y != 0) button->setPosition(engine::Point(x, y));
    addChild(button);
    return button;
}

void JXSnapshotLayer::setOnButtonClick(engine::Ref* target, const JXSnapshotCallback& callback) {
    ownerTarget = target;
    ownerSelector = callback;
}

void JXSnapshotLayer::snapShow(engine::Node* node, const engine::Rect& rect, bool flash,
                               bool toScreenPixels) {
    show(QVUtils::captureScreen(node, rect, toScreenPixels), flash);
}

void JXSnapshotLayer::snapShow(engine::Node* node, bool flash, bool toScreenPixels) {
    snapShow(node, engine::Rect(), flash, toScreenPixels);
}

void JXSnapshotLayer::snapShow(const std::string& file, bool flash) {
    show(QVUtils::captureScreenFromFile(file), flash);
}

// init must have succeeded first, since the frame and photo sprites are used here directly.
void JXSnapshotLayer::show(engine::Texture* texture, bool flash) {
    if (!texture || texture->pixelWidth() <= 0 || texture->pixelHeight() <= 0) {
        QV_LOG("JXSnapshotLayer::show", "no picture");
        hide(true);
        return;
    }
    const engine::Size& win = window();
    const engine::Size area = designArea();
    const float tw = float(texture->pixelWidth());
    const float th = float(texture->pixelHeight());
    const engine::Size frame = frameSprite->contentSize();

    photoSprite->initWithTexture(texture);
    frameSprite->setPosition(engine::Point(win.width / 2, win.height / 2));
    // The window decides the layout, not the shape of the picture.
    const bool portrait = win.width < win.height;
    float photoScale;
    if (portrait) {
        frameSprite->setScaleX(scaleToWidth);
        // The width is fixed and the height follows the picture's shape. With a frame 750 wide
        // after scaling and a 750 × 1334 picture, the frame becomes 750 × 1334 / 750 - 15 = 1319
        // tall.
        frameSprite->setScaleY((frame.width * scaleToWidth * th / tw - kPortraitFrameShortfall) /
                               frame.height);
        photoScale = area.width / tw * kPortraitPhotoShare;
    } else {
        frameSprite->setScaleY(scaleToHeight);
        // Here the height is fixed instead: a frame 768 tall and a 1024 × 768 picture give a width
        // of 1004.
        frameSprite->setScaleX((frame.height * scaleToHeight * tw / th - kLandscapeFrameShortfall) /
                               frame.width);
        photoScale = area.height / th * kLandscapePhotoShare;
    }
    const float fsx = frameSprite->scaleX();
    const float fsy = frameSprite->scaleY();
    const float frameWidth = frame.width * fsx;
    const float frameHeight = frame.height * fsy;
    const float frameRight = win.width / 2 + frameWidth / 2;
    const float frameTop = win.height / 2 + frameHeight / 2;
    const float frameBottom = win.height / 2 - frameHeight / 2;
    if (closeButton) {
        if (portrait) {
            closeButton->setAnchorPoint(engine::Point(1, 1));
            closeButton->setPosition(engine::Point(frameRight - 5, frameTop));
        } else {
            closeButton->setAnchorPoint(engine::Point(0.5f, 0.5f));
            // The offsets are scaled with the frame, so the button stays over the same spot of the
            // stretched picture.
            closeButton->setPosition(engine::Point(frameRight - 66 * fsx, frameTop - 42 * fsy));
        }
    }

    photoSprite->setScale(photoScale);
    // With the anchor at the middle of the top edge, photoTop can be used directly as the
    // position.
    photoSprite->setAnchorPoint(engine::Point(0.5f, 1));
    const float photoWidth = tw * photoScale;
    const float photoHeight = th * photoScale;
    // In portrait the top margin is the side gap less half the scaled border: a frame 750 wide at
    // scale 1.5 with a photo 600 wide gives 0.5 × (750 - 24 - 600) = 63. In landscape 0.4 of the
    // spare height goes above the photo, leaving more room below for the buttons.
    const float margin = portrait ? 0.5f * (frameWidth - kPortraitBorder * fsx - photoWidth)
                                  : 0.4f * (frameHeight - photoHeight);
    const float photoTop = frameTop - margin;
    photoSprite->setPosition(engine::Point(win.width / 2, photoTop));

    const float photoBottom = photoTop - photoHeight;
    // The row sits midway between the photo's bottom and the frame's, raised by half the lift. For
    // bottoms at 200 and 10 and a scale of 1, that is (200 + 10 + 34) / 2 = 122.
    layOutButtons((photoBottom + frameBottom + kButtonRowLift * fsy) / 2, win.width / 2 - photoWidth / 2,
                  photoWidth);

    // A photo of another shape must not inherit the last one's fit.
    setScale(1);
    // One factor shrinks the whole panel, buttons included, so the layout above stays in
    // proportion. A frame 1319 tall in an area 1000 tall gives about 0.76.
    if (frameWidth > area.width) {
        setScale(area.width / frameWidth);
    } else if (frameHeight > area.height) {
        setScale(area.height / frameHeight);
    }

    setVisible(true);
    QVBase::setEnabled(true, false);  // the panel itself swallows touches from now on
    if (flash) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
}

// Shares the spare width equally between the buttons and both ends. Three buttons 100 wide under a
// photo 600 wide leave gaps of 300 / 4 = 75, so their centres are 125, 300 and 475 from the
// photo's left. A lone button goes to the right end instead.
void JXSnapshotLayer::layOutButtons(float rowY, float photoLeft, float photoWidth) {
    if (buttons.empty()) return;
    auto widthOf = [](const QVSprite* b) { return b->contentSize().width * b->scaleX(); };
    if (buttons.size() == 1) {
        QVSprite* only = buttons.front();
        only->setPosition(
            engine::Point(photoLeft + photoWidth - widthOf(only) / 2 - kSingleButtonInset, rowY));
        return;
    }
    float sum = 0;
    for (const QVSprite* b : buttons) sum += widthOf(b);
    const float gap = (photoWidth - sum) / float(buttons.size() + 1);
    float x = photoLeft;
    for (QVSprite* b : buttons) {
        const float w = widthOf(b);
        x += gap;
        b->setPosition(engine::Point(x + w / 2, rowY));
        x += w;
    }
}

// With notify, the owner gets the close button as sender, just as if it had been clicked; without
// a close button nothing is sent.
void JXSnapshotLayer::hide(bool notify) {
    setVisible(false);
    setControlVisibleEnabled(false);
    if (notify && closeButton && ownerSelector) ownerSelector(closeButton);
}

void JXSnapshotLayer::onButtonClick(engine::Node* node, engine::Touch*) {
    if (!node) return;
    // hide is told not to notify because the owner is called just below and would otherwise hear
    // of the close twice.
    if (node->tag() == kCloseTag) hide(false);
    if (ownerSelector) ownerSelector(node);
}

void JXSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on, true);
    if (closeButton) {
        closeButton->setEnabled(on, true);
        closeButton->setVisible(on);
    }
    for (QVSprite* b : buttons) {
        b->setEnabled(on, true);
        // An unmarked button, such as one added after the panel entered, is shown like one marked
        // visible.
        b->setVisible(on && markOf(b) != kMarkedHidden);
    }
    if (frameSprite) frameSprite->setVisible(on);
    if (photoSprite) photoSprite->setVisible(on);
}

void JXSnapshotLayer::playCameraEffect() {
    const engine::Size& win = window();
    if (!flashSprite) {
        flashSprite = engine::Sprite::create(kFlashPicture);
        if (flashSprite) {
            // A child's place is relative to its parent, so the panel's own y is taken off to
            // centre the flash in the window.
            flashSprite->setPosition(engine::Point(win.width / 2, win.height / 2 - positionY()));
            flashSprite->setScale(kFlashScale);
            addChild(flashSprite, kFlashZOrder);
        }
    }
    // The controls wait for the flash; the panel itself keeps swallowing touches meanwhile.
    setControlVisibleEnabled(false);
    // This has to follow the call above, which disabled the panel along with its controls.
    QVBase::setEnabled(true, false);
    // Without the flash picture the controls appear at once, so the panel never waits for a
    // callback that will not come.
    if (!flashSprite) {
        onCameraEffectEnded();
        return;
    }
    // The sprite is reused, and its last run left it faded out and hidden. Stopping old actions
    // also keeps an earlier run's callback from showing the controls too soon; they appear 0.25 +
    // 0.3 = 0.55 seconds after the start.
    flashSprite->stopAllActions();
    flashSprite->setVisible(true);
    flashSprite->setOpacity(255);
    flashSprite->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFlashFadeSeconds), engine::Hide::create(),
        engine::Delay::create(kFlashPauseSeconds),
        engine::CallFunc::create(engine::bindMember(this, &JXSnapshotLayer::onCameraEffectEnded))));
}

void JXSnapshotLayer::onCameraEffectEnded() {
    setControlVisibleEnabled(true);
}
