// The layout's registry of named widgets: look-ups, click wiring, replacement and removal.
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/base/log.h"
#include "platform/engine/nodes/label_bmfont.h"
#include "platform/engine/nodes/label_ttf.h"

namespace {

// Keeps the layout's named widgets in two parallel lists, subKeys and subNodes, where one index
// pairs a key with its node. Keys may repeat, and a look-up by key finds the earliest. The typed
// getters build on getSubNodeByKey and give null both for an unknown key and for a widget of
// another class. The node pointers are raw, so replacement and removal clean the registry and the
// animations through forgetSubtree before the old node leaves its parent.
const std::string kNoKey;

// A node counts as inside itself, so forgetting a subtree includes its root.
bool isInside(const engine::Node* node, const engine::Node* root) {
    for (const engine::Node* n = node; n; n = n->parent())
        if (n == root) return true;
    return false;
}

}  // namespace

int QVLayerJson::getSubNodeIndexByKey(const std::string& key) const {
    for (size_t i = 0; i < subKeys.size(); ++i)
        if (subKeys[i] == key) return static_cast<int>(i);
    return -1;
}

engine::Node* QVLayerJson::getSubNodeByKey(const std::string& key) const {
    // An unknown key gives index -1, which the range check in getSubNodeByIndex turns into null.
    return getSubNodeByIndex(getSubNodeIndexByKey(key));
}

QVSprite* QVLayerJson::getSubSpriteByKey(const std::string& key) const {
    return dynamic_cast<QVSprite*>(getSubNodeByKey(key));
}
QVLayer* QVLayerJson::getSubLayerByKey(const std::string& key) const {
    return dynamic_cast<QVLayer*>(getSubNodeByKey(key));
}
engine::LabelTTF* QVLayerJson::getSubLabelByKey(const std::string& key) const {
    return dynamic_cast<engine::LabelTTF*>(getSubNodeByKey(key));
}
engine::LabelBMFont* QVLayerJson::getSubLabelBMFontByKey(const std::string& key) const {
    return dynamic_cast<engine::LabelBMFont*>(getSubNodeByKey(key));
}

engine::Node* QVLayerJson::getSubNodeByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return subNodes[static_cast<size_t>(index)];
}

const std::string& QVLayerJson::getSubKeyByIndex(int index) const {
    // The result is a reference, so a bad index needs a string that outlives the call.
    if (index < 0 || index >= static_cast<int>(subKeys.size())) return kNoKey;
    return subKeys[static_cast<size_t>(index)];
}

const std::string* QVLayerJson::getSubKeyByNode(const engine::Node* node) const {
    // The returned pointer reaches into subKeys and is good only until that list next changes.
    for (size_t i = 0; i < subNodes.size(); ++i)
        if (subNodes[i] == node) return &subKeys[i];
    return nullptr;
}

const std::string* QVLayerJson::keyInLayoutsAbove(engine::Node* node) {
    // The climb starts at the parent, so a layout is not asked for its own key; the nearest layout
    // that knows the node wins.
    for (engine::Node* at = node ? node->parent() : nullptr; at; at = at->parent()) {
        if (auto* layout = dynamic_cast<QVLayerJson*>(at)) {
            if (const std::string* key = layout->getSubKeyByNode(node)) return key;
        }
    }
    return nullptr;
}

void QVLayerJson::setSubNodeOnClick(const std::string& key, engine::Ref* target,
                                    const QVTouchCallback& callback, int effect, int priority, bool swallow) {
    QVBase* base = QVBase::convertToQVBase(getSubNodeByKey(key));
    if (!base) return;
    base->setOnClick(target, callback);
    // Values other than 0 and 1 leave the widget's present click effect alone.
    if (effect == 0)
        base->noClickMoveEffect();
    else if (effect == 1)
        base->defaultClickMoveEffect();
    base->touchSwallow = swallow;
    base->setNewTouchPriority(priority);
}

void QVLayerJson::addSubNode(const std::string& key, engine::Node* node) {
    subKeys.push_back(key);
    subNodes.push_back(node);
}

void QVLayerJson::forgetSubtree(engine::Node* root) {
    // Going backwards keeps the indexes still to be visited right after an erase. The parent links
    // are followed from raw pointers, so the nodes must still be alive here.
    for (size_t i = subNodes.size(); i-- > 0;) {
        if (!isInside(subNodes[i], root)) continue;
        subNodes.erase(subNodes.begin() + static_cast<long>(i));
        subKeys.erase(subKeys.begin() + static_cast<long>(i));
    }
    for (auto& [name, animation] : animations) {
        for (size_t i = animation->animNodes.size(); i-- > 0;)
            if (isInside(animation->animNodes[i], root)) animation->removeNode(animation->animNodes[i]);
    }
}

void QVLayerJson::replaceSubNode(const std::string& key, engine::Node* node, bool copyTransform) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0 || !node) return;
    engine::Node* old = subNodes[static_cast<size_t>(index)];
    if (old == node) return;
    // The new node is added to the old one's parent below, so it must be free; nothing has changed
    // yet at this point.
    if (node->parent()) {
        ENGINE_LOG("QVLayerJson: replaceSubNode(%s): the new node already has a parent", key.c_str());
        return;
    }
    if (copyTransform) {
        node->setPosition(old->position());
        node->setScale(old->scaleX(), old->scaleY());
        node->setRotation(old->rotation());
    }
    // Removal from the parent may drop the last other reference, so this one holds the old node to
    // the end.
    engine::RefPtr<engine::Node> keepOld(old);
    // The registry and the animations follow the old node to the new one; whatever was registered
    // inside the old node goes with it.
    for (engine::Node*& registered : subNodes)
        if (registered == old) registered = node;
    for (auto& [name, animation] : animations) animation->replaceNode(old, node);
    // The registry already points to the new node, which has no parent yet, so only what sat
    // inside the old node is dropped.
    forgetSubtree(old);
    // The new node takes over the draw order and tag. If the old node had no parent, the new one
    // is registered but added nowhere.
    if (engine::Node* parent = old->parent()) {
        parent->addChild(node, old->zOrder(), old->tag());
        old->removeFromParent(true);
    }
}

void QVLayerJson::removeSubNode(const std::string& key, bool cleanup) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0) return;
    engine::Node* node = subNodes[static_cast<size_t>(index)];
    engine::RefPtr<engine::Node> keep(node);
    subNodes.erase(subNodes.begin() + index);
    subKeys.erase(subKeys.begin() + index);
    // Drops the nodes inside it and any other key of the same node, and takes them out of the
    // animations.
    forgetSubtree(node);
    node->removeFromParent(cleanup);
}
