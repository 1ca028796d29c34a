// Back and menu keys reach every registered handler in registration order; changes made while a
// key is dispatched wait for its end; layers register while running with their keypad switch on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/director/director.h"
#include "platform/engine/input/keypad_dispatcher.h"
#include "platform/engine/nodes/layer.h"
#include "platform/engine/nodes/scene.h"

namespace engine {
namespace {

struct KeyRecorder : KeypadDelegate {
    KeyRecorder(char n, std::string* log) : name(n), log(log) {}
    void keyBackClicked() override {
        *log += name;
        *log += 'B';
        if (onKey) onKey();
    }
    void keyMenuClicked() override {
        *log += name;
        *log += 'M';
    }
    char name;
    std::string* log;
    std::function<void()> onKey;
};

TEST(KeypadDispatcher, DeliversInRegistrationOrderAndDefersChanges) {
    KeypadDispatcher keys;
    std::string log;
    KeyRecorder a('a', &log), b('b', &log), c('c', &log);
    keys.addDelegate(&a);
    keys.addDelegate(&b);
    keys.addDelegate(&a);  // already there
    EXPECT_EQ(keys.count(), 2u);
    a.onKey = [&] {
        keys.removeDelegate(&b);  // b gets nothing more, at once
        keys.addDelegate(&c);     // c waits for the next key
        a.onKey = nullptr;
    };
    EXPECT_TRUE(keys.dispatchBack());
    EXPECT_EQ(log, "aB");
    log.clear();
    keys.dispatchBack();
    keys.dispatchMenu();
    EXPECT_EQ(log, "aBcBaMcM");
    keys.removeDelegate(&a);
    keys.removeDelegate(&c);
    EXPECT_FALSE(keys.dispatchBack());
}

class KeypadLayers : public ::testing::Test {
  protected:
    void TearDown() override { Director::shared().reset(); }
};

TEST_F(KeypadLayers, LayersWithTheKeypadOnGetKeysWhileRunning) {
    struct KeyLayer : Layer {
        void keyBackClicked() override { ++backs; }
        void keyMenuClicked() override { ++menus; }
        int backs = 0, menus = 0;
    };
    Director& director = Director::shared();
    Scene* scene = Scene::create();
    KeyLayer* layer = engine::create<KeyLayer>();
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    director.handleBackKey();
    EXPECT_EQ(layer->backs, 0);  // not running yet
    director.runWithScene(scene);
    director.handleBackKey();
    director.handleMenuKey();
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->menus, 1);
    layer->setKeypadEnabled(false);
    director.handleBackKey();
    EXPECT_EQ(layer->backs, 1);
    layer->setKeypadEnabled(true);
    layer->retain();
    layer->removeFromParent();
    director.handleBackKey();
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(director.keypadDispatcher().count(), 0u);
    layer->release();
}

}  // namespace
}  // namespace engine
