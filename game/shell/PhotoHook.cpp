#include "game/shell/PhotoHook.h"

#include "platform/engine/nodes/node.h"

namespace PhotoHook {

void snapShow(engine::Node* scene, const engine::Rect&, bool, bool, const OwnerHandler& owner) {
    if (!scene || !owner) return;
    // A stand-in for the panel's close button, so the owner switches on the tag as usual.
    engine::Node* close = engine::Node::create();
    if (!close) return;
    close->setTag(kCloseTag);
    owner(close);
}

}  // namespace PhotoHook
