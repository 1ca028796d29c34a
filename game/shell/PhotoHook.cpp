/*
 * Keeps one photo panel on a scene, found again by its tag, and passes the last photo on as an
 * e-mail, an upload or an album copy. snapShow gets the panel from panelOf and lets it take the
 * picture. The share functions ask QVUtils for the last screenshot themselves and need no panel.
 */
#include "game/shell/PhotoHook.h"

#include <string>

#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameSettings.h"
#include "platform/engine/nodes/node.h"
#include "uikit/JXSnapshotLayer.h"

namespace PhotoHook {

namespace {
constexpr int kButtonPriority = -128;
}

JXSnapshotLayer* panelOf(engine::Node* scene, const OwnerHandler& owner, int z) {
    if (!scene) return nullptr;
    if (auto* panel = dynamic_cast<JXSnapshotLayer*>(scene->childByTag(kPanelTag))) {
        // A reused panel keeps its buttons and its z-order, so z counts only on first use. The
        // handler is replaced, so taps go to the owner of the latest call.
        panel->setOnButtonClick(nullptr, owner);
        return panel;
    }
    JXSnapshotLayer* panel = engine::create<JXSnapshotLayer>();
    if (!panel) return nullptr;
    panel->addButton("button/snapshot/close.png", kCloseTag, TO_SCALE_WIDTH, 0, 0, nullptr, nullptr,
                     kButtonPriority);
    const float share = kShareButtonScale * TO_SCALE_WIDTH;
    panel->addButton("button/snapshot/facebook.png", kUploadTag, share, 0, 0, "_", "selected",
                     kButtonPriority);
    panel->addButton("button/snapshot/email.png", kEmailTag, share, 0, 0, "_", "selected", kButtonPriority);
    panel->addButton("button/snapshot/photos.png", kAlbumTag, share, 0, 0, "_", "selected", kButtonPriority);
    panel->setOnButtonClick(nullptr, owner);
    panel->setTag(kPanelTag);
    scene->addChild(panel, z);
    return panel;
}

void snapShow(engine::Node* scene, const engine::Rect& rect, bool flash, bool screenScale,
              const OwnerHandler& owner, int z) {
    if (!scene) return;
    if (JXSnapshotLayer* panel = panelOf(scene, owner, z)) {
        panel->snapShow(scene, rect, flash, screenScale);
        return;
    }
    // The owner receives a bare node carrying the close button's tag, so its handler can treat
    // this as a tap on close.
    engine::Node* close = engine::Node::create();
    if (!close || !owner) return;
    close->setTag(kCloseTag);
    owner(close);
}

// The album the game's photos are saved in.
constexpr const char* kAlbumName = "Glimora";

void mailPhoto() {
    // The text is a list of fields parted by "|": the first is empty and the last is what
    // saveLastScreenShot returns. A bar inside the wording would add a field.
    const std::string text =
        std::string("|Glimora!|Look at the best app for you!\n\nIt's the most fun Makeover game.") +
        "\n\nHere is a link to Glimora in the App Store: " + GameSettings::kStorePageLink + "|" +
        QVUtils::saveLastScreenShot(true, false);
    QVUtils::callaction_void(QVActionTypeSendEMail, text);
}

void uploadPhoto() {
    QVUtils::facebookUploadPhoto(QVUtils::saveLastScreenShot(true, false), "", GameSettings::kSocialAppId);
}

void savePhotoToAlbum() {
    QVUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
}

}  // namespace PhotoHook
