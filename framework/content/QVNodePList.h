// Property-list node trees: a node with named sub-sprites and named rectangles described by a
// dictionary file. The root's attributes go to the node itself; every "subSprite" entry becomes a
// QVSprite child whose tag and z-order are its index; every "rects" entry a named rectangle.
// QVNodePList is the mix-in that reads such a file and keeps the keys and rectangles;
// QVLayerPList carries it on a QVLayer, QVSpritePList on a QVSprite with its own picture. A
// sub-sprite can be reached by name or index and turned into an engine menu item. Rendering
// thread only. Depends on QVLayer, QVSprite, QVUtils and the engine's property lists and menus.
#pragma once

#include <string>
#include <vector>

#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/nodes/menu_item.h"

namespace engine {
class Dictionary;
class Menu;
class Node;
class Ref;
}  // namespace engine

class QVNodePList {
  public:
    QVNodePList() = default;
    QVNodePList(const QVNodePList&) = delete;
    QVNodePList& operator=(const QVNodePList&) = delete;

    // The node that holds the sub-sprites.
    virtual engine::Node* getNodeInstance() = 0;
    virtual ~QVNodePList();
    // Every visible sub-sprite that is a QVSprite loads its picture, now or through the loader.
    virtual void loadVisibleSpriteTexture(bool async);

    // ---- keys ----------------------------------------------------------------------------------
    int getSubNodeCount() const { return int(plistKeys.size()); }
    // "" for an index that is not a key's.
    const std::string& getSubKeyByIndex(int index) const;
    const std::string& getSubKeyByTag(int tag) const { return getSubKeyByIndex(tag); }
    // The key at the node's tag; "" for a null node or a tag that is not a key's.
    const std::string& getSubKeyByNode(const engine::Node* node) const;
    // Position of the first equal text, or -1.
    static int getIndexByKey(const std::vector<std::string>& keys, const std::string& key);
    int getSubNodeIndexByKey(const std::string& key) const { return getIndexByKey(plistKeys, key); }

    // ---- sub-nodes -----------------------------------------------------------------------------
    // The node instance's child with that tag, else the menu's; null when neither has one.
    engine::Node* getSubNodeByIndex(int index);
    QVSprite* getSubSpriteByIndex(int index);
    engine::Node* getSubNodeByKey(const std::string& key);
    QVSprite* getSubSpriteByKey(const std::string& key);
    // Replaces the node with that tag (removed with cleanup); a null node only removes.
    void setSubNode(int index, engine::Node* node);
    // A key that is not there is appended.
    void setSubNode(const std::string& key, engine::Node* node);
    void addSubNode(const std::string& key, engine::Node* node);
    // Click, priority, swallowing and the selected look on the keyed sub-sprite.
    void setSubSpriteOnClick(const std::string& key, engine::Ref* target, const QVTouchCallback& callback,
                             int priority, const char* suffix, const char* file);
    template <class T, class U>
    void setSubSpriteOnClick(const std::string& key, T* target,
                             void (U::*member)(engine::Node*, engine::Touch*), int priority,
                             const char* suffix, const char* file) {
        setSubSpriteOnClick(key, target, engine::bindMember(target, member), priority, suffix, file);
    }
    // The keyed sub-sprite becomes an image item of the tree's menu, in its place and at its
    // z-order; its pressed and disabled pictures are its file with "_selected" and "_disabled".
    void convertSpriteToMenuItem(const std::string& key, bool withSelected, bool withDisabled,
                                 const engine::MenuItem::Handler& handler, int priority);
    template <class T, class U>
    void convertSpriteToMenuItem(const std::string& key, bool withSelected, bool withDisabled, T* target,
                                 void (U::*member)(engine::Ref*), int priority) {
        convertSpriteToMenuItem(key, withSelected, withDisabled, engine::bindMember(target, member),
                                priority);
    }

    // ---- rectangles ------------------------------------------------------------------------------
    int getRectsCount() const { return int(rects.size()); }
    // Null for an index out of range.
    const engine::Rect* getRectByIndex(int index) const;
    int getRectIndexByKey(const std::string& key) const { return getIndexByKey(rectKeys, key); }
    const engine::Rect* getRectByKey(const std::string& key) const;
    const std::string& getRectKeyByIndex(int index) const;

    // ---- reading steps -------------------------------------------------------------------------------
    // The attributes in their fixed order, then the node's saved state.
    bool setAttributesFromDict(engine::Node* node, engine::Dictionary* dict);
    bool loadSpriteFromDict(QVSprite* sprite, engine::Dictionary* dict, bool lazy);
    bool loadSpritesFromDict(engine::Dictionary* dict, bool lazy);
    bool loadRectsFromDict(engine::Dictionary* dict);

    std::vector<std::string> plistKeys;
    std::vector<std::string> rectKeys;
    std::vector<engine::Rect> rects;
    engine::Menu* plistMenu = nullptr;  // a child of the node instance
};

class QVLayerPList : public QVLayer, public QVNodePList {
  public:
    // Null when the file cannot be read.
    static QVLayerPList* create(const std::string& file, bool lazy);
    engine::Node* getNodeInstance() override { return this; }
    virtual bool initFromPListFile(const std::string& file, bool lazy);

  protected:
    QVLayerPList() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class QVSpritePList : public QVSprite, public QVNodePList {
  public:
    // Null when the file cannot be read.
    static QVSpritePList* create(const std::string& file, bool lazy);
    engine::Node* getNodeInstance() override { return this; }
    virtual bool initFromPListFile(const std::string& file, bool lazy);
    // Its own picture first, then the visible sub-sprites.
    void loadVisibleSpriteTexture(bool async) override;

  protected:
    QVSpritePList() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
