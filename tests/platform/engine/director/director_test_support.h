// Scenes that write their hooks into a log, and a fixture that leaves the director as it found it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/director/director.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

namespace engine::testing {

using Log = std::vector<std::string>;

// Each hook logs before it calls the base class, so anything the base call triggers appears after
// the hook's own entry.
class LoggedScene : public Scene {
  public:
    static LoggedScene* make(const std::string& name, Log* log) {
        LoggedScene* s = engine::create<LoggedScene>();
        // Name and log are filled in after creation, because create is called without arguments.
        // Both must be set before the scene is run.
        s->name = name;
        s->log = log;
        return s;
    }
    ~LoggedScene() override {
        if (log) log->push_back(name + " destroyed");
    }
    void onEnter() override {
        log->push_back(name + " enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log->push_back(name + " finished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log->push_back(name + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back(name + " cleanup");
        Scene::cleanup();
    }
    std::string name;
    // Borrowed, and it must outlive the scene. The hooks use it unchecked; only the destructor
    // allows for null.
    Log* log = nullptr;
};

class DirectorTest : public ::testing::Test {
  protected:
    // The director is shared by the whole process, so a scene or transition left behind would leak
    // into the next test.
    void TearDown() override { Director::shared().reset(); }
    Director& director() { return Director::shared(); }
    void frame(float dt = 1.0f / 60) { Director::shared().drawFrame(dt); }
    LoggedScene* scene(const std::string& name) { return LoggedScene::make(name, &log); }
    Log log;  // outlives TearDown, which still runs logged hooks
};

}  // namespace engine::testing
