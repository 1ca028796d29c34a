// Small real objects the node tests share: a node that writes its hooks into a log, an action
// that counts its steps, and a fixture that leaves the director as it found it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/actions/action.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/node.h"

namespace engine::testing {

using Log = std::vector<std::string>;

template <class Base>
class Logged : public Base {
  public:
    static Logged* make(const std::string& name, Log* log) {
        Logged* n = engine::create<Logged>();
        n->name = name;
        n->log = log;
        return n;
    }
    ~Logged() override {
        if (log && destroyLogged) log->push_back(name + " destroyed");
    }
    void onEnter() override {
        log->push_back(name + " enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log->push_back(name + " finished");
        Base::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log->push_back(name + " exit");
        Base::onExit();
    }
    void cleanup() override {
        log->push_back(name + " cleanup");
        Base::cleanup();
    }
    void draw() override { log->push_back(name + " draw"); }

    std::string name;
    Log* log = nullptr;
    bool destroyLogged = false;
};

using LoggedNode = Logged<Node>;

// Counts its steps; done after `duration` seconds.
class CountingAction : public IntervalAction {
  public:
    static CountingAction* make(float seconds) {
        auto* a = new CountingAction();
        a->initWithDuration(seconds);
        a->autorelease();
        return a;
    }
    void update(float t) override {
        ++steps;
        lastProgress = t;
    }
    CountingAction* clone() const override { return make(duration()); }
    int steps = 0;
    float lastProgress = -1;
};

class EngineTest : public ::testing::Test {
  protected:
    void TearDown() override { Director::shared().reset(); }
    Director& director() { return Director::shared(); }
    void frame(float dt = 1.0f / 60) { Director::shared().drawFrame(dt); }
    // Outlives TearDown, which may still run logged hooks.
    Log log;
};

}  // namespace engine::testing
