// The camera scenes' photo panel in tests: find it on its scene and the point a finger taps to
// close it (the middle of its close button on the screen).
#pragma once

#include "game/shell/PhotoHook.h"
#include "platform/engine/nodes/node.h"
#include "uikit/JXSnapshotLayer.h"
#include "framework/core/QVSprite.h"

namespace phototest {

// On the scene layer, or on the engine scene around it (scenes hand either to the camera).
inline JXSnapshotLayer* panelOf(engine::Node* scene) {
    for (engine::Node* n = scene; n; n = n->parent())
        if (auto* panel = dynamic_cast<JXSnapshotLayer*>(n->childByTag(PhotoHook::kPanelTag))) return panel;
    return nullptr;
}

inline engine::Point closePoint(JXSnapshotLayer* panel) {
    if (!panel || !panel->closeButton) return engine::Point(-1, -1);
    const engine::Size& size = panel->closeButton->contentSize();
    return panel->closeButton->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
}

}  // namespace phototest
