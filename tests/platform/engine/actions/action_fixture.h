// Shared by the action and action-manager tests: a running root node on the director's action
// manager, frames stepped by hand, and a node that has an opacity.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/director/action_manager.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/nodes/node.h"

namespace actions_test {

constexpr float kFrame = 1.0f / 60;

// Stands for sprites, labels and colour layers: a node with an opacity of its own.
struct OpaqueNode : engine::Node {
    uint8_t value = 255;
    bool hasOpacity() const override { return true; }
    uint8_t opacity() const override { return value; }
    void setOpacity(uint8_t o) override { value = o; }
};

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = engine::Node::create();
        root->retain();
        root->onEnter();
    }
    void TearDown() override {
        root->onExit();
        root->removeAllChildren();
        root->release();
        manager().reset();
        engine::Director::shared().scheduler().reset();
        engine::ReleasePool::shared().drain();
    }
    engine::ActionManager& manager() { return engine::Director::shared().actionManager(); }
    // A node under the running root.
    template <class T = engine::Node>
    T* runningNode() {
        T* node = engine::create<T>();
        root->addChild(node);
        return node;
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) manager().update(dt);
    }
    // Steps until the node has no running action, at most `limit` frames; the number stepped.
    int runOut(engine::Node* node, float dt = kFrame, int limit = 100000) {
        int count = 0;
        while (node->numberOfRunningActions() > 0 && count < limit) {
            manager().update(dt);
            ++count;
        }
        return count;
    }

    engine::Node* root = nullptr;
};

}  // namespace actions_test
