// The camera every scene shares. A scene's camera item hides its controls, then hands the scene
// and the capture rectangle here: the scene's photo panel (made on first use, a child of the
// scene) takes the picture, flashes and shows it with its close and share buttons. Every button
// reaches the scene's menu handler; the close button (tag 3104) is what makes the scene bring
// its controls back. Depends on the UI kit's snapshot layer.
#pragma once

#include "platform/engine/base/callback.h"
#include "platform/engine/math/geometry.h"

namespace engine {
class Node;
}
class JXSnapshotLayer;

namespace PhotoHook {

constexpr int kCloseTag = 3104;
constexpr int kEmailTag = 102;
constexpr int kUploadTag = 104;
constexpr int kAlbumTag = 110;
// The panel's z-order on its scene (the spa keeps it at 1000) and the tag that finds it again.
constexpr int kPanelZOrder = 10000;
constexpr int kPanelTag = 31040;
constexpr float kShareButtonScale = 0.8f;

using OwnerHandler = engine::Callback<void(engine::Node* sender)>;

// The scene's panel, made and added at z on first use with the close button at TO_SCALE_WIDTH
// and the upload, e-mail and album buttons at 0.8 of it; null when it cannot be made.
JXSnapshotLayer* panelOf(engine::Node* scene, const OwnerHandler& owner, int z = kPanelZOrder);

// Shows the photo of `scene` inside `rect` (all zeros: the visible area), with the camera flash
// when `flash` is set and in screen pixels when `screenScale` is. Without a panel the owner is
// told at once that the panel closed, so nothing the scene hid stays hidden.
void snapShow(engine::Node* scene, const engine::Rect& rect, bool flash, bool screenScale,
              const OwnerHandler& owner, int z = kPanelZOrder);

// What the panel's share buttons do with the photo just taken, in every scene: an e-mail with a
// link to the game's store page, an upload to the social network, a copy in the device's album.
void mailPhoto();
void uploadPhoto();
void savePhotoToAlbum();

}  // namespace PhotoHook
