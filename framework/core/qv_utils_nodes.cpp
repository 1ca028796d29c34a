// QVUtils: scene switching and the helpers that read the node tree.
#include <algorithm>

#include "framework/core/QVUtils.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/node.h"
#include "platform/engine/nodes/scene.h"

void QVUtils::showScene(engine::Scene* scene, float seconds) {
    engine::Director& director = engine::Director::shared();
    // Zero seconds switches at once, without a fade.
    if (seconds != 0) {
        director.replaceSceneWithFade(scene, seconds);
    } else {
        director.replaceScene(scene);
    }
}

// ---- nodes ----------------------------------------------------------------------------------------------

engine::Rect QVUtils::calculateAABBInWorld(const engine::Node* node) {
    if (!node) return engine::Rect();
    engine::Rect box = node->boundingBox();
    const engine::Node* parent = node->parent();
    // boundingBox is given in the parent's space, so it is the parent's transform, not the node's
    // own, that takes it to the world. A root's box needs no change.
    return parent ? parent->nodeToWorldTransform().apply(box) : box;
}

engine::Rect QVUtils::combineAABBInWorld(const engine::Rect& rect, const engine::Node* node) {
    engine::Rect box = calculateAABBInWorld(node);
    float minX = std::min(rect.minX(), box.minX());
    float minY = std::min(rect.minY(), box.minY());
    float maxX = std::max(rect.maxX(), box.maxX());
    float maxY = std::max(rect.maxY(), box.maxY());
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// The list ends at its first null, and nodes after it are not counted. An empty list or a null
// first entry gives a default Rect.
engine::Rect QVUtils::combineAABBInWorld(std::initializer_list<const engine::Node*> nodes) {
    auto it = nodes.begin();
    if (it == nodes.end() || !*it) return engine::Rect();
    engine::Rect box = calculateAABBInWorld(*it);
    for (++it; it != nodes.end() && *it; ++it) box = combineAABBInWorld(box, *it);
    return box;
}

void QVUtils::setNodeAnchorPoint(engine::Node* node, const engine::Point& anchor) {
    if (!node) return;
    const engine::Point old = node->anchorPoint();
    const engine::Size& size = node->contentSize();
    engine::Point position = node->position();
    // Shifts the position by as much as the new anchor would move the picture, so the node stays
    // where it was seen. Going from anchor x 0.5 to 0 at width 100 and scale 2 takes 100 off x.
    // Rotation does not enter the sum.
    position.x -= node->scaleX() * (old.x - anchor.x) * size.width;
    position.y -= node->scaleY() * (old.y - anchor.y) * size.height;
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

bool QVUtils::isVisibleInParent(const engine::Node* node) {
    // A hidden ancestor hides the node too, so the walk goes up to the root. A null node counts as
    // visible.
    for (; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}
