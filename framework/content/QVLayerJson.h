// QVLayerJson: a layer built from a UI editor's layout file. It makes one framework node per
// widget (layers, sprites, buttons, labels, skeletons, scroll lists), applies the widget's options,
// nests the nodes as the document does with positions taken relative to the parent's anchor
// point, keeps a registry of (widget name, node) pairs in document pre-order through which scenes
// fetch widgets and wire clicks, and keeps the layout's named node animations.
// Depends on the jx readers over cJSON, QVLayer and the framework's node classes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/content/QVJsonAnimation.h"
#include "framework/content/jx.h"
#include "framework/core/QVLayer.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
}  // namespace engine
class QVButton;
class QVScrollLayer;
class QVSkeletonAnimation;
class QVSprite;

// Widget kinds, named by a widget's "classname" (compared exactly).
enum JsonNodeType {
    JsonNodeType_None = 0,  // any other classname: the widget and its subtree are left out
    JsonNodeType_Panel = 1,
    JsonNodeType_ImageView = 2,
    JsonNodeType_Button = 3,
    JsonNodeType_Label = 4,
    JsonNodeType_JXSpineView = 5,
    JsonNodeType_LabelBMFont = 6,
    JsonNodeType_ScrollView = 7,
    JsonNodeType_ListView = 8,
    JsonNodeType_PageView = 9,
};

class QVLayerJson : public QVLayer {
  public:
    // A layer loaded from `file`; null when the file cannot be read or parsed.
    static QVLayerJson* create(const std::string& file);
    ~QVLayerJson() override;

    // Makes the empty node of a kind: the two file names serve skeletons (kind 5), `horizontal`
    // the scroll kinds (7 to 9). Subclasses may return nodes of their own classes.
    virtual engine::Node* createJsonNodeByType(int kind, const char* skeletonJsonFile, const char* atlasFile,
                                               bool horizontal);
    // (Re)loads the layer from a layout file: children, registry and animations are replaced.
    virtual bool initFromJsonFile(const std::string& file);

    static JsonNodeType getJsonNodeType(const cJSON* object);
    // The "path" text of an options member such as "fileNameData"; null when absent.
    static const char* getJsonOptionsPath(const cJSON* options, const char* member);

    // The steps of building the tree: a widget with its children onto `node` (the layer itself
    // for the root; null for the kinds made while their options are read), the options alone,
    // and a new child from a widget object. Null when the widget is left out.
    engine::Node* readJsonNode(const cJSON* widget, engine::Node* node);
    engine::Node* readJsonNodeOptions(const cJSON* options, engine::Node* node, JsonNodeType* kind);
    engine::Node* createJsonNode(const cJSON* widget);

    // ---- registry (keys compared exactly) -------------------------------------------------
    // Index of the first pair with `key`, -1 when none.
    int getSubNodeIndexByKey(const std::string& key) const;
    engine::Node* getSubNodeByKey(const std::string& key) const;
    // The keyed node as a class; null when absent or of another class.
    QVSprite* getSubSpriteByKey(const std::string& key) const;  // buttons too
    QVLayer* getSubLayerByKey(const std::string& key) const;    // scroll lists too
    QVButton* getSubButtonByKey(const std::string& key) const;
    engine::LabelTTF* getSubLabelByKey(const std::string& key) const;
    QVSkeletonAnimation* getSubSkeletonByKey(const std::string& key) const;
    engine::LabelBMFont* getSubLabelBMFontByKey(const std::string& key) const;
    QVScrollLayer* getSubScrollLayerByKey(const std::string& key) const;
    // Null for an index out of range.
    engine::Node* getSubNodeByIndex(int index) const;
    // The key at `index`; "" for an index out of range.
    const std::string& getSubKeyByIndex(int index) const;
    // The key of the first pair holding `node`; null when none.
    const std::string* getSubKeyByNode(const engine::Node* node) const;
    // The key of `node` in the nearest layout above it that holds it; null when none does.
    static const std::string* keyInLayoutsAbove(engine::Node* node);
    int getSubNodeCount() const { return static_cast<int>(subNodes.size()); }
    const std::string& getJsonFileName() const { return jsonFileName; }

    // Wires a click on the keyed node's QVBase: the callback (a target also makes the node
    // clickable), the pressed look (effect 0 off, 1 the default, other values unchanged), the
    // touch priority and swallowing. Nothing when the key is unknown or the node has no QVBase.
    void setSubNodeOnClick(const std::string& key, engine::Ref* target, const QVTouchCallback& callback,
                           int effect, int priority, bool swallow);
    template <class T, class U>
    void setSubNodeOnClick(const std::string& key, T* target,
                           void (U::*member)(engine::Node*, engine::Touch*), int effect, int priority,
                           bool swallow) {
        QVTouchCallback callback;
        if (target && member) callback = engine::bindMember(static_cast<U*>(target), member);
        setSubNodeOnClick(key, target, callback, effect, priority, swallow);
    }

    // Appends a pair; the node is not placed in the tree (the caller places it).
    void addSubNode(const std::string& key, engine::Node* node);
    // Puts `node` where the keyed node is: same parent, z-order, tag and registry slot (and, with
    // copyTransform, its position, scale and rotation); the old node is removed with cleanup.
    // Registry pairs and animations that named the old node name the new one.
    void replaceSubNode(const std::string& key, engine::Node* node, bool copyTransform);
    // Removes the keyed node from its parent and its pair from the registry; pairs and animation
    // entries of nodes inside the removed subtree go too.
    void removeSubNode(const std::string& key, bool cleanup);

    // ---- animations (by name; an unknown name does nothing and answers false or 0) -----------
    void playAnimation(const std::string& name, bool restart);
    // In ascending byte order of the names.
    void playAllAnimation(bool restart);
    void stopAnimation(const std::string& name);
    void stopAllAnimation();
    bool isAnimationPlaying(const std::string& name) const;
    bool isAnimationLoop(const std::string& name) const;
    float getAnimationDuration(const std::string& name) const;
    // Null for an unknown name.
    QVJsonAnimation* getAnimation(const std::string& name) const;
    int getAnimationCount() const { return static_cast<int>(animations.size()); }

    // Reading, run by initFromJsonFile once the tree is built.
    void readAllJsonAnimation(const cJSON* animation);
    void readJsonAnimation(const cJSON* entry);
    // One node's timeline; null when it has no frames. `duration` grows to this timeline's length.
    engine::Action* readJsonNodeAnimation(engine::Node* node, const cJSON* nodeEntry, bool loop,
                                          float unitTime, float& duration);
    engine::Action* readJsonNodeAnimationFrame(engine::Node* node, const cJSON* frame, float stepDuration);

    bool isAtlasMode() const { return atlasMode; }

  protected:
    QVLayerJson() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    std::vector<std::string> subKeys;
    std::vector<engine::Node*> subNodes;  // not owned: they are children in the tree
    bool atlasMode = false;
    std::map<std::string, std::unique_ptr<QVJsonAnimation>> animations;
    // The first skeleton node of each skeleton file; set only while initFromJsonFile runs.
    std::map<std::string, QVSkeletonAnimation*>* loadSkeletons = nullptr;
    std::string jsonFileName;

  private:
    void loadSheets(const cJSON* document);
    void applyCommonOptions(const cJSON* options, engine::Node* node);
    // The kind's own steps; false when the widget must be dropped. `node` may be replaced (kinds
    // made here).
    bool applyKindOptions(const cJSON* options, JsonNodeType kind, engine::Node*& node);
    void applyPanelOptions(const cJSON* options, QVLayer* panel);
    void applySpriteOptions(const cJSON* options, QVSprite* sprite);
    // Widget kinds on the framework's widget classes; false / null when the node does not fit.
    bool applyButtonOptions(const cJSON* options, engine::Node* node);
    void applySkeletonTouchSize(const cJSON* options, engine::Node* node);
    static bool isVerticalList(engine::Node* node);
    void layOutList(engine::Node* node);
    engine::Node* createWidgetNode(int kind, const char* skeletonJsonFile, const char* atlasFile,
                                   bool horizontal);
    void applyLabelOptions(const cJSON* options, engine::LabelTTF* label);
    void applyBMFontOptions(const cJSON* options, engine::LabelBMFont* label);
    engine::Node* makeSkeleton(const cJSON* options);
    engine::Node* makeScrollList(const cJSON* options, JsonNodeType kind);
    static void shiftVerticalList(engine::Node* list);
    // Drops registry pairs and animation entries of `node` and everything below it.
    void forgetSubtree(engine::Node* node);

    // Scroll lists whose items are laid out once their own position is converted.
    std::vector<engine::Node*> pendingLists_;
};
