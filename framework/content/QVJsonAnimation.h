// QVJsonAnimation: one named animation of a layout file, as one engine action per animated node
// (a sequence of key-frame steps that move, turn, scale and fade the node, each eased, repeated
// forever when the animation loops). Owned by its QVLayerJson, which builds it while loading.
// Depends on the engine's nodes and actions.
#pragma once

#include <vector>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/node.h"

class QVJsonAnimation {
  public:
    QVJsonAnimation() = default;
    QVJsonAnimation(const QVJsonAnimation&) = delete;
    QVJsonAnimation& operator=(const QVJsonAnimation&) = delete;

    // Runs each node's action from its first step. restart stops every action of the node first;
    // otherwise only the node's action with this animation's tag is stopped.
    void playAnimation(bool restart);
    // Stops, on each node, the action carrying its animation tag.
    void stopAnimation();
    // True while any node runs an action with its animation tag.
    bool isAnimationPlaying() const;

    // The layout replaced or removed a node: the animation follows (a replaced node's action now
    // runs on the new node; a removed one's entry goes).
    void replaceNode(engine::Node* oldNode, engine::Node* newNode);
    void removeNode(engine::Node* node);

    std::vector<engine::Node*> animNodes;  // not owned: nodes of the layout tree
    std::vector<engine::RefPtr<engine::Action>> animActions;
    float animDuration = 0;  // seconds, the longest node timeline
    bool animLoop = false;
};
