/*
 * Takes the director's window size once, in init, and pairs a centred anchor with placement by the
 * lower-left corner.
 */
#include "platform/engine/nodes/scene.h"

#include "platform/engine/director/director.h"

namespace engine {

Scene* Scene::create() {
    return engine::create<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::shared().winSize());
    setAnchorPoint(Point(0.5f, 0.5f));
    setAnchorIgnoredForPosition(true);
    return true;
}

}  // namespace engine
