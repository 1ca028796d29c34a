// The camera every scene shares. A scene's camera item hides its controls, then hands the scene
// and the capture rectangle here; the photo panel answers through the scene's menu handler, and
// its close button (tag 3104) is what makes the scene bring its controls back.
// Depends on the engine's nodes and callbacks.
#pragma once

#include "platform/engine/base/callback.h"
#include "platform/engine/math/geometry.h"

namespace engine {
class Node;
}

namespace PhotoHook {

constexpr int kCloseTag = 3104;

using OwnerHandler = engine::Callback<void(engine::Node* sender)>;

// Shows the photo of `scene` inside `rect` (all zeros: the visible area), with the camera flash
// when `flash` is set and scaled to the screen when `screenScale` is. Until the photo panel is
// built the photo is not taken: the owner is told at once that the panel closed.
void snapShow(engine::Node* scene, const engine::Rect& rect, bool flash, bool screenScale,
              const OwnerHandler& owner);

}  // namespace PhotoHook
