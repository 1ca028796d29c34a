// The show stage's four backdrops: a school street with drifting clouds and a tree (1), a dining
// hall (2), a dance hall with blinking lights, bobbing balloons and a swaying flower (3) and a
// football ground with drifting clouds (4). Each loads its layout, starts its endless ambient
// actions and plays its intro line once it has entered. The stage constructs them directly.
// Depends on QVLayerJson, QVBase, QVUtils and the engine's actions.
#pragma once

#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine
class QVLayerJson;

// What the four share: the layout at the window centre and the intro line after entry.
class ShowSceneBase : public engine::Layer {
  public:
    void onEnterTransitionDidFinish() override;
    QVLayerJson* layout() const { return m_layout; }

  protected:
    ShowSceneBase(const char* layoutFile, const char* introKey, bool purgeOnEntry)
        : m_layoutFile(layoutFile), m_introKey(introKey), m_purgeOnEntry(purgeOnEntry) {}
    // Loads the layout; null (and one log line) when it cannot be read.
    QVLayerJson* loadLayout();
    void addLayout();
    // Cloud n (1 drifts 1500 right, 2 drifts 700 left) in d + 8 s, jumping back, forever.
    void runCloud(engine::Node* cloud, int n);

    QVLayerJson* m_layout = nullptr;

  private:
    const char* m_layoutFile;
    const char* m_introKey;
    bool m_purgeOnEntry;
};

class ShowScene001 : public ShowSceneBase {
  public:
    static constexpr int kTreeClickMs = 3000;
    bool init() override;
    void initJson();
    void initCloud();
    void cloudRunAni(engine::Node* cloud, int n);
    // The tree is clickable and does nothing more.
    void skeletonTree(engine::Node* node, engine::Touch* touch);

  protected:
    ShowScene001() : ShowSceneBase("Json/showScene001.json", "dub_scene_01", false) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class ShowScene002 : public ShowSceneBase {
  public:
    bool init() override;
    void initJson();

  protected:
    ShowScene002() : ShowSceneBase("Json/showScene002.json", "dub_scene_04", true) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class ShowScene003 : public ShowSceneBase {
  public:
    bool init() override;
    void initJson();
    // a: fade in and out in 0.3 s after w s; b: in 0.5 s after w' s; w, w' 0 to 2, drawn once.
    void twoSpriteInturnVisible(engine::Node* a, engine::Node* b);

  protected:
    ShowScene003() : ShowSceneBase("Json/showScene003.json", "dub_scene_03", true) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};

class ShowScene004 : public ShowSceneBase {
  public:
    bool init() override;
    void initJson();
    void initCloud();
    void cloudRunAni(engine::Node* cloud, int n);

  protected:
    ShowScene004() : ShowSceneBase("Json/showScene004.json", "dub_scene_02", true) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
